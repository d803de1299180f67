#pragma once

#include "pos/Cancellation.h"

#include <QWidget>

class QPushButton;
class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class RowsModel;
} // namespace nopalia::ui

namespace nopalia::pos {

// "Cancelaciones": the posted sales above, the lines of the current one
// below; cancels the whole sale or one line.
class TFrmCancelaciones : public QWidget
{
    Q_OBJECT
public:
    TFrmCancelaciones(data::Workstation& workstation, ui::Messages& messages,
                      QWidget* parent = nullptr);

    QTableView* salesGrid() const { return m_sales; }
    QTableView* linesGrid() const { return m_lines; }
    // The sale the upper grid stands on; 0 when none.
    int currentSale() const;

signals:
    // The window closed; the sales screen puts the focus back on its code box.
    void closed();

public slots:
    void reloadSales();
    void cancelSaleClick();
    void cancelLineClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void reloadLines();

    data::Workstation& m_workstation;
    ui::Messages& m_messages;
    Cancellation m_cancellation;
    ui::RowsModel* m_salesModel;
    ui::RowsModel* m_linesModel;
    QTableView* m_sales;
    QTableView* m_lines;
    QPushButton* m_cancelSale;
    QPushButton* m_cancelLine;
};

} // namespace nopalia::pos
