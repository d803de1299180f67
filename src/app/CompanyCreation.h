#pragma once

#include "data/ConnectionFwd.h"
#include "data/DatabaseLocation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nopalia::app {

// What a new company takes from the principal one besides its users, rights
// and settings, which it always takes.
struct CompanyCopyOptions
{
    bool operations = false; // "Copiar Datos de Operación(Ventas, Compras, etc)"
    bool catalogues = false; // "Copiar Catálogos(Productos, Clientes, Familias, etc)"
};

struct CompanyRow
{
    int id = 0;
    QString name;
    QString database;
};

// The companies kept on one installation. Each is a database of its own
// beside the principal business database, started as a copy of it and then
// trimmed of what the user chose not to carry over. The list of companies
// lives in Tbl_app_empresas of the principal database.
class CompanyCreation
{
public:
    static constexpr int PrincipalId = 1;

    // `principal` is the business connection of the principal company (the
    // copy is taken through it); `place` is line 1 of BaseDeDatos.ini, where
    // company databases live; `password` is the deployment database password.
    CompanyCreation(data::Connection& principal, QString place, data::DatabaseAccess access);

    QList<CompanyRow> companies() const;

    // "NOPALIA_PuntoDeVenta_" + name + ".db".
    static QString databaseFileName(const QString& name);
    // Letters and digits only, at least one, short enough for every engine.
    static bool isValidName(const QString& name);
    // A company database name as creation writes it: nothing that could
    // reach another folder or another database.
    static bool isCompanyFileName(const QString& fileName);

    // Why `name` cannot be created, or nothing when it can.
    std::optional<QString> refusal(const QString& name) const;
    // Copies the principal database into the new company's, empties what the
    // options leave out and lists the company. Returns the refusal text when
    // refused. A failure throws DbError and leaves neither database nor row.
    std::optional<QString> create(const QString& name, CompanyCopyOptions options);

    // Why company `id` cannot be deleted (the principal one), or nothing.
    static std::optional<QString> deletionRefusal(int id);
    // Removes the company's database (a file, or a PostgreSQL database) and
    // then its row. A database already gone still lets the row go.
    void remove(int id);

    // Emptied when operations are not copied, in this order.
    static const QStringList& operationTables();
    // Emptied when catalogues are not copied.
    static const QStringList& catalogueTables();

    static const QString EmptyName;
    static const QString BadName;
    static const QString LongName;
    static const QString NameInUse;
    static const QString DatabaseExists;
    static const QString PrincipalUndeletable;

private:
    void copyPrincipalTo(const QString& fileName);
    void trim(data::Connection& company, CompanyCopyOptions options);
    void dropDatabase(const QString& fileName);
    void discard(const QString& fileName) noexcept;

    data::Connection& m_principal;
    QString m_place;
    data::DatabaseAccess m_access;
};

} // namespace nopalia::app
