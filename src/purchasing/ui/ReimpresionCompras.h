#pragma once

#include <QDialog>

class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class RowsModel;
} // namespace nopalia::ui

namespace nopalia::purchasing {

// "Reimpresión Compras": the purchases, newest first, with the lines of
// the one selected; "&Reimprimir" closes and hands its number over.
class TFrmReimpresionCompras : public QDialog
{
    Q_OBJECT
public:
    TFrmReimpresionCompras(data::Workstation& ws, ui::Messages& messages,
                           QWidget* parent = nullptr);

    // The purchase chosen with "&Reimprimir"; 0 when none.
    int chosen() const { return m_chosen; }
    QTableView* list() const { return m_list; }

private:
    int selected() const;
    void showLines();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    ui::RowsModel* m_headers;
    ui::RowsModel* m_lines;
    QTableView* m_list;
    int m_chosen = 0;
};

} // namespace nopalia::purchasing
