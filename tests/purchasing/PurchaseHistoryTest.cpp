/*
 * Checks the purchase history reader against rows inserted straight into the purchase header and
 * line tables. The purchase() helper writes one header per call with a fixed date, document and
 * cash payment, so each test varies only the type, supplier and total. The cancellable and full
 * lists are then read page by page through PagedQuery, and line lists through lines().
 */
#include "PurchasingFixture.h"

#include "data/PagedQuery.h"
#include "purchasing/PurchaseHistory.h"

#include <QDateTime>

using namespace nopalia;
using purchasing::PurchaseHistory;
using test::pesos;

namespace {

class PurchaseHistoryTest : public test::PurchasingFixture
{
protected:
    // Returns the new header Id. Every header shares one timestamp, so any newest-first order seen
    // in these tests cannot come from Fecha.
    int purchase(const char* tipo, int proveedor, const char* total)
    {
        return int(db().insertRow("Tbl_App_SaldosCompras",
                                  {{"Total", QVariant::fromValue(pesos(total))},
                                   {"Fecha", QDateTime(QDate(2026, 3, 4), QTime(10, 0))},
                                   {"Tipo", QString::fromLatin1(tipo)},
                                   {"Proveedor", proveedor},
                                   {"Documento", QStringLiteral("F-1")},
                                   {"TipoPago", QStringLiteral("Contado")}}));
    }
    // Drains every page of the query and keeps only each row's Id, in the order the pages give
    // them.
    static QList<qint64> ids(data::PagedQuery& pages)
    {
        QList<qint64> out;
        for (const data::Row& r : pages.all())
            out << r.integer("Id");
        return out;
    }
};

TEST_F(PurchaseHistoryTest, ListsNewestFirstWithTheSupplierAndOnlyPurchasesToCancel)
{
    const int acme = supplier(QStringLiteral("Acme"));
    const int first = purchase("Compra", acme, "10.00");
    const int order = purchase("Orden", acme, "5.00");
    const int last = purchase("Compra", 0, "7.25");

    // The "Orden" row is left out of the cancellable list, which leaves the two "Compra" rows,
    // newest first.
    auto cancellable = PurchaseHistory(db()).cancellable();
    EXPECT_EQ(ids(*cancellable), QList<qint64>({last, first}));

    auto all = PurchaseHistory(db()).all();
    const data::Rows rows = all->next();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].integer("Id"), last);
    EXPECT_TRUE(rows[0].text("nomproveedor").isEmpty()); // no supplier, still listed
    EXPECT_EQ(rows[1].integer("Id"), order);
    EXPECT_EQ(rows[2].text("nomproveedor"), "Acme");
    EXPECT_EQ(rows[2].money("Total"), pesos("10.00"));
}

TEST_F(PurchaseHistoryTest, ALineListBelongsToItsPurchaseInWrittenOrder)
{
    const int mine = purchase("Compra", 0, "3.00");
    const int other = purchase("Compra", 0, "4.00");
    // Lines of two purchases are interleaved, so lines(mine) must filter by Saldo and still keep
    // insertion order: Arroz before Azucar.
    for (const auto& [saldo, nombre] :
         {std::pair{mine, "Arroz"}, std::pair{other, "Frijol"}, std::pair{mine, "Azucar"}})
        db().insertRow("Tbl_App_KardexCompras",
                       {{"Saldo", saldo}, {"Nombre", QString::fromLatin1(nombre)}, {"Codigo", 1}});
    const data::Rows lines = PurchaseHistory(db()).lines(mine);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text("Nombre"), "Arroz");
    EXPECT_EQ(lines[1].text("Nombre"), "Azucar");
}

} // namespace
