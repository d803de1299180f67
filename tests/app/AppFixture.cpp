/*
 * Test fixtures for the application's screens. An Installation builds a throwaway setup from
 * temporary folders, a test database and scripted services, and can build the principal window
 * over them. ShownPrincipal shows that window with real message boxes instead, so that saveScreen
 * can compose everything on screen into one picture.
 */
#include "AppFixture.h"

#include "app/ui/ScreenWiring.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace nopalia::test {

Installation::Installation() = default;

void Installation::writeIni(const QString& content)
{
    QFile file(working.filePath(QStringLiteral("BaseDeDatos.ini")));
    // Truncate discards any earlier contents, so each call leaves exactly the given text.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content.toUtf8());
}

std::unique_ptr<data::Connection> Installation::createConfigurationDatabase()
{
    // The configuration database is placed in the program folder, and its schema is seeded with an
    // admin user.
    auto conn =
        data::DatabaseLocation::resolve(program.path() + u'/',
                                        QString::fromLatin1(data::DatabaseLocation::BusinessFile))
            .create({});
    data::Schema::create(*conn, {QStringLiteral("admin"), {}, QStringLiteral("secreto")});
    return conn;
}

app::PrincipalServices Installation::services()
{
    return {messages,     fileDialogs, launcher, working.path() + u'/', program.path() + u'/',
            db.fileName()};
}

std::unique_ptr<app::TFrmPrincipal> Installation::principal()
{
    return std::make_unique<app::TFrmPrincipal>(services());
}

int Installation::addUser(const QString& usuario, const QString& password, const QList<int>& rights)
{
    const int id = int(db.db().insertRow(QStringLiteral("Tbl_App_Usuarios"),
                                         {{QStringLiteral("Nombre"), usuario},
                                          {QStringLiteral("Usuario"), usuario},
                                          {QStringLiteral("Password"), password},
                                          {QStringLiteral("Activo"), true},
                                          {QStringLiteral("Fecha"), QDateTime::currentDateTime()},
                                          {QStringLiteral("Estilo"), 0}}));
    // Each right becomes one permission row for that module, with option 0.
    for (int modulo : rights)
        db.db().exec(QStringLiteral(
                         "insert into tbl_app_permisos (Usuario, Modulo, Opcion) values (?, ?, 0)"),
                     {id, modulo});
    return id;
}

// Uses the installation's services, except for messages, which come from this object's own Qt
// message boxes.
ShownPrincipal::ShownPrincipal(Installation& inst)
    : principal({messages, inst.fileDialogs, inst.launcher, inst.working.path() + u'/',
                 inst.program.path() + u'/', inst.db.fileName()})
{
    app::wireScreens(principal);
    // Signs in user 1, sizes, shows and activates the window before activateFirstTime, then waits
    // 50 ms so pending events are handled before any picture is taken.
    principal.workstation().setIdUsuario(1);
    principal.setGeometry(0, 0, 1366, 768);
    principal.show();
    QApplication::setActiveWindow(&principal);
    principal.activateFirstTime();
    QTest::qWait(50);
}

void saveScreen(app::TFrmPrincipal& principal, const QString& dir, const QString& name)
{
    QTest::qWait(50);
    // A dark background fills whatever no window covers. Each other visible top-level window is
    // painted at its own position over the principal window, in the order topLevelWidgets lists
    // them.
    QImage screen(1366, 768, QImage::Format_RGB32);
    screen.fill(QColor(0x30, 0x30, 0x30));
    QPainter p(&screen);
    p.drawPixmap(principal.geometry().topLeft(), principal.grab());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &principal && w->isVisible() && w->isWindow())
            p.drawPixmap(w->geometry().topLeft(), w->grab());
    p.end();
    screen.save(dir + u'/' + name + QStringLiteral(".png"));
}

} // namespace nopalia::test
