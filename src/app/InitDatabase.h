#pragma once

#include "data/DatabaseLocation.h"

#include <QString>
#include <QTextStream>

namespace nopalia::data {
struct FirstUser;
}

namespace nopalia::app {

// Creates the business database at `location` (the form of line 1 of
// BaseDeDatos.ini; a folder is made when missing) with the whole schema and
// its first user, and with the sample shop when `demo` is set. Refuses a
// place that already holds a database. Throws DbError.
void createBusinessDatabase(const QString& location, const data::FirstUser& user, bool demo,
                            const data::DatabaseAccess& databasePassword);

// Creates the business database at `location` with the whole schema and no
// user: what an installation medium carries; the program asks for the
// administrator on its first start. Refuses a place that holds a database.
// Throws DbError.
void createEmptyDatabase(const QString& location, const data::DatabaseAccess& databasePassword);

// Lays the shipped report templates into `programFolder` + "Reportes/" and
// the spare set into "RestoreReports/", keeping files already there. Throws
// DbError.
void layTemplates(const QString& programFolder);

// `nopalia --init-db LOCATION --admin-user NAME [--demo]`: the same from the
// command line, the password being the first line of standard input.
// The program folder gets the report templates and, when it has none, its
// own database (the workstation's printing settings) and a BaseDeDatos.ini
// that points at LOCATION, so the program starts there ready to sign in.
// Returns the process exit code; errors go to `err`, what was laid to `out`.
int initDatabase(const QString& location, const QString& adminUser, QTextStream& in,
                 QTextStream& err, bool demo = false, QTextStream* out = nullptr);

// `nopalia --init-db LOCATION --empty`: the database alone, with no user and
// nothing laid in the program folder. Returns the process exit code.
int initEmptyDatabase(const QString& location, QTextStream& err);

} // namespace nopalia::app
