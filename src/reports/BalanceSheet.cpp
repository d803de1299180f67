/*
 * Builds the balance sheet in two phases. prepare checks the right, then queues three writing
 * steps on a ReportRun: the full merchandise record, the payables/receivables snapshot, and a
 * second merchandise set copied from the kept values. It then queues five datasets and the
 * FechaRep variable. run executes all of it at once and keeps the first step warning. Every
 * dataset binds one value, the end of the chosen day, and reads the latest history row at or
 * before it; the assets dataset is computed in code.
 */
#include "reports/BalanceSheet.h"

#include "core/DayRange.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/MerchandiseValue.h"
#include "data/Workstation.h"

#include <algorithm>

namespace nopalia::reports {

using core::Money;

const QString BalanceSheet::NoBalances =
    QStringLiteral("Atención! No hay cuentas por pagar ni por cobrar");
const QString BalanceSheet::NoLifeNote =
    QStringLiteral("Sin tiempo de vida: valuado a su precio de compra");

namespace {

QVariant total(data::Connection& db, const QString& sql)
{
    // An empty result or a SQL null sum (an empty table sums to null) gives a null QVariant, so
    // the snapshot stores null rather than zero; FDCuentasXPagarXCobrar later reads null as 0
    // through coalesce.
    const data::Rows rows = db.query(sql);
    if (rows.isEmpty() || rows.first().at(0).isNull())
        return {};
    return QVariant::fromValue(data::convert::money(rows.first().at(0)));
}

// The latest history value per item of `items`, at or before the bound end
// of the day; items without history by then are left out. The history's
// (item, fecha) order is what the subquery walks.
QString latestPerItem(const QString& select, const QString& items, const QString& history,
                      const QString& itemColumn, const QString& valueColumn, const QString& order)
{
    // Example: for Tbl_App_CuentasBancos and Tbl_Hist_Bancos, each account gets the saldo of its
    // newest history row whose fecha is not after the bound end; an account whose first history
    // row is later gives null and the outer where drops it.
    return QStringLiteral("select * from (select %1, (select h.%5 from %3 h where h.%4 = i.Id "
                          "and h.fecha <= ? order by h.fecha desc limit 1) as Saldo from %2 i) x "
                          "where Saldo is not null order by %6")
        .arg(select, items, history, itemColumn, valueColumn, order);
}

} // namespace

QString BalanceSheet::prepare(const data::Workstation& ws, QDate day, ReportRun& run)
{
    // A missing right returns before anything is queued, so no step writes to the database.
    if (QString refusal = ws.refusedWithout({data::Right::BalanceGeneral}); !refusal.isEmpty())
        return refusal;
    data::Connection& db = ws.cnn();
    // Every family, not only those touched since the last record: the sheet
    // must find a row for each family at the end of today.
    run.addStep([&ws] {
        ws.recordAllMerchandise();
        return QString();
    });
    run.addStep([&db] {
        // A DbError becomes the step's returned text; run() keeps the first such text as its
        // warning while the datasets are still read.
        try {
            recordBalances(db, QDateTime::currentDateTime());
        } catch (const data::DbError&) {
            return NoBalances;
        }
        return QString();
    });
    // The kept values are current after the full record: the second set is
    // appended from them instead of reading every product again.
    run.addStep([&db] {
        // Each kept family row is appended with the dialect's now() expression as fecha, so this
        // set is stamped by the database rather than by a bound client time.
        db.exec(QStringLiteral("insert into Tbl_Hist_Mercancias (familia, total, fecha) select "
                               "Familia, Total, %1 from %2 order by Familia")
                    .arg(db.dialect().now(), data::MerchandiseValue::Table));
        return QString();
    });
    addDatasets(run, db, day);
    run.setVariable(QStringLiteral("FechaRep"), fechaRep(day, ws.locale()));
    return {};
}

BalanceSheet::Outcome BalanceSheet::run(const data::Workstation& ws, QDate day)
{
    Outcome out;
    ReportRun run;
    out.refusal = prepare(ws, day, run);
    if (!out.refusal.isEmpty())
        return out;
    QStringList warnings;
    out.datasets = run.datasets(&warnings);
    // value(0) yields an empty string when no step warned.
    out.warning = warnings.value(0);
    return out;
}

void BalanceSheet::recordBalances(data::Connection& db, const QDateTime& now)
{
    const QVariant pagar =
        total(db, QStringLiteral("select sum(Saldo) from TblCtrl_CuentasxPagar"));
    const QVariant cobrar = total(db, QStringLiteral("select sum(Saldo) from Tbl_App_Credito"));
    db.insertRow(QStringLiteral("Tbl_Hist_CuentasXPagarXCobrar"),
                 {{QStringLiteral("Fecha"), now},
                  {QStringLiteral("SaldoXPagar"), pagar},
                  {QStringLiteral("SaldoXCobrar"), cobrar}});
}

std::vector<BalanceSheet::Query> BalanceSheet::queries()
{
    // Families come from the kept values: they include the products without
    // a family (0) and every family that ever had stock.
    return {
        {QStringLiteral("FDMercancias"),
         QStringLiteral("select m.Familia, coalesce(f.Nombre, 'Sin familia') as Nombre, m.Saldo "
                        "as Total from (select i.Familia, (select h.total from "
                        "Tbl_Hist_Mercancias h where h.familia = i.Familia and h.fecha <= ? "
                        "order by h.fecha desc limit 1) as Saldo from %1 i) m left join "
                        "Tbl_App_Familias f on f.Id = m.Familia where m.Saldo is not null "
                        "order by Nombre, m.Familia")
             .arg(data::MerchandiseValue::Table),
         {QStringLiteral("Total")}},
        {QStringLiteral("FDBancos"),
         latestPerItem(QStringLiteral("i.Id, i.Cuenta, i.Banco"),
                       QStringLiteral("Tbl_App_CuentasBancos"), QStringLiteral("Tbl_Hist_Bancos"),
                       QStringLiteral("cuenta"), QStringLiteral("saldo"),
                       QStringLiteral("Banco, Cuenta, Id")),
         {QStringLiteral("Saldo")}},
        {QStringLiteral("FDPasivos"),
         latestPerItem(QStringLiteral("i.Id, i.Nombre"), QStringLiteral("tbl_app_pasivos"),
                       QStringLiteral("Tbl_Hist_Pasivos"), QStringLiteral("pasivo"),
                       QStringLiteral("saldo"), QStringLiteral("Nombre, Id")),
         {QStringLiteral("Saldo")}},
        {QStringLiteral("FDCuentasXPagarXCobrar"),
         QStringLiteral("select Id, Fecha, coalesce(SaldoXPagar, 0) as SaldoXPagar, "
                        "coalesce(SaldoXCobrar, 0) as SaldoXCobrar from "
                        "Tbl_Hist_CuentasXPagarXCobrar where Fecha <= ? order by Fecha desc, Id "
                        "desc limit 1"),
         {QStringLiteral("SaldoXPagar"), QStringLiteral("SaldoXCobrar")}},
        {QStringLiteral("FDActivos"),
         QStringLiteral("select Id, Nombre, Precio, PrecioReVenta, TiempoVida, Fecha from "
                        "tbl_app_activos where Fecha <= ? order by Fecha, Id"),
         {}},
    };
}

Datasets BalanceSheet::datasets(data::Connection& db, QDate day)
{
    ReportRun run;
    addDatasets(run, db, day);
    return run.datasets();
}

void BalanceSheet::addDatasets(ReportRun& run, data::Connection& db, QDate day)
{
    // end is the last instant of the chosen day as given by DayRange; it is the one parameter of
    // each query.
    const QDateTime end = core::DayRange::day(day).to();
    const std::vector<Query> all = queries();
    // All queries but the last are plain query datasets; the last (FDActivos) goes through
    // assets(). The lambdas copy the Query and end because they run after this function returns;
    // only db is held by reference.
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        run.addDataset([&db, q = all[i], end] {
            return Dataset::fromQuery(q.dataset, db, q.sql, {end}, q.money);
        });
    run.addDataset([&db, sql = all.back().sql, day] { return assets(db, sql, day); });
}

// The assets' present value is computed exactly here, one division each.
Dataset BalanceSheet::assets(data::Connection& db, const QString& sql, QDate day)
{
    const data::Rows assets = db.query(sql, {core::DayRange::day(day).to()});
    data::Rows rows(QSharedPointer<const data::Columns>::create(
        QStringList{"Id", "Nombre", "Precio", "PrecioReVenta", "TiempoVida", "Fecha", "Meses",
                    "ValorActual", "Nota"}));
    for (const data::Row& a : assets) {
        const int life = a.value("TiempoVida").toInt();
        const int months = wholeMonths(data::convert::dateTime(a.value("Fecha")), day);
        const Money value = presentValue(a.money("Precio"), a.money("PrecioReVenta"), life, months);
        // The note is empty for assets with a positive life and NoLifeNote otherwise, matching
        // presentValue returning the purchase price when TiempoVida is 0 or less.
        rows.append({a.value("Id"), a.value("Nombre"), QVariant::fromValue(a.money("Precio")),
                     QVariant::fromValue(a.money("PrecioReVenta")), life, a.value("Fecha"), months,
                     QVariant::fromValue(value), life > 0 ? QString() : NoLifeNote});
    }
    return Dataset(
        QStringLiteral("FDActivos"), rows,
        {QStringLiteral("Precio"), QStringLiteral("PrecioReVenta"), QStringLiteral("ValorActual")});
}

int BalanceSheet::wholeMonths(const QDateTime& bought, QDate day)
{
    const QDate from = bought.date();
    if (!from.isValid() || !day.isValid() || day < from)
        return 0;
    // Example: bought 15 Mar, day 10 May gives 2, and 10 < 15 drops it to 1. Bought 31 Jan 2024,
    // day 29 Feb 2024 gives 1, dueDay = min(31, 29) = 29, and 29 is not below 29, so 1 stays; on
    // 28 Feb it becomes 0.
    int months = (day.year() - from.year()) * 12 + day.month() - from.month();
    // Bought on the 31st: the month is whole on the last day of a shorter one.
    const int dueDay = std::min(from.day(), day.daysInMonth());
    if (day.day() < dueDay)
        --months;
    return std::max(0, months);
}

Money BalanceSheet::presentValue(Money precio, Money precioReVenta, int tiempoVida, int months)
{
    if (tiempoVida <= 0)
        return precio;
    // A negative month count wears nothing, and any count past the life wears the whole difference
    // down to the resale price.
    const qint64 used = std::clamp<qint64>(months, 0, tiempoVida);
    // One division, rounded half away from zero to the ten-thousandth.
    const qint64 worn = (precio.raw() - precioReVenta.raw()) * used;
    const qint64 q = worn / tiempoVida;
    const qint64 r = worn % tiempoVida;
    // C++ division truncates toward zero, so one unit with the sign of worn is added when twice
    // the remainder reaches the life. Example: a raw difference of 100000, life 7 and used 1 give
    // q = 14285, r = 5; 2*5 >= 7, so 14286 is subtracted from precio.
    const qint64 rounded = q + (2 * (r < 0 ? -r : r) >= tiempoVida ? (worn < 0 ? -1 : 1) : 0);
    return precio - Money::fromRaw(rounded);
}

QString BalanceSheet::fechaRep(QDate day, const QLocale& locale)
{
    // The short month name is lowercased with its dots removed, so a locale's abbreviation such as
    // "mar." prints as "mar"; the day is zero-padded to two digits.
    QString month = locale.monthName(day.month(), QLocale::ShortFormat).toLower();
    month.remove(u'.');
    return QStringLiteral("%1/%2/%3").arg(day.day(), 2, 10, QChar(u'0')).arg(month).arg(day.year());
}

} // namespace nopalia::reports
