/*
 * Cancels a whole sale or a single line of it, and lists sales and their lines for the
 * cancellation screen. Both cancellations check the CancelacionesDeVentas right and then run in a
 * transaction retried on conflict. Each locks the sale row with the dialect's for-update clause
 * before reading it, so a second register cancelling the same sale waits and then finds it gone.
 * Stock returns through a StockBatch applied just before the commit, with kits going through their
 * components. After a successful cancellation, the workstation's RegistraMercancias is called.
 */
#include "pos/Cancellation.h"

#include "data/Connection.h"
#include "data/Retry.h"
#include "data/Schema.h"
#include "data/StoredCodes.h"
#include "data/Transaction.h"
#include "data/Workstation.h"

#include <QDateTime>
#include <QStringList>

namespace nopalia::pos {

namespace {

constexpr int KitType = int(data::ProductKind::Compuesto);

// The columns of a table as the schema lays them, so the archive copies
// name each column instead of relying on the order of "select *".
QString columnList(const QString& table)
{
    // Table names are matched case-insensitively; a name that no schema table matches gives an
    // empty string.
    for (const data::TableDef& t : data::Schema::tables()) {
        if (t.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        QStringList names;
        for (const data::ColumnDef& c : t.columns)
            names << c.name;
        // For example, the columns Id, Saldo and Codigo give "Id, Saldo, Codigo".
        return names.join(QStringLiteral(", "));
    }
    return {};
}

} // namespace

Cancellation::Cancellation(data::Workstation& workstation) : m_workstation(workstation)
{}

data::Connection& Cancellation::db() const
{
    return m_workstation.cnn();
}

data::PagedQuery Cancellation::sales() const
{
    // Only rows whose tipo is "venta" in any letter case are listed, a page at a time, with the
    // highest id first.
    return data::PagedQuery(db(),
                            QStringLiteral("select Id, Total, Fecha, Tipo from tbl_app_saldos "
                                           "where lower(tipo) = 'venta'"),
                            {}, {{QStringLiteral("id"), QStringLiteral("Id")}},
                            data::PagedQuery::Direction::Descending);
}

data::Rows Cancellation::lines(int saldo) const
{
    return db().query(
        QStringLiteral("select Id, Codigo, Nombre, Cantidad, Precio, Subtotal, Total, Fecha "
                       "from tbl_app_kardex where saldo = ? order by Id"),
        {saldo});
}

QString Cancellation::saleQuestion(int saldo)
{
    return QStringLiteral("Estas seguro de querer eliminar toda la venta de la nota No. ") +
           QString::number(saldo) + QStringLiteral("???");
}

QString Cancellation::lineQuestion(const QString& nombre, int saldo)
{
    return QStringLiteral("Estas seguro de querer cancelar el producto \"") + nombre +
           QStringLiteral("\" de la venta No. \"") + QString::number(saldo) + QStringLiteral("???");
}

QString Cancellation::saleGone(int saldo)
{
    return QStringLiteral("La venta No. ") + QString::number(saldo) +
           QStringLiteral(" ya fue cancelada en otra caja, gracias!");
}

const QString Cancellation::LineGone =
    QStringLiteral("El producto ya fue cancelado en otra caja, gracias!");

void Cancellation::returnStock(inventory::StockBatch& moves, qint64 codigo, core::Quantity cantidad)
{
    // Each product's kind is looked up when its stock is returned. A product with no row is raised
    // as itself, since only a found kit goes through its components.
    const data::Rows product = db().query(
        QStringLiteral("select TipoProducto from tbl_app_productos where id = ?"), {codigo});
    if (!product.isEmpty() && product.first().toInt("TipoProducto") == KitType)
        moves.raiseComponents(int(codigo), cantidad);
    else
        moves.raise(int(codigo), cantidad);
}

Cancellation::Outcome Cancellation::cancelSale(int saldo)
{
    // Without the right, the refusal text comes back and nothing is touched.
    if (QString refusal = m_workstation.refusedWithout({data::Right::CancelacionesDeVentas});
        !refusal.isEmpty())
        return {refusal};
    data::Connection& c = db();
    const Outcome outcome = data::retryOnConflict(c, [&]() -> Outcome {
        data::Transaction tx(c);
        // Held until the commit: a second register cancelling the same sale
        // waits here and then finds it gone.
        if (c.query(QStringLiteral("select Id from tbl_app_saldos where id = ?") +
                        c.dialect().forUpdate(),
                    {saldo})
                .isEmpty())
            return {saleGone(saldo)};
        inventory::StockBatch moves(c);
        // The lines are read after the lock, so they are the lines of the sale as it stands now.
        for (const data::Row& line :
             c.query(QStringLiteral("select Codigo, Cantidad from tbl_app_kardex where saldo = ?"),
                     {saldo}))
            returnStock(moves, line.integer("Codigo"),
                        core::Quantity::fromDouble(line.real("Cantidad")));

        // The archive copies name the schema's columns for both the insert and the select, so the
        // values land in the matching columns.
        const QString kardex = columnList(QStringLiteral("Tbl_App_Kardex"));
        c.exec(QStringLiteral("insert into tbl_app_kardexCanceladas (%1) select %1 from "
                              "tbl_app_kardex where saldo = ?")
                   .arg(kardex),
               {saldo});
        const QString saldos = columnList(QStringLiteral("Tbl_App_Saldos"));
        // The parameters follow the placeholder order: the cancellation time first, then the sale
        // id.
        c.exec(QStringLiteral("insert into tbl_app_saldoscanceladas (%1, FechaCancelacion) "
                              "select %1, ? from tbl_app_saldos where id = ?")
                   .arg(saldos),
               {QDateTime::currentDateTime(), saldo});
        c.exec(QStringLiteral("delete from tbl_app_kardex where saldo = ?"), {saldo});
        // If the header delete removes anything other than one row, the cancellation returns
        // before commit, so nothing above is committed.
        if (c.exec(QStringLiteral("delete from tbl_app_saldos where id = ?"), {saldo}) != 1)
            return {saleGone(saldo)};
        // Credit rows are tied to the sale through Documento, the sale number.
        c.exec(QStringLiteral("delete from tbl_app_Credito where Documento = ?"), {saldo});
        // The stock moves are applied last, after the deletes, so any failure before this point
        // returns no goods.
        moves.apply();
        tx.commit();
        return {};
    });
    // RegistraMercancias runs only on success and outside the retried transaction, so it runs once
    // even when the transaction is retried.
    if (outcome)
        m_workstation.RegistraMercancias();
    return outcome;
}

Cancellation::Outcome Cancellation::cancelLine(int kardexId)
{
    if (QString refusal = m_workstation.refusedWithout({data::Right::CancelacionesDeVentas});
        !refusal.isEmpty())
        return {refusal};
    data::Connection& c = db();
    const Outcome outcome = data::retryOnConflict(c, [&]() -> Outcome {
        data::Transaction tx(c);
        // A null value means the line no longer exists, so there is no sale to lock.
        const QVariant saldo =
            c.scalar(QStringLiteral("select Saldo from tbl_app_kardex where id = ?"), {kardexId});
        if (saldo.isNull())
            return {LineGone};
        // The sale first, as a whole cancellation holds it, then the line
        // read again: another register may have cancelled it meanwhile.
        c.query(QStringLiteral("select Id from tbl_app_saldos where id = ?") +
                    c.dialect().forUpdate(),
                {saldo});
        // The line is read again under its own lock. If it has vanished between the first read and
        // the sale lock, the cancellation stops with LineGone.
        const data::Rows found =
            c.query(QStringLiteral("select Codigo, Cantidad, Subtotal from tbl_app_kardex "
                                   "where id = ?") +
                        c.dialect().forUpdate(),
                    {kardexId});
        if (found.isEmpty())
            return {LineGone};
        const data::Row& line = found.first();
        // The subtotal comes off the header total and off the Total column repeated on every line
        // of the sale; for example, 100 less a 30 subtotal leaves 70.
        const QVariant subtotal = QVariant::fromValue(line.money("Subtotal"));
        c.exec(QStringLiteral("update tbl_app_saldos set total = total - ? where id = ?"),
               {subtotal, saldo});
        c.exec(QStringLiteral("update tbl_app_kardex set total = total - ? where saldo = ?"),
               {subtotal, saldo});
        // The delete must remove exactly one row; otherwise nothing is committed and the line is
        // reported as gone.
        if (c.exec(QStringLiteral("delete from tbl_app_kardex where id = ?"), {kardexId}) != 1)
            return {LineGone};
        // Only this line's quantity goes back to stock, through the same kit check that a whole
        // cancellation uses.
        inventory::StockBatch moves(c);
        returnStock(moves, line.integer("Codigo"),
                    core::Quantity::fromDouble(line.real("Cantidad")));
        moves.apply();
        tx.commit();
        return {};
    });
    if (outcome)
        m_workstation.RegistraMercancias();
    return outcome;
}

} // namespace nopalia::pos
