/*
 * Checks end to end that a product saved through the inventory store on a second connection is
 * what a point-of-sale ticket sells. It saves one product with five price levels, sets its stock
 * straight in the table, then runs three cases. Each case opens a new ticket at 16 % IVA, picks a
 * price level, adds one unit by a different code and compares the ticket total.
 */
#include "Register.h"
#include "TestDatabase.h"

#include "inventory/ProductStore.h"
#include "pos/Ticket.h"

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::TestDatabase;

namespace {

// A product kept in the catalogue is what the counter sells: found by each
// of its codes, at the price level chosen, with IVA when it bears it.
TEST(CatalogueToCounter, AProductSavedInTheCatalogueSellsAtTheCounter)
{
    TestDatabase t;
    const qint64 familia = t.db().insertRow("Tbl_App_Familias", {{"Nombre", "Abarrotes"}});
    test::Register clerk(t.openAnother());
    inventory::ProductStore store(clerk.ws());
    inventory::ProductForm form;
    form.nombre = QStringLiteral("Café soluble 200 g");
    form.codigoDeBarras = QStringLiteral("7501234567897");
    form.codigoProveedor = QStringLiteral("NES-200");
    form.costo = QStringLiteral("60");
    form.precios = {QStringLiteral("100"), QStringLiteral("90"), QStringLiteral("80"),
                    QStringLiteral("70"), QStringLiteral("65")};
    form.minimo = form.ventaMinima = form.comisionCant = QStringLiteral("0");
    form.maximo = QStringLiteral("20");
    form.familia = familia;
    form.grabable = true;
    const inventory::SaveOutcome saved = store.add(form);
    ASSERT_TRUE(saved.ok()) << saved.refusal.toStdString();
    // Stock is written with plain SQL rather than through the form, and every case sells one unit
    // from these 10.
    t.db().exec("update Tbl_App_Productos set Existencia = 10 where Id = ?", {saved.id});

    // Each case reads the level as an index into form.precios, so level 0 is 100 and 100 × 1.16 =
    // 116, level 1 is 90 and gives 104.4, and level 4 is 65 and gives 75.4.
    const struct
    {
        QString code;
        int level;
        const char* shown; // unit price with 16 % IVA
    } cases[] = {
        {QString::number(saved.id), 0, "116"},
        {QStringLiteral("7501234567897"), 1, "104.4"},
        {QStringLiteral("NES-200"), 4, "75.4"},
    };
    for (const auto& c : cases) {
        // A new ticket in every pass keeps the single-line check true; one ticket reused would
        // hold three lines by the last case.
        pos::Ticket ticket(t.db(), {core::Rate::percent(16), false});
        ticket.setPriceLevel(c.level);
        const pos::AddOutcome added = ticket.AgregaProducto(c.code, QStringLiteral("1"));
        ASSERT_TRUE(added.added()) << c.code.toStdString() << ": " << added.message.toStdString();
        ASSERT_EQ(ticket.lines().size(), 1);
        EXPECT_EQ(ticket.lines().first().productId, saved.id);
        // The expected text goes through Money::fromText, so the comparison is between money
        // values and not between strings.
        EXPECT_EQ(ticket.TotalTicket(), *core::Money::fromText(QString::fromLatin1(c.shown)))
            << c.code.toStdString();
    }
}

} // namespace
