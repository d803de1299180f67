/*
 * Builds the suppliers window as one CatalogueGrid that fills the widget edge to edge, fed by the
 * suppliers ListTable on the workstation's connection and given its add and delete button texts
 * and its delete confirmation.
 */
#include "inventory/ui/Proveedores.h"

#include "data/Workstation.h"
#include "inventory/CatalogueTexts.h"
#include "inventory/ui/CatalogueGrid.h"

#include <QVBoxLayout>

namespace nopalia::inventory {

TFrmProveedores::TFrmProveedores(data::Workstation& workstation, ui::Messages& messages,
                                 QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Proveedores y Vendedores"));
    // The window deletes itself when closed, so a pointer to it or to grid() must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid = new CatalogueGrid(ListTable::suppliers(workstation.cnn()), messages,
                               {QStringLiteral("Agregar Proveedor"),
                                QStringLiteral("Borrar Proveedor"), texts::ConfirmDeleteSupplier},
                               this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    resize(1000, 480);
}

} // namespace nopalia::inventory
