#pragma once

#include "finance/Ledger.h"
#include "finance/ui/DialogParts.h"

class QComboBox;
class QDateTimeEdit;
class QRadioButton;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class NumberEdit;
} // namespace nopalia::ui

namespace nopalia::finance {

// "Movimientos Pasivos": a payment on a liability or an increase of it.
// Without a liability or an amount "&Aceptar" does nothing.
class TFrmMovPasivos : public LedgerDialog
{
    Q_OBJECT
public:
    TFrmMovPasivos(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);

    void startNew();
    void startModify(const LiabilityMovement& movement);
    void aceptarClick();

    QComboBox* pasivo() const { return m_pasivo; }
    ui::NumberEdit* cantidad() const { return m_cantidad; }
    QDateTimeEdit* fecha() const { return m_fecha; }
    QRadioButton* pago() const { return m_pago; }
    QRadioButton* aumento() const { return m_aumento; }

signals:
    void saved(qint64 id);

private:
    void reloadLiabilities();

    QComboBox* m_pasivo;
    QRadioButton* m_pago;
    QRadioButton* m_aumento;
    ui::NumberEdit* m_cantidad;
    QDateTimeEdit* m_fecha;
};

} // namespace nopalia::finance
