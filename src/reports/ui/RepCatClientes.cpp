/*
 * Customer catalogue screen: two radio buttons set the sort order, and buildRun passes whether
 * "Nombre" is ticked to SalesReports::catalogoDeClientes, returning what accepted makes of the
 * result.
 */
#include "reports/ui/RepCatClientes.h"

#include "reports/SalesReports.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>

namespace nopalia::reports {

TFrmRepCatClientes::TFrmRepCatClientes(data::Workstation& workstation, ui::Messages& messages,
                                       ReportOutput& output, QWidget* parent)
    : ReportScreen(QStringLiteral("Catálogo de Clientes"), workstation, messages, output, parent)
{
    m_byName = new QRadioButton(QStringLiteral("Nombre"), this);
    m_byId = new QRadioButton(QStringLiteral("Id"), this);
    // Name order is the default, so running without touching the buttons sorts by name.
    m_byName->setChecked(true);
    auto* order = new QHBoxLayout;
    order->addWidget(m_byName);
    order->addWidget(m_byId);
    inputs()->addRow(QStringLiteral("Ordenar por:"), order);
}

bool TFrmRepCatClientes::buildRun(ReportRun& run)
{
    return accepted(SalesReports(workstation()).catalogoDeClientes(run, m_byName->isChecked()));
}

} // namespace nopalia::reports
