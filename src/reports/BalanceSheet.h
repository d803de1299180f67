#pragma once

#include "core/Money.h"
#include "reports/Dataset.h"
#include "reports/ReportRun.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::reports {

// "Balance General": records the merchandise value, a payables/receivables
// snapshot and the merchandise value again, then reads for a chosen day the
// latest history rows at or before its end and values the assets by whole
// months of use.
class BalanceSheet
{
public:
    static const QString NoBalances; // "Atención! No hay cuentas por pagar ni por cobrar"
    static const QString NoLifeNote; // the note of an asset without TiempoVida

    struct Outcome
    {
        QString refusal; // the right is missing: nothing was written
        QString warning; // the snapshot failed; the report goes on
        Datasets datasets;
    };

    // Lays the whole run into `run` (right 40): three steps (the full
    // merchandise record, the payables/receivables snapshot, the second
    // merchandise set), then the five datasets and FechaRep. Returns the
    // refusal when the right is missing; nothing runs until the steps do.
    static QString prepare(const data::Workstation& ws, QDate day, ReportRun& run);
    // The whole run, in order, at once.
    static Outcome run(const data::Workstation& ws, QDate day);

    // Appends to Tbl_Hist_CuentasXPagarXCobrar what is owed to suppliers and
    // by customers now, as the main window does when it closes. Throws
    // DbError.
    static void recordBalances(data::Connection& db, const QDateTime& now);

    // The statements of the five datasets, each with one bound value: the
    // last second of the chosen day.
    struct Query
    {
        QString dataset;
        QString sql;
        QStringList money;
    };
    static std::vector<Query> queries();

    // The five datasets for `day` (the histories up to its last second).
    static Datasets datasets(data::Connection& db, QDate day);

    // Whole months from `bought` to `day`: a month counts once its day of
    // the month is reached.
    static int wholeMonths(const QDateTime& bought, QDate day);
    // Precio - ((Precio - PrecioReVenta) / TiempoVida) x months, with the
    // months capped at TiempoVida so a worn-out asset stays at its resale
    // price; TiempoVida 0 keeps the purchase price.
    static core::Money presentValue(core::Money precio, core::Money precioReVenta, int tiempoVida,
                                    int months);
    // FechaRep as "dd/mmm/yyyy" ("05/mar/2024").
    static QString fechaRep(QDate day, const QLocale& locale);

private:
    // The five datasets for `day` as queries of `run`, in order.
    static void addDatasets(ReportRun& run, data::Connection& db, QDate day);
    // FDActivos: the assets bought by the end of `day` with their present value.
    static Dataset assets(data::Connection& db, const QString& sql, QDate day);
};

} // namespace nopalia::reports
