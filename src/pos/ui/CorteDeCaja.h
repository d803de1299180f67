#pragma once

#include "pos/CashCut.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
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

// "Corte de Caja": captures the amounts counted in the drawer, prints the
// cut against what the system expects and, per shift, closes it.
class TFrmCorteDeCaja : public QWidget
{
    Q_OBJECT
public:
    enum AmountBox
    {
        Inicial,
        Efectivo,
        Tarjetas,
        Cheques
    };

    TFrmCorteDeCaja(data::Workstation& workstation, ui::Messages& messages, DocumentOutput& output,
                    QWidget* parent = nullptr);

    // The cut window open among `root`'s descendants (the main window's),
    // or nullptr. Only one may be open at a time.
    static TFrmCorteDeCaja* openIn(const QWidget* root);
    // For both entry points: true, after telling the user, when a cut
    // window is already open under `root`; then nothing is to be opened.
    static bool refuseSecond(const QWidget* root, ui::Messages& messages);

    QDateEdit* dateBox() const { return m_date; }
    QComboBox* userList() const { return m_user; }
    QCheckBox* perShiftOption() const { return m_perShift; }
    ui::NumberEdit* amountBox(AmountBox box) const { return m_amounts[box]; }
    QPushButton* unlockButton() const { return m_unlock; }
    QPushButton* processButton() const { return m_process; }
    // The figures of the last processed cut, as shown on screen: one row
    // per line of text ("Efectivo esperado: $1,500.00" ...).
    QStringList figuresShown() const;

public slots:
    // Shows the captured cut of the chosen day and user, locked, or empty
    // boxes to capture one.
    void refreshCaptured();
    void unlockClick();
    void processClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadUsers();
    int chosenUser() const;
    void showFigures(const CutTotals& totals, const CutAmounts& counted);
    void askToClose(int usuario);

    data::Workstation& m_workstation;
    ui::Messages& m_messages;
    DocumentOutput& m_output;
    CashCut m_cut;
    QDateEdit* m_date;
    QComboBox* m_user;
    QCheckBox* m_perShift;
    ui::NumberEdit* m_amounts[4];
    QPushButton* m_unlock;
    QPushButton* m_process;
    QGroupBox* m_figuresBox = nullptr;
    QGridLayout* m_figures = nullptr;
    bool m_closing = false;
};

} // namespace nopalia::pos
