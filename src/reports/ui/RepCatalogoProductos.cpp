/*
 * Product catalogue screen: the user ticks families, picks one of five prices or the cost, and may
 * leave IVA out. Families are loaded once when the screen opens, each item carrying its id; a
 * select-all box ticks or clears them all, and choosing the cost clears and disables the IVA
 * option. buildRun gathers the ticked ids and a price number and hands them to
 * StockReports::productCatalogue.
 */
#include "reports/ui/RepCatalogoProductos.h"

#include "data/Workstation.h"
#include "inventory/PickLists.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QListWidget>

namespace nopalia::reports {

TFrmRepCatalogoProductos::TFrmRepCatalogoProductos(data::Workstation& workstation,
                                                   ui::Messages& messages, ReportOutput& output,
                                                   QWidget* parent)
    : StockReportScreen(QStringLiteral("Catálogo de Productos"), workstation, messages, output,
                        parent)
{
    m_families = new QListWidget(this);
    m_all = new QCheckBox(QStringLiteral("Seleccionar Todas"), this);
    m_price = new QComboBox(this);
    m_price->addItems({QStringLiteral("Precio 1"), QStringLiteral("Precio 2"),
                       QStringLiteral("Precio 3"), QStringLiteral("Precio 4"),
                       QStringLiteral("Precio 5"), QStringLiteral("Costo")});
    m_withoutIva = new QCheckBox(QStringLiteral("NO Incluir IVA"), this);
    inputs()->addRow(QStringLiteral("Familias:"), m_families);
    inputs()->addRow(QString(), m_all);
    inputs()->addRow(QStringLiteral("Precio:"), m_price);
    inputs()->addRow(QString(), m_withoutIva);

    // Families are a short catalogue: read once when the screen opens.
    ui::guarded(messages, this, [this] {
        for (const inventory::Choice& c :
             inventory::PickLists(this->workstation().cnn()).families()) {
            auto* item = new QListWidgetItem(c.name, m_families);
            // The id rides in UserRole so buildRun sends ids, not names.
            item->setData(Qt::UserRole, c.id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
    // Sets every item from the box; ticking items by hand never changes the box.
    connect(m_all, &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 0; i < m_families->count(); ++i)
            m_families->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    // The cost is printed as it is kept, without IVA.
    connect(m_price, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 5 is "Costo", the sixth item added.
        const bool cost = index == 5;
        if (cost)
            m_withoutIva->setChecked(false);
        m_withoutIva->setEnabled(!cost);
    });
}

QString TFrmRepCatalogoProductos::templateFile() const
{
    return QStringLiteral("CatalogoDeProductos.fr3");
}

bool TFrmRepCatalogoProductos::buildRun(ReportRun& run)
{
    QList<qint64> ticked;
    // With nothing ticked the list goes out empty.
    for (int i = 0; i < m_families->count(); ++i)
        if (m_families->item(i)->checkState() == Qt::Checked)
            ticked << m_families->item(i)->data(Qt::UserRole).toLongLong();
    const int index = m_price->currentIndex();
    // Indices 0 to 4 become prices 1 to 5; "Costo" and no selection (-1) both become 0. Example:
    // "Precio 3" is index 2 and is sent as 3.
    const int price = index >= 0 && index < 5 ? index + 1 : 0;
    return fill(run, StockReports::productCatalogue(workstation(), ticked, price,
                                                    m_withoutIva->isChecked()));
}

} // namespace nopalia::reports
