#include "inventory/WarehouseTransfer.h"

#include "data/Connection.h"
#include "data/MerchandiseValue.h"
#include "data/Retry.h"
#include "data/Transaction.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>

namespace nopalia::inventory {

namespace {

// Stock columns are floats: a stock that went through a few sums may sit a
// hair below the thousandth it stands for, and must still cover it.
constexpr double StockSlack = 0.0005;

} // namespace

const QString WarehouseTransfer::NoOrigin =
    QStringLiteral("Por favor selecciona un almacén de origen gracias!");
const QString WarehouseTransfer::NoDestination =
    QStringLiteral("Por favor selecciona un almacén de destino gracias!");
const QString WarehouseTransfer::Done = QStringLiteral("Traspaso Realizado!");
const QString WarehouseTransfer::NotANumber =
    QStringLiteral("La cantidad debe ser un número mayor que cero.");

QString WarehouseTransfer::notEnough(const QString& name)
{
    return QStringLiteral("No hay suficiente del producto: ") + name +
           QStringLiteral(" no se realizó el traspaso del mismo, gracias!");
}

std::optional<core::Quantity> WarehouseTransfer::lineQuantity(const QString& typed)
{
    const auto q = core::Quantity::fromText(typed.trimmed());
    if (!q || q->isZero() || q->isNegative())
        return std::nullopt;
    return q;
}

bool WarehouseTransfer::lowerOrigin(const Place& origin, const TransferLine& line)
{
    const double q = line.quantity.toDouble();
    if (origin.isPrincipal())
        return m_db.exec(QStringLiteral("update Tbl_App_Productos set Existencia = Existencia - ? "
                                        "where Id = ? and Existencia >= ?"),
                         {q, line.productId, q - StockSlack}) > 0;
    return m_db.exec(QStringLiteral("update tbl_app_existencias set Existencia = Existencia - ? "
                                    "where Producto = ? and Almacen = ? and Existencia >= ?"),
                     {q, line.productId, *origin.warehouseId, q - StockSlack}) > 0;
}

void WarehouseTransfer::raiseDestination(const Place& destination, const TransferLine& line)
{
    const double q = line.quantity.toDouble();
    if (destination.isPrincipal()) {
        m_db.exec(
            QStringLiteral("update Tbl_App_Productos set Existencia = Existencia + ? where Id = ?"),
            {q, line.productId});
        return;
    }
    // The product row is held by now (origin lowered or locked below), so
    // two transfers never both create the warehouse's first row.
    if (m_db.exec(QStringLiteral("update tbl_app_existencias set Existencia = Existencia + ? "
                                 "where Producto = ? and Almacen = ?"),
                  {q, line.productId, *destination.warehouseId}) == 0)
        m_db.insertRow(QStringLiteral("tbl_app_existencias"),
                       {{"Producto", line.productId},
                        {"Almacen", *destination.warehouseId},
                        {"Existencia", q}});
}

WarehouseTransfer::Outcome WarehouseTransfer::run(const std::optional<Place>& origin,
                                                  const std::optional<Place>& destination,
                                                  const QList<TransferLine>& lines)
{
    if (!origin)
        return {NoOrigin, {}, 0};
    if (!destination)
        return {NoDestination, {}, 0};

    // Rows are touched in product order so that two runs holding the same
    // products wait for each other instead of deadlocking; refusals are
    // still reported in grid order.
    QList<int> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lines[a].productId < lines[b].productId; });
    QList<int> products;
    for (const TransferLine& l : lines)
        products << int(l.productId);

    return data::retryOnConflict(m_db, [&] {
        QDateTime now = QDateTime::currentDateTime();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        QList<bool> refused(lines.size(), false);
        int moved = 0;

        data::Transaction tx(m_db);
        data::MerchandiseValue::holdFamilies(m_db, products);
        for (int i : order) {
            const TransferLine& line = lines[i];
            if (!destination->isPrincipal())
                m_db.query(QStringLiteral("select Id from Tbl_App_Productos where Id = ?") +
                               m_db.dialect().forUpdate(),
                           {line.productId});
            if (!lowerOrigin(*origin, line)) {
                refused[i] = true;
                continue;
            }
            raiseDestination(*destination, line);
            m_db.insertRow(QStringLiteral("tbl_app_KardexTraspasosAlmacenes"),
                           {{"AlmacenOrigen", origin->name},
                            {"AlmacenDestino", destination->name},
                            {"Codigo", line.productId},
                            {"Cantidad", line.quantity.toDouble()},
                            {"Producto", line.name},
                            {"Fecha", now}});
            ++moved;
        }
        data::MerchandiseValue::recordFamiliesOf(m_db, products);
        tx.commit();

        Outcome out;
        out.moved = moved;
        for (int i = 0; i < lines.size(); ++i)
            if (refused[i])
                out.lineErrors << notEnough(lines[i].name);
        return out;
    });
}

} // namespace nopalia::inventory
