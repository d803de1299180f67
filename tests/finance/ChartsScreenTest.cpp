/*
 * Tests the two sales chart screens against rows inserted straight into the sales and
 * credit-payment tables. TFrmGrafica is checked for its month and day views, its label and panel
 * actions, and printing to a recording output. TFrmVentasVsCobranza is checked for per-series
 * month labels and for redrawing when it is activated again. After each FormActivate or date
 * change the test waits on the screen's background query before reading any series.
 */
#include "FinanceFixture.h"

#include "finance/ui/Grafica.h"
#include "finance/ui/VentasVsCobranza.h"
#include "reports/RecordingOutput.h"
#include "ui/BackgroundQuery.h"
#include "ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QDateEdit>
#include <QLineSeries>

using namespace nopalia;
using finance::TFrmGrafica;

namespace {

// Gives each test helpers that insert raw rows, scripted messages and a recording output, so
// nothing is shown or printed for real.
class ChartsScreenTest : public test::FinanceFixture
{
protected:
    // Inserts one row into Tbl_App_Saldos; Tipo defaults to "Venta".
    void sale(const QDateTime& fecha, qint64 total, const char* tipo = "Venta")
    {
        db().insertRow("Tbl_App_Saldos", {{"Total", QVariant::fromValue(test::pesos(total))},
                                          {"Fecha", fecha},
                                          {"Tipo", QString::fromLatin1(tipo)}});
    }
    // Inserts a credit payment for client 1.
    void payment(const QDateTime& fecha, qint64 cantidad)
    {
        db().insertRow("Tbl_App_SaldosCredito",
                       {{"Cantidad", QVariant::fromValue(test::pesos(cantidad))},
                        {"Fecha", fecha},
                        {"Cliente", 1}});
    }
    // The hour defaults to noon.
    static QDateTime at(int y, int m, int d, int h = 12)
    {
        return QDateTime(QDate(y, m, d), QTime(h, 0));
    }

    ui::ScriptedMessages messages;
    reports::RecordingOutput output;
};

TEST_F(ChartsScreenTest, SalesChartGroupsByMonthThenByDayAndPrintsTheUpperChart)
{
    sale(at(2011, 3, 5, 10), 100);
    sale(at(2012, 3, 5, 18), 250);
    sale(at(2012, 4, 1, 18), 0); // left out above, counted below
    TFrmGrafica screen(reg.ws(), messages, output);
    // With WA_DeleteOnClose, Qt would delete the window on close, and this one lives on the stack.
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    screen.show();
    screen.FormActivate();
    screen.query().waitForFinished();
    EXPECT_EQ(screen.upperChart()->title(), TFrmGrafica::TituloPorMes);
    // The month chart, with point labels visible.
    EXPECT_EQ(screen.ventas()->count(), 2);
    EXPECT_TRUE(screen.ventas()->pointLabelsVisible());
    EXPECT_EQ(screen.horas()->count(), 24);
    // The hour series runs from 23 down to 0, so hour h sits at index 23 − h. The zero sale at
    // 18:00 adds nothing to the 250 there.
    EXPECT_DOUBLE_EQ(screen.horas()->at(23 - 18), 250.0); // latest hour first
    EXPECT_DOUBLE_EQ(screen.horas()->at(23 - 10), 100.0);

    screen.de()->setDate(QDate(2011, 1, 1));
    screen.a()->setDate(QDate(2012, 12, 31));
    screen.porDiaClick();
    screen.query().waitForFinished();
    EXPECT_EQ(screen.upperChart()->title(), TFrmGrafica::TituloPorDia);
    ASSERT_EQ(screen.ventas()->count(), 1);
    // The 100 and the 250, both sold on the 5th of a month in different years, land in one point
    // of 350.
    EXPECT_DOUBLE_EQ(screen.ventas()->at(0).y(), 350.0);
    EXPECT_FALSE(screen.ventas()->pointLabelsVisible());
    // The day view hides point labels and leaves the quantities action unchecked; triggering the
    // action shows the labels.
    EXPECT_FALSE(screen.cantidadesAction()->isChecked());

    screen.cantidadesAction()->trigger();
    EXPECT_TRUE(screen.ventas()->pointLabelsVisible());
    screen.panelAction()->trigger();
    EXPECT_FALSE(screen.panel()->isVisible());

    // Prints one job whose first page item holds a non-null image of the chart.
    screen.imprimirClick();
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].kind, reports::RecordingOutput::Kind::Print);
    ASSERT_TRUE(output.jobs[0].job.report);
    EXPECT_FALSE(output.jobs[0].job.report->pages.at(0).items.at(0).image.isNull());
    // No message box appeared at any step.
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ChartsScreenTest, SalesAgainstCollectionsLabelsEachSeriesMonth)
{
    sale(at(2025, 9, 3), 400);
    payment(at(2025, 9, 20), 150);
    sale(at(2025, 10, 3), 80); // no payments this month
    finance::TFrmVentasVsCobranza screen(reg.ws(), messages);
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    screen.FormActivate();
    screen.query().waitForFinished();
    EXPECT_EQ(screen.windowTitle(), "Reporte de Ventas Vs Cobranza");
    EXPECT_EQ(screen.chart()->title(), "Gráfica de Ventas Vs. Cobranza");
    // The shared month axis lists only months that have sales.
    EXPECT_EQ(screen.months()->categories(), (QStringList{"Sep./2025", "Oct./2025"}));
    EXPECT_EQ(screen.ventasLabels(), (QStringList{"Sep./2025", "Oct./2025"}));
    // The collection series labels its own months. A month with no payment gets an empty label
    // and, below, a value of 0.
    EXPECT_EQ(screen.cobranzaLabels(), (QStringList{"Sept./2025", ""}));
    ASSERT_EQ(screen.ventas()->count(), 2);
    EXPECT_DOUBLE_EQ(screen.ventas()->at(0), 400.0);
    EXPECT_DOUBLE_EQ(screen.cobranza()->at(0), 150.0);
    EXPECT_DOUBLE_EQ(screen.cobranza()->at(1), 0.0);

    // Drawn again, not appended to, when the window comes back.
    screen.FormActivate();
    screen.query().waitForFinished();
    // Still two bars after the second activation.
    EXPECT_EQ(screen.ventas()->count(), 2);
}

} // namespace
