#pragma once

#include "TestDatabase.h"

#include "app/UpdaterLauncher.h"
#include "app/ui/Principal.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace nopalia::test {

// Counts launches instead of starting a program.
class CountingLauncher final : public app::UpdaterLauncher
{
public:
    void launch() override { ++launches; }
    int launches = 0;
};

// An installation for one test: a working folder holding BaseDeDatos.ini
// and a program folder, with the business database of a TestDatabase.
struct Installation
{
    Installation();

    // Writes BaseDeDatos.ini; line 1 names the test database's place.
    void writeIni(const QString& content);
    void pointIniAtTestDatabase() { writeIni(db.place() + u'\n'); }
    // Lays a configuration database in the program folder.
    std::unique_ptr<data::Connection> createConfigurationDatabase();
    app::PrincipalServices services();
    std::unique_ptr<app::TFrmPrincipal> principal();
    // A user with the given rights and password; returns its Id.
    int addUser(const QString& usuario, const QString& password, const QList<int>& rights = {});

    TestDatabase db;
    QTemporaryDir working;
    QTemporaryDir program;
    ui::ScriptedMessages messages;
    ui::ScriptedFileDialogs fileDialogs;
    CountingLauncher launcher;
};

// The principal window of an installation, wired and shown at 1366 x 768
// with user 1 signed in, on Qt's own message boxes: for pictures of screens.
struct ShownPrincipal
{
    explicit ShownPrincipal(Installation& inst);

    ui::QtMessages messages;
    app::TFrmPrincipal principal;
};

// Saves dir/name.png, a 1366 x 768 screen: the principal window and every
// other window shown over it.
void saveScreen(app::TFrmPrincipal& principal, const QString& dir, const QString& name);

} // namespace nopalia::test
