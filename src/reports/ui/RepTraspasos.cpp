/*
 * Builds the transfers screen: a day range plus two radio buttons, branches (the default) or
 * warehouses. The "Entre Almacenes" choice drives both the template, TraspasosAlmacenes.fr3
 * instead of Traspasos.fr3, and the flag passed to StockReports::transfers, so the two always
 * agree.
 */
#include "reports/ui/RepTraspasos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>

namespace nopalia::reports {

TFrmRepTraspasos::TFrmRepTraspasos(data::Workstation& workstation, ui::Messages& messages,
                                   ReportOutput& output, QWidget* parent)
    : StockReportScreen(QStringLiteral("Reporte de Traspasos"), workstation, messages, output,
                        parent)
{
    addRangeInputs();
    // Both buttons have the same parent, so Qt's auto-exclusivity makes them a single either-or
    // choice.
    m_sucursales = new QRadioButton(QStringLiteral("Entre Sucursales"), this);
    m_almacenes = new QRadioButton(QStringLiteral("Entre Almacenes"), this);
    m_sucursales->setChecked(true);
    auto* row = new QHBoxLayout;
    row->addWidget(m_sucursales);
    row->addWidget(m_almacenes);
    row->addStretch();
    inputs()->addRow(QStringLiteral("Traspasos:"), row);
}

QString TFrmRepTraspasos::templateFile() const
{
    return m_almacenes->isChecked() ? QStringLiteral("TraspasosAlmacenes.fr3")
                                    : QStringLiteral("Traspasos.fr3");
}

bool TFrmRepTraspasos::buildRun(ReportRun& run)
{
    return fill(run, StockReports::transfers(workstation(), range(), m_almacenes->isChecked()));
}

} // namespace nopalia::reports
