#pragma once

#include "finance/Ledger.h"
#include "finance/ui/DialogParts.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QRadioButton;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class NumberEdit;
} // namespace nopalia::ui

namespace nopalia::finance {

// "Movimientos Bancos": adds or changes a bank movement; "&Aceptar" moves
// the balances of the old and the chosen account as one document.
class TFrmAddBancos : public LedgerDialog
{
    Q_OBJECT
public:
    TFrmAddBancos(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);

    void startNew();
    void startModify(const BankMovement& movement);
    void aceptarClick();

    QComboBox* cuenta() const { return m_cuenta; }
    ui::NumberEdit* cantidad() const { return m_cantidad; }
    QLineEdit* concepto() const { return m_concepto; }
    QDateTimeEdit* fecha() const { return m_fecha; }
    QRadioButton* retiro() const { return m_retiro; }
    QRadioButton* deposito() const { return m_deposito; }

signals:
    void saved(qint64 id);

private:
    void reloadAccounts();

    QComboBox* m_cuenta;
    QRadioButton* m_retiro;
    QRadioButton* m_deposito;
    QDateTimeEdit* m_fecha;
    ui::NumberEdit* m_cantidad;
    QLineEdit* m_concepto;
};

} // namespace nopalia::finance
