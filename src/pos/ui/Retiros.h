/*
 * Declares the cash withdrawal window. It owns its CashWithdrawal and keeps references to the
 * workstation, messages and document output, which must outlive it.
 */
#pragma once

#include "pos/CashWithdrawal.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class NumberEdit;
} // namespace nopalia::ui

namespace nopalia::pos {

class DocumentOutput;

// "Retiro de Efectivo": money taken out of the drawer, with its voucher.
class TFrmRetiros : public QWidget
{
    Q_OBJECT
public:
    TFrmRetiros(data::Workstation& workstation, ui::Messages& messages, DocumentOutput& output,
                QWidget* parent = nullptr);

    // The three inputs are exposed so outside code can fill or read them.
    ui::NumberEdit* amountBox() const { return m_amount; }
    QLineEdit* personBox() const { return m_person; }
    QComboBox* reasonList() const { return m_reason; }

public slots:
    void reloadReasons();
    void acceptClick();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    data::Workstation& m_workstation;
    ui::Messages& m_messages;
    DocumentOutput& m_output;
    CashWithdrawal m_withdrawal;
    ui::NumberEdit* m_amount;
    QLineEdit* m_person;
    QComboBox* m_reason;
    QPushButton* m_accept;
};

} // namespace nopalia::pos
