/*
 * Runs the sale counter: a code and quantity entry, the ticket grid backed by TicketModel and
 * TicketDelegate, a totals panel and a grid of action buttons. Key presses in the code box, the
 * quantity box, the grid and the grid's open editors all go through eventFilter, which sends Enter
 * to codeEnter, quantityEnter or between editors, and grid keys to gridKey. Each change to the
 * ticket is followed by refreshGrid, which repaints the model and rewrites the total and discount
 * labels. Buttons governed by a right are enabled on activation and checked again on each click.
 * Actions handled by other screens leave as signals.
 */
#include "pos/ui/Ventas.h"

#include "data/DbError.h"
#include "pos/CustomerLookup.h"
#include "pos/ui/BuscaClientes.h"
#include "pos/ui/BuscaProductos.h"
#include "pos/ui/Descuentos.h"
#include "pos/ui/ProductPhoto.h"
#include "pos/ui/TicketDelegate.h"
#include "pos/ui/TicketModel.h"
#include "ui/NumberEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace nopalia::pos {

namespace {
using Column = TicketModel::Column;
constexpr Column ColEmpty = TicketModel::ColEmpty;
constexpr Column ColCantidad = TicketModel::ColCantidad;
constexpr Column ColProducto = TicketModel::ColProducto;
constexpr Column ColPrecio = TicketModel::ColPrecio;
constexpr Column ColExistencia = TicketModel::ColExistencia;

// Settings give the widths; a shop that never set them still gets a
// readable grid.
const std::optional<data::Setting> WidthSetting[] = {std::nullopt,
                                                     data::Setting::AnchoCantidad,
                                                     data::Setting::AnchoProducto,
                                                     data::Setting::AnchoPrecio,
                                                     data::Setting::AnchoTotal,
                                                     data::Setting::AnchoCodigo,
                                                     data::Setting::AnchoExistencias};
// Indexed by column like WidthSetting, from ColEmpty to ColExistencia. An entry is used when its
// setting is zero or less, so an unset product column is 380 pixels wide, and ColEmpty, which has
// no setting, is always 30.
const int DefaultWidth[] = {30, 80, 380, 120, 130, 170, 75};

// Shown as the customer whenever the ticket has customer id 0.
const char* PublicoEnGeneral = "Público en General";

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

TFrmVentas::TFrmVentas(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages),
      m_ticket(ws.cnn(), TicketSettings::from(ws.settings())),
      m_scale(ScaleLabelFormat::from(ws.settings()))
{
    setWindowTitle(QStringLiteral("Caja"));
    // The window deletes itself on close, so the destructor runs when the cashier closes the
    // screen.
    setAttribute(Qt::WA_DeleteOnClose);

    m_model = new TicketModel(m_ticket, ws.locale(), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    // The delegate is parented to the grid, so it is deleted together with it.
    m_grid->setItemDelegate(new TicketDelegate(ws.locale(), m_grid));
    m_grid->setColumnHidden(TicketModel::ColBase, true);
    m_grid->setColumnHidden(TicketModel::ColId, true);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double-clicking or typing opens no editor; editors open only as persistent editors through
    // openEditor, from EditaGenerico and openPriceEditor.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* borrar = new QAction(QStringLiteral("Borrar Producto"), m_grid);
    connect(borrar, &QAction::triggered, this, [this] { deleteCurrentLine(); });
    m_grid->addAction(borrar);
    // The delegate commits on each keystroke, so the total label follows the price as it is typed.
    connect(m_model, &TicketModel::lineEdited, this, [this] { refreshLabels(); });

    // A child of the viewport, so the visualRect it is placed on in showPriceButton is in its own
    // coordinates.
    m_priceButton = new QToolButton(m_grid->viewport());
    m_priceButton->setObjectName(QStringLiteral("btnPrecio"));
    m_priceButton->setText(QStringLiteral("$"));
    m_priceButton->setToolTip(QStringLiteral("Cambiar precio"));
    m_priceButton->hide();

    QWidget* top = buildTop();
    auto* body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(buildTotals());
    side->addWidget(buildButtons());
    side->addStretch();
    body->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addLayout(body, 1);

    // Keys and focus of these four objects reach eventFilter; editors are added in openEditor and
    // dialogs in returnFocusAfter.
    for (QObject* o : {static_cast<QObject*>(m_code), static_cast<QObject*>(m_quantity),
                       static_cast<QObject*>(m_grid), static_cast<QObject*>(m_grid->viewport())})
        o->installEventFilter(this);

    connect(m_priceButton, &QToolButton::clicked, this, [this] { openPriceEditor(currentLine()); });
    // Any scroll moves rows under the button, so it hides until the next click or key release
    // places it again.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, m_priceButton, &QWidget::hide);
    // clicked fires only for the user's click, not for setChecked, so unticking in AgregaProducto
    // does not come back here. Ticking with a code already typed adds it at once.
    connect(m_byPrice, &QCheckBox::clicked, this, [this](bool ticked) {
        if (!ticked)
            return;
        if (m_code->text().trimmed().isEmpty())
            focusCode();
        else
            AgregaProducto();
    });
    connect(m_priceLevel, &QComboBox::currentIndexChanged, this,
            [this](int level) { m_ticket.setPriceLevel(level); });
    connect(m_almacen, &QCheckBox::clicked, this, [this](bool t) { warehouseToggled(t); });
    connect(m_warehouses, &QComboBox::currentIndexChanged, this, [this] { updateWarehouse(); });

    // Read once, at construction; a database error shows a message and leaves the list empty.
    guarded([this] {
        for (const data::Row& r : m_ws.cnn().query(
                 QStringLiteral("select Id, Almacen from tbl_app_almacenes order by Almacen")))
            m_warehouses->addItem(r.text("Almacen"), r.toInt("Id"));
    });
    // No warehouse is chosen at first, so updateWarehouse sends 0 as the warehouse id.
    m_warehouses->setCurrentIndex(-1);
    m_warehouses->setEnabled(false);
    // resetTicket also applies the grid settings and opens the screen with the focus in the code
    // box.
    resetTicket();
}

// Runs while the widget still exists, before QWidget's destructor deletes the children.
TFrmVentas::~TFrmVentas()
{
    // An open editor would hand its text to the ticket when the window
    // hides, after the ticket is gone.
    if (m_editLine >= 0) {
        m_grid->closePersistentEditor(m_model->index(m_editLine, ColProducto));
        m_grid->closePersistentEditor(m_model->index(m_editLine, ColPrecio));
    }
    // The windows it opened go with it, after this part of it is gone.
    for (QObject* window : std::as_const(m_returningFocus)) {
        window->removeEventFilter(this);
        disconnect(window, nullptr, this, nullptr);
    }
}

// Only data::DbError is caught and shown; any other exception leaves the call.
template <typename F> void TFrmVentas::guarded(F work)
{
    try {
        work();
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
}

QWidget* TFrmVentas::buildTop()
{
    auto* top = new QWidget;
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    QFont big = font();
    big.setPointSize(16);

    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("Edit1"));
    m_code->setFont(big);
    m_code->setMinimumWidth(260);
    m_quantity = new ui::NumberEdit(nullptr, m_ws.locale());
    m_quantity->setObjectName(QStringLiteral("Edit2"));
    m_quantity->setFont(big);
    m_quantity->setMaximumWidth(120);
    m_byPrice = new QCheckBox(QStringLiteral("Por Precio"));
    m_byPrice->setObjectName(QStringLiteral("chkPorPrecio"));
    m_priceLevel = new QComboBox;
    m_priceLevel->setObjectName(QStringLiteral("cmbPrecio"));
    // The combo's index, not its text, goes to setPriceLevel, so "Precio 1" is level 0 and "Precio
    // 5" level 4.
    for (int i = 1; i <= 5; ++i)
        m_priceLevel->addItem(QStringLiteral("Precio %1").arg(i));
    m_almacen = new QCheckBox(QStringLiteral("Almacén"));
    m_almacen->setObjectName(QStringLiteral("chkAlmacen"));
    m_warehouses = new QComboBox;
    m_warehouses->setObjectName(QStringLiteral("cmbAlmacen"));
    m_warehouses->setMinimumWidth(140);
    m_warehouses->setPlaceholderText(QStringLiteral("Almacén"));
    m_customer = new QLabel(QString::fromUtf8(PublicoEnGeneral));
    m_customer->setObjectName(QStringLiteral("lblCliente"));
    QFont bold = font();
    bold.setPointSize(12);
    bold.setBold(true);
    m_customer->setFont(bold);

    auto* codeLabel = new QLabel(QStringLiteral("Código:"));
    codeLabel->setFont(big);
    auto* quantityLabel = new QLabel(QStringLiteral("Cantidad:"));
    quantityLabel->setFont(big);
    row->addWidget(codeLabel);
    row->addWidget(m_code, 2);
    row->addWidget(quantityLabel);
    row->addWidget(m_quantity);
    row->addWidget(m_byPrice);
    row->addSpacing(12);
    row->addWidget(m_priceLevel);
    row->addWidget(m_almacen);
    row->addWidget(m_warehouses);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Cliente:")));
    row->addWidget(m_customer, 1);
    return top;
}

QWidget* TFrmVentas::buildTotals()
{
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("totales"));
    panel->setStyleSheet(QStringLiteral("#totales { background: #17324d; border-radius: 6px; }"
                                        "#totales QLabel { color: white; }"
                                        "#totales QLabel#lblDescuento { color: #ffb347; }"
                                        "#totales QLabel#lblDescuentoTitulo { color: #ffb347; }"));
    panel->setMinimumWidth(340);
    auto* box = new QVBoxLayout(panel);
    auto* caption = new QLabel(QStringLiteral("Total"));
    QFont f = font();
    f.setPointSize(16);
    caption->setFont(f);
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("lblTotal"));
    f.setPointSize(40);
    f.setBold(true);
    m_total->setFont(f);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_discountCaption = new QLabel(QStringLiteral("Descuento"));
    m_discountCaption->setObjectName(QStringLiteral("lblDescuentoTitulo"));
    f.setPointSize(14);
    f.setBold(false);
    m_discountCaption->setFont(f);
    m_discount = new QLabel;
    m_discount->setObjectName(QStringLiteral("lblDescuento"));
    f.setPointSize(20);
    f.setBold(true);
    m_discount->setFont(f);
    m_discount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The discount keeps its place while hidden, so the buttons below stay
    // where the cashier's hand knows them.
    for (QLabel* l : {m_discountCaption, m_discount}) {
        QSizePolicy keep = l->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        l->setSizePolicy(keep);
        l->setFixedHeight(QFontMetrics(l->font()).height() + 4);
    }
    box->addWidget(caption);
    box->addWidget(m_total);
    box->addWidget(m_discountCaption);
    box->addWidget(m_discount);
    return panel;
}

QWidget* TFrmVentas::buildButtons()
{
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    int n = 0;
    using R = data::Right;
    // Places buttons two per row in the order they are added: the first at row 0 column 0, the
    // second at row 0 column 1, the third at row 1 column 0. A button with a right is listed in
    // m_rightsGoverned for FormActivate and checks the right again on every click through
    // stillPermitted; one without a right calls its action directly.
    const auto add = [&](const char* name, const QString& caption, std::optional<data::Right> right,
                         auto onClick) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        // TabFocus keeps a mouse click from taking the keyboard focus away from the code box.
        b->setFocusPolicy(Qt::TabFocus);
        b->setMinimumHeight(34);
        if (right) {
            connect(b, &QPushButton::clicked, this, [this, b, r = *right, onClick] {
                if (stillPermitted(b, r))
                    onClick();
            });
            m_rightsGoverned.append({b, *right});
        } else {
            connect(b, &QPushButton::clicked, this, onClick);
        }
        grid->addWidget(b, n / 2, n % 2);
        ++n;
        return b;
    };
    add("btnCobrar", QStringLiteral("C&obrar"), R::Cobrar,
        [this] { emitIfLines(&TFrmVentas::cobrarRequested); });
    add("btnCredito", QStringLiteral("C&rédito"), R::VentaACredito,
        [this] { emitIfLines(&TFrmVentas::creditoRequested); });
    add("btnApartado", QStringLiteral("Apartado"), R::Apartados,
        [this] { emitIfLines(&TFrmVentas::apartadoRequested); });
    add("btnTraspaso", QStringLiteral("&Traspaso"), R::TraspasoASucursal,
        [this] { emitIfLines(&TFrmVentas::traspasoRequested); });
    add("btnDescuentos", QStringLiteral("&Descuentos"), R::Descuentos, [this] { openDiscounts(); });
    add("btnCotizacion", QStringLiteral("Coti&zación"), R::Cotizacion,
        [this] { emit cotizacionRequested(); });
    add("btnCancelaciones", QStringLiteral("Ca&ncelaciones"), R::CancelacionesDeVentas,
        [this] { emit cancelacionesRequested(); });
    add("btnReimpresion", QStringLiteral("Re&impresión"), R::ReimpresionDeNotas,
        [this] { emit reimpresionRequested(); });
    add("btnCorte", QStringLiteral("Cort&e"), R::CorteDeCaja, [this] { emit corteRequested(); });
    QPushButton* retiro = add("btnRetiro", QStringLiteral("&Retiro"), R::RetiroDeEfectivo,
                              [this] { emit retiroRequested(); });
    // Alt+R is "C&rédito"'s, the first in the screen; the withdrawal has a
    // key of its own.
    retiro->setToolTip(QStringLiteral("Retiro de efectivo (F8)"));
    // The shortcut works only while the focus is inside this screen, and clicks the button only
    // when it is enabled, so a disabled button cannot be reached through F8.
    auto* retiroKey = new QShortcut(QKeySequence(Qt::Key_F8), this);
    retiroKey->setObjectName(QStringLiteral("atajoRetiro"));
    retiroKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(retiroKey, &QShortcut::activated, retiro, [retiro] {
        if (retiro->isEnabled())
            retiro->click();
    });
    add("btnSeguimiento", QStringLiteral("Seguimiento Cotizaciones"), R::SeguimientoCotizaciones,
        [this] { emit seguimientoCotizacionesRequested(); });
    add("btnBuscar", QStringLiteral("&Buscar"), std::nullopt, [this] { openProductSearch(); });
    add("btnCliente", QStringLiteral("&Sel. Cliente"), std::nullopt,
        [this] { openCustomerSearch(); });
    add("btnFoto", QStringLiteral("Fotografía"), std::nullopt, [this] { openPhoto(); });
    add("btnCancelar", QStringLiteral("&Cancelar"), std::nullopt, [this] { cancelar(); });
    add("btnCerrar", QStringLiteral("Cerrar Ventana"), std::nullopt, [this] { closeScreen(); });
    // The price list and the warehouse box are governed too, but only enabled or disabled by
    // FormActivate; changing them does not check the right again.
    m_rightsGoverned.append({m_priceLevel, R::CambiarListaDePrecios});
    m_rightsGoverned.append({m_almacen, R::VenderDesdeAlmacen});
    return panel;
}

// Asks for the right at the moment of the click. Without it the widget is disabled and a warning
// shown; if the query fails, asked stays false, no warning appears, the widget stays enabled and
// false is returned, so the click does nothing.
bool TFrmVentas::stillPermitted(QWidget* widget, data::Right right)
{
    bool asked = false;
    bool held = false;
    guarded([&] {
        held = m_ws.TienePermiso(right);
        asked = true;
    });
    if (asked && !held) {
        widget->setEnabled(false);
        m_messages.warning(this, data::Workstation::SinPermiso);
    }
    return held;
}

// Takes a pointer to one of this class's signals so each charge-type button shares the same
// empty-ticket check: with no lines nothing is emitted.
void TFrmVentas::emitIfLines(void (TFrmVentas::*signal)())
{
    if (!m_ticket.isEmpty())
        emit(this->*signal)();
}

// Enables each governed widget by its right, rereads the price-change right and reloads the
// salespeople. A database error stops the loop where it happened and is shown as a message.
void TFrmVentas::FormActivate()
{
    guarded([this] {
        for (const auto& [widget, right] : m_rightsGoverned)
            widget->setEnabled(m_ws.TienePermiso(right));
        m_puedeCambiarPrecio = m_ws.TienePermiso(data::Right::CambiarPrecioEnCualquierRenglon);
        m_salespeople.clear();
        for (const data::Row& r :
             m_ws.cnn().query(QStringLiteral("select Id, Nombre from tbl_app_vendedores")))
            m_salespeople.append({r.toInt("Id"), r.text("Nombre")});
    });
}

bool TFrmVentas::event(QEvent* event)
{
    // Runs on every window activation and also on the first Show, so the rights are read even when
    // the screen is shown without its window being activated.
    if (event->type() == QEvent::WindowActivate ||
        (event->type() == QEvent::Show && !m_activatedOnce)) {
        m_activatedOnce = true;
        FormActivate();
    }
    return QWidget::event(event);
}

void TFrmVentas::applyGridSettings()
{
    const data::SettingsStore& s = m_ws.settings();
    // Seven columns, ColEmpty to ColExistencia, matching the seven entries of WidthSetting and
    // DefaultWidth; ColBase and ColId are hidden and not sized.
    for (int c = ColEmpty; c <= ColExistencia; ++c) {
        const int configured = WidthSetting[c] ? s.whole(*WidthSetting[c]) : 0;
        m_grid->setColumnWidth(c, configured > 0 ? configured : DefaultWidth[c]);
    }
    m_grid->horizontalHeader()->setStretchLastSection(false);
    QFont f = m_grid->font();
    const int letra = s.whole(data::Setting::TamanoLetra);
    f.setPointSize(letra > 0 ? letra : 14);
    m_grid->setFont(f);
    QFont small = f; // codes are long and read seldom
    // Two thirds of the grid font, never below 8 points: 14 gives 9, and 10 gives 6, raised to 8.
    small.setPointSize(qMax(8, f.pointSize() * 2 / 3));
    m_model->setCodeFont(small);
    const int renglon = s.whole(data::Setting::AlturaRenglon);
    // Without a configured height, a row is the font's height plus 12 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(renglon > 0 ? renglon
                                                                : QFontMetrics(f).height() + 12);
}

void TFrmVentas::refreshGrid()
{
    // The refresh may reset the model and lose the current row, so the row is saved and set again
    // if it still exists.
    const int current = m_grid->currentIndex().row();
    m_model->refresh();
    if (current >= 0 && current < m_model->rowCount() && m_grid->currentIndex().row() != current)
        m_grid->setCurrentIndex(m_model->index(current, ColCantidad));
    refreshLabels();
}

void TFrmVentas::refreshLabels()
{
    m_total->setText(m_ticket.TotalTicket().format(m_ws.locale()));
    const bool inForce = m_ticket.discount().has_value();
    m_discountCaption->setVisible(inForce);
    m_discount->setVisible(inForce);
    // The discount is shown as a negative amount and only while the ticket has one.
    m_discount->setText(inForce ? u'-' + m_ticket.TotalDescuento().format(m_ws.locale())
                                : QString());
}

int TFrmVentas::currentLine() const
{
    const int r = m_grid->currentIndex().row();
    // The trailing empty row and no selection both give -1.
    return r >= 0 && r < m_ticket.lineCount() ? r : -1;
}

void TFrmVentas::focusCode()
{
    m_code->setFocus();
    m_code->selectAll();
}

// The window's Hide event reaches eventFilter, which puts the focus back in the code box. Removing
// the window on destroyed keeps the destructor from touching a deleted window.
void TFrmVentas::returnFocusAfter(QWidget* window)
{
    m_returningFocus.append(window);
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this,
            [this, window] { m_returningFocus.removeAll(window); });
}

void TFrmVentas::RecalculaTicket()
{
    m_ticket.RecalculaTicket();
    refreshGrid();
}

void TFrmVentas::AplicaDescuento(int discountId)
{
    guarded([&] { m_ticket.AplicaDescuento(discountId); });
    refreshGrid();
}

void TFrmVentas::LimpiaTicket()
{
    // The blocker keeps currentIndexChanged from reaching setPriceLevel; the combo is only set
    // back to its first entry.
    m_ticket.LimpiaTicket();
    const QSignalBlocker block(m_priceLevel);
    m_priceLevel->setCurrentIndex(0);
    applyGridSettings();
    refreshGrid();
}

void TFrmVentas::resetTicket()
{
    LimpiaTicket();
    // A cleared ticket also drops any discount, so the discount labels hide in the refresh.
    AplicaDescuento(Ticket::NoDiscount);
    // Runs after the ticket is cleared, so the empty-name check in hideEditors finds no line and
    // renames nothing.
    hideEditors();
    m_quantity->setText(QStringLiteral("1"));
    focusCode();
}

void TFrmVentas::setCustomer(int idCliente)
{
    // Id 0, or an id that byId does not find, leaves the ticket without a customer and shows the
    // public name. A customer whose descuento is 0 leaves the discount already applied as it is.
    guarded([&] {
        const std::optional<TicketCustomer> c =
            idCliente == 0 ? std::nullopt : CustomerLookup(m_ws.cnn()).byId(idCliente);
        m_ticket.setIdCliente(c ? c->id : 0);
        m_customer->setText(c ? c->nombre : QString::fromUtf8(PublicoEnGeneral));
        if (c && c->descuento != 0)
            AplicaDescuento(c->descuento);
    });
}

void TFrmVentas::AgregaProducto()
{
    QString quantity = m_quantity->text().trimmed();
    // The ticket gets the quantity with a dot: with a locale whose decimal point is a comma, "1,5"
    // becomes "1.5".
    quantity.replace(m_ws.locale().decimalPoint(), QStringLiteral("."));
    AddOutcome o;
    try {
        o = m_ticket.AgregaProducto(m_code->text(), quantity, m_byPrice->isChecked());
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
        focusCode();
        return;
    }
    // The Por Precio box is unticked whatever the outcome; the blocker keeps the change from
    // firing its handlers.
    if (o.untickByPrice) {
        const QSignalBlocker block(m_byPrice);
        m_byPrice->setChecked(false);
    }
    switch (o.kind) {
    case AddOutcome::Kind::OpenSearch:
        openProductSearch();
        return;
    case AddOutcome::Kind::Refused:
        if (o.resetQuantity)
            m_quantity->setText(QStringLiteral("1"));
        m_messages.warning(this, o.message);
        focusCode();
        return;
    case AddOutcome::Kind::Added:
        refreshGrid();
        // The current row becomes the trailing empty row, at index lineCount(), below the new
        // line.
        m_grid->setCurrentIndex(m_model->index(m_ticket.lineCount(), ColCantidad));
        m_code->clear();
        m_code->setFocus();
        m_quantity->setText(QStringLiteral("1"));
        return;
    case AddOutcome::Kind::GenericAdded:
        refreshGrid();
        // The new generic line is the last one, at lineCount() - 1, and it gets its name and price
        // editors at once.
        m_grid->setCurrentIndex(m_model->index(m_ticket.lineCount() - 1, ColCantidad));
        m_code->clear();
        m_quantity->setText(QStringLiteral("1"));
        EditaGenerico(m_ticket.lineCount() - 1);
        return;
    }
}

void TFrmVentas::EditaGenerico(int line)
{
    // The price editor opens first and the name editor last, so the focus ends in the name. Enter
    // in the name moves to the price, and Enter in the price returns to the code box.
    m_editLine = line;
    openEditor(line, ColPrecio);
    if (QLineEdit* name = openEditor(line, ColProducto)) {
        name->setFocus();
        name->selectAll();
    }
}

QLineEdit* TFrmVentas::editorOf(int column) const
{
    if (m_editLine < 0)
        return nullptr;
    // Gives nullptr when no line is being edited or the cell has no QLineEdit.
    return qobject_cast<QLineEdit*>(m_grid->indexWidget(m_model->index(m_editLine, column)));
}

QLineEdit* TFrmVentas::openEditor(int line, int column)
{
    const QModelIndex cell = m_model->index(line, column);
    // The view builds the editor through TicketDelegate::createEditor; the filter lets eventFilter
    // see Enter in it.
    m_grid->openPersistentEditor(cell);
    auto* editor = qobject_cast<QLineEdit*>(m_grid->indexWidget(cell));
    if (editor)
        editor->installEventFilter(this);
    return editor;
}

void TFrmVentas::openPriceEditor(int line)
{
    if (line < 0)
        return;
    // The right may have been removed since the screen became active.
    guarded([&] {
        // Read again on each request, so a right removed after activation takes effect here.
        m_puedeCambiarPrecio = m_ws.TienePermiso(data::Right::CambiarPrecioEnCualquierRenglon);
    });
    // A generic line's price can be changed even without the right.
    if (!m_puedeCambiarPrecio && !m_ticket.lines()[line].isGeneric()) {
        m_priceButton->hide();
        return;
    }
    // Closes the editors of any previous line before this line becomes m_editLine.
    hideEditors();
    m_editLine = line;
    if (QLineEdit* price = openEditor(line, ColPrecio)) {
        price->setFocus();
        price->selectAll();
    }
}

void TFrmVentas::hideEditors()
{
    m_priceButton->hide();
    if (m_editLine < 0)
        return;
    const int line = m_editLine;
    // The name is read before the editors close; an empty name is then replaced by
    // Ticket::GenericName, and the bound check skips a line that is no longer in the ticket.
    const QLineEdit* name = editorOf(ColProducto);
    const bool emptyName = name && name->text().isEmpty();
    m_editLine = -1;
    m_grid->closePersistentEditor(m_model->index(line, ColProducto));
    m_grid->closePersistentEditor(m_model->index(line, ColPrecio));
    if (emptyName && line < m_ticket.lineCount()) {
        m_ticket.setLineName(line, QString::fromUtf8(Ticket::GenericName));
        refreshGrid();
    }
}

void TFrmVentas::showPriceButton()
{
    const int line = currentLine();
    // The button appears only on a real line whose price may change: with the right, or on a
    // generic line. It covers the first, empty, column of that row.
    if (line < 0 || !(m_puedeCambiarPrecio || m_ticket.lines()[line].isGeneric())) {
        m_priceButton->hide();
        return;
    }
    m_priceButton->setGeometry(m_grid->visualRect(m_grid->model()->index(line, ColEmpty)));
    m_priceButton->show();
}

void TFrmVentas::codeEnter()
{
    const QString code = m_code->text().trimmed();
    // Enter in an empty code box charges the sale, but only with the Cobrar right and at least one
    // line.
    if (code.isEmpty()) {
        bool mayCharge = false;
        guarded([&] { mayCharge = m_ws.TienePermiso(data::Right::Cobrar); });
        if (mayCharge)
            emitIfLines(&TFrmVentas::cobrarRequested);
        return;
    }
    // A scale label gives both the product code and the quantity, so the product is added without
    // asking for a quantity.
    const ScaleLabelReading label = ScaleLabelReading::read(code, m_scale);
    if (label.kind == ScaleLabelReading::Kind::Error) {
        m_messages.warning(this, label.message);
        focusCode();
        return;
    }
    if (label.kind == ScaleLabelReading::Kind::Label) {
        m_code->setText(label.code);
        m_quantity->setText(label.quantity);
        AgregaProducto();
        return;
    }
    if (m_quantity->text().trimmed().isEmpty())
        m_quantity->setText(QStringLiteral("1"));
    // With PedirCantidad set, Enter moves to the quantity box and quantityEnter adds the product;
    // otherwise it is added at once with the quantity shown.
    if (m_ws.settings().whole(data::Setting::PedirCantidad) != 0) {
        m_quantity->setFocus();
        m_quantity->selectAll();
    } else {
        AgregaProducto();
    }
}

void TFrmVentas::quantityEnter()
{
    if (m_code->text().trimmed().isEmpty())
        focusCode();
    else
        AgregaProducto();
}

void TFrmVentas::deleteCurrentLine()
{
    const int line = currentLine();
    if (line < 0)
        return;
    // Editors close before the line goes, so none stays attached to a row that now shows another
    // line.
    hideEditors();
    m_ticket.removeLine(line);
    refreshGrid();
    focusCode();
}

void TFrmVentas::gridKey(QKeyEvent* key, bool& handled)
{
    // Starts as handled; only keys that fall through to the end are passed back to the grid.
    handled = true;
    const int line = currentLine();
    switch (key->key()) {
    case Qt::Key_Plus:
        m_ticket.increment(line);
        refreshGrid();
        return;
    case Qt::Key_Minus:
        m_ticket.decrement(line);
        refreshGrid();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        deleteCurrentLine();
        return;
    case Qt::Key_Up:
        // Up on the first row returns to the code box; on any other row the grid moves as usual.
        if (m_grid->currentIndex().row() == 0) {
            focusCode();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the price editor only with the right; a generic line without it is reached
        // through the price button.
        if (m_puedeCambiarPrecio)
            openPriceEditor(line);
        return;
    default:
        break;
    }
    handled = false;
}

void TFrmVentas::warehouseToggled(bool ticked)
{
    // Ticking Almacén with lines captured asks to start over; a no unticks the box and leaves the
    // ticket as it is. Unticking never asks.
    if (ticked && !m_ticket.isEmpty()) {
        if (!m_messages.destructiveQuestion(
                this, QStringLiteral("Para vender en un almacén diferente, debes "
                                     "de empezar todo de nuevo, deseas eliminar "
                                     "lo capturado?"))) {
            m_almacen->setChecked(false);
            return;
        }
        resetTicket();
    }
    m_warehouses->setEnabled(ticked);
    updateWarehouse();
}

void TFrmVentas::updateWarehouse()
{
    // Sends whether a warehouse sale is on and the chosen id, or 0 when none is chosen.
    m_ticket.setWarehouse({m_almacen->isChecked(), m_warehouses->currentIndex() < 0
                                                       ? 0
                                                       : m_warehouses->currentData().toInt()});
}

void TFrmVentas::cancelar()
{
    if (m_messages.destructiveQuestion(this,
                                       QStringLiteral("En verdad quieres cancelar los productos?")))
        resetTicket();
}

void TFrmVentas::closeScreen()
{
    // Inside an MDI area the sub-window is closed so its frame goes as well; closeEvent still asks
    // when lines are captured.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void TFrmVentas::closeEvent(QCloseEvent* event)
{
    // An empty ticket closes without a question; otherwise a refusal ignores the close.
    if (!m_ticket.isEmpty() &&
        !m_messages.destructiveQuestion(
            this, QStringLiteral("Tienes productos capturados, estas seguro de "
                                 "querer cerrar la ventana?"))) {
        event->ignore();
        return;
    }
    event->accept();
}

void TFrmVentas::openProductSearch()
{
    // The dialog deletes itself when closed.
    auto* search = new TFrmBuscaProductos(m_ws, m_messages, BuscaVentas, this);
    search->setAttribute(Qt::WA_DeleteOnClose);
    search->setChoiceHandler([this](qint64 id) {
        productChosen(id);
        return true;
    });
    search->open();
}

void TFrmVentas::productChosen(qint64 id)
{
    // The chosen id goes into the code box and then follows the same path as a typed code.
    m_code->setText(QString::number(id));
    if (m_ws.settings().whole(data::Setting::PedirCantidad) != 0) {
        if (m_quantity->text().trimmed().isEmpty())
            m_quantity->setText(QStringLiteral("1"));
        m_quantity->setFocus();
        m_quantity->selectAll();
    } else {
        AgregaProducto();
    }
}

void TFrmVentas::openCustomerSearch()
{
    auto* search = new TFrmBuscaClientes(m_ws, m_messages, ClienteVentas, this);
    search->setAttribute(Qt::WA_DeleteOnClose);
    search->setChoiceHandler([this](int id) {
        setCustomer(id);
        return true;
    });
    connect(search, &TFrmBuscaClientes::altaClienteRequested, this,
            &TFrmVentas::altaClienteRequested);
    // The focus returns to the code box however the dialog ends, choice or not.
    connect(search, &QDialog::finished, this, [this] { focusCode(); });
    search->open();
}

void TFrmVentas::openDiscounts()
{
    auto* window = new TFrmDescuentos(m_ws, m_messages, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Closing with Esc hides the window without a choice, and returnFocusAfter still brings the
    // focus back to the code box.
    returnFocusAfter(window); // Esc too
    connect(window, &TFrmDescuentos::discountChosen, this, [this](int id) {
        AplicaDescuento(id);
        focusCode();
    });
    window->open();
}

void TFrmVentas::openPhoto()
{
    const int line = currentLine();
    // With no current line the photo is looked up for product id 0.
    const qint64 id = line >= 0 ? m_ticket.lines()[line].productId : 0;
    auto* photo = new ProductPhoto(ProductPhoto::fileFor(m_ws.CarpetaSistema(), id), this);
    photo->show();
}

bool TFrmVentas::eventFilter(QObject* watched, QEvent* event)
{
    // Hide of a tracked window is observed but not consumed, so the window still hides normally.
    if (event->type() == QEvent::Hide && m_returningFocus.contains(watched)) {
        focusCode();
        return false;
    }
    // Entering the code box closes any open editor and the price button.
    if (watched == m_code && event->type() == QEvent::FocusIn) {
        hideEditors();
        return false;
    }
    // A mouse release in the grid or a key release on it may have moved the current row, so the
    // price button is placed again.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        showPriceButton();
        return false;
    }
    if (watched == m_grid && event->type() == QEvent::KeyRelease) {
        showPriceButton();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    if (watched == m_code) {
        if (isEnter(k)) {
            codeEnter();
            return true;
        }
        if (k == Qt::Key_Right) {
            m_quantity->setFocus();
            m_quantity->selectAll();
            return true;
        }
        if (k == Qt::Key_Down) {
            if (!m_ticket.isEmpty()) {
                // Down from the code box enters the grid at the first line; with no lines it does
                // nothing but is still consumed.
                m_grid->setCurrentIndex(m_model->index(0, ColCantidad));
                m_grid->setFocus();
            }
            return true;
        }
    } else if (watched == m_quantity) {
        if (isEnter(k)) {
            quantityEnter();
            return true;
        }
        if (k == Qt::Key_Left) {
            focusCode();
            return true;
        }
    } else if (watched == m_grid) {
        bool handled = false;
        gridKey(key, handled);
        return handled;
    } else if (watched == editorOf(ColPrecio) && isEnter(k)) {
        focusCode();
        return true;
    } else if (watched == editorOf(ColProducto) && isEnter(k)) {
        if (QLineEdit* price = editorOf(ColPrecio)) {
            price->setFocus();
            price->selectAll();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nopalia::pos
