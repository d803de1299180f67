#pragma once

#include "inventory/WarehouseTransfer.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::inventory {

// "Traspaso entre Almacenes": lines of products typed or searched, moved
// from one place to another by WarehouseTransfer. The product search lives
// with the counter: the screen asks for it with searchRequested() and takes
// the answer through productChosen().
class TFrmTraspasoAlmacenes : public QWidget
{
    Q_OBJECT
public:
    // The product search's mode for this screen.
    static constexpr int SearchMode = 12;

    TFrmTraspasoAlmacenes(data::Workstation& workstation, ui::Messages& messages,
                          QWidget* parent = nullptr);

    void productChosen(int mode, qint64 id);
    // Looks the code box up; true when a product was found.
    bool lookUpCode();
    // Appends the found product with the typed quantity.
    bool addLine();
    void limpiar();
    void realizarTraspaso();

    QLineEdit* codeBox() const { return m_codigo; }
    QLineEdit* quantityBox() const { return m_cantidad; }
    QStandardItemModel* lines() const { return m_lines; }
    QComboBox* originList() const { return m_origen; }
    QComboBox* destinationList() const { return m_destino; }
    QCheckBox* originPrincipal() const { return m_origenPrincipal; }
    QCheckBox* destinationPrincipal() const { return m_destinoPrincipal; }

signals:
    void searchRequested(int mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<Place> place(QCheckBox* principal, QComboBox* list) const;
    void clearEntry();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    QComboBox* m_origen;
    QComboBox* m_destino;
    QCheckBox* m_origenPrincipal;
    QCheckBox* m_destinoPrincipal;
    QLineEdit* m_codigo;
    QLabel* m_nombre;
    QLineEdit* m_cantidad;
    QStandardItemModel* m_lines;
    QTableView* m_grid;
    std::optional<TransferLine> m_found;
    QString m_lookedUp;
};

} // namespace nopalia::inventory
