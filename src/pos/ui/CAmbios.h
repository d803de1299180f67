#pragma once

#include "pos/Exchange.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::pos {

// "Cambios": one unit of a returned product for one unit of another, the
// money difference recorded as a sale.
class TFrmCambios : public QWidget
{
    Q_OBJECT
public:
    enum Box
    {
        Returned = 0, // "Producto a cambiar"
        Taken = 1     // "Producto que se lleva el cliente"
    };

    TFrmCambios(data::Workstation& workstation, ui::Messages& messages, QWidget* parent = nullptr);

    QLineEdit* codeBox(Box box) const { return m_code[box]; }
    QLabel* differenceLabel() const { return m_difference; }
    QPushButton* acceptButton() const { return m_accept; }

signals:
    // Enter in an empty code box: open the product search in its exchange
    // mode; the chosen product comes back through setProductCode.
    void productSearchRequested(int box);

public slots:
    // Puts a product's code in a box and looks it up as Enter would.
    void setProductCode(int box, const QString& code);
    void acceptClick();

private:
    void codeEntered(Box box);
    // Looks the box's code up and shows the product; false when unknown.
    bool lookUp(Box box);
    void showDifference();

    data::Workstation& m_workstation;
    ui::Messages& m_messages;
    Exchange m_exchange;
    QLineEdit* m_code[2];
    QLabel* m_name[2];
    QLabel* m_price[2];
    std::optional<ExchangeProduct> m_product[2];
    QLabel* m_difference;
    QPushButton* m_accept;
};

} // namespace nopalia::pos
