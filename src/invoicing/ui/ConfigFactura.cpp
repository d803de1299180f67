/*
 * Builds the invoicing configuration dialog and passes every edit to an InvoicingConfiguration
 * made for the workstation: four radio buttons choose the invoicing mode, a grid names the
 * layouts, and a hidden panel holds the stamping account. reload and fillLayouts fill the widgets
 * with m_filling set, so the toggled and itemChanged handlers, which would write back, ignore
 * those changes made by code. Each write runs inside ui::guarded, and a non-empty string returned
 * by the configuration is shown as a warning. The Configuración button acts on the checked mode:
 * the report designer for modes 1 and 2, the access panel for 3, a notice for 4.
 */
#include "invoicing/ui/ConfigFactura.h"

#include "data/Workstation.h"
#include "invoicing/InvoicePrinting.h"
#include "reports/ReportRunner.h"
#include "ui/Messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nopalia::invoicing {

// ws, messages and output are held by reference, so they must outlive the dialog.
TFrmConfigFactura::TFrmConfigFactura(data::Workstation& ws, ui::Messages& messages,
                                     reports::ReportOutput& output, QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_output(output), m_configuration(ws)
{
    setWindowTitle(QStringLiteral("Configuración Factura"));
    setObjectName(QStringLiteral("TFrmConfigFactura"));
    auto* modesBox = new QGroupBox(QStringLiteral("Modo de Facturación"), this);
    auto* modesLayout = new QVBoxLayout(modesBox);
    // The order matters: button i stands for mode i + 1, so "Factura Digital" is mode 3 and the
    // bridge is mode 4.
    const char* names[4] = {"Formato Preimpreso", "Factura con Código de Barras Bidireccional",
                            "Factura Digital (CFDI 2011)", "Factureya (Bridge TXT)"};
    for (int i = 0; i < 4; ++i) {
        m_modes[i] = new QRadioButton(QString::fromUtf8(names[i]), modesBox);
        modesLayout->addWidget(m_modes[i]);
        // A switch fires toggled twice, once off for the old button and once on for the new one.
        // Only the button turning on writes, so going from mode 2 to mode 3 calls setMode(3) once.
        connect(m_modes[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // m_filling is true while reload sets the buttons from the stored setting, so writing
            // that same value back is skipped.
            if (!on || m_filling)
                return;
            ui::guarded(m_messages, this, [&] {
                if (const QString refused = m_configuration.setMode(i + 1); !refused.isEmpty())
                    m_messages.warning(this, refused);
            });
        });
    }

    m_layouts = new QTableWidget(0, 2, this);
    m_layouts->setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Nombre")});
    m_layouts->horizontalHeader()->setStretchLastSection(true);
    m_layouts->verticalHeader()->hide();
    // Only a name edit in column 1 is sent on. The id in column 0 of the same row tells which
    // layout it belongs to.
    connect(m_layouts, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling || item->column() != 1)
            return;
        // The id text comes from QString::number in fillLayouts, so it converts back to the same
        // number.
        const qint64 id = m_layouts->item(item->row(), 0)->text().toLongLong();
        ui::guarded(m_messages, this, [&] {
            if (const QString refused = m_configuration.renameLayout(id, item->text());
                !refused.isEmpty())
                m_messages.warning(this, refused);
        });
    });
    auto* agregar = new QPushButton(QStringLiteral("Agregar"), this);
    auto* borrar = new QPushButton(QStringLiteral("Borrar"), this);
    m_config = new QPushButton(QStringLiteral("Configuración"), this);
    connect(agregar, &QPushButton::clicked, this, &TFrmConfigFactura::addLayout);
    connect(borrar, &QPushButton::clicked, this, &TFrmConfigFactura::removeLayout);
    connect(m_config, &QPushButton::clicked, this, &TFrmConfigFactura::configure);

    m_access = new QGroupBox(QStringLiteral("Datos de Acceso"), this);
    auto* accessForm = new QFormLayout(m_access);
    m_rfc = new QLineEdit(m_access);
    m_cuenta = new QLineEdit(m_access);
    m_password = new QLineEdit(m_access);
    m_password->setEchoMode(QLineEdit::Password);
    m_iva = new QLineEdit(m_access);
    accessForm->addRow(QStringLiteral("RFC"), m_rfc);
    accessForm->addRow(QStringLiteral("Cuenta"), m_cuenta);
    accessForm->addRow(QStringLiteral("Password"), m_password);
    accessForm->addRow(QStringLiteral("IVA"), m_iva);
    auto* guardar = new QPushButton(QStringLiteral("Guardar"), m_access);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), m_access);
    auto* accessButtons = new QHBoxLayout;
    accessButtons->addWidget(guardar);
    accessButtons->addWidget(cancelar);
    accessForm->addRow(accessButtons);
    connect(guardar, &QPushButton::clicked, this, &TFrmConfigFactura::saveAccess);
    connect(cancelar, &QPushButton::clicked, this, &TFrmConfigFactura::cancelAccess);
    // The panel stays hidden until configure shows it in mode 3, and cancelAccess hides it again.
    m_access->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(agregar);
    buttons->addWidget(borrar);
    buttons->addStretch();
    buttons->addWidget(m_config);
    auto* left = new QVBoxLayout;
    left->addWidget(modesBox);
    left->addWidget(m_layouts);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(m_access);
    reload();
}

void TFrmConfigFactura::reload()
{
    // Raised before setChecked so the toggled handler does not write the mode it is reading. A
    // stored value outside 1 to 4 leaves all four buttons unchecked.
    m_filling = true;
    const int mode = m_ws.settings().whole(data::Setting::ModoFacturacion);
    for (int i = 0; i < 4; ++i)
        m_modes[i]->setChecked(mode == i + 1);
    m_filling = false;
    // Runs apart from the mode buttons, so a failure while reading layouts still leaves the mode
    // shown.
    ui::guarded(m_messages, this, [&] { fillLayouts(); });
}

void TFrmConfigFactura::fillLayouts()
{
    m_filling = true;
    // Drops every row, then rebuilds the grid in the order layouts() returns. Edits made by code
    // while m_filling is set are not sent back.
    m_layouts->setRowCount(0);
    for (const InvoicingConfiguration::Layout& l : m_configuration.layouts()) {
        const int row = m_layouts->rowCount();
        m_layouts->insertRow(row);
        auto* id = new QTableWidgetItem(QString::number(l.id));
        // The id is made read-only, so itemChanged can only come from column 1.
        id->setFlags(id->flags() & ~Qt::ItemIsEditable);
        m_layouts->setItem(row, 0, id);
        m_layouts->setItem(row, 1, new QTableWidgetItem(l.nombre));
    }
    m_filling = false;
}

void TFrmConfigFactura::addLayout()
{
    ui::guarded(m_messages, this, [&] {
        // A zero id from addLayout is taken as a refusal for lack of permission.
        if (m_configuration.addLayout() == 0) {
            m_messages.warning(this, data::Workstation::SinPermiso);
            return;
        }
        fillLayouts();
        m_layouts->setFocus();
        // The cursor goes to the name cell of the last row, ready for typing.
        m_layouts->setCurrentCell(m_layouts->rowCount() - 1, 1);
    });
}

void TFrmConfigFactura::removeLayout()
{
    // With no current row there is nothing to remove, and no question is asked.
    const int row = m_layouts->currentRow();
    if (row < 0)
        return;
    // The name cell may be missing. The question then shows an empty name.
    const QString nombre = m_layouts->item(row, 1) ? m_layouts->item(row, 1)->text() : QString();
    if (!m_messages.destructiveQuestion(
            this, QStringLiteral("En verdad quieres borrar la plantilla: ") + nombre))
        return;
    const qint64 id = m_layouts->item(row, 0)->text().toLongLong();
    ui::guarded(m_messages, this, [&] {
        if (const QString refused = m_configuration.removeLayout(id); !refused.isEmpty())
            m_messages.warning(this, refused);
        // The grid is refilled whether or not removal was refused, so it shows what is stored.
        fillLayouts();
    });
}

void TFrmConfigFactura::configure()
{
    // The mode comes from the checked button, not the stored setting. With none checked it stays 0
    // and no branch runs.
    int mode = 0;
    for (int i = 0; i < 4; ++i)
        if (m_modes[i]->isChecked())
            mode = i + 1;
    if (mode == 1 || mode == 2) {
        // The runner loads the template for the chosen printed mode. A load error is shown, yet
        // design still opens.
        reports::ReportRunner runner(m_ws, m_output);
        runner.load(QString::fromLatin1(mode == 1 ? InvoicePrinting::PreimpresoTemplate
                                                  : InvoicePrinting::CodigoDeBarrasTemplate));
        if (!runner.error().isEmpty())
            m_messages.error(this, runner.error());
        runner.design();
    } else if (mode == 3) {
        const data::SettingsStore& s = m_ws.settings();
        // If reading the stored values fails, the boxes keep their old text but the panel still
        // opens.
        ui::guarded(m_messages, this, [&] {
            m_rfc->setText(s.readStored(data::Setting::RFCTimbrado));
            m_cuenta->setText(s.readStored(data::Setting::UsuarioTimbrado));
            m_password->setText(s.readStored(data::Setting::PasswordTimbrado));
            m_iva->setText(s.readStored(data::Setting::IVA));
        });
        m_access->show();
        // The dialog is resized to fit the panel, which now widens the layout.
        adjustSize();
    } else if (mode == 4) {
        m_messages.info(this, NoConfiguraciones);
    }
}

void TFrmConfigFactura::saveAccess()
{
    // The lambda cannot return to this method, so this flag records success. It stays false on a
    // refusal or when guarded catches a failure, and the panel then stays open.
    bool saved = false;
    ui::guarded(m_messages, this, [&] {
        const QString refused = m_configuration.saveAccess(m_rfc->text(), m_cuenta->text(),
                                                           m_password->text(), m_iva->text());
        if (!refused.isEmpty())
            m_messages.warning(this, refused);
        else
            saved = true;
    });
    if (!saved)
        return;
    m_messages.info(this, DatosGuardados);
    // On success the panel closes the same way Cancelar closes it.
    cancelAccess();
}

void TFrmConfigFactura::cancelAccess()
{
    // The password box is emptied when the panel closes. The next configure reads the password
    // again from the stored setting.
    m_password->clear();
    m_access->hide();
    adjustSize();
}

} // namespace nopalia::invoicing
