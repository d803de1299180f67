/*
 * Declares the fixed-asset dialog. A caller starts it with startNew or startModify, and
 * aceptarClick then builds an Asset and stores it through Ledger. The accessors expose each field
 * widget for the caller to read or fill.
 */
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

// "Movimientos Activos": adds or changes a fixed asset.
class TFrmModActivos : public LedgerDialog
{
    Q_OBJECT
public:
    TFrmModActivos(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);

    void startNew();
    void startModify(const Asset& asset);
    void aceptarClick();

    QLineEdit* nombre() const { return m_nombre; }
    ui::NumberEdit* costo() const { return m_costo; }
    ui::NumberEdit* reventa() const { return m_reventa; }
    QLineEdit* meses() const { return m_meses; }
    QDateTimeEdit* fecha() const { return m_fecha; }

signals:
    // Emitted after accept() with the id the store returned, which is never zero here.
    void saved(qint64 id);

private:
    QLineEdit* m_nombre;
    ui::NumberEdit* m_costo;
    ui::NumberEdit* m_reventa;
    QLineEdit* m_meses;
    QDateTimeEdit* m_fecha;
};

} // namespace nopalia::finance
