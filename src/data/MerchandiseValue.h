#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace nopalia::data {

class Connection;

// Each family's merchandise value (stock at cost, main store and
// warehouses) kept current by triggers in the transaction that changes stock,
// cost or family, so recording the value after a document costs what the
// document touched instead of a pass over the catalogue. The triggers mark
// the families they change; recordTouched() appends a history row for those
// only. recordAll() recomputes every family from View_App_Mercancias and
// appends them all (first run, after imports, the balance sheet).
class MerchandiseValue
{
public:
    static const QString Table;

    // Laid by the schema: table, triggers, view, history index, first fill.
    static void install(Connection& db);
    // The view that values every family from the stock rows themselves.
    static QStringList viewStatements();

    // Appends a Tbl_Hist_Mercancias row for every family changed since the
    // last record, with its current value, and clears the marks.
    static void recordTouched(Connection& db);
    // Recomputes every family from the stock rows and appends all of them.
    static void recordAll(Connection& db);
    // Recomputes the kept values from the stock rows, marking every family.
    static void rebuild(Connection& db);

    // Appends the history rows of the families of `productIds` that are
    // marked changed and clears their marks, inside the caller's document
    // transaction: the document's own rows of history commit with it, in
    // the one commit the document pays anyway.
    static void recordFamiliesOf(Connection& db, const QList<int>& productIds);

    // PostgreSQL: holds the value rows of the families of `productIds` in
    // family order, before a document's stock moves, so two registers that
    // touch the same families wait for each other instead of deadlocking.
    static void holdFamilies(Connection& db, const QList<int>& productIds);
};

} // namespace nopalia::data
