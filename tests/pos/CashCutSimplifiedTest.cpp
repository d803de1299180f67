/*
 * Checks pos::CashCutSimplified, which sums a day's Tbl_App_Kardex lines per product and price. It
 * also checks the TFrmRepCorteCajaSimplificado screen that previews the report through the
 * fixture's RecordingDocumentOutput. One test reads the grouped rows and template variables
 * directly; the other presses the screen's buttons and inspects the recorded job.
 */
#include "CashCutFixture.h"

#include "pos/CashCutSimplified.h"
#include "pos/ui/RepCorteCajaSimplificado.h"

#include <QCalendarWidget>
#include <QPushButton>

using namespace nopalia;
using core::Money;

namespace {

class CashCutSimplifiedTest : public test::CounterFixture
{};

TEST_F(CashCutSimplifiedTest, GroupsTheDaysLinesByProductAndPriceMostSoldFirst)
{
    const int a = product("Refresco", 15, 100);
    const int b = product("Galletas", 12, 100);
    // Today gives Refresco 1 + 2 = 3 at 15 (45), Galletas 1 at 12 and Galletas 3 at 13.
    // Yesterday's 6 Refresco must be left out.
    const int s1 = sale({.total = 57});
    line(s1, a, "Refresco", 1, 15, 57);
    line(s1, b, "Galletas", 1, 12, 57);
    line(s1, a, "Refresco", 2, 15, 57);
    const int s2 = sale({.total = 39});
    line(s2, b, "Galletas", 3, 13, 39); // another price: its own row
    const int s3 = sale({.total = 99});
    line(s3, a, "Refresco", 6, 15, 99, QDateTime::currentDateTime().addDays(-1));

    pos::CashCutSimplified report(db());
    const data::Rows rows = report.lines(QDate::currentDate());
    // Expected order: Refresco (3 units), Galletas at 13 (3 units), then Galletas at 12 (1 unit).
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toInt("Codigo"), a);
    EXPECT_DOUBLE_EQ(rows[0].real("Cant"), 3);
    EXPECT_EQ(rows[0].money("Total"), Money::fromPesos(45));
    EXPECT_EQ(rows[0].text("Producto"), "Refresco");
    EXPECT_EQ(rows[1].money("Precio"), Money::fromPesos(13));
    EXPECT_EQ(rows[2].money("Precio"), Money::fromPesos(12));
    EXPECT_TRUE(rows[0].isNull("Especial")); // sold at its Precio1

    // A special price times a fractional quantity: exact, rounded once.
    const int c = product("Queso", 140, 100);
    const int k = line(sale({.total = 99}), c, "Queso", 0.333, 135, 99);
    db().exec("update Tbl_App_Kardex set PrecioEspecial = ? where Id = ?",
              {QVariant::fromValue(*Money::fromText(u"133.3333")), k});
    const data::Rows withSpecial = report.lines(QDate::currentDate());
    ASSERT_EQ(withSpecial.size(), 4);
    EXPECT_EQ(withSpecial[3].toInt("Codigo"), c);
    // 133.3333 × 0.333 = 44.3999889, which rounds once to 44.4000. The Queso line, with the fewest
    // units, comes fourth.
    EXPECT_EQ(withSpecial[3].money("Especial"), *Money::fromText(u"44.4000"));

    const auto vars = pos::CashCutSimplified::variables(QDate(2024, 3, 5), QTime(18, 7));
    // Fecha is formatted as day/month/year hour:minute, with leading zeros.
    EXPECT_EQ(vars["Fecha"].toString(), "05/03/2024 18:07");
}

TEST_F(CashCutSimplifiedTest, ScreenPreviewsAndDesignNeedsRight90)
{
    {
        pos::TFrmRepCorteCajaSimplificado w(ws, messages, output);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(w.designButton()->isEnabled());
        w.viewButton()->click();
        ASSERT_EQ(output.jobs.size(), 1);
        EXPECT_EQ(output.jobs[0].kind, pos::RecordingDocumentOutput::Kind::Preview);
        EXPECT_EQ(output.jobs[0].templateFile, "CorteDeCajaSimplificado.fr3");
        EXPECT_TRUE(output.jobs[0].datasets.contains("FDCorteSimplificado"));
        EXPECT_TRUE(output.jobs[0].variables["Fecha"].toString().startsWith(
            QDate::currentDate().toString("dd/MM/yyyy")));
    }
    // The first window lived in its own block and is gone. With right 90 revoked, a new window
    // disables Design.
    revoke(90);
    pos::TFrmRepCorteCajaSimplificado w(ws, messages, output);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(w.designButton()->isEnabled());
}

} // namespace
