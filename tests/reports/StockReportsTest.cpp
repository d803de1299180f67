/*
 * Tests StockReports and BalanceSheet directly, with no screens. Each call returns an Outcome
 * holding named datasets, report variables and a refusal text that is empty on success. The
 * fixture seeds two families, two suppliers, five products of different kinds and a warehouse. The
 * first test adds March 2024 movements, some of them outside the month, and compares chosen
 * columns of each dataset row by row, in order, as text. The other tests cover empty ranges,
 * refusals that stop a report before any query, the arithmetic of asset values, the history that
 * the balance sheet writes and then reads for a day, and the short month name in FechaRep.
 */
#include "ReportFixture.h"

#include "reports/BalanceSheet.h"
#include "reports/StockReports.h"

#include <functional>

using namespace nopalia;
using namespace nopalia::reports;
using namespace nopalia::test;
using core::DayRange;
using core::Money;

namespace {

// A small shop: two families, two suppliers, products of each kind, a
// warehouse, purchases, finance movements, payments and transfers, some of
// them outside the range of March 2024.
class StockReportsTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        // IVA at 16 turns the taxed prices into Arroz 116.00, Refresco 14.50 and Servicio 58.00,
        // while untaxed Frijol stays at 100.00.
        ws.settings().setInMemory(data::Setting::IVA, QStringLiteral("16"));
        abarrotes = insert("Tbl_App_Familias", {{"Nombre", "Abarrotes"}});
        bebidas = insert("Tbl_App_Familias", {{"Nombre", "Bebidas"}});
        lala = insert("Tbl_App_Proveedores", {{"Nombre", "Lala"}});
        bimbo = insert("Tbl_App_Proveedores", {{"Nombre", "Bimbo"}});
        // The arguments are name, family, supplier, kind, Precio1, taxed flag, stock, minimum and
        // maximum. The full catalogue shows kind 1 as U, 3 as C and 4 as I.
        arroz = product("Arroz", abarrotes, bimbo, 1, "100", true, 2, 5, 20);
        frijol = product("Frijol", abarrotes, lala, 1, "100", false, 30, 5, 40);
        refresco = product("Refresco", bebidas, lala, 1, "12.50", true, 0, 10, 50);
        // Supplier 0 matches no supplier row, so Servicio's NombreProveedor is empty in the full
        // catalogue and it is missing from restocking.
        servicio = product("Servicio", bebidas, 0, 3, "50", true, 0, 1, 5);
        kit = product("Kit", abarrotes, bimbo, 4, "80", true, 1, 1, 2);
        bodega = insert("tbl_app_almacenes", {{"Almacen", "Bodega"}});
        // Arroz holds 7 in Bodega and Frijol holds 0. The warehouse inventory lists only Arroz,
        // while the main inventory keeps Refresco's zero and leaves out Servicio.
        insert("tbl_app_existencias",
               {{"Producto", arroz}, {"Almacen", bodega}, {"Existencia", 7}});
        insert("tbl_app_existencias",
               {{"Producto", frijol}, {"Almacen", bodega}, {"Existencia", 0}});
    }

    qint64 insert(const char* table, const data::Fields& fields)
    {
        return t.db().insertRow(QString::fromLatin1(table), fields);
    }

    qint64 product(const char* name, qint64 family, qint64 supplier, int tipo, const char* price,
                   bool grabable, double existencia, int minimo, int maximo)
    {
        return insert("Tbl_App_Productos", {{"Nombre", name},
                                            {"Familia", family},
                                            {"Proveedor", supplier},
                                            {"TipoProducto", tipo},
                                            {"Precio1", money(price)},
                                            {"Costo", money("60")},
                                            {"Grabable", grabable},
                                            {"Existencia", existencia},
                                            {"Minimo", minimo},
                                            {"Maximo", maximo}});
    }

    // A moment on a given day of March 2024; the hour defaults to noon.
    static QDateTime at(int day, int hour = 12)
    {
        return QDateTime(QDate(2024, 3, day), QTime(hour, 0));
    }

    // The columns of every row of a dataset as "a|b|c" lines.
    static QStringList lines(const Dataset& d, const QStringList& columns)
    {
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r) {
            QStringList cells;
            for (const QString& c : columns) {
                const QVariant v = d.value(r, c);
                // Money columns are printed with two decimals and other values through
                // QVariant::toString, so a date reads like 2024-03-02.
                cells << (d.isMoney(c) ? v.value<Money>().toPlainString(2) : v.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    }

    // Returns a pointer into sets, which is valid only while sets lives. It returns nullptr when
    // no dataset has that name, so callers assert before dereferencing.
    static const Dataset* find(const Datasets& sets, const QString& name)
    {
        for (const Dataset& d : sets)
            if (d.name() == name)
                return &d;
        return nullptr;
    }

    qint64 abarrotes = 0, bebidas = 0, lala = 0, bimbo = 0, bodega = 0;
    qint64 arroz = 0, frijol = 0, refresco = 0, servicio = 0, kit = 0;
};

TEST_F(StockReportsTest, EveryDatasetHoldsItsRowsInItsOrder)
{
    // Both ends count in full: April 1 at 00:00 falls outside, and March 31 is included.
    const DayRange march = DayRange::of(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // Purchases: two from Lala, one from Bimbo, one outside the range, one
    // that is not a purchase.
    auto purchase = [&](qint64 supplier, const char* total, const QDateTime& when,
                        const char* tipo = "Compra") {
        insert("Tbl_App_SaldosCompras",
               {{"Proveedor", supplier}, {"Total", money(total)}, {"Fecha", when}, {"Tipo", tipo}});
    };
    // Lala's two purchases on March 2, at 9:00 and 18:00, group into one day with 2 purchases
    // totalling 150.00.
    purchase(lala, "100", at(2, 9));
    purchase(lala, "50", at(2, 18));
    purchase(bimbo, "300", at(5));
    // Bimbo's 999 on April 1 and Lala's cancelled 777 are both absent, leaving Bimbo 1|300.00 and
    // Lala 2|150.00.
    purchase(bimbo, "999", QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    purchase(lala, "777", at(5), "Cancelada");
    // Sales for the cash flow: one cash, one on credit.
    insert("Tbl_App_Saldos",
           {{"Total", money("116")}, {"Fecha", at(3)}, {"Tipo", "Venta"}, {"Credito", false}});
    insert("Tbl_App_Saldos",
           {{"Total", money("500")}, {"Fecha", at(3)}, {"Tipo", "Venta"}, {"Credito", true}});
    const qint64 renta = insert("tbl_app_categoriasfinanzas", {{"Categoria", "Renta"}});
    const qint64 luz = insert("tbl_app_categoriasfinanzas", {{"Categoria", "Luz"}});
    // In the chart, Luz totals 450 + 50 = 500 from a −450 and a +50, and Renta 3000 from −3000.
    // Rows come by category name, Luz before Renta, and inside Luz day 10 comes before day 11.
    insert("Tbl_App_MovimientosFinanzas", {{"Titulo", "Renta marzo"},
                                           {"Categoria", renta},
                                           {"Cantidad", money("-3000")},
                                           {"Tipo", 1},
                                           {"Fecha", at(1)}});
    insert("Tbl_App_MovimientosFinanzas", {{"Titulo", "Recibo CFE"},
                                           {"Categoria", luz},
                                           {"Cantidad", money("-450")},
                                           {"Tipo", 1},
                                           {"Fecha", at(10)}});
    insert("Tbl_App_MovimientosFinanzas", {{"Titulo", "Depósito"},
                                           {"Categoria", luz},
                                           {"Cantidad", money("50")},
                                           {"Tipo", 2},
                                           {"Fecha", at(11)}});
    // The 200 on March 4 is counted, and the 99 at 23:59 on February 29 falls outside, so
    // FDPagosCredito is 200.00.
    insert("Tbl_App_KardexCredito", {{"Cantidad", money("200")}, {"Fecha", at(4)}});
    insert("Tbl_App_KardexCredito",
           {{"Cantidad", money("99")}, {"Fecha", QDateTime(QDate(2024, 2, 29), QTime(23, 59))}});
    insert("TblCtrl_KardexCuentasxPagar", {{"Cantidad", money("75")}, {"Fecha", at(6)}});
    // Transfers: a note to a branch with two lines, and a warehouse move.
    const qint64 sucursal = insert("tbl_App_Sucursales", {{"Sucursal", "Centro"}});
    // One note to branch Centro with two lines, listed as inserted: Refresco 10 for 125.00, then
    // Arroz 1 for 100.00.
    const qint64 nota = insert("Tbl_App_SaldosTraspasos",
                               {{"Total", money("225")}, {"Fecha", at(8)}, {"Cliente", sucursal}});
    insert("Tbl_App_KardexTraspasos", {{"Codigo", refresco},
                                       {"Nombre", "Refresco"},
                                       {"Cantidad", 10},
                                       {"Precio", money("12.50")},
                                       {"Subtotal", money("125")},
                                       {"Fecha", at(8)},
                                       {"Saldo", nota}});
    insert("Tbl_App_KardexTraspasos", {{"Codigo", arroz},
                                       {"Nombre", "Arroz"},
                                       {"Cantidad", 1},
                                       {"Precio", money("100")},
                                       {"Subtotal", money("100")},
                                       {"Fecha", at(8)},
                                       {"Saldo", nota}});
    // The move on day 9 is inserted before the one on day 7, yet Frijol (day 7) is listed first,
    // so the rows follow the date.
    insert("tbl_app_KardexTraspasosAlmacenes", {{"AlmacenOrigen", "Principal"},
                                                {"AlmacenDestino", "Bodega"},
                                                {"Codigo", arroz},
                                                {"Producto", "Arroz"},
                                                {"Cantidad", 3},
                                                {"Fecha", at(9)}});
    insert("tbl_app_KardexTraspasosAlmacenes", {{"AlmacenOrigen", "Bodega"},
                                                {"AlmacenDestino", "Principal"},
                                                {"Codigo", frijol},
                                                {"Producto", "Frijol"},
                                                {"Cantidad", 1},
                                                {"Fecha", at(7)}});

    using Run = std::function<StockReports::Outcome()>;
    struct Case
    {
        const char* what;
        Run run;
        const char* dataset;
        QStringList columns;
        QStringList rows;
    };
    const QList<Case> cases = {
        {"catálogo con IVA",
         [&] {
             // Price choice 1 with IVA added. Choice 0 gives the cost of 60 with no IVA, even for
             // the taxed Refresco.
             return StockReports::productCatalogue(ws, {abarrotes, bebidas}, 1, false);
         },
         "FDProductos",
         {"NombreFamilia", "Nombre", "Precio"},
         {"Abarrotes|Arroz|116.00", "Abarrotes|Frijol|100.00", "Bebidas|Refresco|14.50",
          "Bebidas|Servicio|58.00"}},
        {"catálogo sin IVA, una familia",
         [&] { return StockReports::productCatalogue(ws, {abarrotes}, 1, true); },
         "FDProductos",
         {"Nombre", "Precio"},
         {"Arroz|100.00", "Frijol|100.00"}},
        {"catálogo a costo",
         [&] { return StockReports::productCatalogue(ws, {bebidas}, 0, false); },
         "FDProductos",
         {"Nombre", "Precio"},
         {"Refresco|60.00", "Servicio|60.00"}},
        {"catálogo sin familias",
         [&] { return StockReports::productCatalogue(ws, {}, 1, false); },
         "FDProductos",
         {"Nombre"},
         {}},
        {"inventario principal",
         [&] { return StockReports::inventory(ws, false, std::nullopt); },
         "FDInventarios",
         {"NombreFamilia", "Nombre", "Existencia"},
         {"Abarrotes|Arroz|2", "Abarrotes|Frijol|30", "Abarrotes|Kit|1", "Bebidas|Refresco|0"}},
        {"inventario de almacén",
         [&] { return StockReports::inventory(ws, true, bodega); },
         "FDInventarios",
         {"Nombre", "Existencia", "Almacen"},
         {"Arroz|7|Bodega"}},
        {"resurtido",
         [&] { return StockReports::restocking(ws); },
         "FDResurtido",
         {"NombreProveedor", "Nombre", "Sugerido"},
         {"Bimbo|Arroz|18", "Bimbo|Kit|1", "Lala|Refresco|50"}},
        {"compras por proveedor",
         [&] { return StockReports::purchases(ws, march); },
         "FDComrasProveedor",
         {"Nombre", "Compras", "Total"},
         {"Bimbo|1|300.00", "Lala|2|150.00"}},
        {"compras por día",
         [&] { return StockReports::purchases(ws, march); },
         "FDComprasDia",
         {"Dia", "Compras", "Total"},
         {"2024-03-02|2|150.00", "2024-03-05|1|300.00"}},
        {"ventas de contado",
         [&] { return StockReports::cashFlow(ws, march); },
         "FDFlujoVentas",
         {"Total"},
         {"116.00"}},
        {"movimientos",
         [&] { return StockReports::cashFlow(ws, march); },
         "FDFlujoMovimientos",
         {"NombreCategoria", "Titulo", "Cantidad"},
         {"Luz|Recibo CFE|-450.00", "Luz|Depósito|50.00", "Renta|Renta marzo|-3000.00"}},
        {"pagos de créditos",
         [&] { return StockReports::cashFlow(ws, march); },
         "FDPagosCredito",
         {"Total"},
         {"200.00"}},
        {"pagos a proveedores",
         [&] { return StockReports::cashFlow(ws, march); },
         "FDKardexCXP",
         {"Total"},
         {"75.00"}},
        {"gráfica",
         [&] { return StockReports::cashFlow(ws, march); },
         "FDGrafica",
         {"Categoria", "Total"},
         {"Luz|500.00", "Renta|3000.00"}},
        {"traspasos a sucursales",
         [&] { return StockReports::transfers(ws, march, false); },
         "DSTraspasos",
         {"NombreSucursal", "Nombre", "Cantidad", "Subtotal"},
         {"Centro|Refresco|10|125.00", "Centro|Arroz|1|100.00"}},
        {"traspasos entre almacenes",
         [&] { return StockReports::transfers(ws, march, true); },
         "DSTraspasosAlmacenes",
         {"Producto", "AlmacenOrigen", "AlmacenDestino"},
         {"Frijol|Bodega|Principal", "Arroz|Principal|Bodega"}},
        {"catálogo completo",
         [&] { return StockReports::fullCatalogue(ws); },
         "DSProductos",
         {"NombreFamilia", "Nombre", "NombreProveedor", "Grabable", "Tipo"},
         {"Abarrotes|Arroz|Bimbo|Si|U", "Abarrotes|Frijol|Lala|No|U", "Abarrotes|Kit|Bimbo|Si|I",
          "Bebidas|Refresco|Lala|Si|U", "Bebidas|Servicio||Si|C"}},
    };
    // Each case runs its own call, so cases that share cashFlow or purchases still check their
    // datasets separately.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StockReports::Outcome out = c.run();
        ASSERT_TRUE(out.ok()) << out.refusal.toStdString();
        const Dataset* d = find(out.datasets, QString::fromUtf8(c.dataset));
        ASSERT_NE(d, nullptr);
        // Joining the rows into one string makes a failure show the whole expected and actual
        // lists side by side.
        EXPECT_EQ(lines(*d, c.columns).join(u'\n').toStdString(), c.rows.join(u'\n').toStdString());
    }

    // The cash flow passes the range's first and last day as its two variables, formatted
    // dd/MM/yyyy.
    const StockReports::Outcome flow = StockReports::cashFlow(ws, march);
    ASSERT_EQ(flow.variables.size(), 2u);
    EXPECT_EQ(flow.variables[0].value, QStringLiteral("01/03/2024"));
    EXPECT_EQ(flow.variables[1].value, QStringLiteral("31/03/2024"));
    // Even an empty family list gives a catalogue outcome that carries the company's dataset.
    EXPECT_NE(find(StockReports::productCatalogue(ws, {}, 1, false).datasets,
                   QStringLiteral("FDDatosEmpresa")),
              nullptr);
}

TEST_F(StockReportsTest, ARangeWithoutMovementsGivesEmptyDatasets)
{
    // A single day in 2023 on which nothing was recorded.
    const DayRange empty = DayRange::day(QDate(2023, 1, 1));
    for (const StockReports::Outcome& out :
         {StockReports::purchases(ws, empty), StockReports::transfers(ws, empty, false),
          StockReports::transfers(ws, empty, true)})
        for (const Dataset& d : out.datasets)
            EXPECT_EQ(d.rowCount(), 0) << d.name().toStdString();
    // In the cash flow, only movements and the chart come back without rows; every other dataset
    // holds one Total row.
    for (const Dataset& d : StockReports::cashFlow(ws, empty).datasets) {
        SCOPED_TRACE(d.name().toStdString());
        if (d.name() == QStringLiteral("FDFlujoMovimientos") ||
            d.name() == QStringLiteral("FDGrafica")) {
            EXPECT_EQ(d.rowCount(), 0);
        } else {
            // A total of nothing is a zero, not an empty line.
            EXPECT_EQ(lines(d, {QStringLiteral("Total")}), QStringList{QStringLiteral("0.00")});
        }
    }
}

TEST_F(StockReportsTest, RightsAndAMissingWarehouseStopBeforeAnyQuery)
{
    // A missing warehouse is refused with ChooseWarehouse while the rights are still in place.
    EXPECT_EQ(StockReports::inventory(ws, true, std::nullopt).refusal,
              StockReports::ChooseWarehouse);
    // With user 1's rights gone, every report below must refuse with SinPermiso and return no
    // datasets.
    t.db().exec(QStringLiteral("delete from tbl_app_permisos where Usuario = 1"));
    const DayRange d = DayRange::day(QDate(2024, 3, 1));
    for (const StockReports::Outcome& out :
         {StockReports::productCatalogue(ws, {abarrotes}, 1, false),
          StockReports::inventory(ws, false, std::nullopt), StockReports::restocking(ws),
          StockReports::purchases(ws, d), StockReports::cashFlow(ws, d),
          StockReports::transfers(ws, d, false)}) {
        EXPECT_EQ(out.refusal, data::Workstation::SinPermiso);
        EXPECT_TRUE(out.datasets.isEmpty());
    }
    // The full catalogue is governed by no right.
    EXPECT_TRUE(StockReports::fullCatalogue(ws).ok());
    // The balance sheet refuses too, and the count below shows that it wrote no snapshot before
    // refusing.
    EXPECT_FALSE(BalanceSheet::run(ws, QDate::currentDate()).refusal.isEmpty());
    EXPECT_EQ(
        t.db().scalar(QStringLiteral("select count(*) from Tbl_Hist_CuentasXPagarXCobrar")).toInt(),
        0);
}

TEST_F(StockReportsTest, AssetsAreValuedByWholeMonthsOfUse)
{
    struct Case
    {
        QDate bought;
        QDate day;
        int months;
    };
    // Only whole months count. Jan 15 to May 15 is 4, and to May 14 is 3. Jan 31 to Feb 29 is 1,
    // and to Feb 28 is 0. Dec 1 to Jan 1 crosses the year for 1. A day before the purchase gives
    // 0, not a negative count. The 18:00 purchase time does not cut a month short.
    for (const Case& c :
         {Case{{2024, 1, 15}, {2024, 5, 15}, 4}, Case{{2024, 1, 15}, {2024, 5, 14}, 3},
          Case{{2024, 1, 31}, {2024, 2, 29}, 1}, Case{{2024, 1, 31}, {2024, 2, 28}, 0},
          Case{{2023, 12, 1}, {2024, 1, 1}, 1}, Case{{2024, 6, 1}, {2024, 5, 1}, 0}})
        EXPECT_EQ(BalanceSheet::wholeMonths(QDateTime(c.bought, QTime(18, 0)), c.day), c.months)
            << c.bought.toString().toStdString() << " " << c.day.toString().toStdString();

    const Money mil = Money::fromPesos(1000), cien = Money::fromPesos(100);
    // 1000 − 4 × (1000 − 100) / 10 = 640. At zero months the full price stays.
    EXPECT_EQ(BalanceSheet::presentValue(mil, cien, 10, 4), Money::fromPesos(640));
    EXPECT_EQ(BalanceSheet::presentValue(mil, cien, 10, 0), mil);
    // Past its life an asset stays at its resale price.
    EXPECT_EQ(BalanceSheet::presentValue(mil, cien, 10, 25), cien);
    // A life of 0 keeps the purchase price whatever the months.
    EXPECT_EQ(BalanceSheet::presentValue(mil, cien, 0, 7), mil);
    // 900 / 7 per month, rounded once.
    EXPECT_EQ(BalanceSheet::presentValue(mil, cien, 7, 1).toPlainString(4),
              QStringLiteral("871.4286"));
}

TEST_F(StockReportsTest, BalanceSheetRecordsThenReadsTheLatestHistoryOfTheDay)
{
    const QDate day = QDate::currentDate();
    const QDateTime endOfDay(day, QTime(23, 59, 59));
    // Bank and liability history: the latest row of the day counts, a later
    // one (tomorrow) does not.
    const qint64 cuenta = insert("Tbl_App_CuentasBancos",
                                 {{"Cuenta", "0123"}, {"Banco", "Banorte"}, {"Saldo", money("0")}});
    const qint64 pasivo = insert("tbl_app_pasivos", {{"Nombre", "Préstamo camioneta"}});
    insert("tbl_app_pasivos", {{"Nombre", "Sin historia"}});
    auto hist = [&](const char* table, const char* key, qint64 id, const char* saldo,
                    const QDateTime& when) {
        t.db().insertPlain(
            QString::fromLatin1(table),
            {{QString::fromLatin1(key), id}, {"saldo", money(saldo)}, {"fecha", when}});
    };
    // Bank rows: 1000 three days ago, 1500 just after midnight today, and 9999 one second after
    // today ends; today reads 1500.
    hist("Tbl_Hist_Bancos", "cuenta", cuenta, "1000", endOfDay.addDays(-3));
    hist("Tbl_Hist_Bancos", "cuenta", cuenta, "1500", QDateTime(day, QTime(0, 0, 1)));
    hist("Tbl_Hist_Bancos", "cuenta", cuenta, "9999", endOfDay.addSecs(1));
    // A liability row from 40 days earlier still counts as the latest one. The liability with no
    // history is left out of FDPasivos.
    hist("Tbl_Hist_Pasivos", "pasivo", pasivo, "20000", endOfDay.addDays(-40));
    // Payables and receivables now.
    insert("TblCtrl_CuentasxPagar", {{"Saldo", money("300")}, {"Pagado", false}});
    insert("Tbl_App_Credito", {{"Saldo", money("120")}, {"Pagado", false}});
    // Assets: the 640 one, one without life, one bought tomorrow.
    insert("tbl_app_activos", {{"Nombre", "Vitrina"},
                               {"Precio", money("1000")},
                               {"PrecioReVenta", money("100")},
                               {"TiempoVida", 10},
                               {"Fecha", QDateTime(day.addMonths(-4), QTime(9, 0))}});
    insert("tbl_app_activos", {{"Nombre", "Terreno"},
                               {"Precio", money("50000")},
                               {"PrecioReVenta", money("0")},
                               {"TiempoVida", 0},
                               {"Fecha", QDateTime(day.addYears(-2), QTime(9, 0))}});
    // Bought one second after the day ends, so the scale is missing from FDActivos.
    insert("tbl_app_activos", {{"Nombre", "Báscula"},
                               {"Precio", money("800")},
                               {"PrecioReVenta", money("0")},
                               {"TiempoVida", 12},
                               {"Fecha", endOfDay.addSecs(1)}});

    auto count = [&](const char* table) {
        return t.db()
            .scalar(QStringLiteral("select count(*) from ") + QString::fromLatin1(table))
            .toInt();
    };
    // Counts taken before the run, so the checks below measure only what prepare and run add.
    const int families = count("Tbl_App_Familias");
    const int mercanciasBefore = count("Tbl_Hist_Mercancias");
    const int snapshotsBefore = count("Tbl_Hist_CuentasXPagarXCobrar");

    // Laying the run writes nothing: the records are its first steps.
    ReportRun laid;
    // prepare returns an empty text on success and lays three record steps without writing them
    // yet.
    ASSERT_TRUE(BalanceSheet::prepare(ws, day, laid).isEmpty());
    EXPECT_EQ(laid.steps().size(), 3u);
    EXPECT_EQ(count("Tbl_Hist_Mercancias"), mercanciasBefore);

    const BalanceSheet::Outcome out = BalanceSheet::run(ws, day);
    ASSERT_TRUE(out.refusal.isEmpty());
    EXPECT_TRUE(out.warning.isEmpty());
    EXPECT_EQ(count("Tbl_Hist_CuentasXPagarXCobrar"), snapshotsBefore + 1);
    // One run adds one snapshot row and two Mercancias rows for each family.
    EXPECT_EQ(count("Tbl_Hist_Mercancias"), mercanciasBefore + 2 * families);

    const Dataset* bancos = find(out.datasets, QStringLiteral("FDBancos"));
    ASSERT_NE(bancos, nullptr);
    EXPECT_EQ(lines(*bancos, {"Banco", "Saldo"}), QStringList{QStringLiteral("Banorte|1500.00")});
    const Dataset* pasivos = find(out.datasets, QStringLiteral("FDPasivos"));
    ASSERT_NE(pasivos, nullptr);
    EXPECT_EQ(lines(*pasivos, {"Nombre", "Saldo"}),
              QStringList{QStringLiteral("Préstamo camioneta|20000.00")});
    const Dataset* cxpc = find(out.datasets, QStringLiteral("FDCuentasXPagarXCobrar"));
    ASSERT_NE(cxpc, nullptr);
    EXPECT_EQ(lines(*cxpc, {"SaldoXPagar", "SaldoXCobrar"}),
              QStringList{QStringLiteral("300.00|120.00")});
    // Stock at cost 60: Arroz 2 (and 7 in the warehouse), Frijol 30, Kit 1
    // -> 2400; the drinks hold none.
    const Dataset* mercancias = find(out.datasets, QStringLiteral("FDMercancias"));
    ASSERT_NE(mercancias, nullptr);
    // One row per family, Abarrotes then Bebidas, even though Bebidas holds no stock.
    ASSERT_EQ(mercancias->rowCount(), 2);
    EXPECT_EQ(lines(*mercancias, {"Nombre"}),
              (QStringList{QStringLiteral("Abarrotes"), QStringLiteral("Bebidas")}));
    EXPECT_EQ(mercancias->value(0, QStringLiteral("Total")).value<Money>(), Money::fromPesos(2400));
    const Dataset* activos = find(out.datasets, QStringLiteral("FDActivos"));
    ASSERT_NE(activos, nullptr);
    // Terreno, with no life, keeps 50000 after 24 months and carries NoLifeNote. It is listed
    // before Vitrina, the reverse of their insertion order.
    EXPECT_EQ(lines(*activos, {"Nombre", "Meses", "ValorActual", "Nota"}),
              (QStringList{QStringLiteral("Terreno|24|50000.00|") + BalanceSheet::NoLifeNote,
                           QStringLiteral("Vitrina|4|640.00|")}));

    // A past day reads the history as it stood then: the bank's earlier row,
    // no snapshot of today, no asset bought after it.
    const Datasets before = BalanceSheet::datasets(t.db(), day.addDays(-2));
    EXPECT_EQ(lines(*find(before, QStringLiteral("FDBancos")), {"Saldo"}),
              QStringList{QStringLiteral("1000.00")});
    EXPECT_EQ(find(before, QStringLiteral("FDCuentasXPagarXCobrar"))->rowCount(), 0);
    EXPECT_EQ(find(before, QStringLiteral("FDMercancias"))->rowCount(), 0);
}

TEST_F(StockReportsTest, FechaRepNamesTheMonthShort)
{
    // With the workstation's locale, 5 March 2024 gives a two-digit day, a short lowercase month
    // and a four-digit year.
    EXPECT_EQ(BalanceSheet::fechaRep(QDate(2024, 3, 5), ws.locale()),
              QStringLiteral("05/mar/2024"));
}

} // namespace
