/*
 * Builds the three datasets the production order template reads and opens them in preview through
 * DocumentPrinter. datasets is static, so it runs over any connection given; show uses the
 * workstation's connection and turns a database error into a result carrying its message instead
 * of letting it escape.
 */
#include "inventory/ProductionOrderPrinting.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "inventory/ProductionOrders.h"

namespace nopalia::inventory {

const QString ProductionOrderPrinting::Template = QStringLiteral("OrdenDeProduccion.fr3");

// The header is selected from the counter table with the order left-joined, so a row comes back
// whenever Tbl_App_Consecutivos has one, with null order fields for an unsaved order.
reports::Datasets ProductionOrderPrinting::datasets(data::Connection& db, qint64 order)
{
    // The order shown may not be saved yet: its number still heads the page.
    data::Rows header =
        db.query(QStringLiteral("select ? as Id, H.Lote, H.FechaInicio, H.FechaFinal, "
                                "H.FechaRecibido, H.QuienFabrico, H.QuienLibero, H.QuienRecibio "
                                "from Tbl_App_Consecutivos C left join "
                                "Tbl_App_SaldosOrdenesDeProduccion H on H.Id = ?"),
                 {order, order});
    // materialsNeeded supplies FDMateriales; the lines come straight from the kardex table in
    // entry order.
    ProductionOrders orders(db);
    return {reports::Dataset(QStringLiteral("FDOrden"), header),
            reports::Dataset(
                QStringLiteral("FDProductos"),
                db.query(QStringLiteral("select Producto, NomProducto, Cantidad, Conforme, "
                                        "Inconforme, Entregados from "
                                        "tbl_app_kardexOrdenesDeProduccion where Saldo = ? "
                                        "order by Id"),
                         {order})),
            reports::Dataset(QStringLiteral("FDMateriales"), orders.materialsNeeded(order))};
}

reports::PrintResult ProductionOrderPrinting::show(qint64 order)
{
    try {
        return reports::DocumentPrinter(m_ws, m_output)
            .preview(Template, QString(), datasets(m_ws.cnn(), order));
    } catch (const data::DbError& e) {
        // A zero and the database's message are returned in place of the preview's result.
        return {0, e.message()};
    }
}

} // namespace nopalia::inventory
