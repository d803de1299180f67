#pragma once

#include "core/Money.h"
#include "core/Quantity.h"
#include "data/ConnectionFwd.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace nopalia::data {
class Connection;
class PagedQuery;
class Workstation;
} // namespace nopalia::data

namespace nopalia::purchasing {

struct PurchaseProduct;

// A line of a purchase order, captured (tbl_tmp_ordenesdecompra) or stored
// (Tbl_App_Kardex_OrdenesDeCompra).
struct OrderLine
{
    qint64 id = 0;
    core::Quantity cantidad;
    qint64 codigoInterno = 0;
    QString codigoDeBarras;
    QString codigoDeProveedor;
    QString nombre;
    core::Money costo;

    core::Money importe() const { return costo.times(cantidad); }
};

// "Número Productos" (the sum of the quantities) and "Total Factura".
struct OrderFooter
{
    core::Quantity numeroProductos;
    core::Money total;
};

// Purchase orders: the capture shared by every workstation (a table of the
// business database, not memory of a screen), storing it as an order, and
// the stored orders (reprint, load back, delete). An order changes no stock,
// cost, price or payable. Writes ask for the right "Captura de Compras";
// over a bare connection the orders are read only and every write is
// refused. addLine gives 0 when refused (Workstation::SinPermiso); the other
// writes answer their refusal, empty when done.
class PurchaseOrders
{
public:
    static const QString ChooseSupplier;
    static const QString Deleted;

    explicit PurchaseOrders(data::Connection& db) : m_db(db) {}
    explicit PurchaseOrders(const data::Workstation& ws);

    QList<OrderLine> lines();
    bool hasLines();
    static OrderFooter footer(const QList<OrderLine>& lines);
    // A new captured line with the product's codes, name and catalogue cost.
    qint64 addLine(const PurchaseProduct& product, core::Quantity cantidad);
    // An edit made in the list: quantity, supplier code, name and cost.
    QString updateLine(const OrderLine& line);
    QString removeLine(qint64 id);
    // "&Cancelar": empties the capture.
    QString clear();

    // Stores the capture as an order of the supplier and empties it, in one
    // transaction; returns the order's Id (0 with `refusal` set when no
    // supplier is chosen). Two workstations storing at once never put the
    // same captured line into two orders.
    struct Stored
    {
        int orden = 0;
        QString refusal;
    };
    Stored store(std::optional<int> proveedor);

    // Stored orders, newest first, a page at a time.
    std::unique_ptr<data::PagedQuery> history();
    QList<OrderLine> orderLines(int orden);
    // The order's lines as the history shows them: Cantidad,
    // CodigoDeProveedor, Nombre, CodigoInterno, CodigoDeBarras, Costo.
    data::Rows historyLines(int orden);
    // "Cargar": the capture becomes a copy of the order's lines.
    QString load(int orden);
    // "Borrar": the order and its lines.
    QString remove(int orden);

private:
    QString refusal() const;
    QList<OrderLine> read(const QString& sql, const data::Params& params);

    data::Connection& m_db;
    const data::Workstation* m_ws = nullptr;
};

} // namespace nopalia::purchasing
