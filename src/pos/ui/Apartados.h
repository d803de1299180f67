#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class NumberEdit;
class RowsModel;
} // namespace nopalia::ui

namespace nopalia::pos {

class SalePrinter;

// "Apartados": the open layaways (filtered by the customer's name as it is
// typed), the lines of the selected one, and its deposits, final payment
// and cancellation.
class TFrmApartados : public QWidget
{
    Q_OBJECT
public:
    TFrmApartados(data::Workstation& ws, ui::Messages& messages, SalePrinter& printer,
                  QWidget* parent = nullptr);

    QLineEdit* filter() const { return m_filter; }
    QTableView* layawaysGrid() const { return m_layaways; }
    QTableView* linesGrid() const { return m_lines; }
    ui::NumberEdit* amount() const { return m_amount; }
    // The layaway the upper grid stands on; 0 when none.
    int currentLayaway() const;

    void reload();
    void abonarClick();
    void pagarTotalmenteClick();
    void cancelarClick();

private:
    void reloadLines();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    SalePrinter& m_printer;
    QLineEdit* m_filter;
    ui::RowsModel* m_layawaysModel;
    ui::RowsModel* m_linesModel;
    QTableView* m_layaways;
    QTableView* m_lines;
    ui::NumberEdit* m_amount;
};

} // namespace nopalia::pos
