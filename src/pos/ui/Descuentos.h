#pragma once

#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QDialog>

class QListWidget;

namespace nopalia::pos {

// "Descuentos": choose the ticket-wide discount offer, or "Ninguno".
// The choice goes out through discountChosen() (Ticket::NoDiscount for none).
class TFrmDescuentos : public QDialog
{
    Q_OBJECT
public:
    TFrmDescuentos(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);

    // Applies the current entry and closes.
    void apply();

signals:
    void discountChosen(int discountId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_list;
};

} // namespace nopalia::pos
