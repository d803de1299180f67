#pragma once

#include "core/DayRange.h"
#include "reports/ReportRun.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class QDateEdit;
class QFormLayout;
class QProgressDialog;
class QPushButton;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::reports {

class ReportOutput;

// The one pattern of every report screen: an inputs area, "Ver Reporte"
// (run the queries, set the script values, load the template, prepare and
// preview), "Modificar Reporte" (the template in the designer, for holders
// of right 90, decided when the screen is made). Closing destroys it. A
// database failure or a template that cannot be prepared is shown through
// the messages and nothing is previewed. A report that takes more than a
// second shows a progress indicator while it runs.
class ReportScreen : public QWidget
{
    Q_OBJECT
public:
    ReportScreen(const QString& title, data::Workstation& workstation, ui::Messages& messages,
                 ReportOutput& output, QWidget* parent = nullptr);
    ~ReportScreen() override;

    QPushButton* viewButton() const { return m_view; }
    QPushButton* designButton() const { return m_design; }
    // The first and last day of the range, when the screen asked for one.
    QDateEdit* fromDate() const { return m_from; }
    QDateEdit* toDate() const { return m_to; }
    core::DayRange range() const;

    // How long a report runs before the progress indicator shows (tests
    // set 0 to see it at once).
    void setProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }
    // The indicator of the last run; null when it never showed.
    QProgressDialog* progress() const { return m_progress; }

public slots:
    void viewClick();
    void designClick();

signals:
    // After a report reached the preview.
    void reportShown();

protected:
    data::Workstation& workstation() const { return m_workstation; }
    ui::Messages& messages() const { return m_messages; }
    // Where the subclass puts its inputs, above the buttons.
    QFormLayout* inputs() const { return m_inputs; }
    // A date input set to today, with a calendar.
    QDateEdit* addDateInput(const QString& caption);
    // "Del" and "Al": the range most reports ask for.
    void addRangeInputs();
    void setViewCaption(const QString& caption);
    // True when `refusal` is empty; otherwise shows it and stops the run.
    bool accepted(const QString& refusal);

    // The template "Modificar Reporte" opens.
    virtual QString templateFile() const = 0;
    // Fills `run` from the inputs; false stops (the subclass said why).
    // Database failures may be thrown from here or from the queries.
    virtual bool buildRun(ReportRun& run) = 0;

private:
    // Shows the progress indicator once the run has taken longer than the delay.
    void step(int done, int steps);

    data::Workstation& m_workstation;
    ui::Messages& m_messages;
    ReportOutput& m_output;
    QFormLayout* m_inputs;
    QPushButton* m_view;
    QPushButton* m_design;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QProgressDialog* m_progress = nullptr;
    int m_progressDelay = 1000;
    QElapsedTimer m_clock;
};

} // namespace nopalia::reports
