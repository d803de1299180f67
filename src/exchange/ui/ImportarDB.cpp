/*
 * Builds the window that loads data from another NOPALIA database. The window either updates the
 * catalogue, optionally with prices and stock, or synchronises one branch's sales. Buscar uses the
 * server text when one was typed, and otherwise a file picked in a dialog. run opens that source
 * with DatabaseImport::openSource, asks once, then calls synchronizeSales or updateCatalogue with
 * a callback that drives the status label and the gauge. modeChanged keeps the check boxes, the
 * branch list and the red warning in line with the chosen mode and boxes.
 */
#include "exchange/ui/ImportarDB.h"

#include "exchange/DatabaseImport.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nopalia::exchange {

const QString TFrmImportarDB::Caption =
    QStringLiteral("Importar datos desde Base de Datos NOPALIA");

TFrmImportarDB::TFrmImportarDB(data::Workstation& ws, ui::Messages& messages,
                               ui::FileDialogs& files, QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_files(files)
{
    setObjectName(QStringLiteral("TFrmImportarDB"));
    setWindowTitle(Caption);
    setAttribute(Qt::WA_DeleteOnClose);

    m_catalogue = new QRadioButton(QStringLiteral("Actualización del Catálogo"), this);
    m_catalogue->setObjectName(QStringLiteral("rbCatalogo"));
    // The catalogue update is the first choice; both radio buttons share this parent, so they
    // exclude each other.
    m_catalogue->setChecked(true);
    m_prices = new QCheckBox(QStringLiteral("Actualizar tambien precios"), this);
    m_prices->setObjectName(QStringLiteral("chkPrecios"));
    m_stock = new QCheckBox(QStringLiteral("Actualizar Existencias"), this);
    m_stock->setObjectName(QStringLiteral("chkExistencias"));
    m_sync = new QRadioButton(QStringLiteral("Sincronización de Ventas de Sucursal"), this);
    m_sync->setObjectName(QStringLiteral("rbSincronizacion"));
    m_branch = new QComboBox(this);
    m_branch->setObjectName(QStringLiteral("cbSucursal"));
    for (int n = 1; n <= 10; ++n)
        m_branch->addItem(QString::number(n), n);
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("lblAdvertencia"));
    m_warning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    m_warning->setWordWrap(true);
    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("txtServidor"));
    m_server->setPlaceholderText(QStringLiteral("postgresql://usuario@servidor:5432/base"));
    m_buscar = new QPushButton(QStringLiteral("Buscar"), this);
    m_buscar->setObjectName(QStringLiteral("btnBuscar"));
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("progreso"));
    m_gauge->setValue(0);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblEstado"));

    auto* modes = new QGroupBox(this);
    auto* modeLayout = new QVBoxLayout(modes);
    modeLayout->addWidget(m_catalogue);
    auto* boxes = new QHBoxLayout;
    boxes->addSpacing(24);
    boxes->addWidget(m_prices);
    boxes->addWidget(m_stock);
    boxes->addStretch(1);
    modeLayout->addLayout(boxes);
    modeLayout->addWidget(m_sync);
    auto* branchRow = new QHBoxLayout;
    branchRow->addSpacing(24);
    auto* branchLabel = new QLabel(QStringLiteral("Sucursal"), this);
    branchLabel->setBuddy(m_branch);
    branchRow->addWidget(branchLabel);
    branchRow->addWidget(m_branch);
    branchRow->addStretch(1);
    modeLayout->addLayout(branchRow);

    auto* source = new QHBoxLayout;
    auto* serverLabel = new QLabel(QStringLiteral("Servidor PostgreSQL (opcional)"), this);
    serverLabel->setBuddy(m_server);
    source->addWidget(serverLabel);
    source->addWidget(m_server, 1);
    source->addWidget(m_buscar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modes);
    layout->addWidget(m_warning);
    layout->addLayout(source);
    layout->addWidget(m_gauge);
    layout->addWidget(m_status);
    layout->addStretch(1);

    // toggled fires on both check and uncheck, so leaving sync re-enables the boxes. m_stock is
    // connected because it changes the warning; m_prices does not change anything else.
    connect(m_sync, &QRadioButton::toggled, this, &TFrmImportarDB::modeChanged);
    connect(m_stock, &QCheckBox::toggled, this, &TFrmImportarDB::modeChanged);
    connect(m_buscar, &QPushButton::clicked, this, &TFrmImportarDB::Buscar);
    // Applies the first state: catalogue mode, boxes enabled, no branch and no warning.
    modeChanged();
    resize(620, 360);
}

void TFrmImportarDB::modeChanged()
{
    const bool sync = m_sync->isChecked();
    if (sync) {
        // Unchecking m_stock emits toggled and calls modeChanged again; that nested call finds
        // both boxes already clear and changes nothing more.
        m_prices->setChecked(false);
        m_stock->setChecked(false);
    }
    m_prices->setEnabled(!sync);
    m_stock->setEnabled(!sync);
    m_branch->setEnabled(sync);
    // The sync warning takes precedence over the stock warning; with neither, the label is empty.
    m_warning->setText(sync                   ? DatabaseImport::SyncWarning
                       : m_stock->isChecked() ? DatabaseImport::StockWarning
                                              : QString());
}

void TFrmImportarDB::Buscar()
{
    // A typed server takes precedence, and the file dialog opens only when the field is blank,
    // proposing the business file's name.
    QString where = m_server->text().trimmed();
    if (where.isEmpty())
        where = m_files.openFile(
            this, Caption, QStringLiteral("Base de datos NOPALIA (*.db);;Todos los archivos (*)"),
            QString::fromLatin1(data::DatabaseLocation::BusinessFile));
    // An empty result means the dialog was cancelled, and nothing runs.
    if (!where.isEmpty())
        run(where);
}

void TFrmImportarDB::run(const QString& where)
{
    QString error;
    const auto source = DatabaseImport::openSource(where, m_ws.databaseAccess(), &error);
    // A source that cannot be opened shows its error before the question is asked.
    if (!source) {
        m_messages.error(this, error);
        return;
    }
    if (!m_messages.question(this, DatabaseImport::Question))
        return;

    DatabaseImport import(m_ws, *source);
    // The status label is set only when the text changes. The gauge's range is reset when total
    // changes, and it is painted every percent: for total 2,000 that is every 20 steps, plus the
    // last.
    const auto progress = [this](const QString& status, int done, int total) {
        if (m_status->text() != status)
            m_status->setText(status);
        if (m_gauge->maximum() != total)
            m_gauge->setRange(0, std::max(total, 1));
        if (done == total || done % std::max(1, total / 100) == 0) {
            m_gauge->setValue(done);
            // repaint() paints the whole window at once, since no events are processed during the
            // run.
            repaint();
        }
    };
    // Buscar stays off for the run and is turned back on below, whatever the result.
    m_buscar->setEnabled(false);
    QString refusal;
    QString count;
    const bool done = ui::guarded(m_messages, this, [&] {
        if (m_sync->isChecked()) {
            // The sync uses the chosen branch number, and its result line is the count of deducted
            // records plus UpdatedSuffix.
            const auto outcome = import.synchronizeSales(m_branch->currentData().toInt(), progress);
            refusal = outcome.refusal;
            count = QString::number(outcome.deducted) + DatabaseImport::UpdatedSuffix;
        } else {
            // The catalogue update gets the two box choices, prices then stock.
            refusal =
                import.updateCatalogue({m_prices->isChecked(), m_stock->isChecked()}, progress)
                    .refusal;
        }
    });
    m_buscar->setEnabled(true);
    if (!done)
        return;
    // A refusal is shown alone: the status line and the count stay unchanged.
    if (!refusal.isEmpty()) {
        m_messages.error(this, refusal);
        return;
    }
    m_status->setText(DatabaseImport::Finished);
    // count is only filled by a sync, so a catalogue update shows Done alone.
    if (!count.isEmpty())
        m_messages.info(this, count);
    m_messages.info(this, DatabaseImport::Done);
}

} // namespace nopalia::exchange
