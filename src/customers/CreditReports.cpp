/*
 * Assembles the named datasets the credit templates read: each public function runs its main
 * query, then adds the company row and the customer row. The receipt and the statement also add
 * three one-row debt amounts computed by CreditAccount at the given time. Single values that are
 * not query results, such as the amount in words and the history total, are wrapped as one-row
 * datasets so templates read them like any table.
 */
#include "customers/CreditReports.h"

#include "customers/CreditAccount.h"
#include "data/Connection.h"

namespace nopalia::customers::creditreports {

using core::Money;
using reports::Dataset;

namespace {

Dataset company(data::Connection& db)
{
    return Dataset::fromQuery(QStringLiteral("FDDatosEmpresa"), db,
                              QStringLiteral("select * from View_App_Datos"));
}

Dataset customer(data::Connection& db, qint64 id)
{
    return Dataset::fromQuery(QStringLiteral("FDCliente"), db,
                              QStringLiteral("select * from Tbl_App_Clientes where Id = ?"), {id},
                              {QStringLiteral("LimiteCredito")});
}

Dataset oneAmount(const QString& name, const QString& column, Money amount)
{
    // Builds a one-row, one-column table so a computed amount reads like a query result; the three
    // debt datasets share the column name "Adeudo" under different dataset names.
    data::Rows rows(QSharedPointer<const data::Columns>::create(QStringList{column}));
    rows.append({QVariant::fromValue(amount)});
    return Dataset(name, rows, {column});
}

void addDebts(reports::Datasets& out, data::Connection& db, int cliente, const QDateTime& now)
{
    const CreditAccount::Debt debt = CreditAccount(db).debt(cliente, now);
    out << oneAmount(QStringLiteral("FDAdeudo"), QStringLiteral("Adeudo"), debt.total)
        << oneAmount(QStringLiteral("FDAdeudoVencido"), QStringLiteral("Adeudo"), debt.overdue)
        << oneAmount(QStringLiteral("FDAdeudoCorriente"), QStringLiteral("Adeudo"), debt.current);
}

} // namespace

reports::Datasets receipt(data::Connection& db, qint64 paymentId, const QString& conletra,
                          const QDateTime& now)
{
    // The customer is read from the stored payment row rather than passed in, so a receipt
    // reprinted by payment Id still finds its customer.
    const QVariant cliente = db.scalar(
        QStringLiteral("select Cliente from Tbl_App_SaldosCredito where Id = ?"), {paymentId});
    data::Rows words(QSharedPointer<const data::Columns>::create(QStringList{"conletra"}));
    words.append({conletra});
    // The kardex columns are renamed to those of a sale-note line (Nombre, Precio, Cantidad), with
    // Codigo and Costo fixed at 0; Saldo here holds the payment Id that links each application to
    // its receipt.
    reports::Datasets out{
        Dataset::fromQuery(
            QStringLiteral("FDDatosNotas"), db,
            QStringLiteral("select Id, 0 as Codigo, Status as Nombre, Cantidad as Precio, "
                           "Documento as Cantidad, Fecha, Saldo, 0 as Costo, TipoPago, "
                           "Referencia from Tbl_App_KardexCredito where Saldo = ? order by Id"),
            {paymentId}, {QStringLiteral("Precio"), QStringLiteral("Costo")}),
        Dataset(QStringLiteral("FDCantidadConLetra"), words),
        company(db),
        customer(db, cliente.toLongLong()),
    };
    addDebts(out, db, cliente.toInt(), now);
    return out;
}

reports::Datasets statement(data::Connection& db, int cliente, const QDateTime& now)
{
    // The false literal comes from the dialect because engines spell booleans differently; the
    // inner join drops documents without sale lines, and ordering by c.Id before k.Id keeps each
    // document's lines together.
    reports::Datasets out{
        Dataset::fromQuery(
            QStringLiteral("FDEstadoCuenta"), db,
            QStringLiteral(
                "select c.Id, c.Documento, c.Fecha, c.FechaVencimiento, c.Status, c.Saldo, "
                "k.Cantidad as cant, k.Codigo as productoid, "
                "coalesce(p.Nombre, k.Nombre) as nombre "
                "from Tbl_App_Credito c "
                "join Tbl_App_Kardex k on k.Saldo = c.Documento "
                "left join Tbl_App_Productos p on p.Id = k.Codigo "
                "where c.Cliente = ? and c.Pagado = %1 order by c.Fecha, c.Id, k.Id")
                .arg(db.dialect().falseLiteral()),
            {cliente}, {QStringLiteral("Saldo")}),
        company(db),
        customer(db, cliente),
    };
    addDebts(out, db, cliente, now);
    return out;
}

reports::Datasets history(data::Connection& db, int cliente, const QDate& from, const QDate& to)
{
    // From 00:00:00 of `from` to 23:59:59 of `to`, both included, so from = to = one date covers
    // that whole day.
    const QDateTime first(from, QTime(0, 0, 0));
    const QDateTime last(to, QTime(23, 59, 59));
    // The left join keeps a payment with no applications as one row with empty k columns; a
    // payment applied to three documents gives three rows repeating its Importe, which is why the
    // total below comes from its own sum and counts each payment once.
    const Dataset rows = Dataset::fromQuery(
        QStringLiteral("FDHistorial"), db,
        QStringLiteral("select p.Id as Recibo, p.Fecha, p.Cantidad as Importe, k.Documento, "
                       "k.Cantidad as Aplicado, k.Status, k.TipoPago, k.Referencia "
                       "from Tbl_App_SaldosCredito p "
                       "left join Tbl_App_KardexCredito k on k.Saldo = p.Id "
                       "where p.Cliente = ? and p.Fecha >= ? and p.Fecha <= ? "
                       "order by p.Fecha, p.Id, k.Id"),
        {cliente, first, last}, {QStringLiteral("Importe"), QStringLiteral("Aplicado")});
    // Summed by the engine in one statement: exact whole ten-thousandths.
    const Money total = data::convert::money(
        db.scalar(QStringLiteral("select cast(coalesce(sum(Cantidad), 0) as bigint) "
                                 "from Tbl_App_SaldosCredito "
                                 "where Cliente = ? and Fecha >= ? and Fecha <= ?"),
                  {cliente, first, last}));
    return {rows, oneAmount(QStringLiteral("FDTotal"), QStringLiteral("Total"), total), company(db),
            customer(db, cliente)};
}

} // namespace nopalia::customers::creditreports
