/*
 * Tests what all report screens share, using CountingScreen, a minimal subclass that counts sales
 * over its date range. Clicking View calls buildRun, which either warns and refuses or adds a
 * deferred query and a variable. The run then becomes a preview job in the recording output, and a
 * failure becomes one scripted message.
 */
#include "ReportFixture.h"

#include "data/DbError.h"
#include "reports/ui/ReportScreen.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

using namespace nopalia;
using namespace nopalia::reports;
using namespace nopalia::test;

namespace {

// The smallest member of the family: the sales of the range, counted.
class CountingScreen final : public ReportScreen
{
public:
    CountingScreen(data::Workstation& ws, ui::Messages& messages, ReportOutput& output)
        : ReportScreen(QStringLiteral("Prueba"), ws, messages, output)
    {
        // These instances live on the stack, so deletion on close is turned off; the progress test
        // turns it back on to check deletion.
        setAttribute(Qt::WA_DeleteOnClose, false);
        addRangeInputs();
    }

    bool refuse = false;
    bool failing = false;
    QList<QVariantList> bound;

protected:
    QString templateFile() const override { return QStringLiteral("Prueba.fr3"); }
    // Returning false after a warning is what keeps a refused run from reaching a preview. Each
    // call appends its bound parameters to bound, so tests can count the runs and see the exact
    // range text.
    bool buildRun(ReportRun& run) override
    {
        if (refuse) {
            messages().warning(this, QStringLiteral("Falta un dato"));
            return false;
        }
        const QVariantList params = {range().fromText(), range().toText()};
        bound << params;
        const QString sql = failing ? QStringLiteral("select * from Tbl_No_Existe")
                                    : QStringLiteral("select count(*) as Ventas from "
                                                     "Tbl_App_Saldos where Fecha between ? and ?");
        data::Connection& db = workstation().cnn();
        // The query runs when the run opens its dataset, not here; db is captured by reference, so
        // the connection must outlive the run.
        run.addDataset([&db, sql, params] {
            return Dataset::fromQuery(QStringLiteral("FDPrueba"), db, sql, params);
        });
        run.setVariable(QStringLiteral("Fecha1"),
                        range().first.toString(QStringLiteral("dd/MM/yyyy")));
        return true;
    }
};

class ReportScreenTest : public ReportFixture
{
protected:
    void revoke(data::Right right)
    {
        t.db().exec(QStringLiteral("delete from tbl_app_permisos where Usuario = 1 and Modulo = ?"),
                    {int(right)});
    }
};

TEST_F(ReportScreenTest, ViewRunsTheQueriesOverWholeDaysAndPreviews)
{
    CountingScreen w(ws, messages, output);
    EXPECT_EQ(w.fromDate()->date(), QDate::currentDate());
    EXPECT_EQ(w.toDate()->date(), QDate::currentDate());
    w.fromDate()->setDate(QDate(2024, 3, 1));
    w.toDate()->setDate(QDate(2024, 3, 31));
    w.viewButton()->click();

    ASSERT_EQ(w.bound.size(), 1);
    // The date-only range becomes text that covers whole days, from 00:00:00 on the first day to
    // 23:59:59 on the last.
    EXPECT_EQ(w.bound[0], (QVariantList{"2024-03-01 00:00:00", "2024-03-31 23:59:59"}));
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].kind, RecordingOutput::Kind::Preview);
    EXPECT_EQ(output.jobs[0].job.templateName, QStringLiteral("Prueba.fr3"));
    ASSERT_EQ(output.jobs[0].job.variables.size(), 1u);
    EXPECT_EQ(output.jobs[0].job.variables[0].value, QStringLiteral("01/03/2024"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ReportScreenTest, FailuresAndRefusalsShowAMessageAndNoPreview)
{
    CountingScreen w(ws, messages, output);
    w.failing = true;
    w.viewButton()->click();
    // A query on a table that does not exist ends in one message and no preview.
    EXPECT_EQ(messages.shown.size(), 1);
    w.failing = false;
    w.refuse = true;
    w.viewButton()->click();
    EXPECT_EQ(messages.shown.value(1), QStringLiteral("Falta un dato"));
    EXPECT_TRUE(output.jobs.empty());
}

TEST_F(ReportScreenTest, DesignNeedsRight90DecidedWhenMade)
{
    {
        CountingScreen w(ws, messages, output);
        EXPECT_TRUE(w.designButton()->isEnabled());
        w.designButton()->click();
        ASSERT_EQ(output.designs.size(), 1u);
        EXPECT_TRUE(output.designs[0].path.endsWith(QStringLiteral("Reportes/Prueba.fr3")));
    }
    // The right is checked when a screen is made: the earlier screen saw it, and the one built
    // after revoking does not.
    revoke(data::Right::ModificarReporte);
    CountingScreen w(ws, messages, output);
    EXPECT_FALSE(w.designButton()->isEnabled());
}

TEST_F(ReportScreenTest, ALongReportShowsItsProgressAndClosingDestroysTheScreen)
{
    auto* w = new CountingScreen(ws, messages, output);
    // With zero delay the progress dialog exists even for this short run, and it is hidden again
    // once the run ends.
    w->setProgressDelay(0);
    w->viewButton()->click();
    ASSERT_NE(w->progress(), nullptr);
    EXPECT_FALSE(w->progress()->isVisible());
    EXPECT_EQ(output.jobs.size(), 1u);

    w->setAttribute(Qt::WA_DeleteOnClose, true);
    QPointer<QWidget> alive(w);
    w->show();
    w->close();
    // close() only schedules the deletion; delivering the posted DeferredDelete events carries it
    // out, which nulls the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

} // namespace

namespace {

TEST_F(ReportScreenTest, AMissingTemplatePreviewsEmptyAndADamagedOneSaysWhy)
{
    CountingScreen w(ws, messages, output);
    w.viewButton()->click();
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_TRUE(messages.shown.isEmpty());

    // This fixture installs no template, so the first view previews without one; a truncated XML
    // file then still yields a job, but also one message.
    QFile damaged(reportsDir() + QStringLiteral("Prueba.fr3"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<TfrxReport><no cerrado");
    damaged.close();
    w.viewButton()->click();
    EXPECT_EQ(output.jobs.size(), 2u);
    EXPECT_EQ(messages.shown.size(), 1);
}

} // namespace
