#pragma once

#include <QWidget>

class QTableWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::inventory {

// "Almacenes": the warehouses by name; one with goods in it is not deleted.
class TFrmAlmacenes : public QWidget
{
    Q_OBJECT
public:
    TFrmAlmacenes(data::Workstation& workstation, ui::Messages& messages,
                  QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    void reload();
    void addRow();
    // Saves the current row (new or renamed).
    void saveCurrentRow();
    void removeCurrentRow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    data::Workstation& m_ws;
    ui::Messages& m_messages;
    QTableWidget* m_grid;
};

// "Existencia en Almacenes": one product's stock in each warehouse that ever
// received it, typed over by hand. It never creates a stock row.
class TFrmExistenciasAlmacenes : public QWidget
{
    Q_OBJECT
public:
    TFrmExistenciasAlmacenes(data::Workstation& workstation, ui::Messages& messages,
                             qint64 productId, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    void saveCurrentRow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    data::Workstation& m_ws;
    ui::Messages& m_messages;
    qint64 m_product;
    QTableWidget* m_grid;
};

} // namespace nopalia::inventory
