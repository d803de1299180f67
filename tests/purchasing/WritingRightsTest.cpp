/*
 * Checks that each writing operation refuses, and changes nothing, when the signed-in user lacks
 * only that operation's right, and that stores built over the bare connection refuse writes
 * outright. The fixture lays one of each row the writes act on: family, product, warehouse,
 * material, salesperson, finance category, an unreleased production order with one line, a
 * purchase-order capture row and an uncut sale balance. snapshot reads counts and key values from
 * every table these writes touch. Each case revokes its right, compares snapshots taken around the
 * write, then grants the right back.
 */
#include "PurchasingFixture.h"

#include "customers/Salespeople.h"
#include "data/FixedRows.h"
#include "inventory/Materials.h"
#include "inventory/ProductStore.h"
#include "inventory/ProductionOrders.h"
#include "inventory/WarehouseTransfer.h"
#include "pos/CashCut.h"
#include "pos/CashWithdrawal.h"
#include "purchasing/PurchaseOrders.h"
#include "purchasing/PurchaseProducts.h"

#include <functional>

using namespace nopalia;
using namespace nopalia::test;
using core::Quantity;
using data::Right;

namespace {

// Every writing operation asks for its own right when it runs: the signed-in
// user holds every right but that one, and the operation answers the
// refusal and writes nothing.
class WritingRightsTest : public PurchasingFixture
{
protected:
    WritingRightsTest()
    {
        fam = family("Herramientas", 30);
        p = product("Martillo", fam, "10", "20", 5);
        bodega = warehouse("Bodega");
        material = int(db().insertRow("Tbl_App_Materiales", {{"Nombre", QStringLiteral("Acero")}}));
        vendedor = int(db().insertRow("Tbl_App_Vendedores", {{"Nombre", QStringLiteral("Ana")}}));
        motivo = int(db().insertRow("tbl_app_CategoriasFinanzas",
                                    {{"Categoria", QStringLiteral("Gasolina")}}));
        proveedor = supplier("Ferremayoreo");
        // The production order keeps a fixed id so the cases can address it through orden; it is
        // laid unreleased, with one line for the product.
        orden = 7;
        db().insertPlain("Tbl_App_SaldosOrdenesDeProduccion",
                         {{"Id", orden}, {"Lote", QStringLiteral("L1")}, {"Liberado", false}});
        db().insertRow("tbl_app_kardexOrdenesDeProduccion",
                       {{"Saldo", orden}, {"Producto", p}, {"Cantidad", 2.0}, {"Entregados", 2.0}});
        db().insertRow("tbl_tmp_ordenesdecompra",
                       {{"Cantidad", 1.0}, {"CodigoInterno", p}, {"Nombre", "Martillo"}});
        // An uncut balance for user 1, which snapshot counts, so a shift close that went through
        // would show as a change.
        db().insertRow("Tbl_App_Saldos", {{"Usuario", 1},
                                          {"Corte", false},
                                          {"Fecha", QDateTime::currentDateTime()},
                                          {"Tipo", QStringLiteral("Venta")}});
    }

    // What any write would change, read whole.
    QStringList snapshot()
    {
        // Table counts come first, then each product's name, stock and raw cost, then single
        // values that a write could change in place without altering any count.
        QStringList seen;
        for (const char* table :
             {"Tbl_App_Productos", "tbl_app_existencias", "tbl_app_KardexTraspasosAlmacenes",
              "Tbl_App_CorteDeCaja", "Tbl_App_KardexRetiros", "Tbl_App_SaldosOrdenesDeProduccion",
              "tbl_app_kardexOrdenesDeProduccion", "Tbl_App_Materiales",
              "Tbl_App_MaterialesProductos", "tbl_tmp_ordenesdecompra",
              "Tbl_App_Saldos_OrdenesDeCompra", "Tbl_App_Vendedores"})
            seen << QStringLiteral("%1 %2").arg(table).arg(count(table));
        for (const data::Row& r :
             db().query("select Nombre, Existencia, Costo from Tbl_App_Productos order by Id"))
            seen << r.text("Nombre") << QString::number(r.real("Existencia"))
                 << QString::number(r.money("Costo").raw());
        seen << db().scalar("select Liberado from Tbl_App_SaldosOrdenesDeProduccion").toString()
             << db().scalar("select count(*) from Tbl_App_Saldos where Corte = ?", {false})
                    .toString()
             << db().scalar("select Nombre from Tbl_App_Vendedores").toString()
             << db().scalar("select Cantidad from tbl_app_kardexOrdenesDeProduccion").toString();
        return seen;
    }

    // The same form serves both adding and modifying a product; only the first of its five prices
    // is filled.
    inventory::ProductForm form()
    {
        inventory::ProductForm f;
        f.nombre = QStringLiteral("Pinzas");
        f.costo = QStringLiteral("4");
        f.precios = {QStringLiteral("9"), {}, {}, {}, {}};
        f.minimo = f.maximo = f.ventaMinima = QStringLiteral("1");
        f.familia = fam;
        return f;
    }

    int fam = 0, p = 0, bodega = 0, material = 0, vendedor = 0, motivo = 0, orden = 0;
    int proveedor = 0;
};

// An operation that gives an Id gives 0 when refused.
QString refusedUnlessId(qint64 id)
{
    // Writes that return an id give 0 when refused; mapping that to SinPermiso lets them share the
    // QString comparison, while any non-zero id maps to an empty string and fails it.
    return id == 0 ? data::Workstation::SinPermiso : QString();
}

TEST_F(WritingRightsTest, EveryWriteWithoutItsRightIsRefusedAndWritesNothing)
{
    const data::Workstation& w = ws();
    const struct
    {
        const char* what;
        Right right;
        std::function<QString()> write;
    } cases[] = {
        {"new product", Right::NuevoProducto,
         [&] {
             return inventory::ProductStore(w).add(form()).refusal;
         }},
        {"modified product", Right::ModificarProducto,
         [&] {
             return inventory::ProductStore(w).modify(p, form()).refusal;
         }},
        {"deleted product", Right::BorrarProducto,
         [&] {
             return inventory::ProductStore(w).remove(p);
         }},
        {"cash cut captured", Right::CorteDeCaja,
         [&] {
             return pos::CashCut(w).capture(QDate::currentDate(), 1, {});
         }},
        {"shift closed", Right::CorteDeCaja,
         [&] {
             return pos::CashCut(w).close(1).refusal;
         }},
        {"cash withdrawal", Right::RetiroDeEfectivo,
         [&] {
             return pos::CashWithdrawal(w)
                 .record({core::Money::fromPesos(50), QStringLiteral("Lupita"), motivo}, 1)
                 .refusal;
         }},
        {"warehouse transfer", Right::Ajustes,
         [&] {
             return inventory::WarehouseTransfer(w)
                 .run(inventory::Place::principal(),
                      inventory::Place::warehouse(bodega, QStringLiteral("Bodega")),
                      {{p, QStringLiteral("Martillo"), Quantity::fromWhole(1)}})
                 .refusal;
         }},
        {"production order saved", Right::Productos,
         [&] {
             inventory::ProductionOrder o;
             o.id = 8;
             return inventory::ProductionOrders(w).save(o);
         }},
        {"production line added", Right::Productos,
         [&] {
             return refusedUnlessId(inventory::ProductionOrders(w).addLine(orden, p));
         }},
        {"production line changed", Right::Productos,
         [&] {
             const qint64 line =
                 db().scalar("select Id from tbl_app_kardexOrdenesDeProduccion").toLongLong();
             return inventory::ProductionOrders(w).updateLine(line, Quantity::fromWhole(9), {}, {},
                                                              {});
         }},
        {"production released", Right::Productos,
         [&] {
             return inventory::ProductionOrders(w).release(orden);
         }},
        {"production order deleted", Right::Productos,
         [&] {
             return inventory::ProductionOrders(w).remove(orden);
         }},
        {"material saved", Right::Productos,
         [&] {
             return refusedUnlessId(inventory::Materials(w).save({}));
         }},
        {"material deleted", Right::Productos,
         [&] {
             return inventory::Materials(w).remove(material);
         }},
        {"material put in a bill", Right::Productos,
         [&] {
             return refusedUnlessId(inventory::Materials(w).addToBill(p, material));
         }},
        {"purchase order line", Right::CapturaDeCompras,
         [&] {
             return refusedUnlessId(purchasing::PurchaseOrders(w).addLine(
                 *purchasing::PurchaseProducts(db()).byId(p), Quantity::fromWhole(2)));
         }},
        {"purchase order capture cleared", Right::CapturaDeCompras,
         [&] {
             return purchasing::PurchaseOrders(w).clear();
         }},
        {"purchase order stored", Right::CapturaDeCompras,
         [&] {
             return purchasing::PurchaseOrders(w).store(proveedor).refusal;
         }},
        {"salesperson stored", Right::VendedoresORepartidores,
         [&] {
             customers::Salesperson s;
             s.id = vendedor;
             s.nombre = QStringLiteral("Beto");
             return refusedUnlessId(customers::Salespeople(w).store(s));
         }},
        {"salesperson deleted", Right::VendedoresORepartidores,
         [&] {
             return customers::Salespeople(w).remove(vendedor);
         }},
    };
    // Cases that share a right, such as the Productos ones, each revoke and restore it in turn.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only this case's right is removed, and it is inserted back at the end of the iteration,
        // so the next case misses only its own right.
        db().exec("delete from tbl_app_permisos where Usuario = 1 and Modulo = ?", {int(c.right)});
        // The snapshot is taken after revoking, so the comparison sees only what the write itself
        // did.
        const QStringList before = snapshot();
        EXPECT_EQ(c.write(), data::Workstation::SinPermiso);
        EXPECT_EQ(snapshot(), before);
        db().insertRow("tbl_app_permisos", {{"Usuario", 1}, {"Modulo", int(c.right)}});
    }
    // With the rights back, the same writes go through (the table checks the
    // right that matters, not a failure of its own making).
    EXPECT_EQ(customers::Salespeople(w).remove(vendedor), QString());
    EXPECT_EQ(inventory::ProductStore(w).remove(p), QString());
}

// A store over a bare connection (the lookups' store) has no user: its
// writes are refused however the database's users stand.
TEST_F(WritingRightsTest, WritesOverABareConnectionAreRefused)
{
    // Stores built from db() rather than ws() carry no signed-in user, so these writes are refused
    // even though the permissions table is left untouched here.
    const QStringList before = snapshot();
    EXPECT_EQ(inventory::ProductStore(db()).remove(p), data::Workstation::SinPermiso);
    EXPECT_EQ(pos::CashCut(db()).close(1).refusal, data::Workstation::SinPermiso);
    EXPECT_EQ(inventory::Materials(db()).remove(material), data::Workstation::SinPermiso);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
