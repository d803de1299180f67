#pragma once

#include <QWidget>

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::inventory {

class CatalogueGrid;

// "Proveedores y Vendedores": the suppliers, with contacts and days of credit.
class TFrmProveedores : public QWidget
{
    Q_OBJECT
public:
    TFrmProveedores(data::Workstation& workstation, ui::Messages& messages,
                    QWidget* parent = nullptr);
    CatalogueGrid* grid() const { return m_grid; }

private:
    CatalogueGrid* m_grid;
};

} // namespace nopalia::inventory
