/*
 * The customers screen: it walks CustomerStore rows one at a time, edits them in place and starts
 * the history, opening-balance and sales-registration flows. m_ids and m_pos hold the Id list and
 * the shown position, and currentId reads them. m_mode tells browsing, inserting and editing
 * apart, while setFieldsEnabled makes the switch visible and also decides which credit inputs are
 * live. display() re-reads the shown customer on every move. Rights for adding, modifying and
 * deleting are applied again each time the window becomes active.
 */
#include "customers/ui/Clientes.h"

#include "customers/CustomerChooser.h"
#include "customers/ui/HistorialClientes.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nopalia::customers {

namespace {

const QString ConfirmDelete = QStringLiteral("¿Estas seguro de querer borrar el cliente?");
const QString NoCredit = QStringLiteral("El cliente no cuenta con credito, gracias!");

// Column and caption of the free-text inputs, in screen order.
const QList<QPair<QString, QString>>& textInputs()
{
    // display() and fromInputs() pair these inputs with Customer members by index, so this order
    // must match their lists.
    static const QList<QPair<QString, QString>> list = {{"Nombre", "Nombre"},
                                                        {"RazonSocial", "Razón Social"},
                                                        {"RFC", "RFC"},
                                                        {"Direccion", "Calle"},
                                                        {"Numeroext", "No. Exterior"},
                                                        {"Numeroint", "No. Interior"},
                                                        {"Colonia", "Colonia"},
                                                        {"CP", "CP"},
                                                        {"Ciudad", "Municipio"},
                                                        {"Localidad", "Localidad"},
                                                        {"Referencia", "Referencia"},
                                                        {"Telefono", "Teléfono"},
                                                        {"Correo", "Correo Electrónico"}};
    return list;
}

} // namespace

TFrmClientes::TFrmClientes(data::Workstation& ws, ui::Messages& messages, CustomerChooser& search,
                           QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_search(search)
{
    setWindowTitle(QStringLiteral("Clientes"));
    // The widget is deleted when closed, including the close after a registration started from
    // sales.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    guarded([&] {
        // The blank first item means "no discount", so combo index i matches m_descuentoIds[i -
        // 1]. Example: discounts {(3, "A"), (8, "B")}: index 2 is Id 8, and Id 3 is shown at index
        // 1.
        m_descuento->addItem(QString());
        for (const auto& [id, name] : CustomerStore(m_ws.cnn()).discounts()) {
            m_descuento->addItem(name);
            m_descuentoIds.append(id);
        }
        reload(0);
    });
    // The screen starts in browse mode with every input disabled.
    setFieldsEnabled(false);
    applyRights();
}

template <typename F> void TFrmClientes::guarded(F&& action)
{
    ui::guarded(m_messages, this, [&] { action(); });
}

void TFrmClientes::build()
{
    auto* grid = new QGridLayout;
    m_id = new QLineEdit(this);
    m_id->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("No. Cliente"), this), 0, 0);
    grid->addWidget(m_id, 0, 1);
    int row = 1;
    for (const auto& [column, caption] : textInputs()) {
        auto* input = new QLineEdit(this);
        input->setObjectName(column);
        m_texts.append({column, input});
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(input, row, 1);
        ++row;
    }
    m_estado = new QComboBox(this);
    m_estado->addItems(CustomerStore::states());
    m_credito = new QCheckBox(QStringLiteral("Crédito"), this);
    m_limite = new ui::NumberEdit(this, m_ws.locale());
    m_dias = new QLineEdit(this);
    // Credit days accept 0 to 9999.
    m_dias->setValidator(new QIntValidator(0, 9999, m_dias));
    m_tipoPago = new QComboBox(this);
    m_tipoPago->addItems(CustomerStore::frequencies());
    m_descuento = new QComboBox(this);
    // These rows start at grid row 1, beside the text inputs, in columns 2 and 3.
    const QList<QPair<QString, QWidget*>> more = {
        {"Estado", m_estado},        {QString(), m_credito},       {"Límite de Crédito", m_limite},
        {"Días de Crédito", m_dias}, {"Tipo de Pago", m_tipoPago}, {"Descuento", m_descuento}};
    int r = 1;
    for (const auto& [caption, widget] : more) {
        grid->addWidget(new QLabel(caption, this), r, 2);
        grid->addWidget(widget, r, 3);
        ++r;
    }
    connect(m_credito, &QCheckBox::toggled, this, &TFrmClientes::enableCreditFields);

    // The first four have no slot; their moves are connected after the loop by index into
    // m_buttons, so reordering this list also means changing those four connects.
    const QList<QPair<QString, void (TFrmClientes::*)()>> actions = {
        {"&Inicio", nullptr},
        {"Anterior", nullptr},
        {"Siguiente", nullptr},
        {"Final", nullptr},
        {"&Agregar", &TFrmClientes::agregar},
        {"Modificar", &TFrmClientes::modificar},
        {"Guardar", &TFrmClientes::guardar},
        {"Cancelar", &TFrmClientes::cancelar},
        {"Borrar", &TFrmClientes::borrar},
        {"Buscar", &TFrmClientes::buscar},
        {"Historial", &TFrmClientes::historial},
        {"Agregar Saldos Iniciales", &TFrmClientes::agregarSaldos}};
    auto* nav = new QHBoxLayout;
    auto* edit = new QHBoxLayout;
    for (int i = 0; i < actions.size(); ++i) {
        auto* b = new QPushButton(actions[i].first, this);
        // No button takes Enter by focus; keyPressEvent sends it to guardar instead.
        b->setAutoDefault(false);
        m_buttons.append(b);
        (i < 4 ? nav : edit)->addWidget(b);
        if (actions[i].second)
            connect(b, &QPushButton::clicked, this, actions[i].second);
    }
    connect(m_buttons[0], &QPushButton::clicked, this, [this] { move(0); });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] { move(m_pos - 1); });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] { move(m_pos + 1); });
    connect(m_buttons[3], &QPushButton::clicked, this, [this] { move(int(m_ids.size()) - 1); });
    nav->addStretch();

    auto* main = new QVBoxLayout(this);
    main->addLayout(nav);
    main->addLayout(grid);
    main->addLayout(edit);
    main->addStretch();
}

QPushButton* TFrmClientes::button(const QString& caption) const
{
    for (QPushButton* b : m_buttons) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

QLineEdit* TFrmClientes::field(const QString& column) const
{
    for (const auto& [name, input] : m_texts) {
        if (name == column)
            return input;
    }
    return nullptr;
}

void TFrmClientes::applyRights()
{
    guarded([&] {
        // button() answers nullptr for an unknown caption, so these captions must match the action
        // list exactly, ampersand included.
        button("&Agregar")->setEnabled(m_ws.TienePermiso(data::Right::AgregarClientes));
        button("Modificar")->setEnabled(m_ws.TienePermiso(data::Right::ModificarClientes));
        button("Borrar")->setEnabled(m_ws.TienePermiso(data::Right::BorrarClientes));
    });
}

void TFrmClientes::changeEvent(QEvent* event)
{
    // Rights are read again on each activation, so a change made in another window applies on
    // return.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        applyRights();
    QWidget::changeEvent(event);
}

void TFrmClientes::keyPressEvent(QKeyEvent* event)
{
    // "Guardar" is the screen's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Outside edit mode guardar returns at once, so Enter does nothing while browsing.
        guardar();
        return;
    }
    QWidget::keyPressEvent(event);
}

int TFrmClientes::currentId() const
{
    // No position, or one past the list, gives 0, meaning "no customer".
    return m_pos >= 0 && m_pos < m_ids.size() ? m_ids[m_pos] : 0;
}

void TFrmClientes::reload(int showId)
{
    m_ids = CustomerStore(m_ws.cnn()).ids();
    const int at = int(m_ids.indexOf(showId));
    // Example: ids {2, 5, 9}: showId 5 gives position 1. After deleting 9 from position 2,
    // reload(0) with ids {2, 5} clamps to 1 and shows the neighbour; an empty list gives -1.
    m_pos = at >= 0 ? at : (m_ids.isEmpty() ? -1 : std::clamp(m_pos, 0, int(m_ids.size()) - 1));
    display();
}

void TFrmClientes::move(int to)
{
    if (editing() || m_ids.isEmpty())
        return;
    m_pos = std::clamp(to, 0, int(m_ids.size()) - 1);
    // The Id list is not re-read here; only the shown customer is.
    guarded([&] { display(); });
}

void TFrmClientes::locate(int id)
{
    const int at = int(m_ids.indexOf(id));
    // An Id not in the list does nothing, and move itself ignores the call while editing.
    if (at >= 0)
        move(at);
}

void TFrmClientes::display()
{
    std::optional<Customer> c;
    if (currentId() != 0)
        c = CustomerStore(m_ws.cnn()).read(currentId());
    // When nothing is shown or the read finds no row, the inputs show Customer's defaults and the
    // number box stays blank.
    const Customer shown = c.value_or(Customer{});
    m_id->setText(c ? QString::number(shown.id) : QString());
    const QStringList values = {
        shown.nombre,     shown.razonSocial, shown.rfc,   shown.direccion, shown.numeroExt,
        shown.numeroInt,  shown.colonia,     shown.cp,    shown.ciudad,    shown.localidad,
        shown.referencia, shown.telefono,    shown.correo};
    for (int i = 0; i < m_texts.size(); ++i)
        m_texts[i].second->setText(values[i]);
    // A stored text that is none of the list's shows no item.
    m_estado->setCurrentIndex(m_estado->findText(shown.estado));
    // An empty screen defaults Tipo de Pago to "Mensual"; a stored text not in the list shows no
    // item.
    m_tipoPago->setCurrentIndex(c ? m_tipoPago->findText(shown.tipoDePagoPlazos)
                                  : m_tipoPago->findText(QStringLiteral("Mensual")));
    m_credito->setChecked(shown.credito);
    m_limite->setMoney(shown.limiteCredito);
    m_dias->setText(QString::number(shown.diasCredito));
    const int d = int(m_descuentoIds.indexOf(shown.descuento));
    // Unknown or 0 discount Ids show the blank item.
    m_descuento->setCurrentIndex(d >= 0 ? d + 1 : 0);
}

void TFrmClientes::setFieldsEnabled(bool on)
{
    for (const auto& [column, input] : m_texts)
        input->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{m_estado, m_credito, m_descuento})
        w->setEnabled(on);
    // enableCreditFields reads whether the first text input is enabled, so it must run after the
    // loop above.
    enableCreditFields();
    // Opening balances can be added only while browsing.
    button("Agregar Saldos Iniciales")->setEnabled(!on);
}

void TFrmClientes::enableCreditFields()
{
    // Limit, days and payment type are live only in edit mode with "Crédito" checked.
    const bool on = m_texts.first().second->isEnabled() && m_credito->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_limite, m_dias, m_tipoPago})
        w->setEnabled(on);
}

Customer TFrmClientes::fromInputs() const
{
    Customer c;
    // Insert mode sends 0 so the save inserts.
    c.id = m_mode == Mode::Edit ? currentId() : 0;
    QString* targets[] = {&c.nombre,     &c.razonSocial, &c.rfc,   &c.direccion, &c.numeroExt,
                          &c.numeroInt,  &c.colonia,     &c.cp,    &c.ciudad,    &c.localidad,
                          &c.referencia, &c.telefono,    &c.correo};
    for (int i = 0; i < m_texts.size(); ++i)
        *targets[i] = m_texts[i].second->text();
    // With no state or payment type chosen (index -1), the empty text is stored.
    c.estado = m_estado->currentIndex() >= 0 ? m_estado->currentText() : QString();
    c.tipoDePagoPlazos = m_tipoPago->currentIndex() >= 0 ? m_tipoPago->currentText() : QString();
    c.credito = m_credito->isChecked();
    // An empty or unparsable limit is saved as zero, and empty days as 0.
    c.limiteCredito = m_limite->money().value_or(core::Money());
    c.diasCredito = m_dias->text().toInt();
    const int d = m_descuento->currentIndex();
    // The blank item (index 0) saves discount 0.
    c.descuento = d > 0 ? m_descuentoIds[d - 1] : 0;
    return c;
}

void TFrmClientes::agregar()
{
    m_mode = Mode::Insert;
    m_id->clear();
    for (const auto& [column, input] : m_texts)
        input->clear();
    // Clearing the state forces a choice, since guardar refuses while it is -1.
    m_estado->setCurrentIndex(-1);
    m_tipoPago->setCurrentIndex(-1);
    m_credito->setChecked(false);
    m_limite->clear();
    m_dias->clear();
    m_descuento->setCurrentIndex(0);
    setFieldsEnabled(true);
    field("Nombre")->setFocus();
}

void TFrmClientes::modificar()
{
    if (currentId() == 0)
        return;
    m_mode = Mode::Edit;
    setFieldsEnabled(true);
    field("Nombre")->setFocus();
}

void TFrmClientes::guardar()
{
    if (!editing())
        return;
    // Checked before any database call, and editing stays on.
    if (m_estado->currentIndex() < 0) {
        m_messages.warning(this, CustomerStore::ChooseState);
        return;
    }
    guarded([&] {
        // fromInputs chooses insert or update from m_mode.
        const CustomerStore::Saved saved = CustomerStore(m_ws.cnn()).save(m_ws, fromInputs());
        if (!saved.ok()) {
            m_messages.warning(this, saved.refusal);
            return;
        }
        m_mode = Mode::Browse;
        setFieldsEnabled(false);
        // Re-reading the Id list lets a newly inserted customer be found and shown.
        reload(saved.id);
        if (m_altaDesdeVentas) {
            m_altaDesdeVentas = false;
            emit customerRegistered(saved.id);
            // Only a registration started from sales closes the screen, after telling the sale
            // which customer was stored.
            close();
        }
    });
}

void TFrmClientes::cancelar()
{
    m_mode = Mode::Browse;
    setFieldsEnabled(false);
    // Re-reading the shown customer throws away the edits; after "&Agregar" it shows the customer
    // at m_pos again.
    guarded([&] { display(); });
}

void TFrmClientes::borrar()
{
    if (currentId() == 0 || editing())
        return;
    if (!m_messages.destructiveQuestion(this, ConfirmDelete))
        return;
    guarded([&] {
        if (const QString refusal = CustomerStore(m_ws.cnn()).remove(m_ws, currentId());
            !refusal.isEmpty()) {
            m_messages.warning(this, refusal);
            return;
        }
        // 0 keeps the old position clamped to the shorter list, so a neighbour of the deleted
        // customer is shown.
        reload(0);
    });
}

void TFrmClientes::buscar()
{
    if (const auto id = m_search.chooseCustomer(this))
        locate(*id);
}

void TFrmClientes::historial()
{
    if (currentId() == 0)
        return;
    // The history window is a child of this screen and opens without blocking it.
    guarded([&] { (new TFrmHistorialClientes(m_ws, currentId(), this))->show(); });
}

void TFrmClientes::agregarSaldos()
{
    if (currentId() == 0)
        return;
    // The checkbox as shown is what decides, not a fresh read of the customer.
    if (!m_credito->isChecked()) {
        m_messages.warning(this, NoCredit);
        return;
    }
    // This screen does not open the balance dialog itself; it emits the customer's Id for whoever
    // listens.
    emit agregarSaldosRequested(currentId());
}

void TFrmClientes::startAltaDesdeVentas()
{
    // The sale's "Alta Cliente" reaches here without the ribbon's check.
    bool asked = false;
    QString refusal;
    guarded([&] {
        // Both rights are required.
        refusal = m_ws.refusedWithout({data::Right::Clientes, data::Right::AgregarClientes});
        asked = true;
    });
    // asked stays false when guarded caught an error; the screen closes in that case too, with
    // only a refusal shown as a warning here.
    if (!asked || !refusal.isEmpty()) {
        if (!refusal.isEmpty())
            m_messages.warning(this, refusal);
        close();
        return;
    }
    // With this flag set, the next successful guardar emits customerRegistered and closes the
    // screen.
    m_altaDesdeVentas = true;
    agregar();
}

} // namespace nopalia::customers
