/*
 * Checks the sales reports of SalesReports against a small fixture shop whose every total is known
 * in advance. Each report call fills a ReportRun, and that run holds the datasets, template file
 * name, script variables and queries that a ReportRunner later loads. The fixture inserts
 * families, suppliers, products, sales with their line rows, credits, payments and quotations;
 * tests then flatten a dataset to text rows with rowsOf and compare them. Some tests go further,
 * loading the named template into a ReportRunner and checking that it prepares or that its
 * rendered text shows the expected groups and totals.
 */
#include "ReportFixture.h"

#include "reports/ReportRunner.h"
#include "reports/SalesReports.h"

#include <functional>

using namespace nopalia;
using namespace nopalia::reports;
using namespace nopalia::test;

namespace {

// A small shop: two families, two suppliers, one customer, one salesperson,
// three sales in March (one on credit to the customer with a commission,
// one invoiced, one to the general public on the next day), one in April,
// one cancelled, one credit with a payment and two quotations.
class SalesReportsTest : public ReportFixture
{
protected:
    // Builds the shop described above. Row ids come back from insertRow and are kept in the public
    // fields, so expected rows name sales by their real ids rather than by guessed numbers.
    SalesReportsTest()
    {
        data::Connection& db = t.db();
        bebidas = db.insertRow("Tbl_App_Familias", {{"Nombre", "Bebidas"}});
        abarrotes = db.insertRow("Tbl_App_Familias", {{"Nombre", "Abarrotes"}});
        provA = db.insertRow("Tbl_App_Proveedores", {{"Nombre", "Distribuidora Norte"}});
        provB = db.insertRow("Tbl_App_Proveedores", {{"Nombre", "Granos del Bajío"}});
        refresco = product("Refresco 600 ml", bebidas, provA, "7501000000017");
        arroz = product("Arroz 1 kg", abarrotes, provB, "7502000000014");
        cliente = db.insertRow("Tbl_App_Clientes", {{"Nombre", "María Pérez"},
                                                    {"Direccion", "Calle Olmo 45"},
                                                    {"Colonia", "Las Flores"},
                                                    {"Ciudad", "Morelia"},
                                                    {"Estado", "Michoacán"},
                                                    {"CP", "58000"},
                                                    {"Telefono", "443 100 2000"},
                                                    {"LimiteCredito", money("5000")}});
        vendedor = db.insertRow("Tbl_App_Vendedores", {{"Nombre", "Juan Ruiz"}});

        // day1 and day2 are the two ends of march(); day2 at 23:59:59 checks that a range keeps
        // the whole last day. April at midnight lies just after it, so the later sale and its
        // commission of 2 must never show in March totals.
        const QDateTime day1(QDate(2024, 3, 15), QTime(10, 0));
        const QDateTime day2(QDate(2024, 3, 16), QTime(23, 59, 59));
        const QDateTime april(QDate(2024, 4, 1), QTime(0, 0));
        // sale1 is the only sale with both a customer and a salesperson, and the only one on
        // credit. Its line carries a commission of 3, so it alone feeds the customer, salesperson
        // and commission reports.
        sale1 = sale("Tbl_App_Saldos", day1, "30", cliente, vendedor, true, "0");
        line(sale1, refresco, "Refresco 600 ml", 2, "15", "30", "10", provA, day1, vendedor, "3");
        // sale2 has no customer or salesperson (id 0) and factura "12", so it lands among invoiced
        // notes and under the public-sale labels. sale3 has factura "0" and lands among the notes
        // without an invoice.
        sale2 = sale("Tbl_App_Saldos", day1, "30", 0, 0, false, "12");
        line(sale2, arroz, "Arroz 1 kg", 1, "30", "30", "20", provB, day1, 0, "0");
        sale3 = sale("Tbl_App_Saldos", day2, "45", 0, 0, false, "0");
        line(sale3, refresco, "Refresco 600 ml", 3, "15", "45", "10", provA, day2, 0, "0");
        // The April sale repeats sale1's customer and salesperson, so a report that ignored the
        // range would give María Pérez 60.00 instead of 30.00.
        const qint64 later = sale("Tbl_App_Saldos", april, "30", cliente, vendedor, false, "0");
        line(later, arroz, "Arroz 1 kg", 1, "30", "30", "20", provB, april, vendedor, "2");
        // The cancelled sale goes to its own table with total 15, so it appears only in the
        // cancelled-notes dataset and never in March sales totals.
        cancelled = sale("Tbl_App_SaldosCanceladas", day1, "15", cliente, 0, false, "0");

        // The open credit for sale1: 30 owed, 10 paid, 20 left, due on the April date, and it is
        // the only row the balances report should list.
        const qint64 credito = db.insertRow("Tbl_App_Credito", {{"Cliente", cliente},
                                                                {"Cantidad", money("30")},
                                                                {"Documento", sale1},
                                                                {"Fecha", day1},
                                                                {"FechaVencimiento", april},
                                                                {"Pagado", false},
                                                                {"Saldo", money("20")},
                                                                {"Status", "Abonado"}});
        // A paid credit with a zero balance that names a document with no sale behind it; the
        // customer balances must leave it out.
        db.insertRow("Tbl_App_Credito", {{"Cliente", cliente},
                                         {"Cantidad", money("99")},
                                         {"Documento", 999},
                                         {"Fecha", day1},
                                         {"Pagado", true},
                                         {"Saldo", money("0")}});
        // A payment of 10 on day2. The kardex row below ties it to the credit and to sale1, which
        // gives the payments report its amount, document, applied value and payment type.
        const qint64 pago =
            db.insertRow("Tbl_App_SaldosCredito",
                         {{"Fecha", day2}, {"Cantidad", money("10")}, {"Cliente", cliente}});
        db.insertRow("Tbl_App_KardexCredito", {{"Credito", credito},
                                               {"Cantidad", money("10")},
                                               {"Fecha", day2},
                                               {"Saldo", pago},
                                               {"Documento", sale1},
                                               {"Status", "Abonado"},
                                               {"Cliente", cliente},
                                               {"TipoPago", "Efectivo"}});

        // An active quotation with a customer, a salesperson and one comment. The cancelled one
        // below has customer and salesperson 0, so the follow-up report has to label both sides
        // for a quotation with neither.
        const qint64 q1 = db.insertRow("Tbl_App_SaldosCotizaciones", {{"Total", money("120")},
                                                                      {"Fecha", day1},
                                                                      {"Tipo", "Activa"},
                                                                      {"Cliente", cliente},
                                                                      {"Vendedor", vendedor}});
        db.insertRow("tbl_app_ComentariosCot", {{"Cotizacion", q1},
                                                {"Comentario", "Llamar el lunes"},
                                                {"Fecha", day2},
                                                {"Usuario", 1}});
        db.insertRow("Tbl_App_SaldosCotizaciones", {{"Total", money("80")},
                                                    {"Fecha", day1},
                                                    {"Tipo", "Cancelada"},
                                                    {"Cliente", 0},
                                                    {"Vendedor", 0}});
    }

    // Inserts a product with cost 10 and price 15. The line rows carry their own cost, so this
    // cost does not drive the profit figures checked below.
    qint64 product(const QString& name, qint64 familia, qint64 proveedor, const QString& barras)
    {
        return t.db().insertRow("Tbl_App_Productos", {{"Nombre", name},
                                                      {"Familia", familia},
                                                      {"Proveedor", proveedor},
                                                      {"CodigoDeBarras", barras},
                                                      {"CodigoProveedor", "P-" + name.left(3)},
                                                      {"Costo", money("10")},
                                                      {"Precio1", money("15")},
                                                      {"TipoProducto", 1}});
    }

    // Inserts a sale header into `table`, which can be the sales table or the cancelled-sales
    // table. Every header is a "Venta" by user 1 that is not yet in a cash cut; total and factura
    // are text so money() parses them exactly.
    qint64 sale(const QString& table, const QDateTime& when, const char* total, qint64 customer,
                qint64 salesperson, bool credit, const char* factura)
    {
        return t.db().insertRow(table, {{"Total", money(total)},
                                        {"Fecha", when},
                                        {"Tipo", "Venta"},
                                        {"Credito", credit},
                                        {"Cliente", customer},
                                        {"Vendedor", salesperson},
                                        {"Factura", factura},
                                        {"Usuario", 1},
                                        {"Corte", false}});
    }

    // Inserts one kardex line for sale `saldo`, using `subtotal` as both subtotal and total. The
    // profit checks rely on this: profit = subtotal − quantity × cost, e.g. refresco 2 × 15 = 30
    // with cost 10 gives 30 − 20 = 10.
    void line(qint64 saldo, qint64 codigo, const QString& name, double quantity, const char* price,
              const char* subtotal, const char* cost, qint64 proveedor, const QDateTime& when,
              qint64 salesperson, const char* comision)
    {
        t.db().insertRow("Tbl_App_Kardex", {{"Codigo", codigo},
                                            {"Nombre", name},
                                            {"Precio", money(price)},
                                            {"Subtotal", money(subtotal)},
                                            {"Total", money(subtotal)},
                                            {"Fecha", when},
                                            {"Tipo", "Venta"},
                                            {"Saldo", saldo},
                                            {"Cantidad", quantity},
                                            {"Costo", money(cost)},
                                            {"Vendedor", salesperson},
                                            {"Proveedor", proveedor},
                                            {"Comision", money(comision)},
                                            {"Usuario", 1},
                                            {"Corte", false}});
    }

    // The rows of `name`, each as its `columns` joined by " | "; money as
    // plain text, dates as dd/MM/yyyy.
    static QStringList rowsOf(const Datasets& datasets, const QString& name,
                              const QStringList& columns)
    {
        // Finds the first dataset with that name. If there is none, ADD_FAILURE records a
        // non-fatal failure and an empty list comes back, so a loop over cases runs on to the next
        // one.
        for (const Dataset& d : datasets) {
            if (d.name() != name)
                continue;
            QStringList rows;
            for (int r = 0; r < d.rowCount(); ++r) {
                QStringList cells;
                for (const QString& c : columns) {
                    const QVariant v = d.value(r, c);
                    // Money is told apart by its registered type id, so it prints with two
                    // decimals and no currency sign. Doubles go through QString::number, so a
                    // quantity of 5.0 reads "5".
                    if (v.canConvert<core::Money>() && v.userType() == qMetaTypeId<core::Money>())
                        cells << v.value<core::Money>().toPlainString(2);
                    else if (v.typeId() == QMetaType::QDateTime)
                        cells << v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
                    else if (v.typeId() == QMetaType::Double)
                        cells << QString::number(v.toDouble());
                    else
                        cells << v.toString();
                }
                // A row of cells "Bebidas" and 75.00 becomes "Bebidas | 75.00", the form the
                // expected lists use.
                rows << cells.join(QStringLiteral(" | "));
            }
            return rows;
        }
        ADD_FAILURE() << "no dataset " << name.toStdString();
        return {};
    }

    // The range from 15 to 16 March 2024: it covers sale1, sale2, sale3 and the cancelled sale,
    // and leaves out the April sale.
    core::DayRange march() const
    {
        return core::DayRange::of(QDate(2024, 3, 15), QDate(2024, 3, 16));
    }

public:
    // Ids of the inserted rows, public so the Case lambdas can build expected rows from real ids.
    qint64 bebidas = 0, abarrotes = 0, provA = 0, provB = 0, refresco = 0, arroz = 0, cliente = 0,
           vendedor = 0, sale1 = 0, sale2 = 0, sale3 = 0, cancelled = 0;
};

// One dataset check. fill runs a report into a ReportRun and returns its error text, which is
// empty on success. expected takes the fixture because some rows name sale ids known only after
// insertion.
struct Case
{
    const char* report;
    std::function<QString(SalesReports&, ReportRun&, const SalesReportsTest&)> fill;
    const char* dataset;
    QStringList columns;
    std::function<QStringList(const SalesReportsTest&)> expected;
};

TEST_F(SalesReportsTest, EachDatasetHoldsTheRowsOfItsReport)
{
    const core::DayRange range = march();
    auto n = [](qint64 v) {
        return QString::number(v);
    };
    // All expected figures come from the fixture: March sales are 30 + 30 + 45 = 105 over three
    // notes. Families split that as Bebidas 30 + 45 = 75 and Abarrotes 30. Days split it as the
    // 15th 60 over two sales and the 16th 45 over one, and the average is 105 / 3 = 35.
    const std::vector<Case> cases = {
        {"Ventas Por Día",
         [&](auto& s, auto& r, auto&) { return s.ventasPorDia(r, range); },
         "FDVentas",
         {"Familia", "Total"},
         [](auto&) {
             return QStringList{"Bebidas | 75.00", "Abarrotes | 30.00"};
         }},
        {"Ventas Por Día",
         [&](auto& s, auto& r, auto&) { return s.ventasPorDia(r, range); },
         "FDVVentasDia",
         {"Fecha", "Total", "Ventas"},
         [](auto&) {
             return QStringList{"15/03/2024 | 60.00 | 2", "16/03/2024 | 45.00 | 1"};
         }},
        {"Ventas Por Día",
         [&](auto& s, auto& r, auto&) { return s.ventasPorDia(r, range); },
         "FDTop20",
         {"Nombre", "Cantidad"},
         [](auto&) {
             return QStringList{"Refresco 600 ml | 5", "Arroz 1 kg | 1"};
         }},
        {"Ventas Por Día",
         [&](auto& s, auto& r, auto&) { return s.ventasPorDia(r, range); },
         "FDPromedioCliente",
         {"Promedio", "Ventas"},
         [](auto&) {
             return QStringList{"35.00 | 3"};
         }},
        {"Ventas Por Día",
         [&](auto& s, auto& r, auto&) { return s.ventasPorDia(r, range); },
         "FDPromedioClientes",
         {"Fecha", "Ventas"},
         [](auto&) {
             return QStringList{"15/03/2024 | 2", "16/03/2024 | 1"};
         }},
        {"Ganancias",
         [&](auto& s, auto& r, auto&) { return s.ganancias(r, range); },
         "FDVentasFamilia",
         {"Familia", "Nombre", "Cantidad", "Total", "Ganancia", "CodigoDeBarras"},
         [](auto&) {
             // Profit per product is subtotal minus quantity times line cost: arroz 30 − 1 × 20 =
             // 10, refresco 75 − 5 × 10 = 25. Abarrotes sorts first here, unlike the by-day family
             // list.
             return QStringList{"Abarrotes | Arroz 1 kg | 1 | 30.00 | 10.00 | 7502000000014",
                                "Bebidas | Refresco 600 ml | 5 | 75.00 | 25.00 | 7501000000017"};
         }},
        {"Ventas por Cliente",
         [&](auto& s, auto& r, auto&) { return s.ventasPorCliente(r, range); },
         "FDVentasXCliente",
         {"Nombre", "Total", "Domicilio"},
         [](auto&) {
             // Only sale1 has a customer in March, and the address is joined from street, colonia,
             // city, state and "C.P." plus postcode.
             return QStringList{
                 "María Pérez | 30.00 | Calle Olmo 45 Las Flores Morelia Michoacán C.P. 58000"};
         }},
        {"Ventas por Vendedor",
         [&](auto& s, auto& r, auto&) { return s.ventasPorVendedor(r, range); },
         "FDVentasXVendedor",
         {"Vendedor", "Nota", "Cliente", "Total"},
         [n](auto& f) {
             // Sales without a salesperson or customer appear under the "Sin vendedor" and
             // "Publico En General" labels rather than being dropped.
             return QStringList{"Juan Ruiz | " + n(f.sale1) + " | María Pérez | 30.00",
                                "Sin vendedor | " + n(f.sale2) + " | Publico En General | 30.00",
                                "Sin vendedor | " + n(f.sale3) + " | Publico En General | 45.00"};
         }},
        {"Ventas por Producto",
         [&](auto& s, auto& r, auto& f) {
             // The boolean selects the profit dataset when true. With false, the movements dataset
             // lists each kardex row of the chosen products, so arroz gives only sale2's row and
             // the April one falls outside.
             return s.ventasPorProducto(r, range, {f.refresco}, true);
         },
         "FDVentasProducto",
         {"Nombre", "Cantidad", "Ganancia"},
         [](auto&) {
             return QStringList{"Refresco 600 ml | 5 | 25.00"};
         }},
        {"Ventas por Producto",
         [&](auto& s, auto& r, auto& f) { return s.ventasPorProducto(r, range, {f.arroz}, false); },
         "DSMovimientos",
         {"NomProd", "Cantidad", "TipoMovimiento", "NumMovimiento"},
         [n](auto& f) {
             return QStringList{"Arroz 1 kg | 1 | Venta | " + n(f.sale2)};
         }},
        {"Ventas por Proveedor",
         [&](auto& s, auto& r, auto& f) { return s.ventasPorProveedor(r, range, {f.provA}); },
         "FDVentasXProveedor",
         {"Proveedor", "Producto", "Precio", "Cantidad", "Dinero"},
         [](auto&) {
             return QStringList{"Distribuidora Norte | Refresco 600 ml | 15.00 | 5 | 75.00"};
         }},
        {"Detalle de Notas",
         [&](auto& s, auto& r, auto&) { return s.detalleDeNotas(r, range); },
         "DSSFactura",
         {"Nota", "Cliente", "TipoVenta"},
         [n](auto& f) {
             // Notes without an invoice are sale1 and sale3, typed by the credit flag as "Crédito"
             // or "Contado". sale2, with factura 12, goes to the invoiced dataset.
             return QStringList{n(f.sale1) + " | María Pérez | Crédito",
                                n(f.sale3) + " | Publico En General | Contado"};
         }},
        {"Detalle de Notas",
         [&](auto& s, auto& r, auto&) { return s.detalleDeNotas(r, range); },
         "DSCFactura",
         {"Nota", "Cliente", "Factura"},
         [n](auto& f) {
             return QStringList{n(f.sale2) + " | Publico En General | 12"};
         }},
        {"Detalle de Notas",
         [&](auto& s, auto& r, auto&) { return s.detalleDeNotas(r, range); },
         "DSCanceladas",
         {"Nota", "Cliente", "Total"},
         [n](auto& f) {
             return QStringList{n(f.cancelled) + " | María Pérez | 15.00"};
         }},
        {"Comisiones por Vendedor",
         [&](auto& s, auto& r, auto&) { return s.comisionesPorVendedor(r, range); },
         "FdComVendedores",
         {"Vendedor", "Nota", "Comision", "Total"},
         [n](auto& f) {
             // Only sale1 has a commission in the range; the April commission of 2 is outside it.
             return QStringList{"Juan Ruiz | " + n(f.sale1) + " | 3.00 | 30.00"};
         }},
        {"Seguimiento a Cotizaciones",
         [&](auto& s, auto& r, auto&) {
             // No salesperson filter, two statuses: both quotations show, and the one without a
             // comment gives an empty last cell.
             return s.seguimientoCotizaciones(r, std::nullopt, {"Activa", "Cancelada"});
         },
         "DSRepSeguimiento",
         {"Vendedor", "Cliente", "Estatus", "Comentario"},
         [](auto&) {
             return QStringList{"Juan Ruiz | María Pérez | Activa | Llamar el lunes",
                                "Sin vendedor | Publico En General | Cancelada | "};
         }},
        {"Seguimiento a Cotizaciones",
         [&](auto& s, auto& r, auto& f) {
             // Filtering by Juan Ruiz with only "Cancelada" gives nothing, because the cancelled
             // quotation has salesperson 0.
             return s.seguimientoCotizaciones(r, f.vendedor, {"Cancelada"});
         },
         "DSRepSeguimiento",
         {"Cliente"},
         [](auto&) {
             return QStringList{};
         }},
        {"Catálogo de Clientes",
         [&](auto& s, auto& r, auto&) { return s.catalogoDeClientes(r, true); },
         "DSCatClientes",
         {"Nombre", "LimiteCredito"},
         [](auto&) {
             return QStringList{"María Pérez | 5000.00"};
         }},
        {"Reporte de Pagos a Créditos",
         [&](auto& s, auto& r, auto&) { return s.pagosACreditos(r, range); },
         "DSPagosCredito",
         {"Cliente", "Importe", "Documento", "Aplicado", "TipoPago"},
         [n](auto& f) {
             return QStringList{"María Pérez | 10.00 | " + n(f.sale1) + " | 10.00 | Efectivo"};
         }},
        {"Saldos de Clientes",
         [&](auto& s, auto& r, auto&) { return s.saldosDeClientes(r); },
         "FDSaldosClientes",
         {"Nombre", "Documento", "Saldo", "FechaVencimiento"},
         [n](auto& f) {
             return QStringList{"María Pérez | " + n(f.sale1) + " | 20.00 | 01/04/2024"};
         }},
    };
    // Each case gets a fresh ReportRun, so datasets never carry over between cases. A failed fill
    // stops the test through ASSERT, and every report must also name a template file.
    SalesReports reports(ws);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.report) + " / " + c.dataset);
        ReportRun run;
        ASSERT_EQ(c.fill(reports, run, *this), QString());
        const Datasets datasets = run.datasets();
        EXPECT_EQ(rowsOf(datasets, QString::fromLatin1(c.dataset), c.columns), c.expected(*this));
        EXPECT_FALSE(run.templateFile().isEmpty());
    }
}

// Every report of a range over a quiet week: empty datasets, and the
// template still prepares (a report with no rows, not an error).
TEST_F(SalesReportsTest, ARangeWithoutSalesGivesEmptyDatasetsAndAReportWithNoRows)
{
    // The shipped templates are installed because each run is loaded and prepared below, not just
    // checked for datasets.
    installShippedTemplates();
    // 1 to 7 February 2024 comes before every fixture date, so every range-bound query returns no
    // rows.
    const core::DayRange quiet = core::DayRange::of(QDate(2024, 2, 1), QDate(2024, 2, 7));
    SalesReports reports(ws);
    const std::vector<std::function<QString(ReportRun&)>> fills = {
        [&](ReportRun& r) { return reports.ventasPorDia(r, quiet); },
        [&](ReportRun& r) { return reports.ganancias(r, quiet); },
        [&](ReportRun& r) { return reports.ventasPorCliente(r, quiet); },
        [&](ReportRun& r) { return reports.ventasPorVendedor(r, quiet); },
        [&](ReportRun& r) { return reports.ventasPorProducto(r, quiet, {refresco}, true); },
        [&](ReportRun& r) { return reports.ventasPorProducto(r, quiet, {refresco}, false); },
        [&](ReportRun& r) {
            return reports.ventasPorProveedor(r, quiet, {provA, provB});
        },
        [&](ReportRun& r) { return reports.detalleDeNotas(r, quiet); },
        [&](ReportRun& r) { return reports.comisionesPorVendedor(r, quiet); },
        [&](ReportRun& r) { return reports.pagosACreditos(r, quiet); },
    };
    for (const auto& fill : fills) {
        ReportRun run;
        ASSERT_EQ(fill(run), QString());
        SCOPED_TRACE(run.templateFile().toStdString());
        const Datasets datasets = run.datasets();
        for (const Dataset& d : datasets) {
            // The company data dataset is left out of the emptiness check, since it does not
            // depend on the range.
            if (d.name() != QStringLiteral("FDDatosEmpresa")) {
                EXPECT_EQ(d.rowCount(), 0) << d.name().toStdString();
            }
        }
        // An empty run must still load, take its datasets and variables, and prepare to exactly
        // one page, rather than failing or giving zero pages.
        ReportRunner runner(ws, output);
        ASSERT_TRUE(runner.load(run.templateFile()));
        runner.setDatasets(datasets);
        for (const Variable& v : run.variables())
            runner.setVariable(v);
        ASSERT_TRUE(runner.prepare()) << runner.error().toStdString();
        EXPECT_EQ(runner.prepared().pages.size(), 1u);
    }
}

// The customer report lists only sales with a customer, while the notes detail names customerless
// sales with the PublicoEnGeneral label.
TEST_F(SalesReportsTest, CustomerReportLeavesOutThePublicThatDetailOfNotesNames)
{
    SalesReports reports(ws);
    ReportRun byCustomer;
    reports.ventasPorCliente(byCustomer, march());
    const QStringList customers = rowsOf(byCustomer.datasets(), "FDVentasXCliente", {"Nombre"});
    EXPECT_EQ(customers, QStringList{"María Pérez"});
    ReportRun detail;
    reports.detalleDeNotas(detail, march());
    EXPECT_TRUE(rowsOf(detail.datasets(), "DSSFactura", {"Cliente"})
                    .contains(SalesReports::PublicoEnGeneral));
}

TEST_F(SalesReportsTest, ReportsAskTheirRightOfTheDatabaseEachTime)
{
    // Removes user 1's right to module 25. SalesReports is built after this, and ventasPorDia must
    // answer SinPermiso before running any query.
    t.db().exec("delete from tbl_app_permisos where Usuario = 1 and Modulo = ?", {25});
    SalesReports reports(ws);
    ReportRun run;
    EXPECT_EQ(reports.ventasPorDia(run, march()), data::Workstation::SinPermiso);
    EXPECT_TRUE(run.queries().empty());
}

TEST_F(SalesReportsTest, ScriptValuesCarryTheRangeInEachReportsFormat)
{
    // The script variables carry the range start and end; the date format differs by report.
    SalesReports reports(ws);
    ReportRun seller;
    reports.ventasPorVendedor(seller, march());
    ASSERT_EQ(seller.variables().size(), 2u);
    EXPECT_EQ(seller.variables()[0].value, "15/03/2024");
    EXPECT_EQ(seller.variables()[1].value, "16/03/2024");
    ReportRun product;
    reports.ventasPorProducto(product, march(), {refresco}, false);
    EXPECT_EQ(product.templateFile(), "KardexMovimientos.fr3");
    // The movements template gets dates with the Spanish month name written out.
    EXPECT_EQ(product.variables()[0].value, "15/marzo/2024");
    ReportRun supplier;
    reports.ventasPorProveedor(supplier, march(), {});
    // Only the start of the end date is compared, the "16/mar" prefix, so the rest of the month's
    // spelling is not checked.
    EXPECT_EQ(supplier.variables()[1].value.left(6), "16/mar");
    // No supplier ticked: nothing selected, not an error.
    for (const Dataset& d : supplier.datasets()) {
        if (d.name() == "FDVentasXProveedor") {
            EXPECT_EQ(d.rowCount(), 0);
        }
    }
}

} // namespace

namespace {

// Each report's template, filled from the fixture, shows its rows, groups
// and totals as a person reads them.
TEST_F(SalesReportsTest, TemplatesShowTheRowsGroupsAndTotals)
{
    // setCompany gives the templates company data to show in their headers, which is where the
    // first expected text of the by-day case comes from.
    installShippedTemplates();
    setCompany();
    const core::DayRange range = march();
    SalesReports reports(ws);
    struct Shown
    {
        std::function<QString(ReportRun&)> fill;
        QStringList texts;
    };
    // The expected texts follow from the fixture: ganancias totals 25 + 10 = 35, sales without a
    // salesperson total 30 + 45 = 75 over 2 sales, and the refresco movements are sale1 and sale3,
    // so "2 movimientos".
    const std::vector<Shown> cases = {
        {[&](ReportRun& r) { return reports.ventasPorDia(r, range); },
         {"Abarrotes Lupita", "Reporte de Ventas por Día", "del 15/03/2024 al 16/03/2024",
          "Venta promedio: $35.00", "15/03/2024", "$105.00", "Bebidas", "$75.00",
          "Refresco 600 ml"}},
        {[&](ReportRun& r) { return reports.ganancias(r, range); },
         {"Familia: Abarrotes", "Familia: Bebidas", "Total de Bebidas", "$25.00", "Total general",
          "$35.00"}},
        {[&](ReportRun& r) { return reports.ventasPorCliente(r, range); },
         {"María Pérez", "Calle Olmo 45 Las Flores Morelia Michoacán C.P. 58000", "1 clientes"}},
        {[&](ReportRun& r) { return reports.ventasPorVendedor(r, range); },
         {"Del 15/03/2024 al 16/03/2024", "Vendedor: Juan Ruiz", "Vendedor: Sin vendedor",
          "2 ventas de Sin vendedor", "$75.00", "$105.00"}},
        {[&](ReportRun& r) {
             // Both products with profit on gives the combined profit of 25 + 10 = 35.
             return reports.ventasPorProducto(r, range, {refresco, arroz}, true);
         },
         {"Del 15/marzo/2024 al 16/marzo/2024", "Arroz 1 kg", "$35.00"}},
        {[&](ReportRun& r) { return reports.ventasPorProducto(r, range, {refresco}, false); },
         {"Movimientos por Producto", "Refresco 600 ml", "Venta", "2 movimientos"}},
        {[&](ReportRun& r) {
             return reports.ventasPorProveedor(r, range, {provA, provB});
         },
         {"Proveedor: Distribuidora Norte", "Proveedor: Granos del Bajío", "$105.00"}},
        {[&](ReportRun& r) { return reports.detalleDeNotas(r, range); },
         {"Notas sin factura", "Notas facturadas", "Notas canceladas", "Publico En General",
          "Crédito", "Contado", "2 notas", "$75.00"}},
        {[&](ReportRun& r) { return reports.comisionesPorVendedor(r, range); },
         {"Vendedor: Juan Ruiz", "Total de comisiones", "$3.00"}},
        {[&](ReportRun& r) {
             return reports.seguimientoCotizaciones(r, std::nullopt,
                                                    {"Activa", "Postergada", "Cancelada"});
         },
         {"Vendedor: Juan Ruiz", "Llamar el lunes", "Estatus: Cancelada", "$120.00"}},
        {[&](ReportRun& r) { return reports.catalogoDeClientes(r, false); },
         {"Catálogo de Clientes", "María Pérez", "$5,000.00"}},
        {[&](ReportRun& r) { return reports.pagosACreditos(r, range); },
         {"Pagos a Créditos", "María Pérez", "Importe: $10.00", "Total aplicado"}},
        {[&](ReportRun& r) { return reports.saldosDeClientes(r); },
         {"Saldos de Clientes", "María Pérez", "01/04/2024", "Total por cobrar", "$20.00"}},
    };
    for (const Shown& c : cases) {
        ReportRun run;
        ASSERT_EQ(c.fill(run), QString());
        SCOPED_TRACE(run.templateFile().toStdString());
        ReportRunner runner(ws, output);
        bool found = false;
        // findTemplate reports through `found` whether the run's template file exists in the
        // workstation's template folder, apart from whether load succeeds.
        ReportRunner::findTemplate(ReportRunner::templateFolder(ws), run.templateFile(), &found);
        EXPECT_TRUE(found);
        ASSERT_TRUE(runner.load(run.templateFile()));
        runner.setDatasets(run.datasets());
        for (const Variable& v : run.variables())
            runner.setVariable(v);
        // view() renders into the test output; the newest job's text is searched for each expected
        // string, and the whole text is printed when one is missing.
        ASSERT_TRUE(runner.view()) << runner.error().toStdString();
        const QString text = output.jobs.back().text;
        for (const QString& expected : c.texts)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
    }
}

} // namespace
