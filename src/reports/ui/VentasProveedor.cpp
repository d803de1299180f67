/*
 * Builds the supplier-sales screen: a checkable list of suppliers read from the sales logic, a
 * select-all box and the date range. When the report runs, it collects the ids of the ticked
 * suppliers and passes them, with the range, to the sales report. That report's answer decides
 * whether the report goes on.
 */
#include "reports/ui/VentasProveedor.h"

#include "reports/SalesReports.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QListWidget>

namespace nopalia::reports {

TFrmVentasProveedor::TFrmVentasProveedor(data::Workstation& workstation, ui::Messages& messages,
                                         ReportOutput& output, QWidget* parent)
    : ReportScreen(QStringLiteral("Ventas por Proveedor"), workstation, messages, output, parent)
{
    setViewCaption(QStringLiteral("Mostrar Reporte"));
    m_suppliers = new QListWidget(this);
    m_all = new QCheckBox(QStringLiteral("Seleccionar Todos"), this);
    inputs()->addRow(QStringLiteral("Proveedores:"), m_suppliers);
    inputs()->addRow(QString(), m_all);
    addRangeInputs();
    // Each item stores its supplier id under Qt::UserRole, and buildRun reads it back from there
    // rather than from the name shown.
    ui::guarded(messages, this, [this, &workstation] {
        for (const SalesReports::Choice& c : SalesReports(workstation).suppliers()) {
            auto* item = new QListWidgetItem(c.name, m_suppliers);
            item->setData(Qt::UserRole, c.id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
    // Unticking the box unticks every supplier, including those ticked by hand.
    connect(m_all, &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 0; i < m_suppliers->count(); ++i)
            m_suppliers->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
}

bool TFrmVentasProveedor::buildRun(ReportRun& run)
{
    QList<qint64> ticked;
    // The ids keep the list's top-to-bottom order.
    for (int i = 0; i < m_suppliers->count(); ++i) {
        if (m_suppliers->item(i)->checkState() == Qt::Checked)
            ticked << m_suppliers->item(i)->data(Qt::UserRole).toLongLong();
    }
    // No supplier ticked selects nothing: the report comes out empty.
    return accepted(SalesReports(workstation()).ventasPorProveedor(run, range(), ticked));
}

} // namespace nopalia::reports
