/*
 * Types into a fresh NumberEdit in each test and checks what the box keeps, how it reads the text
 * as money, a quantity or a rate, and how it formats values set on it. The last test checks the
 * twelve-digit limit and the refused signal.
 */
#include "ui/NumberEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

using nopalia::ui::NumberEdit;

namespace {

TEST(NumberEdit, AcceptsDigitsAndOneSeparatorOnly)
{
    const struct
    {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"12.50", "12.50"}, {"1a2b", "12"},  {"1.2.3", "1.23"},
        {"-5", "5"},        {"$100", "100"}, {" 7", "7"},
    };
    for (const auto& c : cases) {
        NumberEdit box;
        QTest::keyClicks(&box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.kept)) << c.typed;
    }
}

TEST(NumberEdit, BackspaceWorksAndPastedTextObeysTheSameRule)
{
    NumberEdit box;
    QTest::keyClicks(&box, "123");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "12");
    box.clear();
    QApplication::clipboard()->setText("abc");
    box.paste();
    EXPECT_EQ(box.text(), "");
}

TEST(NumberEdit, ReadsMoneyQuantitiesAndRatesExactly)
{
    NumberEdit box;
    QTest::keyClicks(&box, "10.12355");
    // Money keeps four decimals, so 10.12355 rounds to 10.1236, which is raw 101236.
    EXPECT_EQ(box.money()->raw(), 101236);
    EXPECT_EQ(box.quantity()->thousandths(), 10124); // rounded to the thousandth
    EXPECT_EQ(*box.rate(), *nopalia::core::Rate::fromText(u"10.12355"));
    box.clear();
    EXPECT_FALSE(box.money().has_value());
    EXPECT_FALSE(box.quantity().has_value());
    EXPECT_FALSE(box.rate().has_value());
    box.setMoney(nopalia::core::Money::fromCents(15050));
    // Money is written with two decimals, while a quantity of 1500 thousandths drops its trailing
    // zeros and shows "1.5".
    EXPECT_EQ(box.text(), "150.50");
    box.setQuantity(nopalia::core::Quantity::fromThousandths(1500));
    EXPECT_EQ(box.text(), "1.5");
}

TEST(NumberEdit, ADigitPastWhatTheBoxCanHoldIsRefusedWithAMessage)
{
    NumberEdit box;
    QStringList said;
    QObject::connect(&box, &NumberEdit::refused, [&](const QString& why) { said << why; });
    // A 16-digit credit limit: the box keeps the twelve digits it can hold,
    // says so once per refused key, and reads back exactly what it shows.
    QTest::keyClicks(&box, "9999999999999999");
    EXPECT_EQ(box.text(), "999999999999");
    // Sixteen digits are typed and twelve are kept, so the four refused keys give four messages.
    EXPECT_EQ(said, QStringList(4, NumberEdit::TooLarge));
    EXPECT_EQ(*box.money(), nopalia::core::Money::fromPesos(999999999999));
    // The decimals do not count toward the twelve digits.
    QTest::keyClicks(&box, ".99");
    EXPECT_EQ(box.money()->toPlainString(2), "999999999999.99");
    // Replacing the selection with a digit keeps the length.
    box.selectAll();
    QTest::keyClicks(&box, "5");
    EXPECT_EQ(box.text(), "5");
    // Typing over a selection refuses nothing, so the count stays at four.
    EXPECT_EQ(said.size(), 4);
}

} // namespace
