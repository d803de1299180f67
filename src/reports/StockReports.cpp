/*
 * Builds the datasets and script values of the stock, purchase, cash flow and transfer reports.
 * Every method but fullCatalogue first asks the workstation for one right through refused and
 * returns that Outcome unchanged when it is refused; otherwise it queries ws.cnn() and appends
 * datasets under the names the templates look for, naming the columns that hold money.
 * inventorySql and fullCatalogueSql only build SQL text, which inventory and fullCatalogue run.
 */
#include "reports/StockReports.h"

#include "core/PriceCalc.h"
#include "data/Connection.h"
#include "data/Workstation.h"

namespace nopalia::reports {

using core::Money;

// Refusal text inventory returns when a report by warehouse is asked for without a warehouse.
const QString StockReports::ChooseWarehouse =
    QStringLiteral("Por favor selecciona un almacén. Gracias!");

namespace {

// Wraps ws.refusedWithout for a single right into an Outcome; callers return it as soon as ok() is
// false.
StockReports::Outcome refused(const data::Workstation& ws, data::Right right)
{
    StockReports::Outcome out;
    out.refusal = ws.refusedWithout({right});
    return out;
}

// Two-digit day and month, then a four-digit year, slash-separated.
QString dayText(QDate d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Money columns of the product queries run by inventory and fullCatalogue.
const QStringList ProductMoney = {QStringLiteral("Costo"),   QStringLiteral("Precio1"),
                                  QStringLiteral("Precio2"), QStringLiteral("Precio3"),
                                  QStringLiteral("Precio4"), QStringLiteral("Precio5")};

} // namespace

// Lists the products of the chosen families with one price column, adding IVA to taxed products
// when a sale price is chosen.
StockReports::Outcome StockReports::productCatalogue(const data::Workstation& ws,
                                                     const QList<qint64>& families, int price,
                                                     bool withoutIva)
{
    Outcome out = refused(ws, data::Right::CatalogoDeProductos);
    if (!out.ok())
        return out;
    data::Connection& db = ws.cnn();
    data::Params params;
    // One placeholder per family, so the ids are bound as parameters and never pasted into the
    // SQL.
    QStringList marks;
    for (const qint64 f : families) {
        params << f;
        marks << QStringLiteral("?");
    }
    // The column comes from the choice, never from typed text.
    const QString column =
        price >= 1 && price <= 5 ? QStringLiteral("Precio%1").arg(price) : QStringLiteral("Costo");
    // A price of 3 selects Precio3 and adds IVA unless withoutIva; 0 or 6 falls back to Costo,
    // which never gets IVA.
    const bool addIva = column != QStringLiteral("Costo") && !withoutIva;
    // The columns are fixed here so that an empty family list still yields an FDProductos dataset
    // of the same shape, with no rows.
    data::Rows rows(QSharedPointer<const data::Columns>::create(
        QStringList{"Id", "Nombre", "CodigoDeBarras", "CodigoProveedor", "Familia", "NombreFamilia",
                    "Grabable", "Precio"}));
    // Skipping the query keeps "in ()" out of the SQL when no family is chosen.
    if (!families.isEmpty()) {
        // coalesce treats a null TipoProducto as 0, so only type 4 is left out; rows come grouped
        // by family name.
        const data::Rows products = db.query(
            QStringLiteral("select p.Id, p.Nombre, p.CodigoDeBarras, p.CodigoProveedor, "
                           "p.Familia, f.Nombre as NombreFamilia, p.Grabable, p.%1 as Precio "
                           "from Tbl_App_Productos p left join Tbl_App_Familias f on f.Id = "
                           "p.Familia where coalesce(p.TipoProducto, 0) <> 4 and p.Familia in "
                           "(%2) order by f.Nombre, p.Familia, p.Nombre, p.Id")
                .arg(column, marks.join(QStringLiteral(", "))),
            params);
        // The IVA rate is read once from the settings and reused for every row.
        const core::Rate iva = core::Rate::fromDouble(ws.settings().decimal(data::Setting::IVA));
        for (const data::Row& p : products) {
            Money shown = p.money("Precio");
            // Only Grabable rows are taxed: linePrice is given a default Rate, the IVA rate and a
            // quantity of one, and its precio replaces the price.
            if (addIva && p.boolean("Grabable"))
                shown =
                    core::linePrice(shown, core::Rate(), iva, core::Quantity::fromWhole(1)).precio;
            // Index 7 is Precio, the eighth of the selected columns, matching the column list
            // above.
            QVariantList values = p.values();
            values[7] = QVariant::fromValue(shown);
            rows.append(values);
        }
    }
    // FDDatosEmpresa carries every column of View_App_Datos, unfiltered.
    out.datasets << Dataset(QStringLiteral("FDProductos"), rows, {QStringLiteral("Precio")})
                 << Dataset::fromQuery(QStringLiteral("FDDatosEmpresa"), db,
                                       QStringLiteral("select * from View_App_Datos"));
    return out;
}

// Both variants select the same leading columns, so the template sees the same fields. Without a
// warehouse, each product except TipoProducto 3 shows its own Existencia and an empty Almacen; by
// warehouse, only rows of tbl_app_existencias with stock above zero for the warehouse bound to the
// single placeholder.
QString StockReports::inventorySql(bool byWarehouse)
{
    const QString columns =
        QStringLiteral("p.Id, p.Nombre, p.CodigoDeBarras, p.CodigoProveedor, p.Costo, "
                       "p.Precio1, p.Minimo, p.Maximo, p.Familia, f.Nombre as NombreFamilia, ");
    if (!byWarehouse)
        return QStringLiteral(
                   "select %1 p.Existencia, '' as Almacen from Tbl_App_Productos p left join "
                   "Tbl_App_Familias f on f.Id = p.Familia where "
                   "coalesce(p.TipoProducto, 0) <> 3 order by f.Nombre, p.Id")
            .arg(columns);
    return QStringLiteral("select %1 e.Existencia, a.Almacen from tbl_app_existencias e join "
                          "Tbl_App_Productos p on p.Id = e.Producto join tbl_app_almacenes a on "
                          "a.Id = e.Almacen left join Tbl_App_Familias f on f.Id = p.Familia "
                          "where e.Almacen = ? and e.Existencia > 0 and "
                          "coalesce(p.TipoProducto, 0) <> 3 order by f.Nombre, p.Id")
        .arg(columns);
}

StockReports::Outcome StockReports::inventory(const data::Workstation& ws, bool byWarehouse,
                                              std::optional<qint64> warehouse)
{
    Outcome out = refused(ws, data::Right::Inventarios);
    if (!out.ok())
        return out;
    // Checked before any query, because the by-warehouse SQL needs exactly one bound value.
    if (byWarehouse && !warehouse) {
        out.refusal = ChooseWarehouse;
        return out;
    }
    data::Params params;
    if (byWarehouse)
        params << *warehouse;
    out.datasets << Dataset::fromQuery(QStringLiteral("FDInventarios"), ws.cnn(),
                                       inventorySql(byWarehouse), params, ProductMoney);
    return out;
}

// Lists products whose Existencia is at or below Minimo, grouped by supplier name; Sugerido is
// Maximo minus Existencia, so a product with Maximo 20 and Existencia 4 suggests 16.
StockReports::Outcome StockReports::restocking(const data::Workstation& ws)
{
    Outcome out = refused(ws, data::Right::ResurtidoDeMercancia);
    if (!out.ok())
        return out;
    out.datasets << Dataset::fromQuery(
        QStringLiteral("FDResurtido"), ws.cnn(),
        QStringLiteral("select p.Id, p.Nombre, p.CodigoDeBarras, p.CodigoProveedor, "
                       "p.Existencia, p.Minimo, p.Maximo, p.Maximo - p.Existencia as Sugerido, "
                       "p.Costo, p.Proveedor, v.Nombre as NombreProveedor from "
                       "Tbl_App_Productos p left join Tbl_App_Proveedores v on v.Id = "
                       "p.Proveedor where coalesce(p.TipoProducto, 0) <> 3 and p.Existencia <= "
                       "p.Minimo order by v.Nombre, p.Nombre, p.Id"),
        {}, {QStringLiteral("Costo")});
    return out;
}

// Two views of the Compra rows of Tbl_App_SaldosCompras within the range: totals per supplier and
// totals per day.
StockReports::Outcome StockReports::purchases(const data::Workstation& ws,
                                              const core::DayRange& range)
{
    Outcome out = refused(ws, data::Right::ReporteDeCompras);
    if (!out.ok())
        return out;
    data::Connection& db = ws.cnn();
    // The same two bounds feed the two placeholders of each query.
    const data::Params bounds = {range.from(), range.to()};
    // Per supplier count and total, largest total first; the left join keeps purchases whose
    // supplier row is gone, with an empty name.
    out.datasets << Dataset::fromQuery(
        QStringLiteral("FDComrasProveedor"), db,
        QStringLiteral("select s.Proveedor, coalesce(v.Nombre, '') as Nombre, count(*) as "
                       "Compras, sum(s.Total) as Total from Tbl_App_SaldosCompras s left join "
                       "Tbl_App_Proveedores v on v.Id = s.Proveedor where s.Tipo = 'Compra' and "
                       "s.Fecha between ? and ? group by s.Proveedor, v.Nombre order by "
                       "sum(s.Total) desc, Nombre"),
        bounds, {QStringLiteral("Total")});
    // The dialect's text form of Fecha serves as the day key; arg fills all three %1, and
    // min(Fecha) keeps a real date for each day.
    const QString day = db.dialect().dateText(QStringLiteral("Fecha"));
    out.datasets << Dataset::fromQuery(
        QStringLiteral("FDComprasDia"), db,
        QStringLiteral("select %1 as Dia, min(Fecha) as Fecha, count(*) as Compras, sum(Total) "
                       "as Total from Tbl_App_SaldosCompras where Tipo = 'Compra' and Fecha "
                       "between ? and ? group by %1 order by %1")
            .arg(day),
        bounds, {QStringLiteral("Total")});
    return out;
}

// Sums cash sales, credit payments and accounts-payable payments over the range, lists the finance
// movements, and totals them per category for the chart.
StockReports::Outcome StockReports::cashFlow(const data::Workstation& ws,
                                             const core::DayRange& range)
{
    Outcome out = refused(ws, data::Right::FlujoDeEfectivo);
    if (!out.ok())
        return out;
    data::Connection& db = ws.cnn();
    const data::Params bounds = {range.from(), range.to()};
    const QStringList total = {QStringLiteral("Total")};
    // Cash sales only: Credito null or equal to the dialect's false literal; coalesce makes an
    // empty range give 0 rather than null.
    out.datasets << Dataset::fromQuery(
        QStringLiteral("FDFlujoVentas"), db,
        QStringLiteral("select coalesce(sum(Total), 0) as Total from Tbl_App_Saldos where "
                       "Tipo = 'Venta' and (Credito is null or Credito = %1) and Fecha between ? "
                       "and ?")
            .arg(db.dialect().falseLiteral()),
        bounds, total);
    out.datasets << Dataset::fromQuery(
        QStringLiteral("FDFlujoMovimientos"), db,
        QStringLiteral("select m.Id, m.Titulo, m.Categoria, coalesce(c.Categoria, '') as "
                       "NombreCategoria, m.Cantidad, m.Tipo, m.Descripcion, m.Fecha from "
                       "Tbl_App_MovimientosFinanzas m left join tbl_app_categoriasfinanzas c "
                       "on c.Id = m.Categoria where m.Fecha between ? and ? order by "
                       "coalesce(c.Categoria, ''), m.Categoria, m.Fecha, m.Id"),
        bounds, {QStringLiteral("Cantidad")});
    out.datasets << Dataset::fromQuery(
        QStringLiteral("FDPagosCredito"), db,
        QStringLiteral("select coalesce(sum(Cantidad), 0) as Total from Tbl_App_KardexCredito "
                       "where Fecha between ? and ?"),
        bounds, total);
    out.datasets << Dataset::fromQuery(
        QStringLiteral("FDKardexCXP"), db,
        QStringLiteral("select coalesce(sum(Cantidad), 0) as Total from "
                       "TblCtrl_KardexCuentasxPagar where Fecha between ? and ?"),
        bounds, total);
    // abs makes incoming and outgoing movements both add to a category's total; movements without
    // a category fall under ''.
    out.datasets << Dataset::fromQuery(
        QStringLiteral("FDGrafica"), db,
        QStringLiteral("select coalesce(c.Categoria, '') as Categoria, sum(abs(m.Cantidad)) as "
                       "Total from Tbl_App_MovimientosFinanzas m left join "
                       "tbl_app_categoriasfinanzas c on c.Id = m.Categoria where m.Fecha "
                       "between ? and ? group by coalesce(c.Categoria, '') order by "
                       "coalesce(c.Categoria, '')"),
        bounds, total);
    // The range's first and last days go to the template as text, apart from the bound values.
    out.variables.emplace_back(QStringLiteral("fecha1"), dayText(range.first));
    out.variables.emplace_back(QStringLiteral("fecha2"), dayText(range.last));
    return out;
}

StockReports::Outcome StockReports::transfers(const data::Workstation& ws,
                                              const core::DayRange& range, bool betweenWarehouses)
{
    Outcome out = refused(ws, data::Right::ReporteDeTraspasos);
    if (!out.ok())
        return out;
    data::Connection& db = ws.cnn();
    const data::Params bounds = {range.from(), range.to()};
    // Between warehouses the report gets only DSTraspasosAlmacenes and returns; otherwise only
    // DSTraspasos.
    if (betweenWarehouses) {
        out.datasets << Dataset::fromQuery(
            QStringLiteral("DSTraspasosAlmacenes"), db,
            QStringLiteral("select id, AlmacenOrigen, AlmacenDestino, Codigo, Producto, "
                           "Cantidad, Fecha from tbl_app_KardexTraspasosAlmacenes where Fecha "
                           "between ? and ? order by Fecha, Producto, id"),
            bounds);
        return out;
    }
    // Each transfer line carries its note's total and the branch, taken from the note's Cliente
    // column; the left join keeps lines whose branch row is missing.
    out.datasets << Dataset::fromQuery(
        QStringLiteral("DSTraspasos"), db,
        QStringLiteral("select k.Id, k.Saldo as Nota, k.Codigo, k.Nombre, k.Cantidad, k.Precio, "
                       "k.Subtotal, k.Fecha, s.Total as TotalNota, s.Cliente as Sucursal, "
                       "coalesce(b.Sucursal, '') as NombreSucursal from Tbl_App_KardexTraspasos "
                       "k join Tbl_App_SaldosTraspasos s on s.Id = k.Saldo left join "
                       "tbl_App_Sucursales b on b.Id = s.Cliente where k.Fecha between ? and ? "
                       "order by k.Fecha, k.Saldo, k.Id"),
        bounds,
        {QStringLiteral("Precio"), QStringLiteral("Subtotal"), QStringLiteral("TotalNota")});
    return out;
}

// Grabable is shown as Si or No, and TipoProducto 1, 2 and 3 map to U, F and C; any other value,
// null included, shows I.
QString StockReports::fullCatalogueSql()
{
    return QStringLiteral(
        "select p.Id, p.Nombre, p.Descripcion, p.CodigoDeBarras, p.CodigoProveedor, p.Costo, "
        "p.Precio1, p.Precio2, p.Precio3, p.Precio4, p.Precio5, p.Existencia, p.Minimo, "
        "p.Maximo, p.Familia, coalesce(f.Nombre, '') as NombreFamilia, coalesce(v.Nombre, '') "
        "as NombreProveedor, case when p.Grabable then 'Si' else 'No' end as Grabable, case "
        "coalesce(p.TipoProducto, 0) when 1 then 'U' when 2 then 'F' when 3 then 'C' else 'I' "
        "end as Tipo from Tbl_App_Productos p left join Tbl_App_Familias f on f.Id = p.Familia "
        "left join Tbl_App_Proveedores v on v.Id = p.Proveedor order by f.Nombre, p.Familia, "
        "p.Nombre, p.Id");
}

// Unlike the other reports, asks for no right before querying.
StockReports::Outcome StockReports::fullCatalogue(const data::Workstation& ws)
{
    Outcome out;
    out.datasets << Dataset::fromQuery(QStringLiteral("DSProductos"), ws.cnn(), fullCatalogueSql(),
                                       {}, ProductMoney);
    return out;
}

} // namespace nopalia::reports
