/*
 * Declares the simplified cash cut window, which owns its CashCutSimplified report and previews
 * through a DocumentOutput that must outlive it.
 */
#pragma once

#include "pos/CashCutSimplified.h"

#include <QWidget>

class QCalendarWidget;
class QPushButton;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::pos {

class DocumentOutput;

// "Corte de Caja Simplificado": the products sold on a day, in preview.
class TFrmRepCorteCajaSimplificado : public QWidget
{
    Q_OBJECT
public:
    TFrmRepCorteCajaSimplificado(data::Workstation& workstation, ui::Messages& messages,
                                 DocumentOutput& output, QWidget* parent = nullptr);

    // The calendar and both buttons are exposed so outside code can set a day or press them.
    QCalendarWidget* calendar() const { return m_calendar; }
    QPushButton* viewButton() const { return m_view; }
    QPushButton* designButton() const { return m_design; }

public slots:
    void viewClick();
    void designClick();

private:
    ui::Messages& m_messages;
    DocumentOutput& m_output;
    CashCutSimplified m_report;
    QCalendarWidget* m_calendar;
    QPushButton* m_view;
    QPushButton* m_design;
};

} // namespace nopalia::pos
