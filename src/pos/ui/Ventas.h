#pragma once

#include "data/Workstation.h"
#include "pos/ScaleLabel.h"
#include "pos/Ticket.h"
#include "ui/Messages.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace nopalia::ui {
class NumberEdit;
}

namespace nopalia::pos {

class TicketModel;

// "Caja": the counter. The cashier builds a ticket (pos::Ticket) by code,
// bar code or scale label; the screen shows it and turns keys into ticket
// operations. Work that belongs to other screens leaves through signals the
// main window connects; each is emitted only when its button is enabled
// (its right), and the ticket-bound ones only when the ticket has lines:
//
//   cobrarRequested()          "C&obrar" or Enter in an empty code box (right 91)
//   creditoRequested()         "C&rédito" (right 8): credit sale from the ticket
//   apartadoRequested()        "Apartado" (right 78): layaway from the ticket
//   traspasoRequested()        "&Traspaso" (right 84): transfer to a branch
//   cotizacionRequested()      "Coti&zación" (right 9): quotations, this screen as source
//   cancelacionesRequested()   "Ca&ncelaciones" (right 3)
//   reimpresionRequested()     "Re&impresión" (right 2)
//   corteRequested()           "Cort&e" (right 6)
//   retiroRequested()          "&Retiro" (right 10)
//   seguimientoCotizacionesRequested()  "Seguimiento Cotizaciones" (right 93)
//   altaClienteRequested()     "Alta Cliente" of the customer search
//
// The screen lives inside a QMdiSubWindow; FormActivate() re-reads rights
// and salespeople each time it becomes active, and a button governed by a
// right asks for it again when pressed (it may have been removed on another
// register while the screen stayed open).
class TFrmVentas : public QWidget
{
    Q_OBJECT
public:
    TFrmVentas(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);
    ~TFrmVentas() override;

    Ticket& ticket() { return m_ticket; }
    const Ticket& ticket() const { return m_ticket; }

    // Reads the code and quantity boxes and adds a line.
    void AgregaProducto();
    // Recomputes the ticket and redraws the grid and the labels.
    void RecalculaTicket();
    void AplicaDescuento(int discountId);
    // Empties the grid and returns to "Precio 1".
    void LimpiaTicket();
    // Cancel, warehouse change and after every posted document: no lines,
    // no discount, focus on the code box. The customer is kept.
    void resetTicket();
    // Rights and salespeople; run each time the screen becomes active.
    void FormActivate();

    // The ticket's customer: 0 is the general public. A customer with a
    // discount offer gets it applied.
    void setCustomer(int idCliente);
    // Salespeople (Id, Nombre) as last read, for the payment box.
    const QList<QPair<int, QString>>& salespeople() const { return m_salespeople; }
    bool PuedeCambiarPrecio() const { return m_puedeCambiarPrecio; }

    // Dialogs the screen opens; also used by the product search's choice.
    void openProductSearch();
    void openCustomerSearch();
    void openDiscounts();
    void openPhoto();
    // The product search chose `id` (mode 1).
    void productChosen(qint64 id);
    // Focus on the code box with its text selected (after a window it opened closes).
    void focusCode();
    // When `window` (one this screen opened) closes, however it is closed,
    // the cashier is back in the code box: the next scan is not lost.
    void returnFocusAfter(QWidget* window);

signals:
    void cobrarRequested();
    void creditoRequested();
    void apartadoRequested();
    void traspasoRequested();
    void cotizacionRequested();
    void cancelacionesRequested();
    void reimpresionRequested();
    void corteRequested();
    void retiroRequested();
    void seguimientoCotizacionesRequested();
    void altaClienteRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildTop();
    QWidget* buildTotals();
    QWidget* buildButtons();
    void applyGridSettings();
    void refreshGrid();
    void refreshLabels();
    int currentLine() const;
    void codeEnter();
    void quantityEnter();
    void gridKey(QKeyEvent* key, bool& handled);
    void deleteCurrentLine();
    void EditaGenerico(int line);
    void openPriceEditor(int line);
    // The in-place editor of `column` on the line being edited, when open.
    QLineEdit* editorOf(int column) const;
    // Opens the in-place editor of a cell and watches its keys.
    QLineEdit* openEditor(int line, int column);
    void hideEditors();
    void showPriceButton();
    void warehouseToggled(bool ticked);
    void updateWarehouse();
    void cancelar();
    void closeScreen();
    void emitIfLines(void (TFrmVentas::*signal)());
    // Whether the user still holds `right`; if not, `widget` is disabled and
    // the refusal shown.
    bool stillPermitted(QWidget* widget, data::Right right);
    // Runs `work`, showing a database failure as a message.
    template <typename F> void guarded(F work);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    Ticket m_ticket;
    ScaleLabelFormat m_scale;
    bool m_puedeCambiarPrecio = false;
    bool m_activatedOnce = false;
    int m_editLine = -1;
    QList<QPair<int, QString>> m_salespeople;

    QLineEdit* m_code = nullptr;
    ui::NumberEdit* m_quantity = nullptr;
    QCheckBox* m_byPrice = nullptr;
    QComboBox* m_priceLevel = nullptr;
    QCheckBox* m_almacen = nullptr;
    QComboBox* m_warehouses = nullptr;
    QLabel* m_customer = nullptr;
    TicketModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QToolButton* m_priceButton = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_discountCaption = nullptr;
    QLabel* m_discount = nullptr;
    QList<QPair<QWidget*, data::Right>> m_rightsGoverned;
    QList<QObject*> m_returningFocus;
};

} // namespace nopalia::pos
