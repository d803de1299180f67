#pragma once

#include "AppFixture.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"

#include <QAction>
#include <QList>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace nopalia::test {

// The main window over a fresh database, every command wired and user 1
// signed in; messages shown while starting are forgotten.
class WiringFixture : public ::testing::Test
{
protected:
    WiringFixture()
    {
        inst.pointIniAtTestDatabase();
        principal = inst.principal();
        app::wireScreens(*principal);
        principal->workstation().setIdUsuario(1);
        principal->activateFirstTime();
        inst.messages.shown.clear();
    }

    // The inner windows showing a Screen.
    template <class Screen> QList<Screen*> opened() const
    {
        QList<Screen*> out;
        for (QMdiSubWindow* sub : principal->mdiArea().subWindowList())
            if (auto* s = qobject_cast<Screen*>(sub->widget()))
                out << s;
        return out;
    }
    template <class Screen> int open() const { return int(opened<Screen>().size()); }

    // Triggers a ribbon command, which must exist and be wired.
    void trigger(const char* id)
    {
        QAction* command = principal->command(QString::fromLatin1(id));
        ASSERT_NE(command, nullptr) << id;
        EXPECT_TRUE(command->property(app::TFrmPrincipal::WiredProperty).toBool()) << id;
        command->trigger();
    }

    Installation inst;
    std::unique_ptr<app::TFrmPrincipal> principal;
};

} // namespace nopalia::test
