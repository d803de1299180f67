/*
 * Lists, creates and deletes companies through CompanyCreation on the workstation's connection.
 * The grid is rebuilt by refresh whenever the dialog is shown or activated. Creation and deletion
 * read the database place from the ini path afresh, and stop with an error when the place is
 * empty. Each database call runs inside ui::guarded; a failure there leaves the dialog as it was.
 * A refusal text from CompanyCreation is shown as a warning instead of a change.
 */
#include "app/ui/MultiEmpresa.h"

#include "app/CompanyCreation.h"
#include "app/DatabaseIni.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nopalia::app {

namespace {

// The copy may take a while on a large database.
struct WaitCursor
{
    // Sets the override cursor and restores it when the object goes out of scope. Copying is
    // deleted so that each set is restored exactly once.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

const QString NoDatabase = QStringLiteral("No ha sido posible accesar la base de datos, por favor "
                                          "checa la configuración de red, gracias");

} // namespace

TFrmMultiEmpresa::TFrmMultiEmpresa(data::Workstation& workstation, ui::Messages& messages,
                                   QWidget* parent, QString iniPath)
    : QDialog(parent), m_workstation(workstation), m_messages(messages),
      m_iniPath(iniPath.isEmpty() ? QString::fromLatin1(DatabaseIni::FileName) : iniPath)
{
    setWindowTitle(QStringLiteral("Configuración Multiempresa"));
    setModal(true);

    auto* warning =
        new QLabel(QStringLiteral("Estos movimientos deben de hacerse sólo en la máquina "
                                  "\"servidor\""),
                   this);
    warning->setStyleSheet(QStringLiteral("font-weight: bold; color: #a40000;"));

    // Read-only, with one whole row selected at a time. Column 0 holds the id that
    // BorrarEmpresaClick reads back.
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Id"), QStringLiteral("Empresa"), QStringLiteral("Base de Datos")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto* nameLabel = new QLabel(
        QStringLiteral("Nombre de la Empresa (Sin espacios, ni simbolos, sólo letras y números)"),
        this);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(42);
    nameLabel->setBuddy(m_name);
    m_operations =
        new QCheckBox(QStringLiteral("Copiar Datos de Operación(Ventas, Compras, etc)"), this);
    m_catalogues =
        new QCheckBox(QStringLiteral("Copiar Catálogos(Productos, Clientes, Familias, etc)"), this);
    m_create = new QPushButton(QStringLiteral("Crear Empresa"), this);
    m_delete = new QPushButton(QStringLiteral("Borrar Empresa"), this);
    m_create->setDefault(true);
    m_delete->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_create);
    buttons->addWidget(m_delete);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(m_grid, 1);
    layout->addWidget(nameLabel);
    layout->addWidget(m_name);
    layout->addWidget(m_operations);
    layout->addWidget(m_catalogues);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(m_create, &QPushButton::clicked, this, &TFrmMultiEmpresa::CrearEmpresaClick);
    connect(m_delete, &QPushButton::clicked, this, &TFrmMultiEmpresa::BorrarEmpresaClick);
}

// Read from the ini file at every call, so an edit made while the dialog is open counts.
QString TFrmMultiEmpresa::place()
{
    return DatabaseIni::readPlace(m_iniPath);
}

void TFrmMultiEmpresa::refresh()
{
    // The current row is remembered before the grid is emptied. If the listing fails, the grid
    // stays empty.
    const int keep = m_grid->currentRow();
    m_grid->setRowCount(0);
    ui::guarded(m_messages, this, [&] {
        // Listing uses empty place and access values; only create and remove receive real ones.
        const CompanyCreation companies(m_workstation.cnn(), QString(), QString());
        const QList<CompanyRow> list = companies.companies();
        m_grid->setRowCount(int(list.size()));
        for (int i = 0; i < list.size(); ++i) {
            m_grid->setItem(i, 0, new QTableWidgetItem(QString::number(list[i].id)));
            m_grid->setItem(i, 1, new QTableWidgetItem(list[i].name));
            m_grid->setItem(i, 2, new QTableWidgetItem(list[i].database));
        }
    });
    // The old row is clamped into range. For example, row 5 with three rows left selects row 2,
    // and a current row of -1 (none) selects row 0.
    if (m_grid->rowCount() > 0)
        m_grid->selectRow(std::clamp(keep, 0, m_grid->rowCount() - 1));
}

// The list is reloaded every time the dialog is shown.
void TFrmMultiEmpresa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refresh();
}

bool TFrmMultiEmpresa::event(QEvent* event)
{
    // Each activation while the dialog is visible reloads the list, for example when it comes back
    // from another window.
    if (event->type() == QEvent::WindowActivate && isVisible())
        refresh();
    return QDialog::event(event);
}

void TFrmMultiEmpresa::CrearEmpresaClick()
{
    // The name is trimmed, so a name of only spaces counts as empty.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_messages.warning(this, CompanyCreation::EmptyName);
        m_name->setFocus();
        return;
    }
    const QString where = place();
    if (where.isEmpty()) {
        m_messages.error(this, NoDatabase);
        return;
    }
    std::optional<QString> refused;
    if (!ui::guarded(m_messages, this, [&] {
            // The cursor waits only during create and is restored even if create throws.
            CompanyCreation companies(m_workstation.cnn(), where, m_workstation.databaseAccess());
            const WaitCursor wait;
            refused =
                companies.create(name, {m_operations->isChecked(), m_catalogues->isChecked()});
        }))
        return;
    // The name stays in the box, selected, so it can be retyped.
    if (refused) {
        m_messages.warning(this, *refused);
        m_name->setFocus();
        m_name->selectAll();
        return;
    }
    // On success the box is cleared and the grid reloaded, so the new company appears.
    m_name->clear();
    refresh();
    m_messages.info(this, QStringLiteral("La empresa %1 quedó creada; podrás elegirla al entrar "
                                         "al sistema.")
                              .arg(name));
}

void TFrmMultiEmpresa::BorrarEmpresaClick()
{
    const int row = m_grid->currentRow();
    // Nothing happens when no row is current or its id cell is missing.
    if (row < 0 || !m_grid->item(row, 0))
        return;
    const int id = m_grid->item(row, 0)->text().toInt();
    // Checked with the id alone, before asking for confirmation or reading the database place.
    if (auto refused = CompanyCreation::deletionRefusal(id)) {
        m_messages.warning(this, *refused);
        return;
    }
    if (!m_messages.destructiveQuestion(
            this, QStringLiteral("Estas seguro de querer eliminar la empresa? "
                                 "Toda la información se perdera!!!")))
        return;
    const QString where = place();
    if (where.isEmpty()) {
        m_messages.error(this, NoDatabase);
        return;
    }
    // The grid is refreshed only after a successful removal.
    if (!ui::guarded(m_messages, this, [&] {
            CompanyCreation(m_workstation.cnn(), where, m_workstation.databaseAccess()).remove(id);
        }))
        return;
    refresh();
}

} // namespace nopalia::app
