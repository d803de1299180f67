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

TEST(NumberEdit, ReadsMoneyAndQuantities)
{
    NumberEdit box;
    QTest::keyClicks(&box, "10.12355");
    EXPECT_EQ(box.money()->raw(), 101236);
    EXPECT_DOUBLE_EQ(*box.quantity(), 10.12355);
    box.clear();
    EXPECT_FALSE(box.money().has_value());
    EXPECT_FALSE(box.quantity().has_value());
    box.setMoney(nopalia::core::Money::fromCents(15050));
    EXPECT_EQ(box.text(), "150.50");
}

} // namespace
