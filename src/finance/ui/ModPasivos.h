#pragma once

#include "finance/Ledger.h"
#include "finance/ui/DialogParts.h"

class QDateTimeEdit;
class QLineEdit;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class NumberEdit;
} // namespace nopalia::ui

namespace nopalia::finance {

// "Modificar Pasivos": adds a liability or changes its name, amount and
// date (its balance moves only through its movements).
class TFrmModPasivos : public LedgerDialog
{
    Q_OBJECT
public:
    TFrmModPasivos(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);

    void startNew();
    void startModify(const Liability& liability);
    void aceptarClick();

    QLineEdit* nombre() const { return m_nombre; }
    ui::NumberEdit* cantidad() const { return m_cantidad; }
    QDateTimeEdit* fecha() const { return m_fecha; }

signals:
    void saved(qint64 id);

private:
    QLineEdit* m_nombre;
    ui::NumberEdit* m_cantidad;
    QDateTimeEdit* m_fecha;
};

} // namespace nopalia::finance
