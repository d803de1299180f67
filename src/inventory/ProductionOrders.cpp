/*
 * Keeps production orders in Tbl_App_SaldosOrdenesDeProduccion, with their lines in
 * tbl_app_kardexOrdenesDeProduccion linked by Saldo. Lines are written one at a time as the grid
 * edits them. The header is written only by save, which also raises OrdenesProduccion, so a new
 * order's number is read with nextNumber before any header exists. release marks the header and
 * then raises stock through StockBatch in one transaction. save, remove and release run their
 * transaction through retryOnConflict, and each write first asks refusal(), which refuses
 * everything when there is no workstation.
 */
#include "inventory/ProductionOrders.h"

#include "data/Connection.h"
#include "data/FixedRows.h"
#include "data/MerchandiseValue.h"
#include "data/PagedQuery.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "inventory/StockBatch.h"

namespace nopalia::inventory {

// Question texts the screen confirms with, plus Released as its success notice; of these
// constants, only AlreadyReleased and NegativeQuantity are returned by this class.
const QString ProductionOrders::RemoveLineQuestion = QStringLiteral(
    "Estas seguro de querer remover el producto seleccionado de la orden de producción?");
const QString ProductionOrders::DeleteQuestion =
    QStringLiteral("Estas seguro de querer eliminar la orden seleccionada?");
const QString ProductionOrders::ReleaseQuestion =
    QStringLiteral("Estas seguro de querer liberar los productos fabricados?");
const QString ProductionOrders::Released = QStringLiteral(
    "La orden de producción ha sido liberada, y los productos se encuentran ya en existencia!");
const QString ProductionOrders::AlreadyReleased =
    QStringLiteral("La orden de producción ya fue liberada o no ha sido guardada.");

const QString ProductionOrders::NegativeQuantity =
    QStringLiteral("Las cantidades no pueden ser negativas, gracias!");

// Keeps a pointer to the workstation for right checks, so the workstation must outlive this
// object.
ProductionOrders::ProductionOrders(const data::Workstation& ws) : m_db(ws.cnn()), m_ws(&ws)
{}

QString ProductionOrders::refusal() const
{
    return m_ws ? m_ws->refusedWithout({data::Right::Productos}) : data::Workstation::SinPermiso;
}

QString ProductionOrders::zeroDeliveredQuestion(const QString& nomProducto)
{
    return QStringLiteral("El producto: ") + nomProducto +
           QStringLiteral(" cuenta con 0 productos entregados, deseas continuar?");
}

qint64 ProductionOrders::nextNumber()
{
    // Reads the counter without raising it; only save raises it.
    return m_db.scalar(QStringLiteral("select OrdenesProduccion from Tbl_App_Consecutivos"))
        .toLongLong();
}

data::Rows ProductionOrders::list()
{
    return m_db.query(
        QStringLiteral("select * from Tbl_App_SaldosOrdenesDeProduccion order by Id desc"));
}

std::unique_ptr<data::PagedQuery> ProductionOrders::pages()
{
    // Keyed on Id in descending order, so the first page holds the highest numbers, as list()
    // orders them.
    return std::make_unique<data::PagedQuery>(
        m_db,
        QStringLiteral("select Id, Lote, FechaInicio, QuienFabrico, Liberado from "
                       "Tbl_App_SaldosOrdenesDeProduccion where 1 = 1"),
        data::Params{}, QList<data::PagedQuery::Key>{{QStringLiteral("Id"), QStringLiteral("Id")}},
        data::PagedQuery::Direction::Descending);
}

std::optional<ProductionOrder> ProductionOrders::load(qint64 id)
{
    const data::Rows rows = m_db.query(
        QStringLiteral("select * from Tbl_App_SaldosOrdenesDeProduccion where Id = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    const data::Row& r = rows.first();
    ProductionOrder o;
    o.id = id;
    o.fechaInicio = r.dateTime("FechaInicio");
    o.fechaFinal = r.dateTime("FechaFinal");
    o.fechaRecibido = r.dateTime("FechaRecibido");
    o.lote = r.text("Lote");
    o.quienFabrico = r.text("QuienFabrico");
    o.noCajaFabrico = r.text("NoCajaFabrico");
    o.quienLibero = r.text("QuienLibero");
    o.noCajaLibero = r.text("NoCajaLibero");
    o.especificacionesResguardo = r.text("EspecificacionesResguardo");
    o.quienRecibio = r.text("QuienRecibio");
    o.datosExtras = r.text("DatosExtras");
    o.liberado = r.boolean("Liberado");
    return o;
}

data::Rows ProductionOrders::lines(qint64 order)
{
    return m_db.query(QStringLiteral("select * from tbl_app_kardexOrdenesDeProduccion "
                                     "where Saldo = ? order by Id"),
                      {order});
}

qint64 ProductionOrders::addLine(qint64 order, qint64 productId)
{
    if (!refusal().isEmpty())
        return 0;
    // The product name is copied into the line, so a later rename leaves the line as it was; a
    // missing product gives an empty name from the null scalar.
    const QString name =
        m_db.scalar(QStringLiteral("select Nombre from Tbl_App_Productos where Id = ?"),
                    {productId})
            .toString();
    // A new line holds one unit, with nothing conforming, nonconforming or delivered yet.
    return m_db.insertRow(QStringLiteral("tbl_app_kardexOrdenesDeProduccion"),
                          {{"Saldo", order},
                           {"Producto", productId},
                           {"NomProducto", name},
                           {"Cantidad", 1.0},
                           {"Conforme", 0.0},
                           {"Inconforme", 0.0},
                           {"Entregados", 0.0}});
}

QString ProductionOrders::removeLine(qint64 lineId)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    m_db.exec(QStringLiteral("delete from tbl_app_kardexOrdenesDeProduccion where Id = ?"),
              {lineId});
    return {};
}

QString ProductionOrders::updateLine(qint64 lineId, core::Quantity cantidad,
                                     core::Quantity conforme, core::Quantity inconforme,
                                     core::Quantity entregados)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    // A negative delivery would lower the stock at the release.
    for (const core::Quantity q : {cantidad, conforme, inconforme, entregados})
        if (q.isNegative())
            return NegativeQuantity;
    // Stored as doubles; the line Id is not checked, so an unknown Id updates nothing and still
    // answers empty.
    m_db.exec(QStringLiteral("update tbl_app_kardexOrdenesDeProduccion set Cantidad = ?, "
                             "Conforme = ?, Inconforme = ?, Entregados = ? where Id = ?"),
              {cantidad.toDouble(), conforme.toDouble(), inconforme.toDouble(),
               entregados.toDouble(), lineId});
    return {};
}

QString ProductionOrders::save(const ProductionOrder& o)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    const data::Fields fields{{"FechaInicio", o.fechaInicio},
                              {"FechaFinal", o.fechaFinal},
                              {"FechaRecibido", o.fechaRecibido},
                              {"Lote", o.lote},
                              {"QuienFabrico", o.quienFabrico},
                              {"NoCajaFabrico", o.noCajaFabrico},
                              {"QuienLibero", o.quienLibero},
                              {"NoCajaLibero", o.noCajaLibero},
                              {"EspecificacionesResguardo", o.especificacionesResguardo},
                              {"QuienRecibio", o.quienRecibio},
                              {"DatosExtras", o.datosExtras}};
    // Each attempt builds its own transaction and statement, so a retried attempt starts from
    // scratch.
    data::retryOnConflict(m_db, [&] {
        data::Transaction tx(m_db);
        QString sets;
        data::Params params;
        for (const auto& [column, value] : fields) {
            sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + column +
                    QStringLiteral(" = ?");
            params << value;
        }
        params << o.id;
        // Update first; when no row matches, the order is new and is inserted with its number and
        // Liberado false.
        if (m_db.exec(QStringLiteral("update Tbl_App_SaldosOrdenesDeProduccion set ") + sets +
                          QStringLiteral(" where Id = ?"),
                      params) == 0) {
            data::Fields row = fields;
            row.prepend({"Id", o.id});
            row.append({"Liberado", false});
            m_db.insertPlain(QStringLiteral("Tbl_App_SaldosOrdenesDeProduccion"), row);
        }
        // Raised on every save, update or insert alike: saving order 10 twice moves the counter by
        // 2.
        m_db.exec(QStringLiteral(
            "update Tbl_App_Consecutivos set OrdenesProduccion = OrdenesProduccion + 1"));
        tx.commit();
    });
    return {};
}

QString ProductionOrders::cancelNew(qint64 order)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    data::Transaction tx(m_db);
    // Deletes lines only while no header exists, so cancelling on a saved order leaves its lines
    // in place.
    m_db.exec(QStringLiteral("delete from tbl_app_kardexOrdenesDeProduccion where Saldo = ? and "
                             "not exists (select 1 from Tbl_App_SaldosOrdenesDeProduccion "
                             "where Id = ?)"),
              {order, order});
    tx.commit();
    return {};
}

QString ProductionOrders::remove(qint64 order)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    data::retryOnConflict(m_db, [&] {
        data::Transaction tx(m_db);
        // Lines go before the header, inside the same transaction.
        m_db.exec(QStringLiteral("delete from tbl_app_kardexOrdenesDeProduccion where Saldo = ?"),
                  {order});
        m_db.exec(QStringLiteral("delete from Tbl_App_SaldosOrdenesDeProduccion where Id = ?"),
                  {order});
        tx.commit();
    });
    return {};
}

data::Rows ProductionOrders::materialsNeeded(qint64 order)
{
    // Only products with rows in Tbl_App_MaterialesProductos contribute, because of the inner
    // join. Example: lines of 3 and 2 units whose products need 2 and 5 of one material give 3×2 +
    // 2×5 = 16; min(NomMaterial) supplies one name per material.
    return m_db.query(
        QStringLiteral("select B.Material, min(B.NomMaterial) as NomMaterial, "
                       "sum(A.Cantidad * B.Cantidad) as totalnecesitado "
                       "from tbl_app_kardexOrdenesDeProduccion A "
                       "join Tbl_App_MaterialesProductos B on B.Producto = A.Producto "
                       "where A.Saldo = ? group by B.Material order by min(B.NomMaterial)"),
        {order});
}

QStringList ProductionOrders::zeroDelivered(qint64 order)
{
    QStringList names;
    for (const data::Row& r : lines(order))
        if (core::Quantity::fromDouble(r.real("Entregados")).isZero())
            names << r.text("NomProducto");
    return names;
}

QString ProductionOrders::release(qint64 order)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    return data::retryOnConflict(m_db, [&]() -> QString {
        data::Transaction tx(m_db);
        // Marking first holds the order: a second register releasing it at
        // the same moment finds it released and adds nothing.
        if (m_db.exec(QStringLiteral("update Tbl_App_SaldosOrdenesDeProduccion set Liberado = ? "
                                     "where Id = ? and (Liberado is null or Liberado = ?)"),
                      {true, order, false}) == 0)
            return AlreadyReleased;
        // Every line's Entregados is gathered per product and applied together after the loop,
        // inside the same transaction as the mark.
        StockBatch moves(m_db);
        for (const data::Row& r : lines(order))
            moves.raise(r.toInt("Producto"), core::Quantity::fromDouble(r.real("Entregados")));
        moves.apply();
        tx.commit();
        return {};
    });
}

} // namespace nopalia::inventory
