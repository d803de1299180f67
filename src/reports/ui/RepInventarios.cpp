/*
 * Inventory screen: the user picks the main stock or a warehouse, and the warehouse list is usable
 * only while "Almacén" is ticked. Warehouses are read once, starting with none chosen, and
 * buildRun sends the flag plus a warehouse id only when one is selected.
 */
#include "reports/ui/RepInventarios.h"

#include "data/Workstation.h"
#include "inventory/PickLists.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>

namespace nopalia::reports {

TFrmRepInventarios::TFrmRepInventarios(data::Workstation& workstation, ui::Messages& messages,
                                       ReportOutput& output, QWidget* parent)
    : StockReportScreen(QStringLiteral("Inventarios"), workstation, messages, output, parent)
{
    m_principal = new QRadioButton(QStringLiteral("Principal"), this);
    m_almacen = new QRadioButton(QStringLiteral("Almacén"), this);
    m_principal->setChecked(true);
    m_warehouses = new QComboBox(this);
    m_warehouses->setEnabled(false);
    auto* row = new QHBoxLayout;
    row->addWidget(m_principal);
    row->addWidget(m_almacen);
    row->addWidget(m_warehouses, 1);
    inputs()->addRow(QStringLiteral("Inventario:"), row);
    // toggled carries the new state, so the list follows "Almacén" both on and off.
    connect(m_almacen, &QRadioButton::toggled, m_warehouses, &QComboBox::setEnabled);
    // Warehouses are few: the list is read once, with no warehouse chosen.
    ui::guarded(messages, this, [this] {
        for (const inventory::Choice& c :
             inventory::PickLists(this->workstation().cnn()).warehouses())
            m_warehouses->addItem(c.name, c.id);
    });
    // Outside the guarded read, so the list starts blank even if reading failed part way.
    m_warehouses->setCurrentIndex(-1);
}

QString TFrmRepInventarios::templateFile() const
{
    return QStringLiteral("Inventarios.fr3");
}

bool TFrmRepInventarios::buildRun(ReportRun& run)
{
    std::optional<qint64> warehouse;
    // No selection leaves the optional empty.
    if (m_warehouses->currentIndex() >= 0)
        warehouse = m_warehouses->currentData().toLongLong();
    return fill(run, StockReports::inventory(workstation(), m_almacen->isChecked(), warehouse));
}

} // namespace nopalia::reports
