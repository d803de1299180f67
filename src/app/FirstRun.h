#pragma once

#include <QString>

#include <optional>

namespace nopalia::app {

// What the person installing types on the first-run window.
struct FirstRunRequest
{
    QString programFolder; // with its trailing separator
    QString place;         // line 1 of BaseDeDatos.ini; the program folder when empty
    QString user;
    QString fullName;
    QString password;
    QString confirmation;
    bool demo = false;
    // The database exists without any user: only the administrator is made,
    // in the database `place` names.
    bool administratorOnly = false;
};

// Lays out a new installation: the program folder (owner only),
// BaseDeDatos.ini, the business database with its first user, and the
// workstation's configuration database when the business one lives
// elsewhere. No password is built in: the first user's is typed twice.
class FirstRun
{
public:
    // Only a program folder with no database at all and no other place
    // named needs the first-start window. Anything else (an empty, garbled
    // or lost BaseDeDatos.ini beside a database) is the start-up's to
    // report: pointing the program at a database by itself could split a
    // shop's sales between two databases.
    enum class State
    {
        Installed,
        NeedsSetup,
    };

    static const QString EmptyUser;
    static const QString EmptyPassword;
    static const QString PasswordMismatch;
    static const QString EmptyPlace;

    static State check(const QString& programFolder);
    // Installed, but the business database that BaseDeDatos.ini of the
    // working folder names has no user yet (the empty database an
    // installation medium lays). Anything that fails here is the
    // start-up's to report, so it answers false.
    static bool lacksAdministrator(const QString& programFolder, const QString& workingFolder);
    // Line 1 of the working folder's BaseDeDatos.ini, a relative folder
    // taken from the working folder.
    static QString businessPlace(const QString& workingFolder);
    static QString iniPath(const QString& programFolder);
    // The place written to BaseDeDatos.ini for a request: a folder always
    // ends in its separator.
    static QString normalisedPlace(const FirstRunRequest& request);
    // Why the request cannot be carried out, or nothing.
    static std::optional<QString> refusal(const FirstRunRequest& request);
    // Carries the request out. BaseDeDatos.ini is written last, so a failure
    // leaves an installation that asks again at the next start. Throws
    // DbError.
    static void perform(const FirstRunRequest& request);
};

} // namespace nopalia::app
