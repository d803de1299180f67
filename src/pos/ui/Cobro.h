#pragma once

#include "core/Money.h"
#include "pos/Checkout.h"
#include "pos/Instalments.h"
#include "pos/SaleDraft.h"

#include <QDialog>
#include <QVector>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class NumberEdit;
} // namespace nopalia::ui
namespace nopalia::customers {
class CustomerChooser;
}

namespace nopalia::pos {

// The payment box ("Pago en Efectivo"): cash, card and cheque taken for a
// ticket, the credit and plan choice, the bank deposit, the salesperson and
// the customer. "Aceptar" posts the sale through Checkout::guardaVenta and
// closes the box with the result; a refusal or a database error keeps it
// open with the amounts as typed.
class TFrmCobro : public QDialog
{
    Q_OBJECT
public:
    TFrmCobro(data::Workstation& ws, ui::Messages& messages, Checkout& checkout,
              customers::CustomerChooser& customerChooser, QWidget* parent = nullptr);

    // Prepares the box for a ticket: "Crédito" and "Afectar Bancos" cleared,
    // the three boxes at "0", rights applied, the first usable box focused.
    // The salesperson, the plan and "Imprimir Factura Sin Ticket" stay as
    // they were, so one box can serve sale after sale.
    void begin(SaleDraft draft);

    // The ticket changed while the box is open (a customer chosen here
    // brought a discount): the amount due follows it, the customer and the
    // amounts typed stay.
    void retotal(SaleDraft draft);

    // The posted sale, once the box was accepted.
    const std::optional<CheckoutResult>& result() const { return m_result; }
    // The ticket's customer, possibly chosen here.
    int idCliente() const { return m_draft.idCliente; }
    void setCustomer(int id);

    Payment payment() const;
    core::Money due() const;
    core::Money diferencia() const;

    ui::NumberEdit* cashBox() const { return m_cash; }
    ui::NumberEdit* cardBox() const { return m_card; }
    ui::NumberEdit* chequeBox() const { return m_cheque; }
    QLabel* balanceLabel() const { return m_balance; }
    QPushButton* acceptButton() const { return m_accept; }
    QCheckBox* creditBox() const { return m_credit; }
    QComboBox* planList() const { return m_plans; }
    QCheckBox* bankBox() const { return m_bank; }
    QComboBox* accountList() const { return m_accounts; }
    QCheckBox* invoiceBox() const { return m_invoice; }
    QComboBox* salespersonList() const { return m_vendedores; }
    QPushButton* apartadoButton() const { return m_apartado; }

    static const QString ChooseBankAccount;
    static const QString NoAccountForSale;
    static const QString ChooseCustomerForInvoice;

signals:
    // "Seleccionar Cliente" chose the ticket's customer.
    void customerChosen(int idCliente);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void loadLists();
    void recompute();
    void creditToggled(bool ticked);
    void planChosen(int index);
    void bankToggled(bool ticked);
    void invoiceToggled(bool ticked);
    void chooseCustomer();
    void focusFirstBox();
    void enterPressed();
    void acceptClicked();
    // "Apartado": the layaway of this ticket instead of the sale; the box
    // closes as after a sale, so the ticket is cleared.
    void apartadoClicked();
    // Runs the box's posting: false, with its message shown, when it was
    // refused or failed; otherwise its result is kept for the caller.
    bool posted(const std::function<CheckoutResult()>& post);
    bool strict() const; // setting 74
    std::optional<Plan> chosenPlan() const;
    void paintBalance(bool owed);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    Checkout& m_checkout;
    customers::CustomerChooser& m_customerChooser;
    SaleDraft m_draft;
    std::optional<CheckoutResult> m_result;
    QVector<Plan> m_planRows;
    QVector<int> m_accountIds;
    QVector<int> m_vendedorIds;

    QLabel* m_total = nullptr;
    ui::NumberEdit* m_cash = nullptr;
    ui::NumberEdit* m_card = nullptr;
    ui::NumberEdit* m_cheque = nullptr;
    QLabel* m_balance = nullptr;
    QCheckBox* m_credit = nullptr;
    QComboBox* m_plans = nullptr;
    QCheckBox* m_bank = nullptr;
    QComboBox* m_accounts = nullptr;
    QCheckBox* m_invoice = nullptr;
    QComboBox* m_vendedores = nullptr;
    QLabel* m_noCliente = nullptr;
    QLabel* m_cliente = nullptr;
    QLabel* m_domicilio = nullptr;
    QLabel* m_colonia = nullptr;
    QPushButton* m_accept = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_chooseCustomer = nullptr;
    QPushButton* m_apartado = nullptr;
};

} // namespace nopalia::pos
