/*
 * Declares the reprint window, which owns its Reprinting object and two row models and prints
 * through a ReprintOutput given by the opener.
 */
#pragma once

#include "pos/Reprinting.h"

#include <QWidget>

class QDateEdit;
class QLineEdit;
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

class ReprintOutput;

// "Reimprimir Nota": finds a posted sale by day or number and prints its
// note again through the sales screen.
class TFrmReimpresion : public QWidget
{
    Q_OBJECT
public:
    TFrmReimpresion(data::Workstation& workstation, ui::Messages& messages, ReprintOutput& output,
                    QWidget* parent = nullptr);

    // The grid, both filter boxes and currentSale() are exposed so code outside can drive or check
    // the window.
    QTableView* salesGrid() const { return m_sales; }
    QLineEdit* numberBox() const { return m_number; }
    QDateEdit* dateBox() const { return m_date; }
    int currentSale() const;

public slots:
    void reprintClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <typename List> void fill(List list);
    void reloadLines();

    // The Messages and ReprintOutput are held by reference and must outlive the window.
    ui::Messages& m_messages;
    ReprintOutput& m_output;
    Reprinting m_reprinting;
    ui::RowsModel* m_salesModel;
    ui::RowsModel* m_linesModel;
    QDateEdit* m_date;
    QLineEdit* m_number;
    QTableView* m_sales;
    QTableView* m_lines;
    QPushButton* m_reprint;
};

} // namespace nopalia::pos
