#pragma once

#include "inventory/MassPriceChange.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class NumberEdit;
} // namespace nopalia::ui

namespace nopalia::inventory {

// "Cambio Masivo de Precios": chosen prices of the products of chosen
// families raised or lowered by a percentage and/or a fixed amount, except
// the products listed; MassPriceChange does the work in one transaction.
class TFrmPreciosMasivos : public QWidget
{
    Q_OBJECT
public:
    static const QString NotFound;

    TFrmPreciosMasivos(data::Workstation& workstation, ui::Messages& messages,
                       QWidget* parent = nullptr);

    // What the controls ask for, as the logic takes it.
    MassPriceRequest request() const;
    bool addException();
    void removeException();
    void aplicar();
    // Unticks the families, empties both boxes, the code and the exceptions.
    void limpiarTodo();

    QListWidget* families() const { return m_familias; }
    QCheckBox* priceBox(int i) const { return m_precios[i]; }
    ui::NumberEdit* percentBox() const { return m_porcentaje; }
    ui::NumberEdit* amountBox() const { return m_cantidad; }
    QRadioButton* percentDown() const { return m_porcentajeMenos; }
    QRadioButton* amountDown() const { return m_cantidadMenos; }
    QLineEdit* codeBox() const { return m_codigo; }
    QStandardItemModel* exceptions() const { return m_excepciones; }

private:
    data::Workstation& m_ws;
    ui::Messages& m_messages;
    QListWidget* m_familias;
    std::array<QCheckBox*, 5> m_precios{};
    ui::NumberEdit* m_porcentaje;
    QRadioButton* m_porcentajeMas;
    QRadioButton* m_porcentajeMenos;
    ui::NumberEdit* m_cantidad;
    QRadioButton* m_cantidadMas;
    QRadioButton* m_cantidadMenos;
    QLineEdit* m_codigo;
    QStandardItemModel* m_excepciones;
    QTableView* m_grid;
};

} // namespace nopalia::inventory
