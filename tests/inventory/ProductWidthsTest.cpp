/*
 * Checks that each of four text fields of a product is held to its column's width. A value one
 * character too wide is refused with a `tooLong` text, on add and on modify, and nothing is
 * written. A value exactly as wide is stored whole. Fields are reached through pointers to
 * `ProductForm` members, so one loop covers all four columns.
 */
#include "CatalogueFixture.h"

#include "inventory/CatalogueTexts.h"

namespace {

using namespace nopalia;
using test::CatalogueTest;

// However a product reaches the store (the catalogue screen, the counter's
// quick product), each text is held to its column's width, on adding and
// on modifying, and nothing is stored when one is wider.
TEST_F(CatalogueTest, EveryTextOfAProductIsHeldToItsColumnsWidth)
{
    const qint64 id = add("Frijol bayo");
    struct Case
    {
        const char* column;
        // A pointer to the form's string member, applied with `.*`, lets one loop fill a different
        // field in each case.
        QString inventory::ProductForm::*field;
        int width;
        const char* caption;
    };
    const QList<Case> cases = {
        {"Nombre", &inventory::ProductForm::nombre, 250, "Nombre"},
        {"Descripcion", &inventory::ProductForm::descripcion, 255, "Descripción"},
        {"CodigoDeBarras", &inventory::ProductForm::codigoDeBarras, 255, "Código de Barras"},
        {"CodigoProveedor", &inventory::ProductForm::codigoProveedor, 255, "Código de Proveedor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const QString refusal = inventory::texts::tooLong(QString::fromUtf8(c.caption), c.width);
        auto wide = form("Frijol negro");
        // 'ñ' is not ASCII, so the width is counted in characters: `width` of them must be stored
        // and read back unchanged.
        wide.*c.field = QString(c.width + 1, u'ñ');
        EXPECT_EQ(store.add(wide).refusal, refusal);
        EXPECT_EQ(store.modify(id, wide).refusal, refusal);
        // Neither the refused add nor the refused modify wrote anything: one row remains and it
        // still carries the original name.
        EXPECT_EQ(db().scalar("select count(*) from Tbl_App_Productos").toInt(), 1);
        EXPECT_EQ(db().scalar("select Nombre from Tbl_App_Productos").toString(),
                  QStringLiteral("Frijol bayo"));

        auto fits = form("Frijol negro");
        fits.*c.field = QString(c.width, u'ñ');
        const auto saved = store.modify(id, fits);
        EXPECT_TRUE(saved.ok()) << saved.refusal.toStdString();
        EXPECT_EQ(
            db().scalar(
                    QStringLiteral("select %1 from Tbl_App_Productos").arg(QLatin1String(c.column)))
                .toString(),
            fits.*c.field);
        // The product is given its original name back so that the name check at the top of the
        // next case holds.
        ASSERT_TRUE(store.modify(id, form("Frijol bayo")).ok());
    }
}

} // namespace
