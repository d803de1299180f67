#include "reports/ui/RepSeguimientoCot.h"

#include "reports/SalesReports.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>

namespace nopalia::reports {

const QString TFrmRepSeguimientoCot::SinOpcion = QStringLiteral("Por favor selecciona una opción");

namespace {
// The captions ticked and the status each selects.
const char* const Captions[4] = {"Activas", "Postergadas", "Aceptadas", "Canceladas"};
// Kept in step with Captions and m_status: box i selects Statuses[i], so the three arrays must
// keep the same order.
const char* const Statuses[4] = {"Activa", "Postergada", "Aceptada", "Cancelada"};
} // namespace

TFrmRepSeguimientoCot::TFrmRepSeguimientoCot(data::Workstation& workstation, ui::Messages& messages,
                                             ReportOutput& output, QWidget* parent)
    : ReportScreen(QStringLiteral("Seguimiento a Cotizaciones"), workstation, messages, output,
                   parent)
{
    m_vendedor = new QComboBox(this);
    m_todos = new QCheckBox(QStringLiteral("Todos"), this);
    auto* who = new QHBoxLayout;
    who->addWidget(m_vendedor, 1);
    who->addWidget(m_todos);
    inputs()->addRow(QStringLiteral("Vendedor:"), who);
    auto* statuses = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        m_status[i] = new QCheckBox(QString::fromUtf8(Captions[i]), this);
        // i / 2 and i % 2 place boxes 0 to 3 at (0,0), (0,1), (1,0) and (1,1), a two-by-two grid.
        statuses->addWidget(m_status[i], i / 2, i % 2);
    }
    m_status[0]->setChecked(true);
    inputs()->addRow(QStringLiteral("Estatus:"), statuses);
    connect(m_todos, &QCheckBox::toggled, m_vendedor, &QWidget::setDisabled);
    ui::guarded(messages, this, [this, &workstation] {
        for (const SalesReports::Choice& c : SalesReports(workstation).salespeople())
            m_vendedor->addItem(c.name, c.id);
    });
}

bool TFrmRepSeguimientoCot::buildRun(ReportRun& run)
{
    QStringList statuses;
    for (int i = 0; i < 4; ++i) {
        if (m_status[i]->isChecked())
            statuses << QString::fromUtf8(Statuses[i]);
    }
    // With no box ticked there is no status to select, so the run stops with a warning before any
    // query.
    if (statuses.isEmpty()) {
        messages().warning(this, SinOpcion);
        return false;
    }
    std::optional<qint64> vendedor;
    if (!m_todos->isChecked())
        vendedor = m_vendedor->currentData().toLongLong();
    return accepted(SalesReports(workstation()).seguimientoCotizaciones(run, vendedor, statuses));
}

} // namespace nopalia::reports
