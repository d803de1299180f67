/*
 * Fills a ReportRun for each sales report screen. Each report method checks its workstation right
 * where it has one, names the template, sets title variables and queues dataset queries as
 * lambdas. Nothing reaches the database until the run walks its queries. The lambdas therefore
 * hold the connection by reference, and it must outlive them, while dates, lists and parameters
 * are copied in. A missing right returns its message before the run is touched. Otherwise the
 * method returns an empty string, and every report queues the company dataset first.
 */
#include "reports/SalesReports.h"

#include "data/Connection.h"
#include "data/Workstation.h"

#include <memory>
#include <optional>

namespace nopalia::reports {

namespace {

using data::Right;

// The company dataset's name in every report built here. The sale notes use frxDBDataset2 instead.
const QString CompanyDataset = QStringLiteral("FDDatosEmpresa");

// "?, ?, ?" for n values: the count comes from the list, never its text.
// An empty list matches nothing.
QString placeholders(qsizetype n)
{
    // "null" keeps the SQL valid. "in (null)" is never true, so an empty choice gives no rows
    // rather than a syntax error.
    if (n == 0)
        return QStringLiteral("null");
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

data::Params rangeParams(const core::DayRange& range)
{
    // The two texts fill the "between ? and ?" of each range query, in this order.
    return {range.fromText(), range.toText()};
}

// The range under the report's title, "del 01/03/2024 al 31/03/2024".
void setPeriod(ReportRun& run, const core::DayRange& range)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    run.setVariable(QStringLiteral("Periodo"),
                    QStringLiteral("del %1 al %2")
                        .arg(range.first.toString(format), range.last.toString(format)));
}

// Every report heads its pages with the company of View_App_Datos.
ReportRun::Query company(data::Connection& db)
{
    // The returned query keeps a reference to db, which must still exist when the run calls it.
    return [&db] {
        return Dataset::fromQuery(CompanyDataset, db,
                                  QStringLiteral("select * from View_App_Datos"));
    };
}

// Sale lines of the range, with their product and family, for "Ganancias"
// and the sales of chosen products.
Dataset profitByProduct(data::Connection& db, const QString& name, const core::DayRange& range,
                        const QList<qint64>* products)
{
    // Range values come first and product ids after, matching the order of their "?" marks in the
    // text.
    data::Params params = rangeParams(range);
    QString only;
    if (products) {
        // A null pointer leaves this filter out and covers every product. An empty list gives "in
        // (null)" and no rows.
        only = QStringLiteral(" and k.Codigo in (%1)").arg(placeholders(products->size()));
        for (qint64 id : *products)
            params << id;
    }
    // One row per product code, ordered by family, name and code. Ganancia counts a missing cost
    // as zero: a line sold at 10 with no cost and quantity 2 adds 20. The sum is rounded once and
    // cast to a whole number.
    return Dataset::fromQuery(
        name, db,
        QStringLiteral(
            "select k.Codigo as Codigo, coalesce(max(p.Nombre), max(k.Nombre)) as Nombre, "
            "sum(k.Cantidad) as Cantidad, cast(coalesce(sum(k.Subtotal), 0) as bigint) as Total, "
            "cast(round(coalesce(sum((k.Precio - coalesce(k.Costo, 0)) * k.Cantidad), 0)) as "
            "bigint) "
            "as Ganancia, max(p.CodigoDeBarras) as CodigoDeBarras, "
            "max(p.CodigoProveedor) as CodigoProveedor, "
            "coalesce(max(f.Nombre), '(Sin familia)') as Familia "
            "from Tbl_App_Kardex k "
            "left join Tbl_App_Productos p on p.Id = k.Codigo "
            "left join Tbl_App_Familias f on f.Id = p.Familia "
            "where lower(k.Tipo) = 'venta' and k.Fecha between ? and ?%1 "
            "group by k.Codigo "
            "order by coalesce(max(f.Nombre), '(Sin familia)'), "
            "coalesce(max(p.Nombre), max(k.Nombre)), k.Codigo")
            .arg(only),
        params, {QStringLiteral("Total"), QStringLiteral("Ganancia")});
}

} // namespace

// Shown as the customer name when a sale has no customer row. It is always bound as a parameter,
// never pasted into the text.
const QString SalesReports::PublicoEnGeneral = QStringLiteral("Publico En General");

SalesReports::SalesReports(data::Workstation& workstation) : m_ws(workstation)
{}

data::Connection& SalesReports::db() const
{
    return m_ws.cnn();
}

namespace {

// Reads an Id and Nombre pair from each row, in the query's order.
QList<SalesReports::Choice> choices(data::Connection& db, const QString& sql)
{
    QList<SalesReports::Choice> out;
    for (const data::Row& r : db.query(sql))
        out.append({r.integer("Id"), r.text("Nombre")});
    return out;
}

} // namespace

QList<SalesReports::Choice> SalesReports::suppliers() const
{
    // Equal names fall back to Id, so the list order does not change between reads.
    return choices(
        db(), QStringLiteral("select Id, Nombre from Tbl_App_Proveedores order by Nombre, Id"));
}

QList<SalesReports::Choice> SalesReports::salespeople() const
{
    return choices(db(),
                   QStringLiteral("select Id, Nombre from Tbl_App_Vendedores order by Nombre, Id"));
}

QString SalesReports::ventasPorDia(ReportRun& run, const core::DayRange& range) const
{
    // A missing right returns its message before the template, variables or datasets are set.
    if (QString refusal = m_ws.refusedWithout({Right::VentasPorDia}); !refusal.isEmpty())
        return refusal;
    data::Connection& c = db();
    const data::Params params = rangeParams(range);
    // The dialect's date text of Fecha groups sales by calendar day. The per-day datasets parse it
    // back as an ISO date.
    const QString day = c.dialect().dateText(QStringLiteral("Fecha"));
    run.setTemplateFile(QStringLiteral("Ventas.fr3"));
    setPeriod(run, range);
    run.addDataset(company(c));
    // Totals per family, largest first. Sales whose product has no family fall under '(Sin
    // familia)'.
    run.addDataset([&c, params] {
        return Dataset::fromQuery(
            QStringLiteral("FDVentas"), c,
            QStringLiteral("select coalesce(f.Nombre, '(Sin familia)') as Familia, "
                           "cast(coalesce(sum(k.Subtotal), 0) as bigint) as Total "
                           "from Tbl_App_Kardex k "
                           "left join Tbl_App_Productos p on p.Id = k.Codigo "
                           "left join Tbl_App_Familias f on f.Id = p.Familia "
                           "where lower(k.Tipo) = 'venta' and k.Fecha between ? and ? "
                           "group by f.Nombre "
                           "order by coalesce(sum(k.Subtotal), 0) desc, "
                           "coalesce(f.Nombre, '(Sin familia)')"),
            params, {QStringLiteral("Total")});
    });
    // Both per-day datasets come from one pass over the range's headers.
    // The run keeps what it read the first time for the second dataset.
    auto read = std::make_shared<std::optional<data::Rows>>();
    // Whichever per-day dataset runs first does the query, and the other copies the cached rows.
    // Later walks of the same run's queries also get these rows, not fresh ones.
    auto perDay = [&c, params, day, read] {
        if (*read)
            return **read;
        *read = c.query(QStringLiteral("select %1 as Dia, cast(coalesce(sum(Total), 0) as bigint) "
                                       "as Total, count(*) as Ventas "
                                       "from Tbl_App_Saldos "
                                       "where lower(Tipo) = 'venta' and Fecha between ? and ? "
                                       "group by %1 order by %1")
                            .arg(day),
                        params);
        return **read;
    };
    run.addDataset([perDay] {
        const data::Rows days = perDay();
        data::Rows rows(QSharedPointer<const data::Columns>::create(
            QStringList{QStringLiteral("Fecha"), QStringLiteral("Total"), QStringLiteral("Ventas"),
                        QStringLiteral("Dia")}));
        for (const data::Row& r : days) {
            // Dia "2024-03-05" becomes Fecha 5 March 2024 at midnight and Dia "05/03/2024". Total
            // passes through as read.
            const QDate d = QDate::fromString(r.text("Dia"), Qt::ISODate);
            rows.append({QDateTime(d, QTime(0, 0)), r.value("Total"), r.integer("Ventas"),
                         d.toString(QStringLiteral("dd/MM/yyyy"))});
        }
        return Dataset(QStringLiteral("FDVVentasDia"), rows, {QStringLiteral("Total")});
    });
    // The twenty codes with the highest summed quantity, with equal quantities ordered by code.
    run.addDataset([&c, params] {
        return Dataset::fromQuery(
            QStringLiteral("FDTop20"), c,
            QStringLiteral("select k.Codigo as Codigo, coalesce(max(p.Nombre), max(k.Nombre)) "
                           "as Nombre, sum(k.Cantidad) as Cantidad "
                           "from Tbl_App_Kardex k "
                           "left join Tbl_App_Productos p on p.Id = k.Codigo "
                           "where lower(k.Tipo) = 'venta' and k.Fecha between ? and ? "
                           "group by k.Codigo "
                           "order by sum(k.Cantidad) desc, k.Codigo limit 20"),
            params);
    });
    run.addDataset([&c, params] {
        // An aggregate without group by always returns one row, so first() finds one even for an
        // empty range, with Total 0 and Ventas 0.
        const data::Row r =
            c.query(QStringLiteral("select cast(coalesce(sum(Total), 0) as bigint) as Total, "
                                   "count(*) as Ventas from Tbl_App_Saldos "
                                   "where lower(Tipo) = 'venta' and Fecha between ? and ?"),
                    params)
                .first();
        data::Rows rows(QSharedPointer<const data::Columns>::create(QStringList{
            QStringLiteral("Promedio"), QStringLiteral("Total"), QStringLiteral("Ventas")}));
        // The average of exact amounts, rounded once; none without sales.
        if (r.integer("Ventas") > 0)
            rows.append({QVariant::fromValue(r.money("Total").dividedBy(r.integer("Ventas"))),
                         QVariant::fromValue(r.money("Total")), r.integer("Ventas")});
        return Dataset(QStringLiteral("FDPromedioCliente"), rows,
                       {QStringLiteral("Promedio"), QStringLiteral("Total")});
    });
    // Uses the same cached day rows as FDVVentasDia, reshaped to the display date and the count of
    // sales per day.
    run.addDataset([perDay] {
        const data::Rows days = perDay();
        data::Rows rows(QSharedPointer<const data::Columns>::create(
            QStringList{QStringLiteral("Fecha"), QStringLiteral("Ventas")}));
        for (const data::Row& r : days)
            rows.append({QDate::fromString(r.text("Dia"), Qt::ISODate)
                             .toString(QStringLiteral("dd/MM/yyyy")),
                         r.integer("Ventas")});
        return Dataset(QStringLiteral("FDPromedioClientes"), rows);
    });
    return {};
}

QString SalesReports::ganancias(ReportRun& run, const core::DayRange& range) const
{
    if (QString refusal = m_ws.refusedWithout({Right::Ganancias}); !refusal.isEmpty())
        return refusal;
    data::Connection& c = db();
    run.setTemplateFile(QStringLiteral("VentasXFamilia.fr3"));
    setPeriod(run, range);
    run.addDataset(company(c));
    // The range is copied into the lambda. A null product list means every product.
    run.addDataset([&c, range] {
        return profitByProduct(c, QStringLiteral("FDVentasFamilia"), range, nullptr);
    });
    return {};
}

QString SalesReports::ventasPorCliente(ReportRun& run, const core::DayRange& range) const
{
    if (QString refusal = m_ws.refusedWithout({Right::VentasPorCliente}); !refusal.isEmpty())
        return refusal;
    data::Connection& c = db();
    run.setTemplateFile(QStringLiteral("VentasXCliente.fr3"));
    setPeriod(run, range);
    run.addDataset(company(c));
    // Domicilio joins the address parts with spaces, and a missing part becomes empty text: 'Calle
    // 1 Centro Ciudad Estado C.P. 12345'.
    run.addDataset([&c, params = rangeParams(range)] {
        // The inner join leaves out the sales to the general public.
        return Dataset::fromQuery(
            QStringLiteral("FDVentasXCliente"), c,
            QStringLiteral("select c.Id as Id, c.Nombre as Nombre, "
                           "cast(sum(s.Total) as bigint) as Total, "
                           "coalesce(c.Direccion, '') || ' ' || coalesce(c.Colonia, '') || ' ' || "
                           "coalesce(c.Ciudad, '') || ' ' || coalesce(c.Estado, '') || ' C.P. ' || "
                           "coalesce(c.CP, '') as Domicilio, count(*) as Ventas "
                           "from Tbl_App_Saldos s join Tbl_App_Clientes c on c.Id = s.Cliente "
                           "where lower(s.Tipo) = 'venta' and s.Fecha between ? and ? "
                           "group by c.Id, c.Nombre, c.Direccion, c.Colonia, c.Ciudad, c.Estado, "
                           "c.CP "
                           "order by sum(s.Total) desc, c.Nombre, c.Id"),
            params, {QStringLiteral("Total")});
    });
    return {};
}

QString SalesReports::ventasPorVendedor(ReportRun& run, const core::DayRange& range) const
{
    if (QString refusal = m_ws.refusedWithout({Right::VentasPorVendedor}); !refusal.isEmpty())
        return refusal;
    data::Connection& c = db();
    run.setTemplateFile(QStringLiteral("VentasXVendedor.fr3"));
    run.addDataset(company(c));
    // PublicoEnGeneral goes first because its "?" sits in the select list, before the range's two
    // marks in the where clause. Sales are listed one per note, sorted by seller.
    run.addDataset([&c, params = rangeParams(range)] {
        return Dataset::fromQuery(
            QStringLiteral("FDVentasXVendedor"), c,
            QStringLiteral(
                "select s.Id as Nota, s.Total as Total, s.Fecha as Fecha, "
                "s.Cliente as IdCliente, coalesce(c.Nombre, ?) as Cliente, "
                "s.Vendedor as IdVendedor, coalesce(v.Nombre, 'Sin vendedor') "
                "as Vendedor "
                "from Tbl_App_Saldos s "
                "left join Tbl_App_Clientes c on c.Id = s.Cliente "
                "left join Tbl_App_Vendedores v on v.Id = s.Vendedor "
                "where lower(s.Tipo) = 'venta' and s.Fecha between ? and ? "
                "order by coalesce(v.Nombre, 'Sin vendedor'), s.Vendedor, s.Fecha, s.Id"),
            data::Params{PublicoEnGeneral} + params, {QStringLiteral("Total")});
    });
    const QString dayFormat = QStringLiteral("dd/MM/yyyy");
    // This template takes its dates as Fecha1 and Fecha2 in dd/MM/yyyy rather than Periodo.
    run.setVariable(QStringLiteral("Fecha1"), range.first.toString(dayFormat));
    run.setVariable(QStringLiteral("Fecha2"), range.last.toString(dayFormat));
    return {};
}

QString SalesReports::ventasPorProducto(ReportRun& run, const core::DayRange& range,
                                        const QList<qint64>& products, bool onlySales) const
{
    if (QString refusal = m_ws.refusedWithout({Right::VentasPorProducto}); !refusal.isEmpty())
        return refusal;
    data::Connection& c = db();
    run.addDataset(company(c));
    // onlySales picks the per-product sales totals. Otherwise every kardex movement of the chosen
    // products is listed.
    if (onlySales) {
        run.setTemplateFile(QStringLiteral("VentasXProducto.fr3"));
        run.addDataset([&c, range, products] {
            return profitByProduct(c, QStringLiteral("FDVentasProducto"), range, &products);
        });
    } else {
        run.setTemplateFile(QStringLiteral("KardexMovimientos.fr3"));
        run.addDataset([&c, range, products] {
            data::Params params = rangeParams(range);
            // Product ids follow the range values, in the same order as their marks. An empty list
            // gives no rows.
            for (qint64 id : products)
                params << id;
            return Dataset::fromQuery(
                QStringLiteral("DSMovimientos"), c,
                QStringLiteral("select CodProd, NomProd, Cantidad, Fecha, NumMovimiento, "
                               "TipoMovimiento from view_app_Kardexproducto "
                               "where Fecha between ? and ? and CodProd in (%1) "
                               "order by CodProd, Fecha, NumMovimiento")
                    .arg(placeholders(products.size())),
                params);
        });
    }
    // MMMM writes the full month name in the workstation's locale, such as 05/marzo/2024 under a
    // Spanish locale.
    const QString dayFormat = QStringLiteral("dd/MMMM/yyyy");
    run.setVariable(QStringLiteral("Fecha1"), m_ws.locale().toString(range.first, dayFormat));
    run.setVariable(QStringLiteral("Fecha2"), m_ws.locale().toString(range.last, dayFormat));
    return {};
}

QString SalesReports::ventasPorProveedor(ReportRun& run, const core::DayRange& range,
                                         const QList<qint64>& suppliers) const
{
    if (QString refusal = m_ws.refusedWithout({Right::Apartados}); !refusal.isEmpty())
        return refusal;
    data::Connection& c = db();
    run.setTemplateFile(QStringLiteral("VentasXProveedor.fr3"));
    run.addDataset(company(c));
    // Grouping by price as well gives one row per product and price, so a product sold at two
    // prices shows twice under its supplier.
    run.addDataset([&c, range, suppliers] {
        data::Params params = rangeParams(range);
        for (qint64 id : suppliers)
            params << id;
        return Dataset::fromQuery(
            QStringLiteral("FDVentasXProveedor"), c,
            QStringLiteral("select k.Proveedor as IdProveedor, "
                           "coalesce(pr.Nombre, '(Sin proveedor)') as Proveedor, "
                           "k.Codigo as Codigo, max(k.Nombre) as Producto, k.Precio as Precio, "
                           "sum(k.Cantidad) as Cantidad, "
                           "cast(coalesce(sum(k.Subtotal), 0) as bigint) as Dinero "
                           "from Tbl_App_Kardex k "
                           "left join Tbl_App_Proveedores pr on pr.Id = k.Proveedor "
                           "where lower(k.Tipo) = 'venta' and k.Fecha between ? and ? "
                           "and k.Proveedor in (%1) "
                           "group by k.Proveedor, pr.Nombre, k.Codigo, k.Precio "
                           "order by coalesce(pr.Nombre, '(Sin proveedor)'), k.Proveedor, "
                           "max(k.Nombre), k.Codigo, k.Precio")
                .arg(placeholders(suppliers.size())),
            params, {QStringLiteral("Precio"), QStringLiteral("Dinero")});
    });
    // MMM writes the locale's short month name.
    const QString dayFormat = QStringLiteral("dd/MMM/yyyy");
    run.setVariable(QStringLiteral("Fecha1"), m_ws.locale().toString(range.first, dayFormat));
    run.setVariable(QStringLiteral("Fecha2"), m_ws.locale().toString(range.last, dayFormat));
    return {};
}

QString SalesReports::detalleDeNotas(ReportRun& run, const core::DayRange& range) const
{
    if (QString refusal = m_ws.refusedWithout({Right::DetalleDeNotas}); !refusal.isEmpty())
        return refusal;
    data::Connection& c = db();
    run.setTemplateFile(QStringLiteral("DetallesNotas.fr3"));
    setPeriod(run, range);
    run.addDataset(company(c));
    // The dialect's true literal is pasted in as %3 and compared with Credito, which labels each
    // note 'Crédito' or 'Contado'.
    const QString yes = c.dialect().trueLiteral();
    // Builds one query for each dataset name, table and extra condition. Each returned lambda
    // copies what it needs except the connection.
    auto notes = [&c, yes, range](const QString& name, const QString& table,
                                  const QString& condition) {
        return [&c, yes, range, name, table, condition] {
            return Dataset::fromQuery(
                name, c,
                QStringLiteral("select s.Id as Nota, s.Fecha as Fecha, s.Total as Total, "
                               "s.Factura as Factura, s.Cliente as IdCliente, "
                               "coalesce(cl.Nombre, ?) as Cliente, "
                               "case when s.Credito = %3 then 'Crédito' else 'Contado' end "
                               "as TipoVenta "
                               "from %1 s left join Tbl_App_Clientes cl on cl.Id = s.Cliente "
                               "where lower(s.Tipo) = 'venta' and s.Fecha between ? and ?%2 "
                               "order by s.Fecha, s.Id")
                    .arg(table, condition, yes),
                data::Params{PublicoEnGeneral} + rangeParams(range), {QStringLiteral("Total")});
        };
    };
    // A sale is invoiced once its Factura holds the invoice's folio.
    const QString notInvoiced = QStringLiteral(" and coalesce(s.Factura, '0') in ('0', '')");
    // A null Factura counts as '0', so null, '0' and empty text mean not invoiced, and any other
    // value means invoiced. The two datasets split the same notes with no overlap.
    const QString invoiced = QStringLiteral(" and coalesce(s.Factura, '0') not in ('0', '')");
    run.addDataset(
        notes(QStringLiteral("DSSFactura"), QStringLiteral("Tbl_App_Saldos"), notInvoiced));
    run.addDataset(notes(QStringLiteral("DSCFactura"), QStringLiteral("Tbl_App_Saldos"), invoiced));
    // There is no extra condition, so every cancelled note of the range is listed.
    run.addDataset(
        notes(QStringLiteral("DSCanceladas"), QStringLiteral("Tbl_App_SaldosCanceladas"), {}));
    return {};
}

QString SalesReports::comisionesPorVendedor(ReportRun& run, const core::DayRange& range) const
{
    // The ribbon offers it to everyone: no right of its own.
    data::Connection& c = db();
    run.setTemplateFile(QStringLiteral("ComVendedores.fr3"));
    setPeriod(run, range);
    run.addDataset(company(c));
    // One row per seller and note. Lines whose Vendedor is null, zero or negative are left out.
    // max(s.Total) takes the note's total once, because each line of the note repeats it in the
    // join.
    run.addDataset([&c, params = rangeParams(range)] {
        return Dataset::fromQuery(
            QStringLiteral("FdComVendedores"), c,
            QStringLiteral("select k.Vendedor as IdVendedor, coalesce(max(v.Nombre), '') "
                           "as Vendedor, k.Saldo as Nota, "
                           "cast(coalesce(sum(k.Comision), 0) as bigint) as Comision, "
                           "max(s.Total) as Total, max(k.Fecha) as Fecha "
                           "from Tbl_App_Kardex k "
                           "join Tbl_App_Saldos s on s.Id = k.Saldo "
                           "left join Tbl_App_Vendedores v on v.Id = k.Vendedor "
                           "where lower(k.Tipo) = 'venta' and k.Fecha between ? and ? "
                           "and k.Vendedor > 0 "
                           "group by k.Vendedor, k.Saldo "
                           "order by coalesce(max(v.Nombre), ''), k.Vendedor, k.Saldo"),
            params, {QStringLiteral("Comision"), QStringLiteral("Total")});
    });
    return {};
}

QString SalesReports::seguimientoCotizaciones(ReportRun& run, std::optional<qint64> vendedor,
                                              const QStringList& statuses) const
{
    // The ribbon offers it to everyone: no right of its own.
    data::Connection& c = db();
    run.setTemplateFile(QStringLiteral("SeguimientoCot.fr3"));
    run.addDataset(company(c));
    // Parameters follow the marks in text order: PublicoEnGeneral in the select list, then one per
    // status, then the seller when one is given.
    run.addDataset([&c, vendedor, statuses] {
        data::Params params{PublicoEnGeneral};
        for (const QString& s : statuses)
            params << s;
        QString whose;
        // Without a seller, every seller's quotes are listed.
        if (vendedor) {
            whose = QStringLiteral(" and q.Vendedor = ?");
            params << *vendedor;
        }
        // The left join on comments gives one row per comment, and a quote without comments shows
        // once with null comment fields. An empty status list gives no rows.
        return Dataset::fromQuery(
            QStringLiteral("DSRepSeguimiento"), c,
            QStringLiteral("select q.Id as Cotizacion, q.Fecha as Fecha, q.Total as Total, "
                           "q.Tipo as Estatus, coalesce(v.Nombre, 'Sin vendedor') as Vendedor, "
                           "coalesce(cl.Nombre, ?) as Cliente, cm.Comentario as Comentario, "
                           "cm.Fecha as FechaComentario, u.Nombre as Usuario "
                           "from Tbl_App_SaldosCotizaciones q "
                           "left join Tbl_App_Vendedores v on v.Id = q.Vendedor "
                           "left join Tbl_App_Clientes cl on cl.Id = q.Cliente "
                           "left join tbl_app_ComentariosCot cm on cm.Cotizacion = q.Id "
                           "left join Tbl_App_Usuarios u on u.Id = cm.Usuario "
                           "where q.Tipo in (%1)%2 "
                           "order by coalesce(v.Nombre, 'Sin vendedor'), cl.Nombre, q.Tipo, "
                           "q.Id, cm.Fecha, cm.Id")
                .arg(placeholders(statuses.size()), whose),
            params, {QStringLiteral("Total")});
    });
    return {};
}

QString SalesReports::catalogoDeClientes(ReportRun& run, bool byName) const
{
    if (QString refusal = m_ws.refusedWithout({Right::CatalogoDeClientes}); !refusal.isEmpty())
        return refusal;
    data::Connection& c = db();
    run.setTemplateFile(QStringLiteral("CatClientes.fr3"));
    run.addDataset(company(c));
    // byName sorts by name, with Id breaking ties. Otherwise the sort is by Id alone.
    run.addDataset([&c, byName] {
        return Dataset::fromQuery(QStringLiteral("DSCatClientes"), c,
                                  byName ? QStringLiteral("select * from Tbl_App_Clientes "
                                                          "order by Nombre, Id")
                                         : QStringLiteral("select * from Tbl_App_Clientes "
                                                          "order by Id"),
                                  {}, {QStringLiteral("LimiteCredito")});
    });
    return {};
}

QString SalesReports::pagosACreditos(ReportRun& run, const core::DayRange& range) const
{
    if (QString refusal = m_ws.refusedWithout({Right::ReporteDePagosACreditos}); !refusal.isEmpty())
        return refusal;
    data::Connection& c = db();
    run.setTemplateFile(QStringLiteral("PagosCreditos.fr3"));
    setPeriod(run, range);
    run.addDataset(company(c));
    // One row per applied document of each payment. A payment without applications still shows
    // once, with null application fields.
    run.addDataset([&c, params = rangeParams(range)] {
        return Dataset::fromQuery(
            QStringLiteral("DSPagosCredito"), c,
            QStringLiteral("select p.Id as Pago, p.Fecha as Fecha, p.Cantidad as Importe, "
                           "p.Cliente as IdCliente, coalesce(cl.Nombre, '') as Cliente, "
                           "k.Documento as Documento, k.Cantidad as Aplicado, k.Status as Status, "
                           "k.TipoPago as TipoPago, k.Referencia as Referencia "
                           "from Tbl_App_SaldosCredito p "
                           "left join Tbl_App_KardexCredito k on k.Saldo = p.Id "
                           "left join Tbl_App_Clientes cl on cl.Id = p.Cliente "
                           "where p.Fecha between ? and ? "
                           "order by p.Fecha, cl.Nombre, p.Id, k.Id"),
            params, {QStringLiteral("Importe"), QStringLiteral("Aplicado")});
    });
    return {};
}

QString SalesReports::saldosDeClientes(ReportRun& run) const
{
    if (QString refusal = m_ws.refusedWithout({Right::SaldosDeClientes}); !refusal.isEmpty())
        return refusal;
    data::Connection& c = db();
    run.setTemplateFile(QStringLiteral("SaldosClientes.fr3"));
    run.addDataset(company(c));
    // The false literal is pasted into the text. A credit whose Pagado is null also counts as
    // unpaid.
    const QString no = c.dialect().falseLiteral();
    run.addDataset([&c, no] {
        // The inner join leaves out credits whose customer row is missing.
        return Dataset::fromQuery(
            QStringLiteral("FDSaldosClientes"), c,
            QStringLiteral("select cr.Id as Credito, cr.Documento as Documento, "
                           "cr.Fecha as Fecha, cr.FechaVencimiento as FechaVencimiento, "
                           "cr.Cantidad as Cantidad, cr.Saldo as Saldo, cr.Status as Status, "
                           "cl.Id as IdCliente, cl.Nombre as Nombre, cl.Telefono as Telefono, "
                           "cl.Direccion as Direccion, cl.Colonia as Colonia, "
                           "cl.Ciudad as Ciudad, cl.LimiteCredito as LimiteCredito, "
                           "cl.DiasCredito as DiasCredito "
                           "from Tbl_App_Credito cr join Tbl_App_Clientes cl on cl.Id = cr.Cliente "
                           "where cr.Pagado = %1 or cr.Pagado is null "
                           "order by cl.Nombre, cl.Id, cr.FechaVencimiento, cr.Id")
                .arg(no),
            {},
            {QStringLiteral("Cantidad"), QStringLiteral("Saldo"), QStringLiteral("LimiteCredito")});
    });
    return {};
}

} // namespace nopalia::reports
