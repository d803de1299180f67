/*
 * The Familias window fills itself, with no margins, with a CatalogueGrid over the families
 * ListTable. The window is deleted on close, and its menu captions and delete question are given
 * to the grid.
 */
#include "inventory/ui/Familias.h"

#include "data/Workstation.h"
#include "inventory/CatalogueTexts.h"
#include "inventory/ui/CatalogueGrid.h"

#include <QVBoxLayout>

namespace nopalia::inventory {

TFrmFamilias::TFrmFamilias(data::Workstation& workstation, ui::Messages& messages, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Familias"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid = new CatalogueGrid(ListTable::families(workstation.cnn()), messages,
                               {QStringLiteral("Agregar Familia"), QStringLiteral("Borrar Familia"),
                                texts::ConfirmDeleteFamily},
                               this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    resize(420, 480);
}

} // namespace nopalia::inventory
