/*
 * Keeps the purchase-order capture in the shared table tbl_tmp_ordenesdecompra, and stores it as
 * an order: a header in Tbl_App_Saldos_OrdenesDeCompra with its lines in
 * Tbl_App_Kardex_OrdenesDeCompra. Every write first asks refusal, which needs the workstation
 * right CapturaDeCompras and answers SinPermiso when built over a bare connection. addLine,
 * updateLine and removeLine edit the capture. store moves the capture into a new order, and load
 * copies an order back into it, each in a retried transaction. read turns rows of either line
 * table into OrderLine, and lineFields maps an OrderLine back to columns.
 */
#include "purchasing/PurchaseOrders.h"

#include "data/Connection.h"
#include "data/FixedRows.h"
#include "data/PagedQuery.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "purchasing/PurchaseProducts.h"

#include <QDateTime>

namespace nopalia::purchasing {

using core::Money;
using core::Quantity;

const QString PurchaseOrders::ChooseSupplier = QStringLiteral("Por favor selecciona un proveedor!");
const QString PurchaseOrders::Deleted =
    QStringLiteral("Se ha borrado la orden de compra seleccionada!");

// Keeping the workstation lets refusal check rights. The connection-only constructor leaves m_ws
// null, which refuses every write.
PurchaseOrders::PurchaseOrders(const data::Workstation& ws) : m_db(ws.cnn()), m_ws(&ws)
{}

// An empty string means the write may go ahead.
QString PurchaseOrders::refusal() const
{
    return m_ws ? m_ws->refusedWithout({data::Right::CapturaDeCompras})
                : data::Workstation::SinPermiso;
}

namespace {

QVariant money(Money m)
{
    // Keeps the amount as a Money inside the variant instead of turning it into a double the way
    // quantities are.
    return QVariant::fromValue(m);
}

data::Fields lineFields(const OrderLine& l)
{
    // The same columns serve both line tables. Id is left out so each insert gets a new one, and
    // store adds Saldo for the stored table.
    return {{"Cantidad", l.cantidad.toDouble()},
            {"CodigoInterno", l.codigoInterno},
            {"CodigoDeBarras", l.codigoDeBarras},
            {"CodigoDeProveedor", l.codigoDeProveedor},
            {"Nombre", l.nombre},
            {"Costo", money(l.costo)}};
}

} // namespace

QList<OrderLine> PurchaseOrders::read(const QString& sql, const data::Params& params)
{
    QList<OrderLine> out;
    // Needs the columns Id, Cantidad, CodigoInterno, CodigoDeBarras, CodigoDeProveedor, Nombre and
    // Costo, which select * gives from either line table.
    for (const data::Row& r : m_db.query(sql, params)) {
        OrderLine l;
        l.id = r.integer("Id");
        l.cantidad = Quantity::fromDouble(r.real("Cantidad"));
        l.codigoInterno = r.integer("CodigoInterno");
        l.codigoDeBarras = r.text("CodigoDeBarras");
        l.codigoDeProveedor = r.text("CodigoDeProveedor");
        l.nombre = r.text("Nombre");
        l.costo = r.money("Costo");
        out << l;
    }
    return out;
}

QList<OrderLine> PurchaseOrders::lines()
{
    return read(QStringLiteral("select * from tbl_tmp_ordenesdecompra order by Id"), {});
}

bool PurchaseOrders::hasLines()
{
    // limit 1 reads one Id at most, enough to tell whether the capture is empty.
    return !m_db.query(QStringLiteral("select Id from tbl_tmp_ordenesdecompra limit 1")).isEmpty();
}

OrderFooter PurchaseOrders::footer(const QList<OrderLine>& lines)
{
    // Sums the quantities and each line's cost times quantity. For example, 2 at 10.50 and 3 at
    // 1.00 give 5 products and a total of 24.00. An empty list gives the default zero values.
    OrderFooter f;
    for (const OrderLine& l : lines) {
        f.numeroProductos = f.numeroProductos + l.cantidad;
        f.total += l.importe();
    }
    return f;
}

qint64 PurchaseOrders::addLine(const PurchaseProduct& product, Quantity cantidad)
{
    // A refusal cannot be returned here, so it shows up as Id 0.
    if (!refusal().isEmpty())
        return 0;
    OrderLine l;
    l.cantidad = cantidad;
    l.codigoInterno = product.id;
    l.codigoDeBarras = product.codigoDeBarras;
    l.codigoDeProveedor = product.codigoProveedor;
    l.nombre = product.nombre;
    // The cost comes from the product's catalogue cost, not from anything typed for the order.
    l.costo = product.costo;
    return m_db.insertRow(QStringLiteral("tbl_tmp_ordenesdecompra"), lineFields(l));
}

QString PurchaseOrders::updateLine(const OrderLine& l)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    // Only quantity, supplier code, name and cost change; the internal and barcode codes stay as
    // they were. An Id that no longer exists updates nothing and still answers empty.
    m_db.exec(QStringLiteral("update tbl_tmp_ordenesdecompra set Cantidad = ?, "
                             "CodigoDeProveedor = ?, Nombre = ?, Costo = ? where Id = ?"),
              {l.cantidad.toDouble(), l.codigoDeProveedor, l.nombre, money(l.costo), l.id});
    return {};
}

QString PurchaseOrders::removeLine(qint64 id)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    m_db.exec(QStringLiteral("delete from tbl_tmp_ordenesdecompra where Id = ?"), {id});
    return {};
}

QString PurchaseOrders::clear()
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    m_db.exec(QStringLiteral("delete from tbl_tmp_ordenesdecompra"));
    return {};
}

PurchaseOrders::Stored PurchaseOrders::store(std::optional<int> proveedor)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return {0, refused};
    // The supplier is required before anything is written. Its name is read outside the
    // transaction and stored as the order's Tipo.
    if (!proveedor)
        return {0, ChooseSupplier};
    const QString nombre =
        m_db.scalar(QStringLiteral("select Nombre from Tbl_App_Proveedores where Id = ?"),
                    {*proveedor})
            .toString();
    // Everything in the lambda is one transaction. The capture is read again each time the lambda
    // runs, so a retry starts from the lines that are still captured.
    const int orden = data::retryOnConflict(m_db, [&] {
        data::Transaction tx(m_db);
        // Each captured line is taken by deleting it: a line another
        // workstation stored first is gone and stays out of this order.
        QList<OrderLine> taken;
        // A delete count of 1 means this transaction removed the line. A line deleted by another
        // workstation's store counts 0 and is left out.
        for (const OrderLine& l : lines())
            if (m_db.exec(QStringLiteral("delete from tbl_tmp_ordenesdecompra where Id = ?"),
                          {l.id}) == 1)
                taken << l;
        // The total comes only from the lines taken. If none were taken, the header is still
        // written with a zero total. The supplier Id goes into Cliente.
        const int id = int(m_db.insertRow(QStringLiteral("Tbl_App_Saldos_OrdenesDeCompra"),
                                          {{"Total", money(footer(taken).total)},
                                           {"Fecha", QDateTime::currentDateTime()},
                                           {"Cliente", *proveedor},
                                           {"Tipo", nombre}}));
        for (const OrderLine& l : taken) {
            data::Fields f = lineFields(l);
            // Saldo ties each stored line to the new header's Id.
            f.append({"Saldo", id});
            m_db.insertRow(QStringLiteral("Tbl_App_Kardex_OrdenesDeCompra"), f);
        }
        tx.commit();
        return id;
    });
    return {orden, {}};
}

std::unique_ptr<data::PagedQuery> PurchaseOrders::history()
{
    // Ordered by Fecha, then Id, both descending, so orders with the same Fecha come out newest Id
    // first.
    return std::make_unique<data::PagedQuery>(
        m_db, QStringLiteral("select * from Tbl_App_Saldos_OrdenesDeCompra where 1 = 1"),
        data::Params{},
        QList<data::PagedQuery::Key>{{QStringLiteral("Fecha"), QStringLiteral("Fecha")},
                                     {QStringLiteral("Id"), QStringLiteral("Id")}},
        data::PagedQuery::Direction::Descending);
}

data::Rows PurchaseOrders::historyLines(int orden)
{
    return m_db.query(QStringLiteral("select Cantidad, CodigoDeProveedor, Nombre, CodigoInterno, "
                                     "CodigoDeBarras, Costo from Tbl_App_Kardex_OrdenesDeCompra "
                                     "where Saldo = ? order by Id"),
                      {orden});
}

QList<OrderLine> PurchaseOrders::orderLines(int orden)
{
    return read(QStringLiteral("select * from Tbl_App_Kardex_OrdenesDeCompra where Saldo = ? "
                               "order by Id"),
                {orden});
}

QString PurchaseOrders::load(int orden)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    // The capture is replaced, not merged. Because the table is shared, any lines another
    // workstation had captured are deleted too. The copied lines get new Ids.
    data::retryOnConflict(m_db, [&] {
        data::Transaction tx(m_db);
        m_db.exec(QStringLiteral("delete from tbl_tmp_ordenesdecompra"));
        for (const OrderLine& l : orderLines(orden))
            m_db.insertRow(QStringLiteral("tbl_tmp_ordenesdecompra"), lineFields(l));
        tx.commit();
    });
    return {};
}

QString PurchaseOrders::remove(int orden)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    // The header and its lines are deleted in one transaction. An unknown order deletes nothing
    // and still answers empty.
    data::retryOnConflict(m_db, [&] {
        data::Transaction tx(m_db);
        m_db.exec(QStringLiteral("delete from Tbl_App_Saldos_OrdenesDeCompra where Id = ?"),
                  {orden});
        m_db.exec(QStringLiteral("delete from Tbl_App_Kardex_OrdenesDeCompra where Saldo = ?"),
                  {orden});
        tx.commit();
    });
    return {};
}

} // namespace nopalia::purchasing
