#pragma once

#include "customers/CreditAccount.h"
#include "customers/CreditPayments.h"

#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
struct PrintResult;
} // namespace nopalia::reports
namespace nopalia::ui {
class Messages;
class NumberEdit;
} // namespace nopalia::ui

namespace nopalia::customers {

class CustomerChooser;
class CreditDocumentsModel;

// "Control de Crédito": a customer's unpaid documents, the payments made on
// them (an amount walked oldest first, or one document's whole balance) and
// the statement, history and cancellation of payments.
class TFrmCredito : public QWidget
{
    Q_OBJECT
public:
    TFrmCredito(data::Workstation& ws, ui::Messages& messages, CustomerChooser& search,
                reports::ReportOutput& output, QWidget* parent = nullptr);

    // The rights of the signed-in user on the buttons and the list of all
    // unpaid documents again; run each time the screen is activated.
    void FormActivate();
    // Loads customer `id` as Enter in "No. de Cliente" does.
    bool loadCustomer(int id);
    int customer() const { return m_cliente; }

    void showDocuments(CreditAccount::Filter filter);
    void pagarClick();
    void pagarNotaClick();
    void estadoDeCuentaClick();
    void historialClick();
    void cancelacionesClick();

    static const QString UnknownCustomer;
    static const QString ChooseCustomer;
    static const QString TypeAmount;
    // The question before paying a note: its number and the amount it pays.
    static QString payNoteQuestion(int note, core::Money amount, const QLocale& locale);
    static const QColor OverdueColor;

    QTableView* grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void numberEntered();
    void searchCustomer();
    void methodChosen();
    void applyRights();
    // "Pagar la Nota Seleccionada" only while a note is selected.
    void noteSelectionChanged();
    CreditPayments::Method method() const;
    void showFailure(const reports::PrintResult& result);
    void afterPayment(const CreditPayments::Outcome& outcome, const std::optional<QString>& words);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    CustomerChooser& m_search;
    reports::ReportOutput& m_output;
    int m_cliente = 0;

    QLineEdit* m_numero = nullptr;
    QPushButton* m_buscar = nullptr;
    QLabel* m_nombre = nullptr;
    QLabel* m_calle = nullptr;
    QLabel* m_adeudo = nullptr;
    CreditDocumentsModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QGroupBox* m_porCantidad = nullptr;
    ui::NumberEdit* m_cantidad = nullptr;
    QPushButton* m_pagar = nullptr;
    QGroupBox* m_porNota = nullptr;
    QPushButton* m_pagarNota = nullptr;
    QRadioButton* m_efectivo = nullptr;
    QRadioButton* m_tarjeta = nullptr;
    QRadioButton* m_cheque = nullptr;
    QRadioButton* m_deposito = nullptr;
    QLineEdit* m_noCheque = nullptr;
    QLineEdit* m_referencia = nullptr;
    QPushButton* m_cancelaciones = nullptr;
    QPushButton* m_estado = nullptr;
    QPushButton* m_historial = nullptr;
};

} // namespace nopalia::customers
