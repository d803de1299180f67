#include "app/ClosingSnapshot.h"

#include "data/Connection.h"
#include "data/DbError.h"

#include <QDateTime>

#include <exception>

namespace nopalia::app {

namespace {

QVariant total(data::Connection& db, const QString& sql, const char* column)
{
    const data::Rows rows = db.query(sql);
    if (rows.isEmpty() || rows.first().isNull(column))
        return {};
    return QVariant::fromValue(rows.first().money(column));
}

} // namespace

void recordBalancesSnapshot(data::Connection* db) noexcept
{
    if (!db)
        return;
    try {
        const QVariant pagar =
            total(*db, QStringLiteral("select sum(saldo) as TotalPagar from TblCtrl_CuentasxPagar"),
                  "TotalPagar");
        const QVariant cobrar =
            total(*db, QStringLiteral("select sum(saldo) as totalcobrar from Tbl_App_Credito"),
                  "totalcobrar");
        db->insertRow(QStringLiteral("Tbl_Hist_CuentasXPagarXCobrar"),
                      {{QStringLiteral("Fecha"), QDateTime::currentDateTime()},
                       {QStringLiteral("SaldoXPagar"), pagar},
                       {QStringLiteral("SaldoXCobrar"), cobrar}});
    } catch (const std::exception&) {
        // The snapshot is a history row written while the program closes;
        // nobody is left to tell, and closing must not stop for it.
    }
}

} // namespace nopalia::app
