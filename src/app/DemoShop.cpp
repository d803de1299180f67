/*
 * Fills a business database with a sample shop inside one transaction. fillDemoShop writes the
 * company settings, units, the Suppliers table, and one product per Item of families(), each with
 * a computed EAN-13 code, supplier code, five prices and stock. It then adds a kit product built
 * from six of those products, followed by discounts, customers, one vendor, instalment plans, a
 * bank account, a warehouse, a branch and finance categories. Last, addSalesHistory reads back the
 * products, customers and vendor and generates a year of sales from a seeded sequence, with
 * addCredit adding credit documents and payments. ean13CheckDigit and isValidEan13 are the public
 * check-digit helpers.
 */
#include "app/DemoShop.h"

#include "core/Money.h"
#include "core/PriceCalc.h"
#include "customers/CreditAccount.h"
#include "data/FixedRows.h"
#include "data/StoredCodes.h"
#include "data/Transaction.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>

#include <vector>

namespace nopalia::app {

namespace {

using core::Money;

// One sample product. costCents is in centavos, so 2450 is 24.50. byWeight decides the kilo unit,
// the Fraccional kind, the Minimo/Maximo values and the stock formula in fillDemoShop.
struct Item
{
    const char* name;
    int costCents;
    bool byWeight = false;
};

// markupPercent is added to 100 for Precio1, so 25 means cost ×1.25. supplier must index one of
// the six Suppliers entries. bearsIva sets Grabable for every item of the family.
struct Family
{
    const char* name;
    int markupPercent;
    int supplier; // index into Suppliers
    bool bearsIva;
    std::vector<Item> items;
};

// code prefixes the supplier's product codes, as in "ADC-0001". creditDays goes to Dias_Credito.
struct Supplier
{
    const char* name;
    const char* code; // prefix of the supplier's product codes
    const char* phone;
    const char* city;
    const char* state;
    const char* contact;
    int creditDays;
};

// Order matters: Family::supplier indexes this array, and supplierIds in fillDemoShop follows the
// same order.
const Supplier Suppliers[] = {
    {"Abarrotera del Centro", "ADC", "33 3614 2200", "Guadalajara", "Jalisco", "Rogelio Muñoz", 15},
    {"Distribuidora de Bebidas del Bajío", "DBB", "477 712 4410", "León", "Guanajuato",
     "Patricia Ibarra", 8},
    {"Lácteos San Marcos", "LSM", "449 915 3020", "Aguascalientes", "Aguascalientes",
     "Héctor Salazar", 7},
    {"Dulces y Botanas El Trébol", "DBT", "33 3826 7711", "Zapopan", "Jalisco", "Mónica Ruiz", 15},
    {"Productos de Limpieza Brillo", "PLB", "81 8340 5566", "Monterrey", "Nuevo León",
     "Arturo Garza", 30},
    {"Frutas y Legumbres Don Chema", "FDC", "33 3617 9090", "Guadalajara", "Jalisco",
     "José María Olvera", 0},
};

// Base prices are without IVA; families of basic food bear none.
const std::vector<Family>& families()
{
    // Built once on the first call. The order of families and items fixes itemNumber, and with it
    // every bar code, every stock figure and which items bear IVA by the ninth-item rule, so
    // reordering changes those values.
    static const std::vector<Family> list = {
        {"Abarrotes",
         25,
         0,
         false,
         {{"Arroz blanco 1 kg", 2450},
          {"Arroz blanco 500 g", 1290},
          {"Frijol negro 1 kg", 3200},
          {"Frijol pinto 1 kg", 3050},
          {"Frijol peruano 1 kg", 3600},
          {"Lenteja 500 g", 1850},
          {"Garbanzo 500 g", 2100},
          {"Azúcar estándar 1 kg", 2600},
          {"Azúcar refinada 2 kg", 5400},
          {"Sal de mesa 1 kg", 1100},
          {"Harina de trigo 1 kg", 1950},
          {"Harina de maíz 1 kg", 1800},
          {"Aceite vegetal 1 l", 3450},
          {"Aceite de canola 900 ml", 3900},
          {"Manteca vegetal 1 kg", 4200},
          {"Sopa de pasta codo 200 g", 780},
          {"Sopa de pasta fideo 200 g", 780},
          {"Spaghetti 500 g", 1650},
          {"Consomé de pollo 12 cubos", 1800},
          {"Puré de tomate 210 g", 690},
          {"Mayonesa 390 g", 3250},
          {"Mostaza 200 g", 1450},
          {"Salsa picante 150 ml", 1100},
          {"Salsa inglesa 145 ml", 2600},
          {"Vinagre blanco 1 l", 1350},
          {"Café soluble 100 g", 5600},
          {"Café molido 400 g", 7200},
          {"Chocolate de mesa 6 tabletas", 3850},
          {"Avena en hojuelas 400 g", 2150},
          {"Gelatina sabor fresa 120 g", 1050},
          {"Polvo para hornear 110 g", 1600},
          {"Chile guajillo 100 g", 2300},
          {"Chile ancho 100 g", 2700}}},
        {"Enlatados y Conservas",
         28,
         0,
         true,
         {{"Atún en agua 140 g", 1750},
          {"Atún en aceite 140 g", 1750},
          {"Sardinas en tomate 425 g", 2850},
          {"Chiles jalapeños 220 g", 1390},
          {"Chiles chipotles 210 g", 1690},
          {"Elote amarillo 220 g", 1450},
          {"Chícharos con zanahoria 215 g", 1290},
          {"Frijoles refritos 430 g", 1750},
          {"Durazno en almíbar 820 g", 4100},
          {"Piña en almíbar 800 g", 3900},
          {"Leche condensada 387 g", 2750},
          {"Leche evaporada 360 g", 2050},
          {"Media crema 225 g", 1650},
          {"Champiñones rebanados 186 g", 2200},
          {"Salsa verde 210 g", 1250}}},
        {"Bebidas",
         30,
         1,
         true,
         {{"Refresco de cola 600 ml", 1250},    {"Refresco de cola 2 l", 2850},
          {"Refresco de cola 3 l", 3950},       {"Refresco de naranja 600 ml", 1150},
          {"Refresco de naranja 2 l", 2500},    {"Refresco de limón 600 ml", 1150},
          {"Refresco de limón 2 l", 2500},      {"Refresco de toronja 600 ml", 1150},
          {"Refresco sabor manzana 2 l", 2500}, {"Agua natural 600 ml", 700},
          {"Agua natural 1.5 l", 1150},         {"Garrafón de agua 20 l", 3200},
          {"Agua mineral 600 ml", 1100},        {"Agua mineral 2 l", 2200},
          {"Jugo de naranja 1 l", 2450},        {"Jugo de manzana 1 l", 2450},
          {"Néctar de mango 1 l", 2100},        {"Bebida de soya 1 l", 2600},
          {"Bebida isotónica 1 l", 2100},       {"Bebida energizante 473 ml", 2700},
          {"Té helado de limón 600 ml", 1250},  {"Agua de jamaica concentrada 1 l", 3150},
          {"Café frío lata 281 ml", 2100},      {"Horchata concentrada 700 ml", 3350}}},
        {"Lácteos y Huevo",
         18,
         2,
         false,
         {{"Leche entera 1 l", 2250},
          {"Leche deslactosada 1 l", 2450},
          {"Leche semidescremada 1 l", 2350},
          {"Leche entera 1.5 l", 3150},
          {"Yogur natural 1 kg", 3950},
          {"Yogur de fresa 1 kg", 3950},
          {"Yogur bebible 250 g", 950},
          {"Crema ácida 450 ml", 3450},
          {"Mantequilla 90 g", 2150},
          {"Margarina 225 g", 1950},
          {"Queso crema 190 g", 2850},
          {"Queso panela 400 g", 5450},
          {"Queso manchego rebanado 200 g", 4450},
          {"Huevo blanco 12 piezas", 3450},
          {"Huevo blanco 18 piezas", 4950},
          {"Huevo rojo 12 piezas", 3750},
          {"Huevo blanco a granel", 4200, true},
          {"Queso fresco a granel", 11000, true},
          {"Queso Oaxaca a granel", 13500, true},
          {"Crema de rancho a granel", 6800, true}}},
        {"Salchichonería",
         30,
         2,
         true,
         {{"Jamón de pavo a granel", 12800, true},
          {"Jamón de cerdo a granel", 10500, true},
          {"Salchicha de pavo a granel", 7900, true},
          {"Chorizo a granel", 9800, true},
          {"Mortadela a granel", 6500, true},
          {"Salami a granel", 15800, true},
          {"Tocino a granel", 16500, true},
          {"Salchicha de pavo 500 g", 3950},
          {"Jamón de pavo rebanado 250 g", 4250},
          {"Chorizo de cerdo 250 g", 2850}}},
        {"Frutas y Verduras",
         35,
         5,
         false,
         {{"Jitomate saladet", 2200, true},
          {"Cebolla blanca", 2400, true},
          {"Papa blanca", 2600, true},
          {"Chile serrano", 3400, true},
          {"Chile jalapeño", 3000, true},
          {"Tomate verde", 2500, true},
          {"Limón sin semilla", 2800, true},
          {"Aguacate hass", 5200, true},
          {"Plátano tabasco", 1600, true},
          {"Manzana roja", 3600, true},
          {"Naranja para jugo", 1400, true},
          {"Zanahoria", 1500, true},
          {"Calabacita", 2300, true},
          {"Pepino", 1800, true},
          {"Ajo", 7500, true},
          {"Cilantro manojo", 700},
          {"Epazote manojo", 700},
          {"Lechuga romana pieza", 1800},
          {"Papaya maradol", 2300, true},
          {"Sandía", 1200, true}}},
        {"Panadería y Tortillería",
         25,
         0,
         false,
         {{"Tortilla de maíz a granel", 1900, true},
          {"Tostadas de maíz 300 g", 2150},
          {"Tortillas de harina 10 piezas", 2250},
          {"Pan blanco de caja grande", 3950},
          {"Pan integral de caja", 4350},
          {"Medias noches 8 piezas", 3050},
          {"Bollos para hamburguesa 8 piezas", 3050},
          {"Pan tostado 210 g", 2850},
          {"Mantecadas 6 piezas", 2650},
          {"Bolillo pieza", 250},
          {"Concha pieza", 650},
          {"Galletas marías 170 g", 1350}}},
        {"Botanas y Dulces",
         35,
         3,
         true,
         {{"Papas fritas sal 45 g", 1250},
          {"Papas fritas chile y limón 45 g", 1250},
          {"Totopos de maíz 200 g", 2150},
          {"Cacahuates japoneses 100 g", 1150},
          {"Cacahuates salados 100 g", 1050},
          {"Chicharrón de harina 100 g", 1150},
          {"Palomitas para microondas 3 piezas", 2650},
          {"Galletas de chocolate 120 g", 1350},
          {"Galletas saladas 137 g", 1250},
          {"Galletas de avena 300 g", 2450},
          {"Chocolate en barra 40 g", 1150},
          {"Chicles menta 10 piezas", 650},
          {"Paleta de caramelo pieza", 250},
          {"Paleta enchilada pieza", 300},
          {"Dulce de tamarindo 10 piezas", 1650},
          {"Mazapán de cacahuate pieza", 350},
          {"Obleas con cajeta 10 piezas", 2150},
          {"Gomitas 100 g", 1350},
          {"Pastelito de chocolate 2 piezas", 1450},
          {"Cacahuate garapiñado 100 g", 1350}}},
        {"Cereales y Desayuno",
         25,
         0,
         true,
         {{"Cereal de hojuelas de maíz 500 g", 4450},
          {"Cereal de arroz inflado 400 g", 4250},
          {"Cereal con chocolate 450 g", 5250},
          {"Granola 400 g", 5450},
          {"Barras de cereal 8 piezas", 4150},
          {"Mermelada de fresa 470 g", 3450},
          {"Crema de cacahuate 340 g", 4650},
          {"Miel de abeja 300 g", 5450},
          {"Jarabe sabor maple 500 ml", 3450},
          {"Harina para hotcakes 1 kg", 4050}}},
        {"Limpieza del Hogar",
         35,
         4,
         true,
         {{"Detergente en polvo 1 kg", 3650},
          {"Detergente en polvo 5 kg", 15800},
          {"Detergente líquido 1 l", 4450},
          {"Jabón de barra para ropa 400 g", 2150},
          {"Suavizante de telas 850 ml", 2650},
          {"Cloro 1 l", 1450},
          {"Cloro 2 l", 2450},
          {"Limpiador multiusos 1 l", 2450},
          {"Lavatrastes líquido 750 ml", 3150},
          {"Lavatrastes en pasta 400 g", 1950},
          {"Fibra para trastes 3 piezas", 1650},
          {"Papel higiénico 4 rollos", 3250},
          {"Papel higiénico 12 rollos", 8900},
          {"Servilletas 500 piezas", 3450},
          {"Toallas de papel 2 rollos", 3850},
          {"Bolsas para basura 10 piezas", 2650},
          {"Insecticida en aerosol 400 ml", 6450},
          {"Aromatizante en aerosol 400 ml", 4150},
          {"Escoba de plástico", 5800},
          {"Trapeador de algodón", 6200},
          {"Cerillos 10 cajitas", 1850},
          {"Veladora de vaso", 2150}}},
        {"Higiene Personal",
         35,
         4,
         true,
         {{"Jabón de tocador 150 g", 1650},
          {"Shampoo 750 ml", 6450},
          {"Acondicionador 750 ml", 6450},
          {"Pasta dental 100 ml", 2850},
          {"Cepillo dental", 2250},
          {"Desodorante en barra 50 g", 5450},
          {"Toallas femeninas 10 piezas", 3650},
          {"Pañales etapa 3 40 piezas", 24500},
          {"Toallitas húmedas 80 piezas", 4450},
          {"Rastrillo desechable 2 piezas", 2850},
          {"Crema corporal 400 ml", 5850},
          {"Gel para cabello 250 g", 2450},
          {"Algodón 100 g", 2050},
          {"Curitas 20 piezas", 2850}}},
        {"Mascotas",
         25,
         0,
         true,
         {{"Croquetas para perro 2 kg", 11500},
          {"Croquetas para perro a granel", 4200, true},
          {"Croquetas para gato 1.5 kg", 10500},
          {"Alimento húmedo para gato 85 g", 1450},
          {"Arena para gato 4 kg", 9800}}},
    };
    return list;
}

// Prices that read well on a shelf label: to the next 50 centavos.
Money shelfPrice(Money base)
{
    // Adding step − 1 before the integer division rounds up to a multiple of half a peso. Example:
    // 30.40 becomes 30.50, 30.50 stays 30.50, and 30.51 becomes 31.00.
    const std::int64_t step = Money::Scale / 2;
    const std::int64_t raw = (base.raw() + step - 1) / step * step;
    return Money::fromRaw(raw);
}

// Update only: a setting id without a row in Tbl_App_Configuracion changes nothing.
void setSetting(data::Connection& db, data::Setting id, const QString& value)
{
    db.exec(QStringLiteral("update Tbl_App_Configuracion set Valor = ? where Id = ?"),
            {value, int(id)});
}

// RazonSocial is filled with the name only when an RFC is given. City, state and CP are the same
// for every sample customer. The discount argument receives a Tbl_App_Descuentos id (frequent) or
// 0, not a percentage.
qint64 insertCustomer(data::Connection& db, const QString& name, const QString& phone,
                      const QString& street, const QString& colonia, bool credit, Money limit,
                      int days, const QString& instalments, int discount, const QString& rfc)
{
    return db.insertRow(QStringLiteral("Tbl_App_Clientes"),
                        {{"Nombre", name},
                         {"Correo", QString()},
                         {"Telefono", phone},
                         {"RazonSocial", rfc.isEmpty() ? QString() : name},
                         {"RFC", rfc},
                         {"Direccion", street},
                         {"Colonia", colonia},
                         {"Ciudad", QStringLiteral("Guadalajara")},
                         {"Estado", QStringLiteral("Jalisco")},
                         {"CP", QStringLiteral("44100")},
                         {"Credito", credit},
                         {"LimiteCredito", QVariant::fromValue(limit)},
                         {"DiasCredito", days},
                         {"Numeroext", QString()},
                         {"Numeroint", QString()},
                         {"Localidad", QString()},
                         {"Referencia", QString()},
                         {"TipoDePagoPlazos", instalments},
                         {"Descuento", discount}});
}

// A credit sale's document: sales of more than two months ago are paid,
// those of the last two months half paid, the last three weeks' still owed.
void addCredit(data::Connection& db, qint64 cliente, qint64 nota, Money total, const QDateTime& at,
               const QDateTime& now)
{
    // Age is in whole days. Example for a 100-peso sale: 90 days old, paid 100 and left 0, Pagado
    // true. 40 days old, half is paid and the status is partial. 10 days old, paid 0, status
    // SinPago, and no payment rows.
    const qint64 age = at.daysTo(now);
    const Money paid = age > 60 ? total : age > 21 ? total.dividedBy(2, 2) : Money();
    const Money left = total - paid;
    const QLocale mx(QLocale::Spanish, QLocale::Mexico);
    const QString status = left.isZero()   ? customers::creditstatus::NotaPagada
                           : paid.isZero() ? customers::creditstatus::SinPago
                                           : customers::creditstatus::partial(left, mx);
    // Every credit falls due 30 days after the sale and is already marked as cut.
    const qint64 credito =
        db.insertRow("Tbl_App_Credito", {{"Cliente", cliente},
                                         {"Cantidad", QVariant::fromValue(total)},
                                         {"Documento", nota},
                                         {"Fecha", at},
                                         {"Pagado", left.isZero()},
                                         {"FechaVencimiento", at.addDays(30)},
                                         {"Saldo", QVariant::fromValue(left)},
                                         {"Status", status},
                                         {"Usuario", 1},
                                         {"Corte", true}});
    // Credits still fully owed stop here, with no payment or kardex row.
    if (paid.isZero())
        return;
    // The single payment is dated 20 days after the sale. Money is paid only when age > 21, so the
    // payment date always falls before now.
    const QDateTime payday = at.addDays(20);
    const qint64 pago =
        db.insertRow("Tbl_App_SaldosCredito", {{"Fecha", payday},
                                               {"Cantidad", QVariant::fromValue(paid)},
                                               {"Cliente", cliente},
                                               {"Usuario", 1},
                                               {"Corte", true}});
    // The kardex row links to the payment through its Saldo column, which holds the id of the
    // Tbl_App_SaldosCredito row, not an amount.
    db.insertRow("Tbl_App_KardexCredito", {{"Credito", credito},
                                           {"Cantidad", QVariant::fromValue(paid)},
                                           {"Fecha", payday},
                                           {"Saldo", pago},
                                           {"Documento", nota},
                                           {"Status", status},
                                           {"Cliente", cliente},
                                           {"Efectivo", QVariant::fromValue(paid)},
                                           {"Tarjeta", QVariant::fromValue(Money())},
                                           {"Cheque", QVariant::fromValue(Money())},
                                           {"Usuario", 1},
                                           {"Corte", true},
                                           {"TipoPago", QStringLiteral("Efectivo")}});
}

// A year of counter history before today, so the reports have something to
// show: about a dozen sales a day, a few on credit (paid, partly paid or
// owed), now and then a cancelled one. Every row is already cut (Corte), so
// today's cash cut starts clean; stock is left as it is. The numbers come
// from a fixed sequence, so the sample shop is the same every time.
void addSalesHistory(data::Connection& db, const QDateTime& now)
{
    // A snapshot of each sellable product for building sale lines: price from Precio1, IVA from
    // Grabable, weighed from Fraccional.
    struct Stocked
    {
        qint64 id;
        QString name;
        Money price;
        Money cost;
        qint64 supplier;
        bool iva;
        bool byWeight;
    };
    std::vector<Stocked> items;
    // Ordered by Id, so the picks from next() land on the same products on every run over the same
    // data.
    for (const data::Row& r : db.query("select Id, Nombre, Precio1, Costo, Proveedor, Grabable, "
                                       "Fraccional from Tbl_App_Productos where TipoProducto in "
                                       "(1, 2) order by Id"))
        items.push_back({r.integer("Id"), r.text("Nombre"), r.money("Precio1"), r.money("Costo"),
                         r.integer("Proveedor"), r.boolean("Grabable"), r.boolean("Fraccional")});
    // Only customers with Credito set can receive credit sales below.
    QList<qint64> customers;
    QList<qint64> creditCustomers;
    for (const data::Row& r : db.query("select Id, Credito from Tbl_App_Clientes order by Id")) {
        customers << r.integer("Id");
        if (r.boolean("Credito"))
            creditCustomers << r.integer("Id");
    }
    // The lowest vendor id; if the table is empty, the null result converts to 0, which also means
    // no vendor.
    const qint64 vendor = db.scalar("select min(Id) from Tbl_App_Vendedores").toLongLong();
    // next(n) takes a remainder by n, so both lists must be non-empty before any pick is made from
    // them.
    if (items.empty() || customers.isEmpty())
        return;

    // A fixed seed makes the whole year of history repeat exactly on every run.
    quint32 seed = 20240611;
    // A linear congruential step. The low 8 bits are dropped before the remainder, so results fall
    // in 0..n−1. Every call advances the seed, so adding or reordering calls shifts all later
    // values.
    auto next = [&seed](quint32 n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const core::Rate iva = core::Rate::percent(16);
    // %1 is the table. For cancelled sales, %2 and %3 add the FechaCancelacion column and its
    // placeholder. There are nine placeholders, bound in order: Total, Fecha, Efectivo, Credito,
    // Cliente, Vendedor, Tarjeta, EfectivoPagado, Corte.
    const QString header = QStringLiteral(
        "insert into %1 (Total, Fecha, Tipo, Descuento, Efectivo, Cambio, Factura, Iva, Credito, "
        "Cliente, Vendedor, Tarjeta, Cheque, EfectivoPagado, Usuario, Corte%2) "
        "values (?, ?, 'Venta', 0, ?, 0, '0', 16, ?, ?, ?, ?, 0, ?, 1, ?%3)");
    // A sale's lines in one statement: one text per number of lines.
    const QString line = QStringLiteral(
        "insert into %1 (Codigo, Nombre, Precio, Subtotal, Total, Fecha, Tipo, Saldo, Cantidad, "
        "Costo, PrecioEspecial, Vendedor, Proveedor, Iva, PrecioSIVA, TotalIVA, Usuario, Corte, "
        "Comision) values %2");
    // Sixteen placeholders per line, matched in order by the sixteen values pushed for each line
    // below.
    const QString tuple =
        QStringLiteral("(?, ?, ?, ?, ?, ?, 'Venta', ?, ?, ?, 0, ?, ?, ?, ?, ?, 1, ?, ?)");
    const QDate today = now.date();
    // Counts down from 365 days ago to yesterday; today gets no sales.
    for (int back = 365; back >= 1; --back) {
        const QDate day = today.addDays(-back);
        // Saturdays sell more, Sundays less.
        const int dow = day.dayOfWeek();
        // Weekdays get 8..14 sales, Saturdays 13..19 and Sundays 4..10.
        const int sales = 8 + int(next(7)) + (dow == 6 ? 5 : 0) - (dow == 7 ? 4 : 0);
        for (int n = 0; n < sales; ++n) {
            // Times fall between 9:00:00 and 19:59:59.
            const QDateTime at(day, QTime(9 + int(next(11)), int(next(60)), int(next(60))));
            // About one sale in 150 is cancelled.
            const bool cancelled = next(150) == 0;
            // Three sales in ten go to a random customer; the rest use 0, meaning no customer. The
            // index draw happens only when a customer is chosen.
            const qint64 cliente = next(10) < 3 ? customers[next(quint32(customers.size()))] : 0;
            // Short-circuit order matters: next(4) is drawn only for a non-cancelled sale to a
            // credit customer, and one such sale in four is on credit.
            const bool credit = !cancelled && creditCustomers.contains(cliente) && next(4) == 0;
            // Half the sales name the vendor; the others use 0.
            const qint64 vendedor = next(2) == 0 ? vendor : 0;
            struct Line
            {
                const Stocked* item;
                core::Quantity quantity;
                core::LinePrice price;
            };
            std::vector<Line> lines;
            Money total;
            // One to four lines per sale; the same product may appear twice.
            for (int l = 0, count = 1 + int(next(4)); l < count; ++l) {
                const Stocked& item = items[next(quint32(items.size()))];
                // Weighed items sell 0.25 to 2.00 kg in 0.25 steps; others sell 1 to 3 pieces.
                const core::Quantity q =
                    item.byWeight ? core::Quantity::fromThousandths(250 * (1 + next(8)))
                                  : core::Quantity::fromThousandths(1000 * (1 + next(3)));
                // No discount rate is passed. The 16% rate applies only to Grabable products, and
                // the sale total sums the line subtotals.
                const core::LinePrice p =
                    core::linePrice(item.price, core::Rate(), item.iva ? iva : core::Rate(), q);
                lines.push_back({&item, q, p});
                total += p.subtotal;
            }
            // One non-credit sale in five is paid by card. Cash equals the total only for sales
            // that are neither credit nor card, and the same figure goes to EfectivoPagado.
            const bool card = !credit && next(5) == 0;
            const Money cash = credit || card ? Money() : total;
            const QVariant t = QVariant::fromValue(total);
            const QVariant zero = QVariant::fromValue(Money());
            data::Params h{t,       at,       QVariant::fromValue(cash), credit,
                           cliente, vendedor, card ? t : zero,           QVariant::fromValue(cash),
                           true};
            // A cancelled sale also binds FechaCancelacion, set to the sale's own time.
            if (cancelled)
                h << at;
            // The new header id becomes each line's Saldo and, for credit sales, the credit's
            // Documento.
            const qint64 saldo =
                db.insert(header.arg(cancelled ? QStringLiteral("Tbl_App_SaldosCanceladas")
                                               : QStringLiteral("Tbl_App_Saldos"),
                                     cancelled ? QStringLiteral(", FechaCancelacion") : QString(),
                                     cancelled ? QStringLiteral(", ?") : QString()),
                          h);
            data::Params values;
            QStringList tuples;
            for (const Line& l : lines) {
                // A 3% commission on the line subtotal, and only when a vendor is named.
                const Money comision =
                    vendedor ? l.price.subtotal.times(core::Rate::percent(3)) : Money();
                values << l.item->id << l.item->name << QVariant::fromValue(l.price.precio)
                       << QVariant::fromValue(l.price.subtotal)
                       << QVariant::fromValue(l.price.subtotal) << at << saldo
                       << l.quantity.toDouble() << QVariant::fromValue(l.item->cost) << vendedor
                       << l.item->supplier << (l.item->iva ? 16.0 : 0.0)
                       << QVariant::fromValue(l.price.precioSIVA)
                       << QVariant::fromValue(l.price.totalIva) << true
                       << QVariant::fromValue(comision);
                tuples << tuple;
            }
            // All lines of one sale go in a single insert, into the kardex table that matches the
            // header's table.
            db.exec(line.arg(cancelled ? QStringLiteral("Tbl_App_KardexCanceladas")
                                       : QStringLiteral("Tbl_App_Kardex"),
                             tuples.join(QStringLiteral(", "))),
                    values);
            if (credit)
                addCredit(db, cliente, saldo, total, at, now);
        }
    }
}
} // namespace

// Digits at even indices weigh 1 and at odd indices weigh 3; the outer % 10 turns 10 into 0.
// Example: "750123400001" sums 13 + 3×10 = 43, so the check digit is (10 − 3) % 10 = 7. Needs at
// least 12 characters.
int ean13CheckDigit(const QString& twelveDigits)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const int digit = twelveDigits.at(i).digitValue();
        sum += (i % 2 == 0) ? digit : 3 * digit;
    }
    return (10 - sum % 10) % 10;
}

// Length and digits are checked first, so ean13CheckDigit never sees a non-digit here.
bool isValidEan13(const QString& code)
{
    if (code.size() != 13)
        return false;
    for (const QChar c : code)
        if (c < u'0' || c > u'9')
            return false;
    return ean13CheckDigit(code.left(12)) == code.at(12).digitValue();
}

// Everything runs in one transaction, committed at the end; if any statement throws, commit is not
// reached. now dates both the sales history and the bank deposit.
void fillDemoShop(data::Connection& db)
{
    data::Transaction tx(db);
    const QDateTime now = QDateTime::currentDateTime();

    setSetting(db, data::Setting::NombreEmpresa, QStringLiteral("Abarrotes La Esperanza"));
    setSetting(db, data::Setting::Direccion1, QStringLiteral("Av. Juárez 1234, Col. Centro"));
    setSetting(db, data::Setting::Direccion2, QStringLiteral("Guadalajara, Jalisco, C.P. 44100"));
    setSetting(db, data::Setting::Contacto1, QStringLiteral("Tel. 33 3613 4567"));
    setSetting(db, data::Setting::Contacto2, QStringLiteral("WhatsApp 33 1234 5678"));
    setSetting(db, data::Setting::RazonSocial,
               QStringLiteral("Abarrotes La Esperanza, S.A. de C.V."));
    setSetting(db, data::Setting::RFC, QStringLiteral("ALE150301KJ7"));
    setSetting(db, data::Setting::MensajeTicket1, QStringLiteral("¡Gracias por su compra!"));
    setSetting(db, data::Setting::MensajeTicket2, QStringLiteral("Vuelva pronto"));
    setSetting(db, data::Setting::MensajeTicket3,
               QStringLiteral("Revise su cambio antes de retirarse"));
    setSetting(db, data::Setting::MensajeCotizacion1,
               QStringLiteral("Precios sujetos a cambio sin previo aviso"));
    setSetting(db, data::Setting::MensajeCotizacion2,
               QStringLiteral("Cotización válida por 15 días"));
    // The 16 stored here matches the 16% rate and Iva column value that addSalesHistory uses
    // directly.
    setSetting(db, data::Setting::IVA, QStringLiteral("16"));
    // A shop being tried has no printer yet: the cut, the withdrawal and the
    // credit documents open in the preview, where they can be read.
    for (data::Setting mode : {data::Setting::ModoCorte, data::Setting::ModoRetiro,
                               data::Setting::ModoVentaCredito, data::Setting::ModoPagoCredito})
        setSetting(db, mode, QStringLiteral("2"));

    // Only the piece and kilo ids are kept for products; the litre and packet units are inserted
    // for the catalogue only.
    const qint64 piece = db.insertRow("Tbl_App_Unidades", {{"Unidad", QStringLiteral("Pieza")},
                                                           {"Abreviatura", QStringLiteral("pza")}});
    const qint64 kilo = db.insertRow("Tbl_App_Unidades", {{"Unidad", QStringLiteral("Kilogramo")},
                                                          {"Abreviatura", QStringLiteral("kg")}});
    db.insertRow("Tbl_App_Unidades",
                 {{"Unidad", QStringLiteral("Litro")}, {"Abreviatura", QStringLiteral("l")}});
    db.insertRow("Tbl_App_Unidades",
                 {{"Unidad", QStringLiteral("Paquete")}, {"Abreviatura", QStringLiteral("paq")}});

    // supplierIds runs in the same order as Suppliers, so f.supplier indexes both.
    std::vector<qint64> supplierIds;
    for (const Supplier& s : Suppliers)
        supplierIds.push_back(
            db.insertRow("Tbl_App_Proveedores", {{"Nombre", QString::fromUtf8(s.name)},
                                                 {"Telefono", QString::fromUtf8(s.phone)},
                                                 {"Correo", QString()},
                                                 {"Direccion", QString()},
                                                 {"Ciudad", QString::fromUtf8(s.city)},
                                                 {"Estado", QString::fromUtf8(s.state)},
                                                 {"Contacto_Nombre", QString::fromUtf8(s.contact)},
                                                 {"Contacto_Telefono", QString::fromUtf8(s.phone)},
                                                 {"Contacto_Celular", QString()},
                                                 {"Dias_Credito", s.creditDays}}));

    // Bar codes: Mexico's GS1 prefix 750, a company number, the item number.
    int itemNumber = 0;
    // Counts per supplier across families. Abarrotes, Enlatados, Panadería, Cereales and Mascotas
    // all use index 0, so their ADC codes run on from one family to the next.
    std::vector<int> supplierItemCount(std::size(Suppliers), 0);
    // Used to find the kit's components by name; inserting a duplicate name keeps the later id.
    QHash<QString, qint64> productByName;
    for (const Family& f : families()) {
        const qint64 familyId =
            db.insertRow("Tbl_App_Familias",
                         {{"Nombre", QString::fromUtf8(f.name)}, {"Porcentaje", f.markupPercent}});
        for (const Item& item : f.items) {
            ++itemNumber;
            // Seven fixed digits plus itemNumber padded to five make the twelve-digit stem.
            // Example: the first item, "750123400001", gets check digit 7 and the code
            // "7501234000017".
            const QString stem =
                QStringLiteral("7501234%1").arg(itemNumber, 5, 10, QLatin1Char('0'));
            const QString barCode = stem + QString::number(ean13CheckDigit(stem));
            // Pre-increment, so each supplier's numbering starts at 1, as in "ADC-0001".
            const int n = ++supplierItemCount[size_t(f.supplier)];
            const QString supplierCode = QStringLiteral("%1-%2")
                                             .arg(QLatin1String(Suppliers[f.supplier].code))
                                             .arg(n, 4, 10, QLatin1Char('0'));
            const Money cost = Money::fromCents(item.costCents);
            // Example: rice at cost 24.50 with a 25% markup gives 30.625, and shelfPrice rounds
            // that up to 31.00.
            const Money price1 = shelfPrice(cost.times(core::Rate::percent(100 + f.markupPercent)));
            // Weighed items get 12.5 to 26.0 kg in 2.25 steps; others get 12 to 101 pieces.
            const double stock = item.byWeight ? 12.5 + (itemNumber % 7) * 2.25
                                               : double(12 + (itemNumber * 37) % 90);
            // Basic foods bear no IVA; a few items of those families still do.
            const bool bearsIva = f.bearsIva || (itemNumber % 9 == 0);
            // Precio2 to Precio4 are 97%, 95% and 92% of Precio1; Precio5 is cost plus 8%. All are
            // rounded up by shelfPrice.
            const qint64 id = db.insertRow(
                "Tbl_App_Productos",
                {{"Nombre", QString::fromUtf8(item.name)},
                 {"Descripcion", QString::fromUtf8(item.name)},
                 {"Costo", QVariant::fromValue(cost)},
                 {"Precio1", QVariant::fromValue(price1)},
                 {"Precio2",
                  QVariant::fromValue(shelfPrice(price1.times(core::Rate::percent(97))))},
                 {"Precio3",
                  QVariant::fromValue(shelfPrice(price1.times(core::Rate::percent(95))))},
                 {"Precio4",
                  QVariant::fromValue(shelfPrice(price1.times(core::Rate::percent(92))))},
                 {"Precio5", QVariant::fromValue(shelfPrice(cost.times(core::Rate::percent(108))))},
                 {"Proveedor", supplierIds[size_t(f.supplier)]},
                 {"Existencia", stock},
                 {"CodigoDeBarras", barCode},
                 {"Familia", familyId},
                 {"Minimo", item.byWeight ? 5 : 6},
                 {"Maximo", item.byWeight ? 40 : 120},
                 {"Fraccional", item.byWeight},
                 {"Categoria", 0},
                 {"TipoProducto",
                  int(item.byWeight ? data::ProductKind::Fraccional : data::ProductKind::Unitario)},
                 {"Unidad", item.byWeight ? kilo : piece},
                 {"TiempoResurtido", 0}, // no minimum sale quantity
                 {"Grabable", bearsIva},
                 {"CodigoProveedor", supplierCode},
                 {"ComisionTipo", int(data::CommissionKind::Percentage)},
                 {"ComisionCant", 1.0}});
            productByName.insert(QString::fromUtf8(item.name), id);
        }
    }

    // A kit sold as one product; its stock is that of its components.
    const struct
    {
        const char* name;
        double quantity;
    } basket[] = {
        {"Arroz blanco 1 kg", 1},    {"Frijol negro 1 kg", 1},  {"Aceite vegetal 1 l", 1},
        {"Azúcar estándar 1 kg", 1}, {"Atún en agua 140 g", 2}, {"Sopa de pasta codo 200 g", 3},
    };
    // Summed from the costs just stored, each multiplied by its quantity in the kit, e.g. three
    // soups count three times their cost.
    Money basketCost;
    for (const auto& b : basket)
        basketCost += db.query("select Costo from Tbl_App_Productos where Id = ?",
                               {productByName.value(QString::fromUtf8(b.name))})
                          .first()
                          .money("Costo")
                          .times(core::Quantity::fromDouble(b.quantity));
    // The kit takes the next itemNumber, so its bar code follows the last ordinary product's.
    ++itemNumber;
    const QString kitStem = QStringLiteral("7501234%1").arg(itemNumber, 5, 10, QLatin1Char('0'));
    // The kit is priced at cost plus 15%, and that one price fills all five price levels.
    const Money kitPrice = shelfPrice(basketCost.times(core::Rate::percent(115)));
    const qint64 kit =
        db.insertRow("Tbl_App_Productos",
                     {{"Nombre", QStringLiteral("Despensa básica")},
                      {"Descripcion", QStringLiteral("Arroz, frijol, aceite, azúcar, atún y sopa")},
                      {"Costo", QVariant::fromValue(basketCost)},
                      {"Precio1", QVariant::fromValue(kitPrice)},
                      {"Precio2", QVariant::fromValue(kitPrice)},
                      {"Precio3", QVariant::fromValue(kitPrice)},
                      {"Precio4", QVariant::fromValue(kitPrice)},
                      {"Precio5", QVariant::fromValue(kitPrice)},
                      {"Proveedor", supplierIds[0]},
                      {"Existencia", 0.0},
                      {"CodigoDeBarras", kitStem + QString::number(ean13CheckDigit(kitStem))},
                      {"Familia", db.scalar("select Id from Tbl_App_Familias where Nombre = ?",
                                            {QStringLiteral("Abarrotes")})},
                      {"Minimo", 0},
                      {"Maximo", 0},
                      {"Fraccional", false},
                      {"Categoria", 0},
                      {"TipoProducto", int(data::ProductKind::Compuesto)},
                      {"Unidad", piece},
                      {"TiempoResurtido", 0}, // no minimum sale quantity
                      {"Grabable", false},
                      {"CodigoProveedor", QStringLiteral("ADC-KIT1")},
                      {"ComisionTipo", int(data::CommissionKind::Percentage)},
                      {"ComisionCant", 1.0}});
    // One component row per basket entry, with the same quantities used for the cost.
    for (const auto& b : basket)
        db.insertRow("Tbl_App_Componentes",
                     {{"Producto", kit},
                      {"Componente", productByName.value(QString::fromUtf8(b.name))},
                      {"Cantidad", b.quantity}});
    // Sets the Productos counter to one past the largest product id, kit included.
    db.exec("update Tbl_App_Consecutivos set Productos = (select max(Id) + 1 from "
            "Tbl_App_Productos)");

    // The returned id is passed as the Descuento of two customers below.
    const qint64 frequent = db.insertRow(
        "Tbl_App_Descuentos", {{"Nombre", QStringLiteral("Cliente frecuente")}, {"Descuento", 5}});
    db.insertRow("Tbl_App_Descuentos", {{"Nombre", QStringLiteral("Mayoreo")}, {"Descuento", 10}});
    db.insertRow("Tbl_App_Descuentos", {{"Nombre", QStringLiteral("Empleado")}, {"Descuento", 15}});

    // The first three customers have Credito set, so only they can receive credit sales in
    // addSalesHistory.
    insertCustomer(db, QStringLiteral("María Guadalupe Hernández López"),
                   QStringLiteral("33 1845 2290"), QStringLiteral("Calle Hidalgo 245"),
                   QStringLiteral("Centro"), true, Money::fromPesos(5000), 30,
                   QStringLiteral("Quincenal"), int(frequent), QString());
    insertCustomer(db, QStringLiteral("Restaurante El Buen Sazón"), QStringLiteral("33 3658 1200"),
                   QStringLiteral("Av. Vallarta 3310"), QStringLiteral("Vallarta Poniente"), true,
                   Money::fromPesos(20000), 15, QStringLiteral("Mensual"), 0,
                   QStringLiteral("RBS091120QX4"));
    insertCustomer(db, QStringLiteral("José Luis Ramírez Torres"), QStringLiteral("33 2011 7788"),
                   QStringLiteral("Calle Morelos 87"), QStringLiteral("Santa Tere"), true,
                   Money::fromPesos(2500), 7, QStringLiteral("Semanal"), 0, QString());
    insertCustomer(db, QStringLiteral("Ana Sofía Martínez Ruiz"), QStringLiteral("33 1590 4433"),
                   QStringLiteral("Calle Pino Suárez 12"), QStringLiteral("Centro"), false, Money(),
                   0, QString(), 0, QString());
    insertCustomer(db, QStringLiteral("Fonda Doña Lupe"), QStringLiteral("33 3617 0021"),
                   QStringLiteral("Calle Independencia 410"), QStringLiteral("San Juan de Dios"),
                   false, Money(), 0, QString(), int(frequent), QString());
    insertCustomer(db, QStringLiteral("Escuela Primaria Benito Juárez"),
                   QStringLiteral("33 3614 8800"), QStringLiteral("Calle Reforma 1500"),
                   QStringLiteral("Ladrón de Guevara"), false, Money(), 0, QString(), 0,
                   QStringLiteral("EPB800101AA1"));

    // The only vendor, which addSalesHistory finds through min(Id).
    db.insertRow("Tbl_App_Vendedores",
                 {{"Nombre", QStringLiteral("Carlos Pérez Gómez")},
                  {"Direccion", QStringLiteral("Calle Libertad 55, Guadalajara")},
                  {"TelCasa", QStringLiteral("33 3612 4455")},
                  {"TelCelular", QStringLiteral("33 1122 3344")},
                  {"Correo", QString()},
                  {"TelAlterno1", QString()},
                  {"TelAlterno2", QString()},
                  {"CampoExtra1", QString()},
                  {"CampoExtra2", QString()},
                  {"CampoExtra3", QString()}});

    // Each plan stores its months, interest and down payment as given.
    const struct
    {
        const char* name;
        int months;
        double interest;
        double downPayment;
    } plans[] = {
        {"3 meses", 3, 5, 20},
        {"6 meses", 6, 10, 15},
        {"12 meses", 12, 18, 10},
    };
    for (const auto& p : plans)
        db.insertRow("tbl_app_plazos", {{"Nombre", QString::fromUtf8(p.name)},
                                        {"Meses", p.months},
                                        {"Intereses", p.interest},
                                        {"Enganche", p.downPayment}});

    // The account's balance is the sum of its movements: one opening deposit.
    const Money opening = Money::fromPesos(25000);
    // The account's Saldo is set equal to its single opening movement.
    const qint64 account =
        db.insertRow("Tbl_App_CuentasBancos", {{"Cuenta", QStringLiteral("0123456789")},
                                               {"Banco", QStringLiteral("Banorte")},
                                               {"Saldo", QVariant::fromValue(opening)}});
    db.insertRow("Tbl_App_Bancos", {{"Cuenta", account},
                                    {"Cantidad", QVariant::fromValue(opening)},
                                    {"Concepto", QStringLiteral("Saldo inicial")},
                                    {"Fecha", now},
                                    {"Saldo", QVariant::fromValue(opening)},
                                    {"Tipo", int(data::MovementKind::Deposito)}});

    const qint64 warehouse =
        db.insertRow("tbl_app_almacenes", {{"Almacen", QStringLiteral("Bodega")}});
    // Every fourth Unitario product by id gets 24 units in the warehouse; weighed products and the
    // kit get none.
    db.exec("insert into tbl_app_existencias (Producto, Almacen, Existencia) "
            "select Id, ?, 24 from Tbl_App_Productos where TipoProducto = ? and Id % 4 = 0",
            {warehouse, int(data::ProductKind::Unitario)});

    db.insertRow("tbl_App_Sucursales", {{"Sucursal", QStringLiteral("Sucursal Tlaquepaque")},
                                        {"NomCarpeta", QStringLiteral("Tlaquepaque")}});

    for (const char* category :
         {"Gastos", "Pago a proveedores", "Sueldos", "Renta", "Servicios (luz, agua, teléfono)",
          "Retiro del dueño", "Depósito al banco"})
        db.insertRow("tbl_app_categoriasfinanzas", {{"Categoria", QString::fromUtf8(category)}});

    // Runs last, because it reads back the products, customers and vendor inserted above.
    addSalesHistory(db, now);
    tx.commit();
}

} // namespace nopalia::app
