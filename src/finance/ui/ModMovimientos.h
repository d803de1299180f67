#pragma once

#include "finance/Ledger.h"
#include "finance/ui/DialogParts.h"

class QCheckBox;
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

// "Movimientos": adds or changes a money movement. A new one may also move
// a bank account ("Afectar Bancos"); "&Aceptar" writes it all as one
// document and announces the movement saved.
class TFrmModMovimientos : public LedgerDialog
{
    Q_OBJECT
public:
    TFrmModMovimientos(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);

    void startNew();
    void startModify(const Movement& movement);
    void aceptarClick();

    bool isNew() const { return m_id == 0; }
    QLineEdit* titulo() const { return m_titulo; }
    QComboBox* categoria() const { return m_categoria; }
    ui::NumberEdit* cantidad() const { return m_cantidad; }
    QLineEdit* descripcion() const { return m_descripcion; }
    QDateTimeEdit* fecha() const { return m_fecha; }
    QRadioButton* retiro() const { return m_retiro; }
    QRadioButton* deposito() const { return m_deposito; }
    QCheckBox* afectarBancos() const { return m_afectarBancos; }
    QComboBox* cuenta() const { return m_cuenta; }

signals:
    // `bank`: a bank account moved with it.
    void saved(qint64 id, bool bank);

private:
    void reloadChoices();

    QLineEdit* m_titulo;
    QComboBox* m_categoria;
    ui::NumberEdit* m_cantidad;
    QLineEdit* m_descripcion;
    QDateTimeEdit* m_fecha;
    QRadioButton* m_retiro;
    QRadioButton* m_deposito;
    QCheckBox* m_afectarBancos;
    QComboBox* m_cuenta;
};

} // namespace nopalia::finance
