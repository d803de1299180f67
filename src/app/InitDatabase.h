#pragma once

#include "data/DatabaseLocation.h"
#include "data/Schema.h"

#include <QString>
#include <QTextStream>

namespace nopalia::app {

// Creates the business database at `location` (the form of line 1 of
// BaseDeDatos.ini; a folder is made when missing) with the whole schema and
// its first user, and with the sample shop when `demo` is set. Refuses a
// place that already holds a database. Throws DbError.
void createBusinessDatabase(const QString& location, const data::FirstUser& user, bool demo,
                            const data::DatabaseAccess& databasePassword);

// Lays the shipped report templates into `programFolder` + "Reportes/" and
// the spare set into "RestoreReports/", keeping files already there. Throws
// DbError.
void layTemplates(const QString& programFolder);

// `nopalia --init-db LOCATION --admin-user NAME [--demo]`: the same from the
// command line, the password being the first line of standard input.
// The program folder gets the report templates. Returns the process exit
// code; errors go to `err`.
int initDatabase(const QString& location, const QString& adminUser, QTextStream& in,
                 QTextStream& err, bool demo = false);

} // namespace nopalia::app
