#include "ui/GuardedApplication.h"
#include "data/DbError.h"
#include "ui/Messages.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// The test program runs under the program's application object; its
// messages are pointed at a recorder for the length of one test.
class GuardedApplicationTest : public ::testing::Test
{
protected:
    GuardedApplicationTest() : app(dynamic_cast<ui::GuardedApplication*>(qApp))
    {
        if (app != nullptr)
            app->setMessages(&messages);
    }
    ~GuardedApplicationTest() override
    {
        if (app != nullptr)
            app->setMessages(nullptr);
    }

    ui::GuardedApplication* app;
    ui::ScriptedMessages messages;
};

TEST_F(GuardedApplicationTest, ADatabaseErrorEscapingASlotBecomesTheStandardMessage)
{
    ASSERT_NE(app, nullptr);
    const QString engineText = QStringLiteral("no such table: Tbl_App_Saldos");
    QPushButton button(QStringLiteral("C&obrar"));
    int pressed = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++pressed;
        throw data::DbError(engineText, QStringLiteral("select * from Tbl_App_Saldos"));
    });
    button.show();

    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(messages.shown, QStringList{engineText});
    // The program goes on: the same button works (and fails) again.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(messages.shown.size(), 2);

    // A queued slot (a timer) is delivered through the same door.
    QTimer::singleShot(0, &button, [] { throw data::DbError(data::DbError::ConflictMessage); });
    QTest::qWait(20);
    ASSERT_EQ(messages.shown.size(), 3);
    EXPECT_EQ(messages.shown.last(), data::DbError::ConflictMessage);
}

} // namespace
