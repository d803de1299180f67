#pragma once

#include <QString>

namespace nopalia::app {

// BaseDeDatos.ini: only its first line counts, the place of the business
// database (a folder with its trailing separator, or a postgresql:// prefix).
namespace DatabaseIni {

inline constexpr const char* FileName = "BaseDeDatos.ini";

// Line 1 as read, or why there is none.
struct Line1
{
    QString place;
    QString error; // set when place is empty
    bool missing = false;
};
// Line 1, read afresh: only from a plain file of a few kilobytes, so a pipe
// or a device of that name cannot hang the start-up.
Line1 read(const QString& iniPath);
// Line 1, read afresh; empty when the file is missing, unreadable or empty.
QString readPlace(const QString& iniPath);
// Writes `place` as line 1, replacing the file whole or not at all.
// Throws DbError.
void writePlace(const QString& iniPath, const QString& place);

} // namespace DatabaseIni

} // namespace nopalia::app
