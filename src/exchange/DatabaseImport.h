#pragma once

#include "exchange/ProductImport.h"

#include "data/ConnectionFwd.h"
#include "data/DatabaseLocation.h"
#include "data/Workstation.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace nopalia::exchange {

// Brings data from another business database of this program (a branch's
// copy): its product catalogue, or the stock its sales of the last month
// took, remembering in that database which sale lines were deducted.
class DatabaseImport
{
public:
    static const QString OpenFailed;
    static const QString Question;
    static const QString StockWarning;
    static const QString SyncWarning;
    static const QString ImportingProducts;
    static const QString ImportingComponents;
    static const QString Synchronizing;
    static const QString Finished;
    static const QString Done;
    static const QString UpdatedSuffix;

    // Status text, count done and count to do, after each row.
    using Progress = std::function<void(const QString& status, int done, int total)>;

    DatabaseImport(data::Workstation& ws, data::Connection& source) : m_ws(ws), m_source(source) {}

    // The database a user chose: a SQLite file of this program, or a
    // PostgreSQL location "postgresql://user@host:port/database". Null, with
    // OpenFailed in `error`, when it cannot be opened or is not a business
    // database. Shared, so a screen can hold it without the statement API.
    static std::shared_ptr<data::Connection>
    openSource(const QString& where, const data::DatabaseAccess& access, QString* error = nullptr);

    struct CatalogueOptions
    {
        bool prices = false;
        bool stock = false;
    };
    // Copies every product (families and suppliers matched by name, created
    // when missing) and every kit component, in one transaction of the
    // current database. Throws DbError when a database fails.
    ImportOutcome updateCatalogue(CatalogueOptions options, const Progress& progress = {});

    struct SyncOutcome
    {
        QString refusal;
        int deducted = 0; // lines whose product exists here
        int recorded = 0; // lines newly recorded in the source
        bool ok() const { return refusal.isEmpty(); }
    };
    // Lowers the stock here by every sale line of the source dated after
    // `now` minus one month that the source has not recorded as deducted
    // for `branch`, and records them there. Each line is deducted exactly
    // once however often it runs and wherever a run was interrupted (see
    // the .cpp for the order of writes). Throws DbError when a database
    // fails; running again completes the work.
    SyncOutcome synchronizeSales(int branch, const Progress& progress = {},
                                 const QDateTime& now = QDateTime::currentDateTime());

private:
    data::Workstation& m_ws;
    data::Connection& m_source;
};

} // namespace nopalia::exchange
