#pragma once

#include "data/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace nopalia::data {

enum class ColumnType
{
    Identity,
    Key,
    Integer,
    Text,
    Memo,
    Bool,
    DateTime,
    Money,
    Real
};

struct ColumnDef
{
    QString name;
    ColumnType type;
    int length = 0; // text(n); inputs enforce it, the column does not
};

struct TableDef
{
    QString name;
    std::vector<ColumnDef> columns;
};

// The first user of a new database; the password is stored hashed.
struct FirstUser
{
    QString name;     // sign-in name (Usuario)
    QString fullName; // Nombre; the sign-in name when empty
    QString password;
};

// Every table, view, index and fixed row of a business, configuration or
// company database, and the numbered migrations that bring an older
// database up to date. Migration N runs once, in one transaction, and
// leaves the version at N.
class Schema
{
public:
    using Migration = std::function<void(Connection&)>;

    static const std::vector<TableDef>& tables();
    static const std::vector<Migration>& migrations();
    static int latestVersion() { return int(migrations().size()); }

    // Lays the whole schema and the fixed rows on an empty database, with
    // the first user holding every right. One transaction.
    static void create(Connection& db, const FirstUser& user);
    // The same without any user: what an installation medium carries. The
    // program asks for the administrator on its first start. One transaction.
    static void createEmpty(Connection& db);
    // Whether anyone can sign in to this database at all.
    static bool hasUsers(Connection& db);
    // Adds `user` with every right to a database that has no user yet. The
    // check and the insert are one transaction holding the users table, so
    // two workstations starting at once make one administrator; the second
    // gets DbError, as does a database that already has users.
    static void addFirstUser(Connection& db, const FirstUser& user);
    // Applies the migrations the database has not had yet, all in one
    // transaction. Returns what the administrator should be told about the
    // changes made (renamed users, say); empty mostly.
    static QStringList upgrade(Connection& db);
    // What opening a database does first: a newer version than this program
    // knows is refused (DbError naming both versions) and nothing touches
    // it; an older one is upgraded, an SQLite file after a copy of it is
    // kept beside it. Returns the upgrade's notices.
    static QStringList bringUpToDate(Connection& db);
    // The copy taken before upgrading an SQLite file at `path` from
    // `version`.
    static QString backupPath(const QString& path, int version);
    // A migration that changes what people see leaves a line here; the
    // start-up shows them.
    static void notice(const QString& text);
    // 0 for a database laid before versions were kept (or an empty one).
    static int version(Connection& db);

    // For tests of upgrades: schema as of `version`, no fixed rows.
    static void createAtVersion(Connection& db, int version);

    // SQLite: the full-text table (trigram) of folded product names, rowid =
    // product Id, that serves "contains" on names. It may be missing: a
    // SQLite without FTS5, or a database not yet upgraded.
    static const QString ProductNameSearchTable;
    static bool hasProductNameSearch(Connection& db);
    // PostgreSQL: the folded product name stored beside the name, with its
    // trigram index (schema 11 on a server that allows it).
    static const QString FoldedProductNameColumn;
    static bool hasFoldedProductName(Connection& db);
    // Lays the table's rows again from the products (after a bulk load that
    // went around the triggers); nothing when the table is missing.
    static void refillProductNameSearch(Connection& db);
    // The same for the two product codes, searched by the code box.
    static const QString ProductCodeSearchTable;
    static bool hasProductCodeSearch(Connection& db);
    static void refillProductCodeSearch(Connection& db);

    // The word index: (Palabra = folded word, Nombre, Id) for every word of
    // every product name, kept by triggers, and the vocabulary of the words
    // seen (Palabra). Both engines from schema 12.
    static const QString ProductWordsTable;
    static const QString WordsTable;
    static bool hasProductWords(Connection& db);
    // PostgreSQL: the word index also holds each product's
    // folded name (FoldedProductNameColumn), carried by its key, so a walk
    // of a word's list tests the whole text without reading or folding the
    // product. SQLite tests the name itself (its fold is a C function).
    static bool hasFoldedNameInWords(Connection& db);
    // SQLite: the trigram full-text table of the vocabulary (may be missing).
    static const QString WordSearchTable;
    static bool hasWordSearch(Connection& db);
    static void refillProductWords(Connection& db);

    static QString createTableSql(const Dialect& dialect, const TableDef& table);
};

} // namespace nopalia::data
