/*
 * Keeps a running total of stock at cost for each family in Table, kept up to date by database
 * triggers and copied into the Tbl_Hist_Mercancias history. install() creates the table, the
 * View_App_Mercancias view, the history index and the engine's triggers, then fills the table
 * through rebuild(). The triggers and the view value each row with the same rowValue expression,
 * so a running total and a recomputed one agree. Every trigger change sets Pendiente on the
 * family. recordTouched() and recordFamiliesOf() copy the marked families into the history and
 * clear the mark, and holdFamilies() locks the same rows in family order on PostgreSQL.
 */
#include "data/MerchandiseValue.h"

#include "data/Connection.h"
#include "data/Transaction.h"

namespace nopalia::data {

const QString MerchandiseValue::Table = QStringLiteral("TblCtrl_ValorMercancias");

namespace {

// One stock row at cost, rounded on its own so that adding and taking away
// rows keeps the family sums exact integers.
QString rowValue(const QString& existencia, const QString& costo)
{
    // COALESCE counts a missing quantity or cost as 0. Rounding before the sum means a row adds
    // and later takes away the same integer: 3 at a cost of 2.4 is 7.2, which is kept as 7 both
    // when the row arrives and when it leaves.
    return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * COALESCE(%2, 0)) AS BIGINT)")
        .arg(existencia, costo);
}

// Adds `value` (signed) to a family and marks it changed.
QString addToFamily(const Dialect& d, const QString& selectOrValues)
{
    // A family with no row starts at the given value, and an existing one adds it, so a negative
    // value subtracts. Either way Pendiente becomes true, which is what the record functions look
    // for. `selectOrValues` must yield family, value and flag in that order.
    return QStringLiteral("INSERT INTO %1 (Familia, Total, Pendiente) %2 "
                          "ON CONFLICT (Familia) DO UPDATE SET Total = %1.Total + excluded.Total, "
                          "Pendiente = %3")
        .arg(MerchandiseValue::Table, selectOrValues, d.trueLiteral());
}

// The value of product row `p` (new or old) with its warehouse rows, as a
// change of `sign` to its family.
QString productChange(const Dialect& d, const QString& p, const char* sign)
{
    // The product's own stock plus all of that product's warehouse rows, each at the product's
    // cost. A product with no warehouse rows adds 0 through the outer COALESCE.
    const QString value =
        QStringLiteral("%1 + COALESCE((SELECT SUM(%2) FROM tbl_app_existencias e "
                       "WHERE e.Producto = %3.Id), 0)")
            .arg(rowValue(p + QStringLiteral(".Existencia"), p + QStringLiteral(".Costo")),
                 rowValue(QStringLiteral("e.Existencia"), p + QStringLiteral(".Costo")), p);
    // A product with no family counts under family 0. The sign goes before the parenthesised sum,
    // so "-" takes away the whole value, as in "-(45)".
    return addToFamily(d, QStringLiteral("VALUES (COALESCE(%1.Familia, 0), %2(%3), %4)")
                              .arg(p, QLatin1String(sign), value, d.trueLiteral()));
}

// A warehouse row `e` (new or old) at its product's cost, as a change of
// `sign` to the product's family; a row whose product is gone counts nowhere.
QString placeChange(const Dialect& d, const QString& e, const char* sign)
{
    // This is a SELECT rather than VALUES, so a warehouse row whose product no longer exists
    // yields no row and changes no family, just as the view's inner join leaves it out.
    return addToFamily(
        d, QStringLiteral("SELECT COALESCE(p.Familia, 0), %1(%2), %3 "
                          "FROM Tbl_App_Productos p WHERE p.Id = %4.Producto")
               .arg(QLatin1String(sign),
                    rowValue(e + QStringLiteral(".Existencia"), QStringLiteral("p.Costo")),
                    d.trueLiteral(), e));
}

void installSqliteTriggers(Connection& db)
{
    const Dialect& d = db.dialect();
    auto trigger = [&](const char* name, const QString& when, const QStringList& body) {
        db.execScript(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(name)));
        db.execScript(QStringLiteral("CREATE TRIGGER %1 %2 BEGIN %3; END")
                          .arg(QLatin1String(name), when, body.join(QStringLiteral("; "))));
    };
    trigger("tr_valor_producto_alta", QStringLiteral("AFTER INSERT ON Tbl_App_Productos"),
            {productChange(d, QStringLiteral("new"), "+")});
    // The update trigger takes the old value away from the old family and adds the new value to
    // the new one, which handles a cost change and a move between families alike. For example, 10
    // in stock plus 5 in a warehouse at cost 3 is worth 45. At cost 4 the family gets -45 and then
    // +60, a net +15. IS NOT treats nulls as values, so a change to or from null still fires.
    trigger("tr_valor_producto_cambio",
            QStringLiteral("AFTER UPDATE OF Existencia, Costo, Familia ON Tbl_App_Productos "
                           "WHEN old.Existencia IS NOT new.Existencia OR old.Costo IS NOT "
                           "new.Costo OR old.Familia IS NOT new.Familia"),
            {productChange(d, QStringLiteral("old"), "-"),
             productChange(d, QStringLiteral("new"), "+")});
    trigger("tr_valor_producto_baja", QStringLiteral("AFTER DELETE ON Tbl_App_Productos"),
            {productChange(d, QStringLiteral("old"), "-")});
    trigger("tr_valor_existencia_alta", QStringLiteral("AFTER INSERT ON tbl_app_existencias"),
            {placeChange(d, QStringLiteral("new"), "+")});
    trigger(
        "tr_valor_existencia_cambio",
        QStringLiteral("AFTER UPDATE OF Existencia, Producto ON tbl_app_existencias "
                       "WHEN old.Existencia IS NOT new.Existencia OR old.Producto IS NOT "
                       "new.Producto"),
        {placeChange(d, QStringLiteral("old"), "-"), placeChange(d, QStringLiteral("new"), "+")});
    trigger("tr_valor_existencia_baja", QStringLiteral("AFTER DELETE ON tbl_app_existencias"),
            {placeChange(d, QStringLiteral("old"), "-")});
}

// On PostgreSQL a trigger runs a function, so one function per table serves insert, update and
// delete, and TG_OP picks the steps: insert only adds the new row, delete only removes the old
// one, and update does both.
void installPostgresTriggers(Connection& db)
{
    const Dialect& d = db.dialect();
    auto makeFunction = [&](const char* name, const QString& oldChange, const QString& newChange) {
        db.execScript(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger "
                                     "LANGUAGE plpgsql AS $body$ BEGIN "
                                     "IF TG_OP <> 'INSERT' THEN %2; END IF; "
                                     "IF TG_OP <> 'DELETE' THEN %3; END IF; "
                                     "RETURN NULL; END $body$")
                          .arg(QLatin1String(name), oldChange, newChange));
    };
    makeFunction("fn_valor_producto", productChange(d, QStringLiteral("OLD"), "-"),
                 productChange(d, QStringLiteral("NEW"), "+"));
    makeFunction("fn_valor_existencia", placeChange(d, QStringLiteral("OLD"), "-"),
                 placeChange(d, QStringLiteral("NEW"), "+"));
    // Each trigger is dropped first so install can run again on a database that already has it.
    // DROP ... ON names the table, since a PostgreSQL trigger belongs to one.
    auto trigger = [&](const char* name, const char* table, const QString& when,
                       const char* functionName) {
        db.execScript(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2")
                          .arg(QLatin1String(name), QLatin1String(table)));
        db.execScript(QStringLiteral("CREATE TRIGGER %1 %2 EXECUTE FUNCTION %3()")
                          .arg(QLatin1String(name), when, QLatin1String(functionName)));
    };
    trigger("tr_valor_producto_alta_baja", "Tbl_App_Productos",
            QStringLiteral("AFTER INSERT OR DELETE ON Tbl_App_Productos FOR EACH ROW"),
            "fn_valor_producto");
    // The WHEN clause stops the function from running for updates that leave quantity, cost and
    // family unchanged. IS DISTINCT FROM treats nulls as values.
    trigger("tr_valor_producto_cambio", "Tbl_App_Productos",
            QStringLiteral("AFTER UPDATE OF Existencia, Costo, Familia ON Tbl_App_Productos "
                           "FOR EACH ROW WHEN (OLD.Existencia IS DISTINCT FROM NEW.Existencia "
                           "OR OLD.Costo IS DISTINCT FROM NEW.Costo OR OLD.Familia IS DISTINCT "
                           "FROM NEW.Familia)"),
            "fn_valor_producto");
    trigger("tr_valor_existencia_alta_baja", "tbl_app_existencias",
            QStringLiteral("AFTER INSERT OR DELETE ON tbl_app_existencias FOR EACH ROW"),
            "fn_valor_existencia");
    trigger("tr_valor_existencia_cambio", "tbl_app_existencias",
            QStringLiteral("AFTER UPDATE OF Existencia, Producto ON tbl_app_existencias "
                           "FOR EACH ROW WHEN (OLD.Existencia IS DISTINCT FROM NEW.Existencia "
                           "OR OLD.Producto IS DISTINCT FROM NEW.Producto)"),
            "fn_valor_existencia");
}

} // namespace

QStringList MerchandiseValue::viewStatements()
{
    // UNION ALL rather than UNION, so two stock rows with the same family and value are both
    // counted. Warehouse rows use an inner join, so rows of a missing product drop out here just
    // as they do in placeChange.
    return {QStringLiteral("DROP VIEW IF EXISTS View_App_Mercancias"),
            QStringLiteral("CREATE VIEW View_App_Mercancias AS "
                           "SELECT familia, CAST(SUM(valor) AS BIGINT) AS total FROM ("
                           "SELECT COALESCE(Familia, 0) AS familia, %1 AS valor "
                           "FROM Tbl_App_Productos "
                           "UNION ALL "
                           "SELECT COALESCE(p.Familia, 0), %2 "
                           "FROM tbl_app_existencias e JOIN Tbl_App_Productos p ON p.Id = "
                           "e.Producto) stock GROUP BY familia")
                .arg(rowValue(QStringLiteral("Existencia"), QStringLiteral("Costo")),
                     rowValue(QStringLiteral("e.Existencia"), QStringLiteral("p.Costo")))};
}

void MerchandiseValue::install(Connection& db)
{
    const Dialect& d = db.dialect();
    // Familia is the conflict target of every upsert in this file, so it has to stay the primary
    // key.
    db.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Familia %2 PRIMARY KEY NOT NULL, "
                                 "Total %3 NOT NULL, Pendiente %4 NOT NULL)")
                      .arg(Table,
                           db.engine() == Engine::Sqlite ? QStringLiteral("INTEGER")
                                                         : QStringLiteral("integer"),
                           d.moneyType(), d.boolType()));
    for (const QString& statement : viewStatements())
        db.execScript(statement);
    // "The latest row per family at or before a date" walks this index.
    db.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tbl_hist_mercancias_familia_fecha "
                                 "ON Tbl_Hist_Mercancias (familia, fecha)"));
    if (db.engine() == Engine::Sqlite)
        installSqliteTriggers(db);
    else
        installPostgresTriggers(db);
    // The triggers only see changes made after they exist, so existing stock is brought in by a
    // full recompute.
    rebuild(db);
}

void MerchandiseValue::rebuild(Connection& db)
{
    const Dialect& d = db.dialect();
    // The zeroing and the refill are committed together.
    Transaction tx(db);
    // A family whose products are all gone is recorded at 0 rather than
    // keeping its last value in the history.
    db.exec(QStringLiteral("UPDATE %1 SET Total = 0, Pendiente = %2").arg(Table, d.trueLiteral()));
    // Every family in the view gets its recomputed total, which replaces the zero rather than
    // adding to it. Families missing from the view keep the 0 and the mark from the statement
    // before. The WHERE with a true literal is needed so SQLite reads ON CONFLICT as the upsert
    // clause and not as a join constraint.
    db.exec(QStringLiteral("INSERT INTO %1 (Familia, Total, Pendiente) SELECT familia, total, %2 "
                           "FROM View_App_Mercancias WHERE %3 ON CONFLICT (Familia) DO UPDATE "
                           "SET Total = excluded.Total, Pendiente = %2")
                .arg(Table, d.trueLiteral(), d.trueLiteral()));
    tx.commit();
}

namespace {

// Each id adds one placeholder and one value to `params`, in the same order. A statement that
// contains the subquery once can reuse those params, as both statements of recordFamiliesOf do.
QString familiesOf(const QList<int>& productIds, Params& params)
{
    QStringList marks;
    for (const int id : productIds) {
        params << id;
        marks << QStringLiteral("?");
    }
    return QStringLiteral("(SELECT COALESCE(Familia, 0) FROM Tbl_App_Productos WHERE Id IN (%1))")
        .arg(marks.join(QStringLiteral(", ")));
}

} // namespace

void MerchandiseValue::recordFamiliesOf(Connection& db, const QList<int>& productIds)
{
    // An empty list would produce an empty IN (), so nothing is done.
    if (productIds.isEmpty())
        return;
    const Dialect& d = db.dialect();
    Params params;
    const QString families = familiesOf(productIds, params);
    // No transaction is opened here, so both statements run in the caller's. Only the families of
    // the given products are recorded and cleared; other marked families wait for recordTouched.
    db.exec(QStringLiteral("INSERT INTO Tbl_Hist_Mercancias (familia, total, fecha) "
                           "SELECT Familia, Total, %1 FROM %2 WHERE Pendiente AND Familia IN %3 "
                           "ORDER BY Familia")
                .arg(d.now(), Table, families),
            params);
    db.exec(QStringLiteral("UPDATE %1 SET Pendiente = %2 WHERE Pendiente AND Familia IN %3")
                .arg(Table, d.falseLiteral(), families),
            params);
}

void MerchandiseValue::recordTouched(Connection& db)
{
    const Dialect& d = db.dialect();
    // Documents record their own families as they commit, so mostly there
    // is nothing left, and nothing is locked or written then.
    if (db.query(QStringLiteral("SELECT Familia FROM %1 WHERE Pendiente LIMIT 1").arg(Table))
            .isEmpty())
        return;
    // The probe ran outside the transaction, so another recorder may already have cleared the
    // marks. In that case the insert adds no rows and the update changes none.
    Transaction tx(db);
    // The marked rows are locked in family order, the same order holdFamilies uses, so sessions
    // take these locks in one order.
    if (db.engine() == Engine::Postgres)
        db.query(
            QStringLiteral("SELECT Familia FROM %1 WHERE Pendiente ORDER BY Familia FOR UPDATE")
                .arg(Table));
    // The insert must come before the clearing, because rows with Pendiente false are no longer
    // selected.
    db.exec(QStringLiteral("INSERT INTO Tbl_Hist_Mercancias (familia, total, fecha) "
                           "SELECT Familia, Total, %1 FROM %2 WHERE Pendiente ORDER BY Familia")
                .arg(d.now(), Table));
    db.exec(QStringLiteral("UPDATE %1 SET Pendiente = %2 WHERE Pendiente")
                .arg(Table, d.falseLiteral()));
    tx.commit();
}

void MerchandiseValue::recordAll(Connection& db)
{
    // rebuild marks every family, so recordTouched then adds a history row for every family in the
    // table, including those at 0.
    Transaction tx(db);
    rebuild(db);
    recordTouched(db);
    tx.commit();
}

void MerchandiseValue::holdFamilies(Connection& db, const QList<int>& productIds)
{
    if (db.engine() != Engine::Postgres || productIds.isEmpty())
        return;
    Params params;
    const QString families = familiesOf(productIds, params);
    // The rows are read only for their locks. FOR UPDATE keeps them locked until the caller's
    // transaction ends.
    db.query(
        QStringLiteral("SELECT Familia FROM %1 WHERE Familia IN %2 ORDER BY Familia FOR UPDATE")
            .arg(Table, families),
        params);
}

} // namespace nopalia::data
