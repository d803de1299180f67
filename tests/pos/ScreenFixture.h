#pragma once

#include "PosFixture.h"

#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace nopalia::test {

// A workstation over a test database, signed in as user 1 (every right),
// with 16 % IVA, and a scripted message seam.
class ScreenFixture
{
protected:
    ScreenFixture() : ws(folder.path() + u'/')
    {
        ws.setCnn(t.openAnother());
        ws.setIdUsuario(1);
        ws.settings().setInMemory(data::Setting::IVA, QStringLiteral("16"));
    }

    // Shows a window and makes it active, so focus moves as for a user.
    static void showActive(QWidget& w)
    {
        w.resize(1366, 768);
        w.show();
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("window did not become active");
    }
    void revoke(int modulo)
    {
        t.db().exec(QStringLiteral("delete from tbl_app_permisos where Usuario = 1 and Modulo = ?"),
                    {modulo});
    }

    TestDatabase t;
    QTemporaryDir folder;
    data::Workstation ws;
    ui::ScriptedMessages messages;
};

} // namespace nopalia::test
