#include "ui/ApplicationSetup.h"
#include "ui/GuardedApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The program's own application object, so screens run under its guard,
    // set up as the program sets it: Spanish Qt texts, the yellow focus,
    // shared mnemonics.
    nopalia::ui::GuardedApplication app(argc, argv);
    nopalia::ui::setUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
