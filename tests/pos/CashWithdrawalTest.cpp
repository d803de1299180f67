/*
 * Tests cash withdrawals in two ways: through pos::CashWithdrawal directly, and through the
 * TFrmRetiros screen. The fixture seeds two finance categories to use as reasons. The first test
 * refuses any withdrawal missing its amount, person or reason, then records a valid one and reads
 * it back from its voucher datasets. The second test drives the screen by keyboard from the
 * refusal through to a posted, printed and cleared form.
 */
#include "CashCutFixture.h"

#include "pos/CashWithdrawal.h"
#include "pos/ui/Retiros.h"
#include "ui/NumberEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace nopalia;
using core::Money;

namespace {

class CashWithdrawalTest : public test::CounterFixture
{
protected:
    CashWithdrawalTest()
    {
        // The first category's id is kept as the reason the tests pass. The second category gives
        // the reason list more than one entry.
        supplies = int(db().insertRow("tbl_app_CategoriasFinanzas",
                                      {{"Categoria", QStringLiteral("Pago a proveedor")}}));
        // It is inserted second yet expected first from reasons(), so that list is not in
        // insertion order.
        db().insertRow("tbl_app_CategoriasFinanzas", {{"Categoria", QStringLiteral("Gasolina")}});
    }
    int supplies = 0;
};

TEST_F(CashWithdrawalTest, AllThreeFieldsAreRequired)
{
    pos::CashWithdrawal w(ws);
    const Money amount = Money::fromPesos(300);
    // One input per missing field. A person of only spaces counts as missing, just like no amount
    // or no reason.
    const pos::WithdrawalInput refused[] = {
        {std::nullopt, "Lupita", supplies},
        {amount, "  ", supplies},
        {amount, "Lupita", std::nullopt},
    };
    for (const auto& input : refused) {
        const auto out = w.record(input, admin);
        EXPECT_FALSE(out.id);
        EXPECT_EQ(out.refusal, pos::CashWithdrawal::MissingData);
    }
    // No refusal may leave a withdrawal row behind.
    EXPECT_EQ(count("select count(*) from tbl_app_kardexretiros"), 0);

    const std::optional<qint64> id = w.record({amount, "Lupita", supplies}, admin).id;
    ASSERT_TRUE(id);
    const pos::Datasets voucher = w.voucher(*id);
    const data::Row row = voucher["frxDBDataset2"].first();
    EXPECT_EQ(row.text("MotivoTexto"), "Pago a proveedor");
    EXPECT_EQ(row.money("Cantidad"), amount);
    EXPECT_EQ(row.toInt("Usuario"), admin);
    EXPECT_FALSE(row.boolean("Corte"));
    EXPECT_EQ(voucher["frxDBDataset1"].size(), 1);
    EXPECT_EQ(w.reasons().first().text("Categoria"), "Gasolina");
}

TEST_F(CashWithdrawalTest, ScreenPrintsTheVoucherByItsSettingsAndCloses)
{
    printSettings(data::PrintedDocument::Retiro, {"2", "", "1", "2"});
    pos::TFrmRetiros w(ws, messages, output);
    // Keeps the widget alive after it closes itself, so its boxes and visibility can still be
    // checked.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Enter in the reason list with every field empty shows only the MissingData text.
    w.amountBox()->setFocus();
    QTest::keyClick(w.reasonList(), Qt::Key_Return);
    EXPECT_EQ(messages.shown, QStringList{pos::CashWithdrawal::MissingData});

    QTest::keyClicks(w.amountBox(), "250.5");
    QTest::keyClick(w.amountBox(), Qt::Key_Return);
    EXPECT_TRUE(w.personBox()->hasFocus());
    w.personBox()->setText("Lupita");
    w.reasonList()->setCurrentIndex(w.reasonList()->findText("Pago a proveedor"));
    QTest::keyClick(w.reasonList(), Qt::Key_Return);

    // The stored print settings give two jobs with a prompt before the second copy. mid(1) skips
    // the earlier refusal.
    ASSERT_EQ(output.jobs.size(), 2);
    EXPECT_EQ(output.jobs[0].templateFile, "RetiroEfectivoLaser.fr3");
    EXPECT_EQ(messages.shown.mid(1), QStringList{"Imprimir la siguiente copia"});
    EXPECT_EQ(db().query("select Cantidad from tbl_app_kardexretiros").first().money("Cantidad"),
              Money::fromText(u"250.5").value());
    // The form is emptied before it hides.
    EXPECT_TRUE(w.amountBox()->text().isEmpty());
    EXPECT_FALSE(w.isVisible());
}

} // namespace
