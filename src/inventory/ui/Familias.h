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

// "Familias": the product families with their mark-up percentage.
class TFrmFamilias : public QWidget
{
    Q_OBJECT
public:
    TFrmFamilias(data::Workstation& workstation, ui::Messages& messages, QWidget* parent = nullptr);
    CatalogueGrid* grid() const { return m_grid; }

private:
    CatalogueGrid* m_grid;
};

} // namespace nopalia::inventory
