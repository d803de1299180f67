#pragma once

#include "ShopModel.h"
#include "TableWriter.h"

#include "data/Connection.h"

#include <QString>

#include <functional>
#include <optional>

namespace nopalia::bench {

// Fills a database that has the schema and nothing else with the shop that
// ShopModel describes: catalogue, customers, cashiers and a year of sales,
// credits and payments. Writes in batches, one transaction each; the
// indexes of the filled tables are dropped for the load and laid again
// from their own definitions afterwards.
class ShopGenerator
{
public:
    struct Options
    {
        ShopScale scale;
        // Copy on PostgreSQL unless told otherwise; Insert on SQLite.
        std::optional<TableWriter::Method> method;
        int salesPerBatch = 20'000;
        int productsPerBatch = 50'000;
    };
    using Progress = std::function<void(const QString&)>;

    ShopGenerator(data::Connection& db, Options options, Progress progress = {});
    // Throws DbError; a database that already holds products is refused.
    void run();

private:
    void prepareBulkLoad();
    void finishBulkLoad();
    void writeCashiers();
    void writeCatalogue();
    void writeCustomers();
    void writeHistory();
    void writePayments();
    void writeShopLife();
    void say(const QString& text) const;

    data::Connection& m_db;
    Options m_options;
    ShopModel m_model;
    TableWriter::Method m_method;
    Progress m_progress;
    QStringList m_droppedIndexes;   // their CREATE statements, and the triggers'
    QStringList m_disabledTriggers; // tables whose triggers are off for the load
    qint64 m_sqliteCacheSize = 0;
    int m_sqliteSynchronous = 1;
};

} // namespace nopalia::bench
