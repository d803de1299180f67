#pragma once

#include "data/Workstation.h"
#include "ui/Messages.h"
#include "ui/RowsModel.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace nopalia::pos {

// Who opened the customer search; the opener decides what the choice does.
enum CustomerSearchMode
{
    ClienteCredito = 1,        // sales "C&rédito": credit-limit check, then the credit sale
    ClienteControlCredito = 2, // credit screen: show the account
    ClienteFacturacion = 3,    // invoicing: the invoice's customer
    ClienteVentas = 4,         // sales "&Sel. Cliente", payment box: the ticket's customer
    ClienteClientes = 5,       // customers screen: locate the customer
    ClienteCotizaciones = 6,   // quotations: the quotation's customer
};

// "Buscar Cliente": find a customer by name, RFC or address and hand its Id
// back to the opener. The choice handler may keep the search open (a credit
// sale the cashier did not confirm); "Alta Cliente" asks the opener, through
// altaClienteRequested(), for the customers screen ready for a new customer.
class TFrmBuscaClientes : public QDialog
{
    Q_OBJECT
public:
    // Returns false to keep the search open.
    using ChoiceHandler = std::function<bool(int id)>;

    TFrmBuscaClientes(data::Workstation& ws, ui::Messages& messages, int mode,
                      QWidget* parent = nullptr);

    int mode() const { return m_mode; }
    void setChoiceHandler(ChoiceHandler handler) { m_handler = std::move(handler); }
    std::optional<int> chosenId() const { return m_chosen; }

    void choose();

signals:
    void customerChosen(int id, int mode);
    void altaClienteRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void list();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    int m_mode;
    ChoiceHandler m_handler;
    std::optional<int> m_chosen;
    QLineEdit* m_name;
    QLineEdit* m_rfc;
    QLineEdit* m_address;
    QTableView* m_grid;
    QPushButton* m_alta;
    ui::RowsModel* m_model;
};

} // namespace nopalia::pos
