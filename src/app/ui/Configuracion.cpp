/*
 * "Configuración del Sistema" window: a tree of sections on the left picks a page in a stacked
 * widget, and each page is built by one build method in Panel order. fill() loads the stored
 * settings into the widgets while m_loading keeps the change handlers quiet. Some things are saved
 * at once: two sales-screen ticks, rights ticks, and a user or discount row when it is left or
 * Enter is pressed. Everything else is gathered by form(), only for the panels visited, and stored
 * by ConfigurationSave::save() from "Aceptar", which then closes the window and emits closed().
 */
#include "app/ui/Configuracion.h"

#include "app/ConnectionSecurity.h"
#include "app/DiscountOffers.h"
#include "app/UserAccounts.h"
#include "app/ui/ConfiguracionRestaurar.h"
#include "core/LocalFiles.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "reports/DocumentPrinter.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRunner.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QAbstractItemDelegate>
#include <QBitmap>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace nopalia::app {

using data::Setting;

const QString TFrmConfiguracion::Caption = QStringLiteral("Configuración del Sistema");
const QString TFrmConfiguracion::PictureDialogCaption =
    QStringLiteral("Abrir Imagen de Logotipo de la Empresa");

namespace {

// Panel value stored on each tree item; section headers store Panel::None.
constexpr int PanelRole = Qt::UserRole + 10;
// Database Id on the name cell of a grid row and on each module or option item; 0 for a row not
// saved yet.
constexpr int IdRole = Qt::UserRole;
// Set on a row's first cell when any cell of that row changes; only dirty rows are saved.
constexpr int DirtyRole = Qt::UserRole + 1;
// A password typed in the users grid, kept only until the row is saved.
constexpr int TypedPasswordRole = Qt::UserRole + 2;
// Shown for any user who has a password; never the password itself.
const QString PasswordMask = QStringLiteral("********");

enum UserColumn
{
    NombreColumn,
    UsuarioColumn,
    PasswordColumn
};
enum DiscountColumn
{
    DiscountNameColumn,
    DiscountColumn
};

// The password column: typed behind a mask, never shown back.
class PasswordDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        // Only the password column gets a masked editor; the other columns edit as usual.
        if (index.column() != PasswordColumn)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* edit = new QLineEdit(parent);
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    // The password editor always starts empty: the mask is never copied into it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (index.column() != PasswordColumn)
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (index.column() != PasswordColumn) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const QString typed = static_cast<QLineEdit*>(editor)->text();
        // Leaving the editor empty changes nothing, so the stored password is kept.
        if (typed.isEmpty())
            return;
        // The typed text goes to its own role and the cell shows only the mask. Both setData calls
        // fire itemChanged, which marks the row dirty.
        model->setData(index, typed, TypedPasswordRole);
        model->setData(index, PasswordMask, Qt::DisplayRole);
    }
};

// One ticket tab: its document, button captions and the message settings it edits. `messages` is
// in box order, so for "Venta en Efectivo" the second box edits MensajeTicket3 and the third edits
// MensajeTicket2.
struct TicketTabDef
{
    const char* title;
    data::PrintedDocument document;
    const char* printCaption;
    const char* designCaption;
    const char* messagesCaption;
    QList<Setting> messages;
};

const QList<TicketTabDef>& ticketTabDefs()
{
    using D = data::PrintedDocument;
    // Built once; tabs with no message settings have an empty messagesCaption and get no message
    // group.
    static const QList<TicketTabDef> defs = {
        {"Venta en Efectivo",
         D::Venta,
         "Imprimir Ticket de Venta",
         "Modificar Ticket de Venta",
         "Mensajes Ticket de Venta",
         {Setting::MensajeTicket1, Setting::MensajeTicket3, Setting::MensajeTicket2}},
        {"Ventas a Crédito",
         D::VentaCredito,
         "Imprimir Ticket de Venta",
         "Modificar Ticket de Venta a Crédito",
         "",
         {}},
        {"Cotización",
         D::Cotizacion,
         "Imprimir Ticket de Venta",
         "Modificar Cotización",
         "Mensajes Cotización",
         {Setting::MensajeCotizacion1, Setting::MensajeCotizacion2}},
        {"Pagos de Créditos",
         D::PagoCredito,
         "Imprimir Ticket de Crédito",
         "Modificar Ticket Pago Crédito",
         "",
         {}},
        {"Retiro", D::Retiro, "Imprimir Ticket de Retiro", "Modificar Retiro", "", {}},
        {"Corte", D::Corte, "Imprimir Ticket de Corte", "Modificar Corte de Caja", "", {}},
        {"Apartado",
         D::Apartado,
         "Imprimir Ticket de Apartado",
         "Modificar Ticket de Apartado",
         "",
         {}},
    };
    return defs;
}

// The tooltip doubles as the accessible name, so the button can be found and read by that text.
QToolButton* pictureButton(QStyle::StandardPixmap icon, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setIconSize(QSize(24, 24));
    return button;
}

} // namespace

TFrmConfiguracion::TFrmConfiguracion(data::Workstation& workstation, ui::Messages& messages,
                                     ui::FileDialogs& fileDialogs, reports::ReportOutput& output,
                                     const ConfigurationStart& start, QWidget* parent)
    : QWidget(parent), m_workstation(workstation), m_messages(messages), m_fileDialogs(fileDialogs),
      m_output(output), m_start(start)
{
    setWindowTitle(Caption);
    // Closing destroys the window, so a later visit builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(220);
    m_pages = new QStackedWidget(this);
    // Page 0 is a blank page for nodes without a panel. currentPanel() and the tree handler turn
    // page indexes into Panel values with a plain cast, so the pages must be added in the order of
    // Panel's values.
    m_pages->addWidget(new QWidget(m_pages)); // the nodes without a panel
    m_pages->addWidget(buildCompany());
    m_pages->addWidget(buildPictures());
    m_pages->addWidget(buildSalesScreen());
    m_pages->addWidget(buildUsers());
    m_pages->addWidget(buildTickets());
    m_pages->addWidget(buildInventory());
    m_pages->addWidget(buildDiscounts());
    m_pages->addWidget(buildUpdater());
    buildTree();
    // The screen opens on the section tree; no panel counts as shown yet.
    setFocusProxy(m_tree);

    m_accept = new QPushButton(QStringLiteral("Aceptar"), this);
    m_close = new QPushButton(QStringLiteral("Cerrar"), this);
    auto* buttons = new QHBoxLayout;
    auto* restore = new QPushButton(RestaurarRespaldo::Caption, this);
    // The restore runs inside guarded(), so a database failure is shown instead of escaping the
    // click.
    connect(restore, &QPushButton::clicked, this, [this] {
        ui::guarded(m_messages, this, [this] {
            RestaurarRespaldo::run(this, m_workstation, m_messages, m_fileDialogs);
        });
    });
    buttons->addWidget(restore);
    buttons->addStretch();
    buttons->addWidget(m_accept);
    buttons->addWidget(m_close);

    auto* body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addWidget(m_pages, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    // A PostgreSQL server whose certificate is not checked is said here.
    if (const QString warning = unverifiedConnectionWarning(m_workstation); !warning.isEmpty()) {
        auto* note = new QLabel(warning, this);
        note->setObjectName(QStringLiteral("lblConexionNoVerificada"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("QLabel { color: #8a4b00; }"));
        layout->addWidget(note);
    }
    layout->addLayout(buttons);
    // Wide enough for the seven document tabs side by side.
    setMinimumSize(1060, 560);
    resize(1100, 600);

    connect(m_accept, &QPushButton::clicked, this, [this] { AceptarClick(); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // A null item or a section header gives Panel::None and so the blank page.
        const auto panel = item ? Panel(item->data(0, PanelRole).toInt()) : Panel::None;
        m_pages->setCurrentIndex(int(panel));
        // Each visited panel is recorded once. form() sends only these panels, so an unvisited
        // panel is not rewritten even though its widgets were filled.
        if (panel != Panel::None && !m_shown.contains(panel))
            m_shown << panel;
        // Every visit resets the tick to whether the updater was running at start, so an unsaved
        // change on that page is lost when it is visited again.
        if (panel == Panel::Updater)
            m_updater->setChecked(m_start.updaterRunning);
    });

    // Runs last, once every widget it fills exists.
    fill();
}

void TFrmConfiguracion::buildTree()
{
    struct Node
    {
        const char* section;
        const char* name;
        Panel panel;
    };
    const Node nodes[] = {{"Generales", "Datos de la Empresa", Panel::Company},
                          {"Generales", "Logotipos e Imágenes", Panel::Pictures},
                          {"Generales", "Pantalla de Caja", Panel::SalesScreen},
                          {"Sistema", "Usuarios", Panel::Users},
                          {"Sistema", "Tickets", Panel::Tickets},
                          {"Sistema", "Inventarios", Panel::Inventory},
                          {"Sistema", "Descuentos", Panel::Discounts},
                          {"Catálogo Web", "Configuración General", Panel::Updater},
                          {"Catálogo Web", "Productos Página Principal", Panel::None},
                          {"Catálogo Web", "Productos en Oferta", Panel::None},
                          {"Catálogo Web", "Productos Recomendados", Panel::None}};
    QTreeWidgetItem* section = nullptr;
    for (const Node& n : nodes) {
        // A new section header is made only when the section name changes, so nodes of one section
        // must be listed next to each other.
        if (!section || section->text(0) != QString::fromUtf8(n.section)) {
            section = new QTreeWidgetItem(m_tree, {QString::fromUtf8(n.section)});
            section->setData(0, PanelRole, int(Panel::None));
        }
        auto* item = new QTreeWidgetItem(section, {QString::fromUtf8(n.name)});
        item->setData(0, PanelRole, int(n.panel));
    }
    m_tree->expandAll();
}

// Matches the visible texts. setCurrentItem triggers currentItemChanged, which switches the page
// and records the panel as shown. Returns false when no such node exists.
bool TFrmConfiguracion::showNode(const QString& section, const QString& node)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* s = m_tree->topLevelItem(i);
        if (s->text(0) != section)
            continue;
        for (int j = 0; j < s->childCount(); ++j)
            if (s->child(j)->text(0) == node) {
                m_tree->setCurrentItem(s->child(j));
                return true;
            }
    }
    return false;
}

TFrmConfiguracion::Panel TFrmConfiguracion::currentPanel() const
{
    return Panel(m_pages->currentIndex());
}

// First line edit (searched recursively) whose accessible name equals the caption; null when none
// does.
QLineEdit* TFrmConfiguracion::box(const QString& caption) const
{
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (edit->accessibleName() == caption)
            return edit;
    return nullptr;
}

// Matched by the check box's visible text, not its accessible name.
QCheckBox* TFrmConfiguracion::check(const QString& caption) const
{
    for (QCheckBox* c : findChildren<QCheckBox*>())
        if (c->text() == caption)
            return c;
    return nullptr;
}

QPushButton* TFrmConfiguracion::button(const QString& caption) const
{
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

QWidget* TFrmConfiguracion::buildCompany()
{
    auto* page = new QWidget(this);
    auto* group = new QGroupBox(QStringLiteral("Datos de la Empresa"), page);
    auto* form = new QFormLayout(group);
    const QList<QPair<const char*, Setting>> fields = {
        {"Nombre de la Empresa", Setting::NombreEmpresa},
        {"Dirección 1", Setting::Direccion1},
        {"Dirección 2", Setting::Direccion2},
        {"Contacto 1", Setting::Contacto1},
        {"Contacto 2", Setting::Contacto2},
        {"Contacto 3", Setting::Contacto3},
        {"Contacto 4", Setting::Contacto4},
        {"Contacto 5", Setting::Contacto5},
        {"Razón Social", Setting::RazonSocial},
        {"RFC", Setting::RFC}};
    for (const auto& [caption, setting] : fields) {
        auto* edit = new QLineEdit(group);
        edit->setAccessibleName(QString::fromUtf8(caption));
        edit->setMaxLength(255);
        form->addRow(QString::fromUtf8(caption), edit);
        // The setting and its box are kept together so that fill() and form() walk the same ten
        // pairs.
        m_company.append({setting, edit});
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

// `name` is both the accessible name and the name ConfigurationSave::notWhole() puts in its
// refusal. AceptarClick() finds the box to focus by comparing that refusal. `caption` only becomes
// the tooltip (the unit).
QLineEdit* TFrmConfiguracion::addWholeBox(const QString& caption, const QString& name,
                                          Setting setting)
{
    auto* edit = new QLineEdit(this);
    edit->setAccessibleName(name);
    edit->setMaximumWidth(90);
    edit->setToolTip(caption);
    m_salesBoxes.append({setting, name, edit});
    return edit;
}

QWidget* TFrmConfiguracion::buildPictures()
{
    auto* page = new QWidget(this);
    auto* group = new QGroupBox(
        QStringLiteral("Logotipo ó Imagen de Fondo Para La Pantalla Principal"), page);
    m_preview = new QLabel(group);
    m_preview->setFixedSize(420, 280);
    m_preview->setAlignment(Qt::AlignCenter);
    // A pattern behind the picture, so a transparent colour shows as such.
    m_preview->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid gray; background: qlineargradient(x1:0, y1:0, "
                       "x2:1, y2:1, stop:0 #dfe6ee, stop:1 #8aa0b8); }"));
    auto* choose = new QPushButton(QStringLiteral("Seleccionar Imagen..."), group);
    auto makeMargin = [&](const QString& caption) {
        auto* edit = new QLineEdit(group);
        edit->setAccessibleName(caption);
        edit->setMaximumWidth(90);
        return edit;
    };
    // Built like the sales boxes but kept apart, because they live on the pictures page;
    // AceptarClick() adds them to the search for a refused box.
    m_top = {Setting::LogotipoMargenSuperior, QStringLiteral("Margen Superior"),
             makeMargin(QStringLiteral("Margen Superior"))};
    m_left = {Setting::LogotipoMargenIzquierdo, QStringLiteral("Margen Izquierdo"),
              makeMargin(QStringLiteral("Margen Izquierdo"))};
    m_transparent = new QCheckBox(QStringLiteral("Transparente"), group);

    auto* side = new QFormLayout;
    side->addRow(choose);
    side->addRow(QStringLiteral("Margen Superior"), m_top.edit);
    side->addRow(QStringLiteral("Margen Izquierdo"), m_left.edit);
    side->addRow(m_transparent);
    auto* row = new QHBoxLayout(group);
    row->addWidget(m_preview);
    row->addLayout(side);
    row->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();

    connect(choose, &QPushButton::clicked, this, &TFrmConfiguracion::SeleccionarImagenClick);
    // Toggling transparency redraws the preview at once; the setting itself is saved only by
    // "Aceptar".
    connect(m_transparent, &QCheckBox::toggled, this, [this] { showPicture(); });
    return page;
}

QWidget* TFrmConfiguracion::buildSalesScreen()
{
    auto* page = new QWidget(this);
    auto* text = new QGroupBox(QStringLiteral("Texto"), page);
    auto* textForm = new QFormLayout(text);
    textForm->addRow(QStringLiteral("Tamaño de Letra:"),
                     addWholeBox(QStringLiteral("puntos"), QStringLiteral("Tamaño de Letra"),
                                 Setting::TamanoLetra));
    textForm->addRow(QStringLiteral("Altura Renglón:"),
                     addWholeBox(QStringLiteral("pixeles"), QStringLiteral("Altura Renglón"),
                                 Setting::AlturaRenglon));

    auto* widths = new QGroupBox(QStringLiteral("Anchos de Columna"), page);
    auto* widthForm = new QFormLayout(widths);
    const QList<QPair<const char*, Setting>> columns = {
        {"Cantidad:", Setting::AnchoCantidad},    {"Producto:", Setting::AnchoProducto},
        {"Precio:", Setting::AnchoPrecio},        {"Total:", Setting::AnchoTotal},
        {"Código/Externo", Setting::AnchoCodigo}, {"Existencias:", Setting::AnchoExistencias}};
    for (const auto& [caption, setting] : columns) {
        QString name = QString::fromUtf8(caption);
        // Names drop a trailing colon: "Cantidad:" becomes "Cantidad", and "Código/Externo", which
        // has none, stays as it is.
        if (name.endsWith(u':'))
            name.chop(1);
        widthForm->addRow(QString::fromUtf8(caption),
                          addWholeBox(QStringLiteral("pixeles"), name, setting));
    }

    m_noProcesar = new QCheckBox(
        QStringLiteral("No procesar venta si no se ha capturado el total pagado"), page);
    m_pedirCantidad = new QCheckBox(QStringLiteral("Pedir cantidad después de leer código"), page);

    auto* plu = new QGroupBox(QStringLiteral("Etiquetas de Báscula"), page);
    m_activarPLU = new QCheckBox(QStringLiteral("Activar PLU"), plu);
    auto* pluGrid = new QGridLayout(plu);
    pluGrid->addWidget(m_activarPLU, 0, 0, 1, 2);
    pluGrid->addWidget(new QLabel(QStringLiteral("Logitud del Código:"), plu), 1, 0);
    auto* longitud =
        addWholeBox(QString(), QStringLiteral("Logitud del Código"), Setting::PLULongitudCodigo);
    pluGrid->addWidget(longitud, 1, 1);
    // The code-length box is enabled and disabled together with the PLU parts.
    m_pluBoxes << longitud;
    struct Part
    {
        const char* title;
        QList<QPair<const char*, Setting>> boxes;
    };
    const QList<Part> parts = {
        {"Identificación",
         {{"Longitud:", Setting::PLULongitudIdentificador},
          {"Identificador:", Setting::PLUIdentificador}}},
        {"PLU", {{"Posición:", Setting::PLUPosicion}, {"Longitud:", Setting::PLULongitud}}},
        {"Peso",
         {{"Posición:", Setting::PesoPosicion},
          {"Longitud:", Setting::PesoLongitud},
          {"Enteros:", Setting::PesoEnteros}}}};
    int column = 0;
    for (const Part& part : parts) {
        auto* box = new QGroupBox(QString::fromUtf8(part.title), plu);
        auto* form = new QFormLayout(box);
        for (const auto& [caption, setting] : part.boxes) {
            QString name = QString::fromUtf8(caption);
            // Every caption here ends with a colon, which is cut; the box name becomes, for
            // example, "Peso - Enteros".
            name.chop(1);
            QLineEdit* edit = addWholeBox(
                QString(), QString::fromUtf8(part.title) + QStringLiteral(" - ") + name, setting);
            form->addRow(QString::fromUtf8(caption), edit);
            m_pluBoxes << edit;
        }
        // The three parts sit side by side in row 2, columns 0 to 2.
        pluGrid->addWidget(box, 2, column++);
    }

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(text);
    left->addWidget(m_noProcesar);
    left->addWidget(m_pedirCantidad);
    left->addStretch();
    top->addLayout(left);
    top->addWidget(widths);
    top->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(plu);
    layout->addStretch();

    connect(m_activarPLU, &QCheckBox::toggled, this, [this] { setPluEnabled(); });
    // These two count at once, without "Aceptar".
    for (auto [tick, setting] : {std::pair{m_pedirCantidad, Setting::PedirCantidad},
                                 std::pair{m_noProcesar, Setting::NoProcesarSinTotalPagado}}) {
        // Saved at once. During fill() m_loading skips the save. A refusal warns and puts the tick
        // back, with the signal blocked so that the revert is not saved in turn.
        connect(tick, &QCheckBox::toggled, this, [this, tick, setting](bool on) {
            if (m_loading)
                return;
            ui::guarded(m_messages, this, [&] {
                const QString refused = ConfigurationSave::saveFlag(m_workstation, setting, on);
                if (!refused.isEmpty()) {
                    m_messages.warning(this, refused);
                    const QSignalBlocker block(tick);
                    tick->setChecked(!on);
                }
            });
        });
    }
    return page;
}

QWidget* TFrmConfiguracion::buildUsers()
{
    auto* page = new QWidget(this);
    m_users = new QTableWidget(0, 3, page);
    m_users->setHorizontalHeaderLabels(
        {QStringLiteral("Nombre"), QStringLiteral("Usuario"), QStringLiteral("Password")});
    m_users->verticalHeader()->hide();
    m_users->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key starts editing, so typing over a cell replaces it.
    m_users->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_users->setItemDelegate(new PasswordDelegate(m_users));
    m_users->horizontalHeader()->setSectionResizeMode(NombreColumn, QHeaderView::Stretch);
    m_users->horizontalHeader()->setSectionResizeMode(UsuarioColumn, QHeaderView::Stretch);
    m_users->horizontalHeader()->setSectionResizeMode(PasswordColumn, QHeaderView::Fixed);
    m_users->setColumnWidth(PasswordColumn, 110);
    // Lets eventFilter() catch Enter on the grid.
    m_users->installEventFilter(this);
    m_addUser =
        pictureButton(QStyle::SP_FileDialogNewFolder, QStringLiteral("Agregar Usuario"), page);
    m_deleteUser = pictureButton(QStyle::SP_TrashIcon, QStringLiteral("Borrar Usuario"), page);

    m_modules = new QListWidget(page);
    m_options = new QListWidget(page);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_addUser);
    buttons->addWidget(m_deleteUser);
    buttons->addStretch();
    auto* usersBox = new QGroupBox(QStringLiteral("Usuarios"), page);
    auto* usersRow = new QHBoxLayout(usersBox);
    usersRow->addWidget(m_users, 1);
    usersRow->addLayout(buttons);
    auto* modulesBox = new QGroupBox(QStringLiteral("Módulos"), page);
    (new QVBoxLayout(modulesBox))->addWidget(m_modules);
    auto* optionsBox = new QGroupBox(QStringLiteral("Opciones"), page);
    (new QVBoxLayout(optionsBox))->addWidget(m_options);
    auto* rights = new QHBoxLayout;
    rights->addWidget(modulesBox);
    rights->addWidget(optionsBox);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(usersBox, 2);
    layout->addLayout(rights, 3);

    connect(m_addUser, &QToolButton::clicked, this, &TFrmConfiguracion::AgregarUsuarioClick);
    connect(m_deleteUser, &QToolButton::clicked, this, &TFrmConfiguracion::BorrarUsuarioClick);
    // Marking is done under m_loading because setting data on an item fires itemChanged again.
    connect(m_users, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_loading)
            return;
        m_loading = true;
        if (QTableWidgetItem* first = m_users->item(item->row(), NombreColumn))
            first->setData(DirtyRole, true);
        m_loading = false;
    });
    // Leaving a row saves it, if that row still exists (after a removal its index may be past the
    // end). Modules are reloaded for the row now current.
    connect(m_users, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                if (previousRow >= 0 && previousRow != row && previousRow < m_users->rowCount())
                    saveUserRow(previousRow);
                if (row != previousRow)
                    loadModules();
            });
    // SubmitModelCache is the hint given when the edit was confirmed with Enter; the current row
    // is saved then.
    connect(m_users->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    saveUserRow(m_users->currentRow());
            });
    connect(m_modules, &QListWidget::currentRowChanged, this, [this] { loadOptions(); });
    for (QListWidget* list : {m_modules, m_options}) {
        // A tick grants or withdraws the module at once for the selected user. A refusal or
        // database failure puts the tick back under m_loading; only success emits rightsChanged().
        connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            if (m_loading)
                return;
            const int user = selectedUser();
            const bool on = item->checkState() == Qt::Checked;
            bool done = false;
            ui::guarded(m_messages, this, [&] {
                const QString refused =
                    UserAccounts(m_workstation).setGranted(user, item->data(IdRole).toInt(), on);
                if (!refused.isEmpty())
                    m_messages.warning(this, refused);
                done = refused.isEmpty();
            });
            if (!done) {
                m_loading = true;
                item->setCheckState(on ? Qt::Unchecked : Qt::Checked);
                m_loading = false;
                return;
            }
            emit rightsChanged();
        });
    }
    return page;
}

QWidget* TFrmConfiguracion::buildTickets()
{
    auto* page = new QWidget(this);
    m_ticketTabs = new QTabWidget(page);
    // Printer names are asked for once and shared by every tab.
    const QStringList printers = m_output.printerNames();
    for (const TicketTabDef& def : ticketTabDefs()) {
        auto* tab = new QWidget(m_ticketTabs);
        TicketControls c;
        c.document = def.document;
        c.print = new QCheckBox(QString::fromUtf8(def.printCaption), tab);
        c.preview = new QCheckBox(QStringLiteral("Previsualizar Ticket"), tab);
        auto* kind = new QGroupBox(QStringLiteral("Tipo de Impresora"), tab);
        c.mini = new QRadioButton(QStringLiteral("Impresora de Tickets (Mini Printer)"), kind);
        c.laser = new QRadioButton(
            QStringLiteral("Impresora Regular (Laser, Inyección, Matriz, etc)"), kind);
        auto* kindLayout = new QVBoxLayout(kind);
        kindLayout->addWidget(c.mini);
        kindLayout->addWidget(c.laser);
        c.printer = new QComboBox(tab);
        // Editable, so a printer missing from the list can still be typed; its trimmed text is
        // what gets saved.
        c.printer->setEditable(true);
        c.printer->addItems(printers);
        c.printer->setMinimumWidth(280);
        c.printer->setMaximumWidth(420);
        c.printer->lineEdit()->setAccessibleName(QStringLiteral("Nombre de la Impresora"));
        c.copies = new QSpinBox(tab);
        // Copies are limited to 1 to 5.
        c.copies->setRange(1, 5);
        c.copies->setMaximumWidth(80);
        c.design = new QPushButton(QString::fromUtf8(def.designCaption), tab);

        auto* form = new QFormLayout;
        form->addRow(c.print);
        form->addRow(c.preview);
        form->addRow(kind);
        form->addRow(QStringLiteral("Nombre de la Impresora"), c.printer);
        form->addRow(QStringLiteral("Copias"), c.copies);
        auto* layout = new QVBoxLayout(tab);
        layout->addLayout(form);
        if (!def.messages.isEmpty()) {
            auto* lines = new QGroupBox(QString::fromUtf8(def.messagesCaption), tab);
            auto* linesLayout = new QVBoxLayout(lines);
            for (int i = 0; i < def.messages.size(); ++i) {
                auto* edit = new QLineEdit(lines);
                edit->setAccessibleName(QString::fromUtf8(def.messagesCaption) + u' ' +
                                        QString::number(i + 1));
                edit->setMaxLength(255);
                linesLayout->addWidget(edit);
                c.messages << edit;
                // Collected across every tab, so fill() and form() handle all message lines in one
                // list.
                m_messageLines.append({def.messages[i], edit});
            }
            layout->addWidget(lines);
        }
        auto* designRow = new QHBoxLayout;
        designRow->addWidget(c.design);
        designRow->addStretch();
        layout->addLayout(designRow);
        layout->addStretch();
        m_ticketTabs->addTab(tab, QString::fromUtf8(def.title));

        // The index is captured instead of a reference, because appending to m_tickets can move
        // its elements; indexes stay valid.
        const int index = int(m_tickets.size());
        m_tickets.append(c);
        connect(c.print, &QCheckBox::toggled, this,
                [this, index] { setTicketEnabled(m_tickets[index]); });
        connect(c.design, &QPushButton::clicked, this, [this, index] { designTemplate(index); });
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_ticketTabs);
    return page;
}

QWidget* TFrmConfiguracion::buildInventory()
{
    auto* page = new QWidget(this);
    m_noBloquear = new QCheckBox(QStringLiteral("No bloquear si no hay existencias"), page);
    auto* group = new QGroupBox(QStringLiteral("Inventarios"), page);
    (new QVBoxLayout(group))->addWidget(m_noBloquear);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* TFrmConfiguracion::buildDiscounts()
{
    auto* page = new QWidget(this);
    m_discounts = new QTableWidget(0, 2, page);
    m_discounts->setHorizontalHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Descuento")});
    m_discounts->verticalHeader()->hide();
    m_discounts->setSelectionMode(QAbstractItemView::SingleSelection);
    // Same editing scheme as the users grid: any key starts an edit, and Enter is handled by
    // eventFilter().
    m_discounts->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    m_discounts->horizontalHeader()->setSectionResizeMode(DiscountNameColumn, QHeaderView::Stretch);
    m_discounts->setColumnWidth(DiscountColumn, 110);
    m_discounts->installEventFilter(this);
    m_addDiscount =
        pictureButton(QStyle::SP_FileDialogNewFolder, QStringLiteral("Agregar Descuento"), page);
    m_deleteDiscount =
        pictureButton(QStyle::SP_TrashIcon, QStringLiteral("Borrar Descuento"), page);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_addDiscount);
    buttons->addWidget(m_deleteDiscount);
    buttons->addStretch();
    auto* group = new QGroupBox(QStringLiteral("Descuentos"), page);
    auto* row = new QHBoxLayout(group);
    row->addWidget(m_discounts, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);

    connect(m_addDiscount, &QToolButton::clicked, this, &TFrmConfiguracion::AgregarDescuentoClick);
    connect(m_deleteDiscount, &QToolButton::clicked, this,
            &TFrmConfiguracion::BorrarDescuentoClick);
    // Marks the row dirty, guarded as in the users grid.
    connect(m_discounts, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_loading)
            return;
        m_loading = true;
        if (QTableWidgetItem* first = m_discounts->item(item->row(), DiscountNameColumn))
            first->setData(DirtyRole, true);
        m_loading = false;
    });
    connect(m_discounts->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    saveDiscountRow(m_discounts->currentRow());
            });
    // Leaving a discount row saves it; unlike users, nothing else is reloaded.
    connect(m_discounts, &QTableWidget::currentCellChanged, this,
            [this](int currentRow, int, int previousRow, int) {
                if (previousRow >= 0 && previousRow != currentRow &&
                    previousRow < m_discounts->rowCount())
                    saveDiscountRow(previousRow);
            });
    return page;
}

QWidget* TFrmConfiguracion::buildUpdater()
{
    auto* page = new QWidget(this);
    m_updater = new QCheckBox(QStringLiteral("Activar actualizador del catálogo en línea"), page);
    auto* group = new QGroupBox(QStringLiteral("Catálogo Web"), page);
    (new QVBoxLayout(group))->addWidget(m_updater);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

void TFrmConfiguracion::fill()
{
    // Held for the whole fill so that no tick saves itself and no grid row turns dirty while
    // stored values go in.
    m_loading = true;
    const data::SettingsStore& s = m_workstation.settings();
    for (const auto& [setting, edit] : m_company)
        edit->setText(s.text(setting));
    m_top.edit->setText(QString::number(s.whole(m_top.setting)));
    m_left.edit->setText(QString::number(s.whole(m_left.setting)));
    m_transparent->setChecked(s.yes(Setting::LogotipoTransparente));
    const auto read =
        core::LocalFiles::readRegular(m_start.pictureFile, core::LocalFiles::MaxPictureBytes);
    // The start picture goes only to the preview. m_chosenPicture stays unset, so "Aceptar" stores
    // no picture unless one is chosen in this visit.
    if (!m_start.pictureFile.isEmpty() && read.ok())
        m_picture.loadFromData(read.data);
    showPicture();

    for (const WholeEdit& box : m_salesBoxes)
        box.edit->setText(QString::number(s.whole(box.setting)));
    m_activarPLU->setChecked(s.flag(Setting::ActivarPLU));
    m_pedirCantidad->setChecked(s.flag(Setting::PedirCantidad));
    m_noProcesar->setChecked(s.flag(Setting::NoProcesarSinTotalPagado));
    setPluEnabled();

    for (TicketControls& tab : m_tickets) {
        const data::PrintSettings p = s.print(tab.document);
        // Mode 0 means no printing and mode 2 means print with preview; any other non-zero mode
        // prints without preview.
        tab.print->setChecked(p.mode != 0);
        tab.preview->setChecked(p.mode == 2);
        (p.format == 1 ? tab.mini : tab.laser)->setChecked(true);
        tab.printer->setCurrentText(p.printer);
        tab.copies->setValue(p.copies);
        // Run after the values are set, so a tab with printing off is greyed and has preview
        // unticked.
        setTicketEnabled(tab);
    }
    for (const auto& [setting, edit] : m_messageLines)
        edit->setText(s.text(setting));
    m_noBloquear->setChecked(s.flag(Setting::NoBloquearSinExistencias));
    m_updater->setChecked(m_start.updaterRunning);
    // Cleared before the grids load, since loadUsers() and loadDiscounts() set and clear the flag
    // themselves.
    m_loading = false;

    loadUsers();
    loadDiscounts();
}

void TFrmConfiguracion::showPicture()
{
    if (m_picture.isNull()) {
        m_preview->setPixmap(QPixmap());
        return;
    }
    QPixmap pm = QPixmap::fromImage(m_picture);
    // Masks out the bottom-left pixel's colour, the same way BackgroundArea does, so the preview
    // matches the main window.
    if (m_transparent->isChecked())
        pm.setMask(QBitmap::fromImage(m_picture.createMaskFromColor(
            m_picture.pixel(0, m_picture.height() - 1), Qt::MaskInColor)));
    // Shrunk only when larger than the label less its 2-pixel border. An 840x280 picture in the
    // 420x280 label becomes 418x139, keeping the 3:1 shape; smaller pictures are shown as they
    // are.
    if (pm.width() > m_preview->width() - 2 || pm.height() > m_preview->height() - 2)
        pm = pm.scaled(m_preview->size() - QSize(2, 2), Qt::KeepAspectRatio,
                       Qt::SmoothTransformation);
    m_preview->setPixmap(pm);
}

void TFrmConfiguracion::SeleccionarImagenClick()
{
    const QString file = m_fileDialogs.openFile(
        this, PictureDialogCaption,
        QStringLiteral("Imágenes (*.bmp *.jpg *.jpeg *.png *.gif);;Todos los archivos (*)"), {});
    if (file.isEmpty()) {
        // Cancelling forgets a file chosen before in this visit.
        m_chosenPicture.reset();
        return;
    }
    const auto read = core::LocalFiles::readRegular(file, core::LocalFiles::MaxPictureBytes);
    QImage image;
    // An unreadable file warns and keeps both the previous picture and the previous choice.
    if (!read.ok() || !image.loadFromData(read.data)) {
        m_messages.warning(this, QStringLiteral("No se pudo abrir la imagen: ") + file);
        return;
    }
    // The choice is remembered only once the image has decoded.
    m_picture = image;
    m_chosenPicture = file;
    showPicture();
}

void TFrmConfiguracion::setTicketEnabled(TicketControls& tab)
{
    const bool on = tab.print->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{tab.preview, tab.mini, tab.laser, tab.printer,
                                                      tab.copies, tab.design})
        w->setEnabled(on);
    for (QLineEdit* line : tab.messages)
        line->setEnabled(on);
    // Turning printing off unticks preview too, so form() never sends preview without printing.
    if (!on)
        tab.preview->setChecked(false);
}

void TFrmConfiguracion::setPluEnabled()
{
    for (QLineEdit* edit : m_pluBoxes)
        edit->setEnabled(m_activarPLU->isChecked());
}

void TFrmConfiguracion::designTemplate(int index)
{
    const TicketControls& tab = m_tickets[index];
    // Ticket printer selects the template for format 1; regular printer selects format 2.
    const QString name = reports::DocumentPrinter::templatesOf(tab.document)
                             .forFormat(tab.mini->isChecked() ? 1 : 2);
    reports::ReportRunner runner(m_workstation, m_output);
    runner.load(name);
    // A load error is shown, but the designer still opens.
    if (!runner.error().isEmpty())
        m_messages.warning(this, runner.error());
    runner.design();
}

// Users ---------------------------------------------------------------------

void TFrmConfiguracion::setUserRow(int row, int id, const QString& nombre, const QString& usuario,
                                   bool hasPassword)
{
    auto* name = new QTableWidgetItem(nombre);
    name->setData(IdRole, id);
    name->setData(DirtyRole, false);
    m_users->setItem(row, NombreColumn, name);
    m_users->setItem(row, UsuarioColumn, new QTableWidgetItem(usuario));
    // No typed password is set on a loaded row; the mask only says one exists.
    m_users->setItem(row, PasswordColumn, new QTableWidgetItem(hasPassword ? PasswordMask : ""));
}

void TFrmConfiguracion::loadUsers()
{
    m_loading = true;
    m_users->setRowCount(0);
    ui::guarded(m_messages, this, [&] {
        const QList<UserAccount> users = UserAccounts(m_workstation).all();
        m_users->setRowCount(int(users.size()));
        for (int i = 0; i < users.size(); ++i)
            setUserRow(i, users[i].id, users[i].nombre, users[i].usuario, users[i].hasPassword);
    });
    m_loading = false;
    // Selecting the first row fires currentCellChanged with previous row -1, so nothing is saved,
    // and that handler loads its modules.
    if (m_users->rowCount() > 0)
        m_users->setCurrentCell(0, NombreColumn);
    // Also called directly so that an empty grid clears the lists.
    loadModules();
}

int TFrmConfiguracion::selectedUser() const
{
    const int row = m_users->currentRow();
    QTableWidgetItem* item = row >= 0 ? m_users->item(row, NombreColumn) : nullptr;
    // 0 when nothing is selected or the row has not been saved yet.
    return item ? item->data(IdRole).toInt() : 0;
}

void TFrmConfiguracion::loadModules()
{
    m_loading = true;
    m_modules->clear();
    m_options->clear();
    // Only saved users have rights to show; a new row shows empty lists.
    if (const int user = selectedUser(); user > 0) {
        ui::guarded(m_messages, this, [&] {
            // Padre 0 gives the top-level modules; loadOptions() lists the children of the
            // selected module.
            for (const ModuleChoice& m : UserAccounts(m_workstation).modules(0, user)) {
                auto* item = new QListWidgetItem(m.nombre, m_modules);
                item->setData(IdRole, m.id);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(m.granted ? Qt::Checked : Qt::Unchecked);
            }
        });
    }
    m_loading = false;
}

void TFrmConfiguracion::loadOptions()
{
    m_loading = true;
    m_options->clear();
    const int user = selectedUser();
    QListWidgetItem* module = m_modules->currentItem();
    if (user > 0 && module) {
        ui::guarded(m_messages, this, [&] {
            for (const ModuleChoice& m :
                 UserAccounts(m_workstation).modules(module->data(IdRole).toInt(), user)) {
                auto* item = new QListWidgetItem(m.nombre, m_options);
                item->setData(IdRole, m.id);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(m.granted ? Qt::Checked : Qt::Unchecked);
            }
        });
    }
    m_loading = false;
}

// Returns true when there is nothing to save: no row, or a row not dirty. Returns false on a
// refusal or a database failure, and the row stays dirty so a later attempt retries it. `quiet`
// hides refusals only.
bool TFrmConfiguracion::saveUserRow(int row, bool quiet)
{
    QTableWidgetItem* first = row >= 0 ? m_users->item(row, NombreColumn) : nullptr;
    if (!first || !first->data(DirtyRole).toBool())
        return true;
    QTableWidgetItem* password = m_users->item(row, PasswordColumn);
    // Nombre is trimmed but Usuario is sent as typed.
    UserAccount user{first->data(IdRole).toInt(), first->text().trimmed(),
                     m_users->item(row, UsuarioColumn)->text(), false};
    // Empty when no password was typed, which tells save() to keep the stored one.
    const QString typed = password ? password->data(TypedPasswordRole).toString() : QString();
    const bool added = user.id == 0;
    QString refused;
    // A database failure is said even when refusals are not: the row is lost.
    if (!ui::guarded(m_messages, this,
                     [&] { refused = UserAccounts(m_workstation).save(user, typed); }))
        return false;
    if (!refused.isEmpty()) {
        if (!quiet)
            m_messages.warning(this, refused);
        return false;
    }
    // Under m_loading so that writing the mask does not mark the row dirty again.
    m_loading = true;
    first->setData(IdRole, user.id);
    first->setData(DirtyRole, false);
    if (password) {
        password->setData(TypedPasswordRole, QVariant());
        password->setText(PasswordMask);
    }
    m_loading = false;
    // A newly added user has an Id only now, so its modules can be listed.
    if (added && row == m_users->currentRow())
        loadModules();
    return true;
}

void TFrmConfiguracion::AgregarUsuarioClick()
{
    const int current = m_users->currentRow();
    // A current row that cannot be saved (refusal or failure) keeps the user on it, and no row is
    // added.
    if (current >= 0 && !saveUserRow(current))
        return;
    const int row = m_users->rowCount();
    m_loading = true;
    m_users->insertRow(row);
    setUserRow(row, 0, QString(), QString(), false);
    m_loading = false;
    m_users->setFocus();
    m_users->setCurrentCell(row, NombreColumn);
}

void TFrmConfiguracion::BorrarUsuarioClick()
{
    const int row = m_users->currentRow();
    if (row < 0)
        return;
    const int id = m_users->item(row, NombreColumn)->data(IdRole).toInt();
    // User 1 is refused before the question is asked, matching UserAccounts::remove().
    if (id == 1) {
        m_messages.warning(this, UserAccounts::CannotDeleteFirst);
        return;
    }
    if (!m_messages.destructiveQuestion(this, UserAccounts::DeleteQuestion))
        return;
    // A row never saved (id 0) is only taken out of the grid.
    if (id > 0) {
        QString refused;
        if (!ui::guarded(m_messages, this,
                         [&] { refused = UserAccounts(m_workstation).remove(id); }))
            return;
        if (!refused.isEmpty()) {
            m_messages.warning(this, refused);
            return;
        }
    }
    m_loading = true;
    m_users->removeRow(row);
    m_loading = false;
    // Rights lists follow the row that is current after the removal.
    loadModules();
}

// Discount offers -----------------------------------------------------------

void TFrmConfiguracion::setDiscountRow(int row, int id, const QString& nombre,
                                       const QString& descuento)
{
    auto* name = new QTableWidgetItem(nombre);
    name->setData(IdRole, id);
    name->setData(DirtyRole, false);
    m_discounts->setItem(row, DiscountNameColumn, name);
    m_discounts->setItem(row, DiscountColumn, new QTableWidgetItem(descuento));
}

void TFrmConfiguracion::loadDiscounts()
{
    m_loading = true;
    m_discounts->setRowCount(0);
    ui::guarded(m_messages, this, [&] {
        const QList<DiscountOffer> offers = DiscountOffers(m_workstation).all();
        m_discounts->setRowCount(int(offers.size()));
        for (int i = 0; i < offers.size(); ++i)
            setDiscountRow(i, offers[i].id, offers[i].nombre, QString::number(offers[i].descuento));
    });
    m_loading = false;
}

bool TFrmConfiguracion::saveDiscountRow(int row)
{
    QTableWidgetItem* first = row >= 0 ? m_discounts->item(row, DiscountNameColumn) : nullptr;
    if (!first || !first->data(DirtyRole).toBool())
        return true;
    // The amount starts at 0 here; save() gets the cell's raw text and fills the amount itself.
    DiscountOffer offer{first->data(IdRole).toInt(), first->text().trimmed(), 0};
    QTableWidgetItem* amount = m_discounts->item(row, DiscountColumn);
    QString refused;
    if (!ui::guarded(m_messages, this, [&] {
            refused =
                DiscountOffers(m_workstation).save(offer, amount ? amount->text() : QString());
        }))
        return false;
    if (!refused.isEmpty()) {
        m_messages.warning(this, refused);
        return false;
    }
    m_loading = true;
    first->setData(IdRole, offer.id);
    first->setData(DirtyRole, false);
    m_loading = false;
    return true;
}

void TFrmConfiguracion::AgregarDescuentoClick()
{
    const int current = m_discounts->currentRow();
    if (current >= 0 && !saveDiscountRow(current))
        return;
    const int row = m_discounts->rowCount();
    m_loading = true;
    m_discounts->insertRow(row);
    // A new offer starts with "0" in its amount cell.
    setDiscountRow(row, 0, QString(), QStringLiteral("0"));
    m_loading = false;
    m_discounts->setFocus();
    m_discounts->setCurrentCell(row, DiscountNameColumn);
}

void TFrmConfiguracion::BorrarDescuentoClick()
{
    const int row = m_discounts->currentRow();
    if (row < 0)
        return;
    // The question comes first; unlike users, no discount Id is exempt.
    if (!m_messages.destructiveQuestion(this, DiscountOffers::DeleteQuestion))
        return;
    const int id = m_discounts->item(row, DiscountNameColumn)->data(IdRole).toInt();
    if (id > 0) {
        QString refused;
        if (!ui::guarded(m_messages, this,
                         [&] { refused = DiscountOffers(m_workstation).remove(id); }))
            return;
        if (!refused.isEmpty()) {
            m_messages.warning(this, refused);
            return;
        }
    }
    m_loading = true;
    m_discounts->removeRow(row);
    m_loading = false;
}

// Saving --------------------------------------------------------------------

ConfigurationForm TFrmConfiguracion::form() const
{
    ConfigurationForm f;
    // Panels never visited are left out of the form, so their stored values stay untouched.
    if (shown(Panel::SalesScreen)) {
        SalesScreenPanel sales;
        for (const WholeEdit& box : m_salesBoxes)
            sales.boxes.append({box.setting, box.name, box.edit->text()});
        sales.activarPLU = m_activarPLU->isChecked();
        f.salesScreen = sales;
    }
    if (shown(Panel::Inventory))
        f.noBloquearSinExistencias = m_noBloquear->isChecked();
    if (shown(Panel::Pictures))
        f.pictures = PicturesPanel{m_chosenPicture,
                                   {m_top.setting, m_top.name, m_top.edit->text()},
                                   {m_left.setting, m_left.name, m_left.edit->text()},
                                   m_transparent->isChecked()};
    if (shown(Panel::Updater))
        f.actualizador = m_updater->isChecked();
    if (shown(Panel::Company)) {
        QList<SettingText> company;
        for (const auto& [setting, edit] : m_company)
            company.append({setting, edit->text()});
        f.company = company;
    }
    // Ticket tabs and message lines are always sent, whether or not the Tickets page was visited.
    for (const auto& [setting, edit] : m_messageLines)
        f.messages.append({setting, edit->text()});
    for (const TicketControls& tab : m_tickets)
        f.tickets.append({tab.document, tab.print->isChecked(), tab.preview->isChecked(),
                          tab.mini->isChecked(), tab.printer->currentText().trimmed(),
                          tab.copies->value()});
    return f;
}

bool TFrmConfiguracion::AceptarClick()
{
    // The row being edited is saved; a refusal here does not stop the rest.
    if (shown(Panel::Users))
        saveUserRow(m_users->currentRow(), true);
    QString refused;
    if (!ui::guarded(m_messages, this,
                     [&] { refused = ConfigurationSave::save(m_workstation, form()); }))
        return false;
    if (!refused.isEmpty()) {
        m_messages.warning(this, refused);
        QList<WholeEdit> boxes = m_salesBoxes;
        boxes << m_top << m_left;
        for (const WholeEdit& box : boxes)
            if (refused == ConfigurationSave::notWhole(box.name)) {
                if (box.edit == m_top.edit || box.edit == m_left.edit)
                    showNode(QStringLiteral("Generales"), QStringLiteral("Logotipos e Imágenes"));
                else
                    showNode(QStringLiteral("Generales"), QStringLiteral("Pantalla de Caja"));
                box.edit->setFocus();
                box.edit->selectAll();
                break;
            }
        return false;
    }
    // Reaches closeEvent(), which emits closed(); WA_DeleteOnClose then destroys the window.
    close();
    return true;
}

void TFrmConfiguracion::closeEvent(QCloseEvent* event)
{
    // Emitted on every close, including "Cerrar" without saving.
    emit closed();
    QWidget::closeEvent(event);
}

bool TFrmConfiguracion::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the grid itself, not inside a cell editor, saves the current row and is
        // consumed so it goes no further.
        if (watched == m_users && enter) {
            saveUserRow(m_users->currentRow());
            return true;
        }
        if (watched == m_discounts && enter) {
            saveDiscountRow(m_discounts->currentRow());
            return true;
        }
        // Delete on the discounts grid deletes the row, after the usual question; the users grid
        // has no such key.
        if (watched == m_discounts && key->key() == Qt::Key_Delete) {
            BorrarDescuentoClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nopalia::app
