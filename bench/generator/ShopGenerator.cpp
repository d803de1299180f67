/*
 * Fills an empty shop database with a synthetic history: cashiers, catalogue, customers, sales
 * with lines and credits, payments, stock, merchandise value, cancellations and withdrawals. The
 * rows come from a ShopModel built from the scale, and each writer streams them through a
 * TableWriter, by COPY or by INSERT. run fixes the order of calls: prepareBulkLoad drops indexes
 * and sets triggers aside, the writers load the data in batches, and finishBulkLoad lays the
 * indexes back, refills the search tables, restores the settings and moves the id counters past
 * the written numbers. The dropped definitions and disabled tables are kept in members between
 * those two calls.
 */
#include "ShopGenerator.h"

#include "data/DbError.h"
#include "data/MerchandiseValue.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "data/Transaction.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace nopalia::bench {

namespace {

using core::Money;
using data::Engine;
using data::Params;

// Tables whose indexes are laid again after the load; the other filled
// tables are small.
const QStringList BulkTables = {
    "Tbl_App_Productos",     "Tbl_App_Saldos",        "Tbl_App_Kardex",      "Tbl_App_Credito",
    "Tbl_App_SaldosCredito", "Tbl_App_KardexCredito", "tbl_app_existencias", "Tbl_Hist_Mercancias"};
// Tables written with their own numbers; PostgreSQL's identity counters
// must continue after them.
const QStringList NumberedTables = {
    "Tbl_App_Productos",        "Tbl_App_Familias",      "Tbl_App_Proveedores",
    "Tbl_App_Clientes",         "Tbl_App_Saldos",        "Tbl_App_Kardex",
    "Tbl_App_Credito",          "Tbl_App_SaldosCredito", "Tbl_App_KardexCredito",
    "tbl_app_almacenes",        "tbl_app_existencias",   "Tbl_App_SaldosCanceladas",
    "Tbl_App_KardexCanceladas", "Tbl_App_KardexRetiros"};

QVariant money(Money m)
{
    return QVariant::fromValue(m);
}

} // namespace

ShopGenerator::ShopGenerator(data::Connection& db, Options options, Progress progress)
    : m_db(db), m_options(std::move(options)), m_model(m_options.scale),
      m_progress(std::move(progress))
{
    // Without an explicit method, PostgreSQL loads by COPY and SQLite by INSERT.
    m_method = m_options.method.value_or(
        db.engine() == Engine::Postgres ? TableWriter::Method::Copy : TableWriter::Method::Insert);
    const ShopScale& s = m_options.scale;
    // Rejects any scale where a table would be empty, a day would have no sale, a sale would have
    // no line, or creditEvery is below 2.
    if (s.products < 1 || s.families < 1 || s.suppliers < 1 || s.customers < 1 || s.users < 1 ||
        s.days < 1 || s.sales < s.days || s.lines < s.sales || s.creditEvery < 2)
        throw data::DbError(
            QStringLiteral("Escala no válida: se necesita al menos un producto, familia, "
                           "proveedor, cliente y usuario, una venta por día y una línea por "
                           "venta"));
}

void ShopGenerator::say(const QString& text) const
{
    if (m_progress)
        m_progress(text);
}

void ShopGenerator::run()
{
    // Loads only into a database without products; a second run on the same database throws before
    // anything is dropped.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tbl_App_Productos")).toLongLong() > 0)
        throw data::DbError(
            QStringLiteral("La base de datos ya tiene productos: %1").arg(m_db.description()));
    QElapsedTimer total;
    total.start();
    prepareBulkLoad();
    try {
        QElapsedTimer t;
        t.start();
        writeCashiers();
        writeCatalogue();
        writeCustomers();
        say(QStringLiteral("catálogo y clientes: %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
        t.restart();
        writeHistory();
        writePayments();
        writeShopLife();
        say(QStringLiteral("historia: %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
    } catch (...) {
        // The indexes come back even when the load fails half-way.
        try {
            finishBulkLoad();
        } catch (const data::DbError&) {
        }
        throw;
    }
    QElapsedTimer t;
    t.start();
    // Runs only after every writer has finished, so the indexes are built once over the full data
    // rather than updated row by row.
    finishBulkLoad();
    say(QStringLiteral("índices y estadísticas: %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
    say(QStringLiteral("total: %1 s").arg(total.elapsed() / 1000.0, 0, 'f', 1));
}

void ShopGenerator::prepareBulkLoad()
{
    if (m_db.engine() == Engine::Sqlite) {
        // Durability per batch buys nothing while the file is being built.
        m_sqliteCacheSize = m_db.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
        m_sqliteSynchronous = m_db.scalar(QStringLiteral("PRAGMA synchronous")).toInt();
        m_db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        m_db.exec(QStringLiteral("PRAGMA cache_size=-262144"));
        m_db.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    } else {
        // Session settings; finishBulkLoad resets both.
        m_db.execScript(QStringLiteral("SET synchronous_commit TO off"));
        m_db.execScript(QStringLiteral("SET maintenance_work_mem TO '512MB'"));
    }
    // The drops happen in one transaction, so a failure part-way through leaves every index and
    // trigger in place.
    data::Transaction tx(m_db);
    for (const QString& table : BulkTables) {
        // On PostgreSQL, indexes that back a constraint are left alone, since they carry the
        // constraint's name and are not dropped this way.
        const data::Rows indexes =
            m_db.engine() == Engine::Sqlite
                // The triggers go too (they keep the full-text table of
                // product names): it is filled once after the load.
                ? m_db.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE "
                                            "type IN ('index', 'trigger') AND sql IS NOT NULL "
                                            "AND lower(tbl_name) = lower(?)"),
                             {table})
                : m_db.query(QStringLiteral("SELECT 'index' AS type, indexname AS name, indexdef "
                                            "AS sql FROM pg_indexes WHERE schemaname = "
                                            "current_schema() AND tablename = lower(?) AND "
                                            "indexname NOT IN (SELECT conname FROM pg_constraint)"),
                             {table});
        // PostgreSQL keeps its triggers through a load: the ones of the
        // merchandise value are switched off and the values laid once after.
        if (m_db.engine() == Engine::Postgres) {
            m_db.execScript(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER USER").arg(table));
            m_disabledTriggers << table;
        }
        for (const data::Row& ix : indexes) {
            // The full CREATE statement is kept, and finishBulkLoad replays it as-is. The type,
            // INDEX or TRIGGER, picks the DROP statement.
            m_droppedIndexes << ix.text("sql");
            m_db.execScript(
                QStringLiteral("DROP %1 %2").arg(ix.text("type").toUpper(), ix.text("name")));
        }
    }
    tx.commit();
}

void ShopGenerator::finishBulkLoad()
{
    // The lists are cleared after replaying, so a second call, such as the one on failure after a
    // partial restore, does not create the objects twice.
    for (const QString& create : std::as_const(m_droppedIndexes))
        m_db.execScript(create);
    m_droppedIndexes.clear();
    for (const QString& table : std::as_const(m_disabledTriggers))
        m_db.execScript(QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER USER").arg(table));
    m_disabledTriggers.clear();
    // These refills are needed because the SQLite triggers that keep the search tables were
    // dropped, and the PostgreSQL ones were disabled during the load.
    data::Schema::refillProductNameSearch(m_db);
    data::Schema::refillProductCodeSearch(m_db);
    data::MerchandiseValue::rebuild(m_db);
    if (m_db.engine() == Engine::Sqlite) {
        m_db.exec(QStringLiteral("PRAGMA synchronous=%1").arg(m_sqliteSynchronous));
        m_db.exec(QStringLiteral("PRAGMA cache_size=%1").arg(m_sqliteCacheSize));
        m_db.exec(QStringLiteral("PRAGMA temp_store=DEFAULT"));
        // A cancelled sale keeps its number: new sales continue after it.
        m_db.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, (SELECT "
                                 "COALESCE(max(Id), 0) FROM Tbl_App_SaldosCanceladas)) WHERE "
                                 "lower(name) = 'tbl_app_saldos'"));
        m_db.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } else {
        for (const QString& table : NumberedTables) {
            // setval with false makes the next id exactly max+1, e.g. max Id 500 gives 501; an
            // empty table gives 1.
            m_db.query(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), "
                                      "COALESCE((SELECT max(Id) FROM %1), 0) + 1, false)")
                           .arg(table.toLower()));
        }
        // A cancelled sale keeps its number: new sales continue after it.
        m_db.query(QStringLiteral("SELECT setval(pg_get_serial_sequence('tbl_app_saldos', 'id'), "
                                  "GREATEST((SELECT COALESCE(max(Id), 0) FROM tbl_app_saldos), "
                                  "(SELECT COALESCE(max(Id), 0) FROM tbl_app_saldoscanceladas)) "
                                  "+ 1, false)"));
        // What autovacuum would do soon after such a load anyway.
        m_db.execScript(QStringLiteral("ANALYZE"));
        m_db.execScript(QStringLiteral("RESET synchronous_commit"));
        m_db.execScript(QStringLiteral("RESET maintenance_work_mem"));
    }
}

void ShopGenerator::writeCashiers()
{
    // Users already present, such as the one made with the schema, are kept. Numbering continues
    // after them, e.g. 1 existing and 4 wanted adds Cajero 2 to 4.
    const int existing =
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tbl_App_Usuarios")).toInt();
    if (existing >= m_options.scale.users)
        return;
    // One hash for all: Argon2 is slow on purpose.
    const QString password = data::PasswordHash::hash(QStringLiteral("cajero"));
    data::Transaction tx(m_db);
    for (int u = existing + 1; u <= m_options.scale.users; ++u)
        m_db.insertRow(QStringLiteral("Tbl_App_Usuarios"),
                       {{"Nombre", QStringLiteral("Cajero %1").arg(u)},
                        {"Usuario", QStringLiteral("cajero%1").arg(u)},
                        {"Password", password},
                        {"Activo", true},
                        {"Fecha", QDateTime::currentDateTime()},
                        {"Estilo", 0},
                        {"FondoPantalla", QString()}});
    tx.commit();
}

void ShopGenerator::writeCatalogue()
{
    const ShopScale& s = m_options.scale;
    {
        // Families and suppliers are small, so they share one transaction.
        data::Transaction tx(m_db);
        auto families = TableWriter::create(m_db, m_method, QStringLiteral("Tbl_App_Familias"),
                                            {"Id", "Nombre", "Porcentaje"});
        for (int f = 1; f <= s.families; ++f)
            families->add({f, QStringLiteral("Familia %1").arg(f, 3, 10, QChar(u'0')), 0});
        families->flush();
        auto suppliers = TableWriter::create(m_db, m_method, QStringLiteral("Tbl_App_Proveedores"),
                                             {"Id", "Nombre", "Dias_Credito"});
        for (int p = 1; p <= s.suppliers; ++p)
            suppliers->add({p, QStringLiteral("Proveedor %1").arg(p), 30});
        suppliers->flush();
        tx.commit();
    }
    auto products = TableWriter::create(
        m_db, m_method, QStringLiteral("Tbl_App_Productos"),
        {"Id",         "Nombre",          "Descripcion",  "Costo",       "Precio1",
         "Precio2",    "Precio3",         "Precio4",      "Precio5",     "Proveedor",
         "Existencia", "CodigoDeBarras",  "Familia",      "Minimo",      "Maximo",
         "Fraccional", "Categoria",       "TipoProducto", "Unidad",      "TiempoResurtido",
         "Grabable",   "CodigoProveedor", "ComisionTipo", "ComisionCant"});
    // Products are written in batches, each in its own transaction. With 2500 products and 1000
    // per batch, the batches are 1-1000, 1001-2000 and 2001-2500.
    for (qint64 first = 1; first <= s.products; first += m_options.productsPerBatch) {
        const qint64 last = qMin(s.products, first + m_options.productsPerBatch - 1);
        data::Transaction tx(m_db);
        for (qint64 id = first; id <= last; ++id) {
            const Money price = m_model.price1(id);
            // All five price levels equal price1.
            products->add({id,
                           m_model.productName(id),
                           QString(),
                           money(m_model.cost(id)),
                           money(price),
                           money(price),
                           money(price),
                           money(price),
                           money(price),
                           m_model.supplier(id),
                           ShopModel::InitialStock,
                           ShopModel::barcode(id),
                           m_model.family(id),
                           10,
                           100,
                           false,
                           0,
                           1,
                           0,
                           0,
                           m_model.bearsTax(id),
                           ShopModel::supplierCode(id),
                           0,
                           0.0});
        }
        // flush comes before commit so that the buffered rows land inside this batch's
        // transaction.
        products->flush();
        tx.commit();
    }
    // written() counts across all batches, because one writer is reused.
    say(QStringLiteral("productos: %1").arg(products->written()));
}

void ShopGenerator::writeCustomers()
{
    const ShopScale& s = m_options.scale;
    data::Transaction tx(m_db);
    auto customers =
        TableWriter::create(m_db, m_method, QStringLiteral("Tbl_App_Clientes"),
                            {"Id", "Nombre", "RFC", "Ciudad", "Estado", "Credito", "LimiteCredito",
                             "DiasCredito", "TipoDePagoPlazos", "Descuento"});
    // Every customer has credit, a limit of 50,000 and the same generic RFC.
    for (int c = 1; c <= s.customers; ++c)
        customers->add({c, m_model.customerName(c), QStringLiteral("XAXX010101000"),
                        QStringLiteral("Guadalajara"), QStringLiteral("Jalisco"), true,
                        money(Money::fromPesos(50'000)), 30, QStringLiteral("Mensual"), 0});
    customers->flush();
    tx.commit();
}

void ShopGenerator::writeHistory()
{
    const ShopScale& s = m_options.scale;
    const int lastDay = s.days - 1;
    auto headers = TableWriter::create(m_db, m_method, QStringLiteral("Tbl_App_Saldos"),
                                       {"Id", "Total", "Fecha", "Tipo", "Descuento", "Efectivo",
                                        "Cambio", "Factura", "Credito", "Cliente", "Tarjeta",
                                        "Cheque", "EfectivoPagado", "Usuario", "Corte"});
    auto lines =
        TableWriter::create(m_db, m_method, QStringLiteral("Tbl_App_Kardex"),
                            {"Id", "Codigo", "Nombre", "Precio", "Subtotal", "Total", "Fecha",
                             "Tipo", "Saldo", "Cantidad", "Costo", "Proveedor", "Iva", "PrecioSIVA",
                             "TotalIVA", "Usuario", "Corte", "Comision"});
    auto credits = TableWriter::create(m_db, m_method, QStringLiteral("Tbl_App_Credito"),
                                       {"Id", "Cliente", "Cantidad", "Documento", "Fecha", "Pagado",
                                        "FechaVencimiento", "Saldo", "Status", "Usuario", "Corte"});
    const QString sale = QStringLiteral("Venta");
    // The uncut-only copy starts at the first sale of the last day but keeps the model's ids, so
    // its rows equal the full copy's last day.
    const qint64 begin = s.uncutOnly ? m_model.firstSaleOfDay(lastDay) : 0;
    for (qint64 first = begin; first < s.sales; first += m_options.salesPerBatch) {
        const qint64 end = qMin(s.sales, first + m_options.salesPerBatch);
        data::Transaction tx(m_db);
        for (qint64 i = first; i < end; ++i) {
            const Sale v = m_model.sale(i);
            // Only the last day stays uncut (Corte false); every earlier day counts as already
            // cut.
            const bool cut = v.day < lastDay;
            const QString when = m_model.timestamp(v.day, v.secondOfDay);
            // Card sales put the total in Tarjeta. EfectivoPagado is the total for cash sales,
            // zero for card sales and null for credit sales.
            headers->add({v.id, money(v.total), when, sale, 0, money(v.cash), money(v.change),
                          QStringLiteral("0"), v.onCredit, v.customer,
                          money(v.byCard ? v.total : Money()), money(Money()),
                          v.onCredit ? QVariant() : money(v.byCard ? Money() : v.total), v.user,
                          cut});
            for (const SaleLine& l : v.lines)
                lines->add({l.id, l.product, m_model.productName(l.product), money(l.price),
                            money(l.subtotal), money(v.total), when, sale, v.id, l.quantity,
                            money(m_model.cost(l.product)), m_model.supplier(l.product), l.taxRate,
                            money(l.priceWithoutTax), money(l.tax), v.user, cut, money(Money())});
            if (v.onCredit) {
                // Credit numbers come from the sale index: with creditEvery 5, index 12 gives
                // credit 3 (2+1).
                const qint64 credit = i / s.creditEvery;
                int payDay = 0;
                const bool paid = m_model.creditPaid(credit, v.day, &payDay);
                // The due date is thirty days later but never past the last day. A paid credit has
                // balance zero and status Pagado.
                credits->add({credit + 1, v.customer, money(v.total), v.id, when, paid,
                              m_model.timestamp(qMin(v.day + 30, lastDay), v.secondOfDay),
                              money(paid ? Money() : v.total),
                              paid ? QStringLiteral("Pagado") : QStringLiteral("Sin Pago"), v.user,
                              cut});
            }
        }
        headers->flush();
        lines->flush();
        credits->flush();
        tx.commit();
    }
    say(QStringLiteral("ventas: %1, líneas: %2, créditos: %3")
            .arg(headers->written())
            .arg(lines->written())
            .arg(credits->written()));
}

void ShopGenerator::writePayments()
{
    const ShopScale& s = m_options.scale;
    const int lastDay = s.days - 1;
    auto receipts = TableWriter::create(m_db, m_method, QStringLiteral("Tbl_App_SaldosCredito"),
                                        {"Id", "Fecha", "Cantidad", "Cliente", "Usuario", "Corte"});
    auto applications = TableWriter::create(
        m_db, m_method, QStringLiteral("Tbl_App_KardexCredito"),
        {"Id", "Credito", "Cantidad", "Fecha", "Saldo", "Documento", "Status", "Cliente",
         "Efectivo", "Tarjeta", "Cheque", "Usuario", "Corte", "TipoPago", "Referencia"});
    data::Transaction tx(m_db);
    qint64 receipt = 0;
    // Payments are drawn from the model per credit, not read back from the rows written above.
    for (qint64 credit = 0; credit < s.credits(); ++credit) {
        const qint64 index = m_model.creditSaleIndex(credit);
        // The sale's day is recovered from its index, e.g. 1000 sales over 10 days put index 250
        // on day 2.
        const int saleDay = int(index * s.days / s.sales);
        int payDay = 0;
        if (!m_model.creditPaid(credit, saleDay, &payDay))
            continue;
        // Counted before the uncut-only skip, so receipt numbers are the same in both copies.
        ++receipt;
        if (s.uncutOnly && payDay < lastDay)
            continue;
        const Sale v = m_model.sale(index);
        const QString when = m_model.timestamp(payDay, v.secondOfDay);
        const bool cut = payDay < lastDay;
        receipts->add({receipt, when, money(v.total), v.customer, v.user, cut});
        // Saldo carries the receipt number, linking the application to its Tbl_App_SaldosCredito
        // row.
        applications->add({receipt, credit + 1, money(v.total), when, receipt, v.id,
                           QStringLiteral("Pagado"), v.customer, money(v.total), money(Money()),
                           money(Money()), v.user, cut, QStringLiteral("Efectivo"), QString()});
    }
    receipts->flush();
    applications->flush();
    tx.commit();
    say(QStringLiteral("pagos: %1").arg(receipts->written()));
}

// What a shop in use holds besides its sales: stock in two warehouses, the
// daily merchandise value of every family, a few cancelled sales and cash
// withdrawals per day. Numbered from the day and the cashier, so the
// uncut-only copy holds exactly the last day's rows of the full one.
void ShopGenerator::writeShopLife()
{
    const ShopScale& s = m_options.scale;
    const int lastDay = s.days - 1;
    const int firstDay = s.uncutOnly ? lastDay : 0;
    data::Transaction tx(m_db);
    auto places =
        TableWriter::create(m_db, m_method, QStringLiteral("tbl_app_almacenes"), {"Id", "Almacen"});
    places->add({1, QStringLiteral("Bodega")});
    places->add({2, QStringLiteral("Sucursal Centro")});
    places->flush();
    auto stock = TableWriter::create(m_db, m_method, QStringLiteral("tbl_app_existencias"),
                                     {"Id", "Producto", "Almacen", "Existencia"});
    qint64 row = 0;
    // Every tenth product has 12 units in warehouse 1, and every fiftieth also has 4 in warehouse
    // 2. With 100 products that gives 12 rows.
    for (qint64 p = 10; p <= s.products; p += 10) {
        stock->add({++row, p, 1, 12.0});
        if (p % 50 == 0)
            stock->add({++row, p, 2, 4.0});
    }
    stock->flush();

    auto history = TableWriter::create(m_db, m_method, QStringLiteral("Tbl_Hist_Mercancias"),
                                       {"familia", "total", "fecha"});
    for (int day = firstDay; day <= lastDay; ++day) {
        const QString when = m_model.timestamp(day, 22 * 3600);
        for (int f = 1; f <= s.families; ++f)
            history->add({f, money(Money::fromPesos(100'000 + (f * 37 + day * 11) % 5'000)), when});
        history->flush();
    }

    constexpr int CancelledPerDay = 2;
    auto cancelled =
        TableWriter::create(m_db, m_method, QStringLiteral("Tbl_App_SaldosCanceladas"),
                            {"Id", "Total", "Fecha", "Tipo", "Credito", "Cliente", "Efectivo",
                             "Cambio", "Usuario", "Corte", "FechaCancelacion"});
    auto cancelledLines =
        TableWriter::create(m_db, m_method, QStringLiteral("Tbl_App_KardexCanceladas"),
                            {"Id", "Codigo", "Nombre", "Cantidad", "Precio", "Subtotal", "Total",
                             "Fecha", "Tipo", "Saldo", "Usuario", "Corte"});
    auto withdrawals = TableWriter::create(
        m_db, m_method, QStringLiteral("Tbl_App_KardexRetiros"),
        {"Id", "Fecha", "Cantidad", "Responsable", "Motivo", "Usuario", "Corte"});
    for (int day = firstDay; day <= lastDay; ++day) {
        const bool cut = day < lastDay;
        for (int k = 0; k < CancelledPerDay; ++k) {
            // The ids start above s.sales and are fixed by the day, e.g. 1000 sales, day 3 and k 1
            // give 1008.
            const qint64 id = s.sales + qint64(day) * CancelledPerDay + k + 1;
            // The product is spread over the catalogue by multiplying the id, always within 1 to
            // products.
            const qint64 product = 1 + (id * 7919) % s.products;
            const int user = 1 + (day + k) % s.users;
            const Money price = m_model.price1(product);
            const QString when = m_model.timestamp(day, 10 * 3600 + k * 3600);
            cancelled->add({id, money(price), when, QStringLiteral("Venta"), false, 0, money(price),
                            money(Money()), user, cut,
                            m_model.timestamp(day, 11 * 3600 + k * 3600)});
            cancelledLines->add({id, product, m_model.productName(product), 1.0, money(price),
                                 money(price), money(price), when, QStringLiteral("Venta"), id,
                                 user, cut});
        }
        for (int user = 1; user <= s.users; ++user)
            for (int k = 0; k < 2; ++k)
                withdrawals->add({(qint64(day) * s.users + user - 1) * 2 + k + 1,
                                  m_model.timestamp(day, 12 * 3600 + k * 4 * 3600),
                                  money(Money::fromPesos(500 * (k + 1))), QStringLiteral("Gerente"),
                                  1, user, cut});
        // Flushed once per day, all inside the single transaction committed below.
        cancelled->flush();
        cancelledLines->flush();
        withdrawals->flush();
    }
    tx.commit();
    say(QStringLiteral("almacenes: %1 existencias; historia de mercancías: %2; canceladas: %3; "
                       "retiros: %4")
            .arg(stock->written())
            .arg(history->written())
            .arg(cancelled->written())
            .arg(withdrawals->written()));
}

} // namespace nopalia::bench
