/*
 * Keeps the cash cut over one connection: the counted amounts a user captures for a day, the
 * statements a selection runs, the report built from their sums, and the closing of a shift.
 * `queries` builds every statement from one selection condition. `compute` runs them, folds the
 * sums into the expected amounts and the differences, and hands rows and variables to the report.
 * `close` flips Corte from false to true on the user's open rows of six tables, and per-shift
 * selection takes only rows whose Corte is still false. A cut built over a bare connection has no
 * workstation, so `capture` and `close` are refused while reads still work.
 */
#include "pos/CashCut.h"

#include "core/DayRange.h"
#include "data/FixedRows.h"
#include "data/Transaction.h"
#include "data/Workstation.h"

#include <QDateTime>

namespace nopalia::pos {

const QString CashCut::AllUsers = QStringLiteral("Todos");
const QString CashCut::MissingData =
    QStringLiteral("Por favor asegurate de que han sido capturados todos los datos, gracias!");
const QString CashCut::AlreadyOpen =
    QStringLiteral("La ventana de corte de caja ya se encuentra abierta, gracias!");
const QString CashCut::CloseQuestion = QStringLiteral("Deseas cerrar este corte?");
const QString CashCut::TemplateBase = QStringLiteral("CorteDeCaja");

// Only this constructor sets `m_ws`. The bare-connection constructor leaves it null, and `refusal`
// relies on that.
CashCut::CashCut(const data::Workstation& ws) : m_db(ws.cnn()), m_ws(&ws)
{}

QString CashCut::refusal() const
{
    // An empty string means allowed. With no workstation the answer is always SinPermiso, so every
    // write is refused.
    return m_ws ? m_ws->refusedWithout({data::Right::CorteDeCaja}) : data::Workstation::SinPermiso;
}

namespace {

// The tables whose rows a shift closing marks.
const char* const CutTables[] = {"tbl_app_saldos",        "tbl_app_cortedecaja",
                                 "tbl_app_kardexretiros", "tbl_app_credito",
                                 "tbl_app_kardexcredito", "tbl_app_saldoscanceladas"};

// A condition text and its bound values in placeholder order. Callers paste `sql` after "where"
// and pass `params` unchanged.
struct Where
{
    QString sql;
    data::Params params;
};

// The selection as a condition on a table (alias `a`). Per shift it is
// served by the (Usuario, Corte) index; per day by the Fecha index, the
// user compared as "+Usuario" so the planner never walks the user's whole
// history instead of the day.
Where selectionWhere(const CutSelection& s, const QString& a, const data::Dialect& d)
{
    // The day is ignored here, which selects every row of the user with Corte false. The false
    // literal comes from the dialect and is inlined, so there is one parameter. For alias "r." the
    // text is "r.Usuario = ? and r.Corte = <false>".
    if (s.perShift)
        return {QStringLiteral("%1Usuario = ? and %1Corte = %2").arg(a, d.falseLiteral()),
                {s.usuario}};
    const core::DayRange range = core::DayRange::day(s.day);
    Where w{QStringLiteral("%1Fecha between ? and ?").arg(a), {range.from(), range.to()}};
    if (s.usuario != 0) {
        w.sql += QStringLiteral(" and +%1Usuario = ?").arg(a);
        w.params << s.usuario;
    }
    return w;
}

// The aggregate queries use coalesce without group by and return one row. An empty result still
// gives zero instead of failing on first().
core::Money moneyOf(const data::Rows& rows, const char* column)
{
    return rows.isEmpty() ? core::Money() : rows.first().money(column);
}

// Drops the milliseconds: a capture at 14:05:33.812 is stored at 14:05:33.
QTime wholeSeconds(QTime t)
{
    return QTime(t.hour(), t.minute(), t.second());
}

QVariant moneyValue(core::Money m)
{
    return QVariant::fromValue(m);
}

} // namespace

data::Rows CashCut::users() const
{
    const data::Rows stored =
        m_db.query(QStringLiteral("select Id, Nombre from tbl_app_usuarios order by nombre"));
    data::Rows list(stored.sharedColumns());
    list.append({qlonglong(0), AllUsers});
    for (const data::Row& r : stored)
        list.append(r.values());
    return list;
}

std::optional<data::Row> CashCut::captured(QDate day, int usuario) const
{
    const core::DayRange range = core::DayRange::day(day);
    // Corte is not filtered, so a captured cut that is already closed is still found. With several
    // rows the lowest Id wins.
    const data::Rows rows = m_db.query(
        QStringLiteral("select Id, Fecha, Efectivo, Tarjeta, Cheques, SaldoInicial, Usuario, Corte "
                       "from tbl_app_cortedecaja where fecha between ? and ? and usuario = ? "
                       "order by Id"),
        {range.from(), range.to(), usuario});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QString CashCut::capture(QDate day, int usuario, const CutAmounts& amounts)
{
    // The right is checked before the transaction opens, so a refusal writes nothing.
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    // The lookup runs inside the same transaction as the write it decides between.
    data::Transaction tx(m_db);
    const std::optional<data::Row> existing = captured(day, usuario);
    const data::Params values = {moneyValue(amounts.efectivo), moneyValue(amounts.tarjeta),
                                 moneyValue(amounts.cheques), moneyValue(amounts.saldoInicial)};
    if (existing) {
        data::Params params = values;
        // Id is appended last to match the final placeholder. Corte is reset to false, so
        // recapturing reopens the cut for the shift.
        params << existing->integer("Id");
        m_db.exec(QStringLiteral("update tbl_app_cortedecaja set Efectivo = ?, Tarjeta = ?, "
                                 "Cheques = ?, SaldoInicial = ?, Corte = %1 where Id = ?")
                      .arg(m_db.dialect().falseLiteral()),
                  params);
    } else {
        m_db.insertRow(QStringLiteral("Tbl_App_CorteDeCaja"),
                       {{"Fecha", QDateTime(day, wholeSeconds(QTime::currentTime()))},
                        {"Usuario", usuario},
                        {"Efectivo", values[0]},
                        {"Tarjeta", values[1]},
                        {"Cheques", values[2]},
                        {"SaldoInicial", values[3]},
                        {"Corte", false}});
    }
    // An empty return value tells the caller the amounts were saved.
    tx.commit();
    return {};
}

QList<CutQuery> CashCut::queries(const CutSelection& s) const
{
    const data::Dialect& d = m_db.dialect();
    // `plain` has no alias and serves single-table statements. `on` prefixes "alias." for joined
    // ones, where the joined table could share a column name.
    const Where plain = selectionWhere(s, QString(), d);
    auto on = [&](const QString& alias) {
        return selectionWhere(s, alias + u'.', d);
    };
    QList<CutQuery> q;
    // Sums are grouped by Tipo. Coalesce turns a group's null sums into 0, but a selection with no
    // sales yields no rows at all.
    q.append({QStringLiteral("frxDBDataset2"),
              "select Tipo, coalesce(sum(Total), 0) as total1, "
              "coalesce(sum(EfectivoPagado), 0) as efectivo1, "
              "coalesce(sum(Tarjeta), 0) as tarjeta1, coalesce(sum(Cheque), 0) as cheque1 "
              "from tbl_app_saldos where " +
                  plain.sql + " group by Tipo order by Tipo",
              plain.params});
    q.append({QStringLiteral("FDCapturados"),
              "select Id, Fecha, Efectivo, Tarjeta, Cheques, SaldoInicial, Usuario, Corte, "
              "Efectivo + SaldoInicial as totalefe from tbl_app_cortedecaja where " +
                  plain.sql + " order by Id",
              plain.params});
    const Where r = on(QStringLiteral("r"));
    q.append({QStringLiteral("FDRetiros"),
              "select r.Id, r.Fecha, r.Cantidad, r.Responsable, r.Motivo, r.Usuario, r.Corte, "
              "c.Categoria from tbl_app_kardexretiros r "
              "left join tbl_app_categoriasfinanzas c on c.Id = r.Motivo where " +
                  r.sql + " order by r.Id",
              r.params});
    // Without group by this always returns one row, 0 when nothing was withdrawn. It feeds only
    // the totals, not a dataset.
    q.append({QStringLiteral("cantidadretirada"),
              "select coalesce(sum(Cantidad), 0) as cantidadretirada "
              "from tbl_app_kardexretiros where " +
                  plain.sql,
              plain.params});
    const Where c = on(QStringLiteral("c"));
    q.append({QStringLiteral("FDCreditos"),
              "select c.Id, c.Cliente, c.Cantidad, c.Documento, c.Fecha, c.Pagado, "
              "c.FechaVencimiento, c.Saldo, c.Status, c.Usuario, c.Corte, cl.Nombre, "
              "cl.Telefono from tbl_app_credito c "
              "left join tbl_app_clientes cl on cl.Id = c.Cliente where " +
                  c.sql + " order by c.Id",
              c.params});
    q.append(
        {QStringLiteral("FDTotalCredito"),
         "select coalesce(sum(Saldo), 0) as totalcreditos from tbl_app_credito where " + plain.sql,
         plain.params});
    const Where k = on(QStringLiteral("k"));
    q.append({QStringLiteral("FDPagos"),
              "select k.Id, k.Credito, k.Cantidad, k.Fecha, k.Saldo, k.Documento, k.Status, "
              "k.Cliente, k.Efectivo, k.Tarjeta, k.Cheque, k.TipoPago, k.Referencia, k.Usuario, "
              "k.Corte, cl.Nombre from tbl_app_kardexcredito k "
              "left join tbl_app_clientes cl on cl.Id = k.Cliente where " +
                  k.sql + " order by k.Id",
              k.params});
    q.append({QStringLiteral("FDTotalesPagoCredito"),
              "select coalesce(sum(Efectivo), 0) as totefectivo, "
              "coalesce(sum(Tarjeta), 0) as tottarjeta, coalesce(sum(Cheque), 0) as totcheque "
              "from tbl_app_kardexcredito where " +
                  plain.sql,
              plain.params});
    return q;
}

CutReport CashCut::compute(const CutSelection& selection, const CutAmounts& counted,
                           const QString& cajero) const
{
    CutReport report;
    QMap<QString, data::Rows> results;
    // The results are keyed by dataset name. value() on a missing name gives empty Rows, which
    // `moneyOf` reads as zero.
    for (const CutQuery& q : queries(selection))
        results.insert(q.name, m_db.query(q.sql, q.params));

    CutTotals& t = report.totals;
    data::Rows sales = results.value(QStringLiteral("frxDBDataset2"));
    // Totals cover every Tipo group together.
    for (const data::Row& row : sales) {
        t.total1 += row.money("total1");
        t.efectivo1 += row.money("efectivo1");
        t.tarjeta1 += row.money("tarjeta1");
        t.cheque1 += row.money("cheque1");
    }
    if (sales.isEmpty()) // a day without sales still prints its zeros
        sales.append(
            {QStringLiteral("Venta"), qlonglong(0), qlonglong(0), qlonglong(0), qlonglong(0)});
    t.cantidadretirada =
        moneyOf(results.value(QStringLiteral("cantidadretirada")), "cantidadretirada");
    t.totalcreditos = moneyOf(results.value(QStringLiteral("FDTotalCredito")), "totalcreditos");
    const data::Rows payments = results.value(QStringLiteral("FDTotalesPagoCredito"));
    t.totefectivo = moneyOf(payments, "totefectivo");
    t.tottarjeta = moneyOf(payments, "tottarjeta");
    t.totcheque = moneyOf(payments, "totcheque");

    // Expected cash is the opening float plus cash sales, minus withdrawals, plus cash credit
    // payments. Example: 500 + 1200 − 300 + 100 = 1500.
    t.totalefectivo = counted.saldoInicial + t.efectivo1 - t.cantidadretirada + t.totefectivo;
    t.totaltarjetas = t.tarjeta1 + t.tottarjeta;
    t.totalcheques = t.cheque1 + t.totcheque;
    // A negative difference means less was counted than expected: counting 1480 against 1500 gives
    // −20.
    t.difefectivo = counted.efectivo - t.totalefectivo;
    t.diftarjetas = counted.tarjeta - t.totaltarjetas;
    t.difcheques = counted.cheques - t.totalcheques;

    Datasets& ds = report.datasets;
    // The company view is not part of `queries`, so it is read here for the report only.
    ds.insert(QStringLiteral("frxDBDataset1"),
              m_db.query(QStringLiteral("select * from View_App_Datos")));
    ds.insert(QStringLiteral("frxDBDataset2"), sales);
    // cantidadretirada is left out here because it only feeds the totals.
    for (const char* name : {"FDCapturados", "FDRetiros", "FDCreditos", "FDTotalCredito", "FDPagos",
                             "FDTotalesPagoCredito"})
        ds.insert(QString::fromLatin1(name), results.value(QString::fromLatin1(name)));

    ReportVariables& v = report.variables;
    v.insert(QStringLiteral("totalefectivo"), moneyValue(t.totalefectivo));
    v.insert(QStringLiteral("totaltarjetas"), moneyValue(t.totaltarjetas));
    v.insert(QStringLiteral("totalcheques"), moneyValue(t.totalcheques));
    v.insert(QStringLiteral("difefectivo"), moneyValue(t.difefectivo));
    v.insert(QStringLiteral("diftarjetas"), moneyValue(t.diftarjetas));
    v.insert(QStringLiteral("difcheques"), moneyValue(t.difcheques));
    v.insert(QStringLiteral("Cajero"), cajero);
    return report;
}

CashCut::Closing CashCut::close(int usuario)
{
    // A refusal reports 0 marked, and nothing has been written.
    if (QString refused = refusal(); !refused.isEmpty())
        return {0, refused};
    const data::Dialect& d = m_db.dialect();
    int marked = 0;
    // The six updates commit together. A repeated close with no new rows marks 0, because only
    // rows with Corte false are touched.
    data::Transaction tx(m_db);
    for (const char* table : CutTables)
        marked += m_db.exec(QStringLiteral("update %1 set corte = %2 where corte = %3 and "
                                           "usuario = ?")
                                .arg(QLatin1String(table), d.trueLiteral(), d.falseLiteral()),
                            {usuario});
    tx.commit();
    return {marked, {}};
}

} // namespace nopalia::pos
