#pragma once

#include <QString>
#include <QTextStream>

namespace nopalia::app {

// `nopalia --init-db LOCATION --admin-user NAME`: creates the business
// database at LOCATION (the form of line 1 of BaseDeDatos.ini) with the whole
// schema and its first user, whose password is the first line of standard
// input. Returns the process exit code; errors go to `err`.
int initDatabase(const QString& location, const QString& adminUser, QTextStream& in,
                 QTextStream& err);

} // namespace nopalia::app
