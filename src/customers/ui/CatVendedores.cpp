/*
 * A record-at-a-time editor over Salespeople. m_ids holds every Id in table order and m_pos the
 * index shown. reload(showId) re-reads both and m_current, and display() copies m_current into the
 * inputs through member(). setEditing switches between the browse bar and the Aceptar/Cancelar
 * bar, and each action also checks m_editing itself. Reads use the workstation's bare connection,
 * while store and remove go through the Workstation so rights are asked. Every database call runs
 * inside guarded, so errors reach the user through Messages.
 */
#include "customers/ui/CatVendedores.h"

#include "customers/ui/BuscaVendedores.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nopalia::customers {

const QString TFrmCatVendedores::DeleteQuestion =
    QStringLiteral("Estas seguro de querer eliminar este vendedor?");

namespace {

// Column, caption; CampoExtra3 is kept but not shown.
const struct
{
    // Each column must be one of the names member() tests: it becomes the input's object name and
    // the key for both display and aceptar.
    const char* column;
    const char* caption;
} Inputs[] = {
    {"Nombre", "Nombre"},
    {"Direccion", "Dirección:"},
    {"TelCasa", "Teléfono Casa:"},
    {"TelCelular", "Teléfono Celular:"},
    {"TelAlterno1", "Teléfono Alterno:"},
    {"TelAlterno2", "Teléfono Alterno:"},
    {"Correo", "Correo Electrónico:"},
    {"CampoExtra1", "Campo Extra:"},
    {"CampoExtra2", "Campo Extra:"},
};

// Any column not listed falls through to campoExtra2, so a new Inputs entry also needs its own
// case here, else it reads and writes campoExtra2.
QString* member(Salesperson& p, const QString& column)
{
    if (column == u"Nombre")
        return &p.nombre;
    if (column == u"Direccion")
        return &p.direccion;
    if (column == u"TelCasa")
        return &p.telCasa;
    if (column == u"TelCelular")
        return &p.telCelular;
    if (column == u"TelAlterno1")
        return &p.telAlterno1;
    if (column == u"TelAlterno2")
        return &p.telAlterno2;
    if (column == u"Correo")
        return &p.correo;
    if (column == u"CampoExtra1")
        return &p.campoExtra1;
    return &p.campoExtra2;
}

} // namespace

TFrmCatVendedores::TFrmCatVendedores(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages)
{
    setObjectName(QStringLiteral("TFrmCatVendedores"));
    setWindowTitle(QStringLiteral("Catálogo de Vendedores/Repartidores"));
    // The default search opens the picker modally; setSearch can replace it. A cancelled picker
    // answers 0, which buscar ignores.
    m_search = [this](QWidget* owner) {
        TFrmBuscaVendedores dialog(m_ws, m_messages, owner);
        return dialog.exec() == QDialog::Accepted ? dialog.chosenId() : 0;
    };

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& input : Inputs) {
        auto* box = new QLineEdit;
        box->setObjectName(QString::fromLatin1(input.column));
        box->setMaxLength(255);
        auto* label = new QLabel(QString::fromUtf8(input.caption));
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
        // m_fields keeps the order of Inputs, so setEditing's focus goes to the first entry,
        // Nombre.
        m_fields.append({QString::fromLatin1(input.column), box});
    }
    layout->addLayout(grid);

    using Action = std::function<void()>;
    // Each bar is appended below the inputs, and `into` collects its buttons so setEditing can
    // enable them as a group.
    auto addButtons = [this, layout](QList<QPushButton*>& into,
                                     const QList<QPair<QString, Action>>& defs) {
        auto* bar = new QHBoxLayout;
        for (const auto& [caption, action] : defs) {
            auto* b = new QPushButton(caption);
            connect(b, &QPushButton::clicked, this, action);
            bar->addWidget(b);
            into.append(b);
        }
        layout->addLayout(bar);
    };
    addButtons(m_browseButtons, {{QStringLiteral("&Inicio"),
                                  [this] {
                                      move(0);
                                  }},
                                 {QStringLiteral("An&terior"),
                                  [this] {
                                      // move clamps, so "Anterior" on the first row and
                                      // "Siguiente" on the last stay put.
                                      move(m_pos - 1);
                                  }},
                                 {QStringLiteral("&Siguiente"),
                                  [this] {
                                      move(m_pos + 1);
                                  }},
                                 {QStringLiteral("&Final"),
                                  [this] {
                                      // With an empty list this is -1, but move returns before
                                      // using it.
                                      move(int(m_ids.size()) - 1);
                                  }},
                                 {QStringLiteral("&Nuevo"),
                                  [this] {
                                      nuevo();
                                  }},
                                 {QStringLiteral("&Modificar"),
                                  [this] {
                                      modificar();
                                  }},
                                 {QStringLiteral("B&orrar"),
                                  [this] {
                                      borrar();
                                  }},
                                 {QStringLiteral("&Buscar"), [this] {
                                      buscar();
                                  }}});
    addButtons(m_editButtons, {{QStringLiteral("&Aceptar"),
                                [this] {
                                    aceptar();
                                }},
                               {QStringLiteral("&Cancelar"), [this] {
                                    cancelar();
                                }}});
    layout->addStretch();

    setMinimumWidth(720);
    // reload(0) shows the first salesperson, or an empty form with id 0 when the table is empty.
    guarded([&] { reload(0); });
    setEditing(false);
}

template <typename F> void TFrmCatVendedores::guarded(F&& work)
{
    ui::guarded(m_messages, this, [&] { work(); });
}

QPushButton* TFrmCatVendedores::button(const QString& caption) const
{
    for (QPushButton* b : m_browseButtons + m_editButtons)
        if (b->text() == caption || QString(b->text()).remove(u'&') == caption)
            return b;
    return nullptr;
}

QLineEdit* TFrmCatVendedores::field(const QString& column) const
{
    for (const auto& [name, box] : m_fields)
        if (name == column)
            return box;
    return nullptr;
}

void TFrmCatVendedores::reload(int showId)
{
    Salespeople people(m_ws.cnn());
    m_ids = people.ids();
    // Example: ids {4, 7, 9}: showId 7 gives position 1; showId 0 or an unknown 5 falls back to
    // position 0; an empty list gives -1.
    m_pos = showId ? int(m_ids.indexOf(showId)) : -1;
    if (m_pos < 0)
        m_pos = m_ids.isEmpty() ? -1 : 0;
    // If the row is gone by the time it is read, an empty Salesperson with id 0 is shown, which
    // makes "Modificar" and "Borrar" do nothing.
    m_current = m_pos >= 0 ? people.byId(m_ids[m_pos]).value_or(Salesperson{}) : Salesperson{};
    display();
}

void TFrmCatVendedores::display()
{
    for (const auto& [column, box] : m_fields)
        box->setText(*member(m_current, column));
}

void TFrmCatVendedores::setEditing(bool on)
{
    m_editing = on;
    for (const auto& field : m_fields)
        field.second->setEnabled(on);
    for (QPushButton* b : m_browseButtons)
        b->setEnabled(!on);
    for (QPushButton* b : m_editButtons)
        b->setEnabled(on);
    if (on)
        m_fields.first().second->setFocus();
}

void TFrmCatVendedores::locate(int id)
{
    if (m_editing)
        return;
    guarded([&] { reload(id); });
}

void TFrmCatVendedores::move(int to)
{
    if (m_editing || m_ids.isEmpty())
        return;
    // Example with 5 rows: to 7 becomes 4 and to -1 becomes 0.
    to = qBound(0, to, int(m_ids.size()) - 1);
    guarded([&] { reload(m_ids[to]); });
}

void TFrmCatVendedores::nuevo()
{
    if (m_editing)
        return;
    m_current = Salesperson{};
    display();
    setEditing(true);
}

void TFrmCatVendedores::modificar()
{
    if (m_editing || m_current.id == 0)
        return;
    setEditing(true);
}

void TFrmCatVendedores::borrar()
{
    if (m_editing || m_current.id == 0)
        return;
    if (!m_messages.destructiveQuestion(this, DeleteQuestion))
        return;
    guarded([&] {
        // The neighbour is taken from the list as it was before the delete. Example: ids {4, 7,
        // 9}: deleting 7 shows 9 next, deleting 9 shows 7, and deleting the only row passes 0,
        // which reload treats as "first or none".
        const int next = m_pos + 1 < m_ids.size() ? m_ids[m_pos + 1]
                         : m_pos > 0              ? m_ids[m_pos - 1]
                                                  : 0;
        // On refusal nothing is reloaded and the same salesperson stays shown.
        if (const QString refusal = Salespeople(m_ws).remove(m_current.id); !refusal.isEmpty()) {
            m_messages.warning(this, refusal);
            return;
        }
        reload(next);
    });
}

void TFrmCatVendedores::buscar()
{
    if (m_editing || !m_search)
        return;
    if (const int id = m_search(this))
        locate(id);
}

void TFrmCatVendedores::aceptar()
{
    if (!m_editing)
        return;
    // Starting from m_current keeps its id, 0 for "Nuevo" so store inserts, and keeps campoExtra3,
    // which has no input.
    Salesperson edited = m_current;
    for (const auto& [column, box] : m_fields)
        *member(edited, column) = box->text();
    guarded([&] {
        const int id = Salespeople(m_ws).store(edited);
        // Editing stays on after a refusal so the typed values are not lost.
        if (id == 0) {
            m_messages.warning(this, data::Workstation::SinPermiso);
            return;
        }
        setEditing(false);
        reload(id);
    });
}

void TFrmCatVendedores::cancelar()
{
    if (!m_editing)
        return;
    setEditing(false);
    // A new, unsaved record has id 0, so this falls back to the Id at m_pos, which nuevo left
    // unchanged: the salesperson shown before "Nuevo". With an empty list it passes 0 and shows
    // the empty form.
    guarded([&] { reload(m_current.id ? m_current.id : (m_pos >= 0 ? m_ids[m_pos] : 0)); });
}

} // namespace nopalia::customers
