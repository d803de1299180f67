#pragma once

#include "inventory/ProductionOrders.h"

#include <QDialog>
#include <QWidget>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
}
namespace nopalia::ui {
class Messages;
class RowsModel;
} // namespace nopalia::ui

namespace nopalia::inventory {

// "Ordenes de Producción": an order's header and lines, its printout with
// the materials it needs, and the release of the finished goods into stock.
// Lines come from the product search, asked for with searchRequested().
class TFrmOrdenProduccion : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SearchMode = 11;

    TFrmOrdenProduccion(data::Workstation& workstation, ui::Messages& messages,
                        reports::ReportOutput& output, QWidget* parent = nullptr);

    void nueva();
    void guardar();
    void cancelar();
    void buscar();
    void open(qint64 order);
    void productChosen(int mode, qint64 id);
    void removerProducto();
    void imprimir();
    void liberar();

    bool isOpen() const { return m_open; }
    qint64 orderNumber() const { return m_order; }
    QTableWidget* linesGrid() const { return m_grid; }
    QLineEdit* loteBox() const { return m_lote; }
    QPushButton* releaseButton() const { return m_liberar; }
    QPushButton* newButton() const { return m_nueva; }
    QPushButton* searchButton() const { return m_buscar; }

signals:
    void searchRequested(int mode);

private:
    void setOpen(bool open);
    void reloadLines();
    void saveLine(int row);
    // Shows a write's refusal, if any.
    void warnIfRefused(const QString& refusal);
    ProductionOrder header() const;

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    reports::ReportOutput& m_output;
    bool m_open = false;
    bool m_isNew = false;
    qint64 m_order = 0;
    QLabel* m_numero;
    QLineEdit* m_lote;
    QDateTimeEdit* m_inicio;
    QDateTimeEdit* m_final;
    QDateTimeEdit* m_recibido;
    QLineEdit* m_quienFabrico;
    QLineEdit* m_cajaFabrico;
    QLineEdit* m_quienLibero;
    QLineEdit* m_cajaLibero;
    QLineEdit* m_resguardo;
    QLineEdit* m_quienRecibio;
    QPlainTextEdit* m_extras;
    QTableWidget* m_grid;
    QPushButton* m_nueva;
    QPushButton* m_guardar;
    QPushButton* m_cancelar;
    QPushButton* m_buscar;
    QPushButton* m_agregar;
    QPushButton* m_remover;
    QPushButton* m_imprimir;
    QPushButton* m_liberar;
    QList<QWidget*> m_fields;
};

// "Buscar Orden de Producción": every order, highest number first, with the
// lines of the one selected; opens or deletes one.
class TFrmBuscaOrdenesProd : public QDialog
{
    Q_OBJECT
public:
    TFrmBuscaOrdenesProd(data::Workstation& workstation, ui::Messages& messages,
                         QWidget* parent = nullptr);

    // The order chosen with "Abrir"; 0 when none.
    qint64 chosen() const { return m_chosen; }
    qint64 current() const;
    void abrir();
    void borrar();
    ui::RowsModel* orders() const { return m_ordersModel; }
    QTableView* ordersGrid() const { return m_orders; }

private:
    void reload();
    void reloadLines();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    ui::RowsModel* m_ordersModel;
    ui::RowsModel* m_linesModel;
    QTableView* m_orders;
    qint64 m_chosen = 0;
};

} // namespace nopalia::inventory
