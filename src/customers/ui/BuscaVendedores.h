#pragma once

#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::customers {

// "Buscar Vendedores": the list narrows to the names containing what is
// typed, at each keystroke; Down moves to the list, Enter or a double click
// chooses the row and closes.
class TFrmBuscaVendedores : public QDialog
{
    Q_OBJECT
public:
    TFrmBuscaVendedores(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);

    int chosenId() const { return m_chosen; }
    QLineEdit* nameBox() const { return m_name; }
    QTableWidget* list() const { return m_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refill();
    void choose();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    QLineEdit* m_name = nullptr;
    QTableWidget* m_list = nullptr;
    int m_chosen = 0;
};

} // namespace nopalia::customers
