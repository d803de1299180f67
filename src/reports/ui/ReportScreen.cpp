/*
 * Implements the base that every report screen shares: a form for the subclass's inputs above "Ver
 * Reporte" and "Modificar Reporte". A view click restarts the clock, asks the subclass for its
 * run, and executes the run's steps and queries under ui::guarded. It then hands the datasets and
 * variables to a ReportRunner, which loads, prepares and previews. step() reports progress through
 * that work and creates the progress dialog only once the delay has passed.
 */
#include "reports/ui/ReportScreen.h"

#include "data/DbError.h"
#include "data/Workstation.h"
#include "reports/ReportRunner.h"
#include "ui/Messages.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace nopalia::reports {

ReportScreen::ReportScreen(const QString& title, data::Workstation& workstation,
                           ui::Messages& messages, ReportOutput& output, QWidget* parent)
    : QWidget(parent), m_workstation(workstation), m_messages(messages), m_output(output)
{
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_inputs = new QFormLayout;
    layout->addLayout(m_inputs);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    m_view = new QPushButton(QStringLiteral("Ver Reporte"), this);
    m_design = new QPushButton(QStringLiteral("Modificar Reporte"), this);
    m_view->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_view);
    buttons->addWidget(m_design);
    layout->addLayout(buttons);

    // Disabled first, so that a failing permission check leaves the button off.
    m_design->setEnabled(false);
    ui::guarded(m_messages, this,
                [this] { m_design->setEnabled(ReportRunner::mayDesign(m_workstation)); });
    connect(m_view, &QPushButton::clicked, this, &ReportScreen::viewClick);
    connect(m_design, &QPushButton::clicked, this, &ReportScreen::designClick);
}

ReportScreen::~ReportScreen() = default;

QDateEdit* ReportScreen::addDateInput(const QString& caption)
{
    auto* edit = new QDateEdit(QDate::currentDate(), this);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_inputs->addRow(caption, edit);
    return edit;
}

void ReportScreen::addRangeInputs()
{
    m_from = addDateInput(QStringLiteral("Del:"));
    m_to = addDateInput(QStringLiteral("Al:"));
}

void ReportScreen::setViewCaption(const QString& caption)
{
    m_view->setText(caption);
}

bool ReportScreen::accepted(const QString& refusal)
{
    if (refusal.isEmpty())
        return true;
    m_messages.warning(this, refusal);
    return false;
}

core::DayRange ReportScreen::range() const
{
    const QDate today = QDate::currentDate();
    // Screens that never called addRangeInputs keep m_from and m_to null, so they get today to
    // today.
    return core::DayRange::of(m_from ? m_from->date() : today, m_to ? m_to->date() : today);
}

void ReportScreen::step(int done, int steps)
{
    // Created lazily, timed from m_clock.start() in viewClick. With steps = 6 and the default 1000
    // ms, a run that reaches step(2, 6) at 1200 ms creates the dialog then and sets it to 2.
    if (!m_progress && m_clock.elapsed() >= m_progressDelay) {
        // An empty cancel text gives a dialog without a cancel button.
        m_progress = new QProgressDialog(QStringLiteral("Generando el reporte..."), QString(), 0,
                                         steps, this);
        m_progress->setWindowTitle(windowTitle());
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(0);
    }
    if (m_progress)
        m_progress->setValue(done);
}

void ReportScreen::viewClick()
{
    // The previous run's dialog is dropped, so progress() describes only this run.
    delete m_progress;
    m_progress = nullptr;
    m_clock.start();
    ReportRun run(templateFile());
    bool built = false;
    // Either a thrown failure or false from buildRun ends the click before any step or query runs.
    if (!ui::guarded(m_messages, this, [&] { built = buildRun(run); }) || !built)
        return;
    // Each step and query, then the preparation of the pages.
    const int steps = int(run.steps().size() + run.queries().size()) + 1;
    ReportRunner runner(m_workstation, m_output);
    const bool ran = ui::guarded(m_messages, this, [&] {
        Datasets datasets;
        int done = 0;
        for (const ReportRun::Step& work : run.steps()) {
            step(done++, steps);
            // A step's non-empty result is only a warning; the run goes on.
            if (const QString warning = work(); !warning.isEmpty())
                m_messages.warning(this, warning);
        }
        for (const ReportRun::Query& query : run.queries()) {
            step(done++, steps);
            datasets.append(query());
        }
        step(done, steps);
        runner.setDatasets(std::move(datasets));
    });
    // A failed step or query hides the dialog, and the variables and template are never touched.
    if (!ran) {
        if (m_progress)
            m_progress->hide();
        return;
    }
    for (const Variable& v : run.variables())
        runner.setVariable(v);
    // A missing template previews empty without a word; a damaged one says why.
    if (!runner.load(run.templateFile()) && !runner.error().isEmpty())
        m_messages.error(this, runner.error());
    const bool prepared = runner.prepare();
    if (m_progress) {
        m_progress->setValue(steps);
        m_progress->hide();
    }
    if (!prepared || !runner.view()) {
        m_messages.error(this, runner.error());
        return;
    }
    emit reportShown();
}

void ReportScreen::designClick()
{
    // Also stops direct calls to the slot when mayDesign refused the button.
    if (!m_design->isEnabled())
        return;
    ReportRunner runner(m_workstation, m_output);
    runner.load(templateFile());
    runner.design();
}

} // namespace nopalia::reports
