/*
 * Tests ProductForm, the text-box view of a ProductRecord. fromRecord formats a record into
 * strings with a locale, and check parses them back into a variant that holds a ProductRecord on
 * success. copySimilar fills the form from another product. source() builds one fully populated
 * record that all three tests format with the Spanish (Mexico) locale.
 */
#include "inventory/ProductForm.h"

#include <gtest/gtest.h>

namespace {

using namespace nopalia;
using inventory::Component;
using inventory::ProductForm;
using inventory::ProductRecord;

const QLocale Mx(QLocale::Spanish, QLocale::Mexico);

ProductRecord source()
{
    ProductRecord s;
    s.id = 40;
    s.nombre = QStringLiteral("Refresco 600 ml");
    s.descripcion = QStringLiteral("Botella de vidrio");
    s.codigoDeBarras = QStringLiteral("7501055300075");
    s.codigoProveedor = QStringLiteral("KOF-600");
    // Raw 91234 is shown as "9.1234", so raw units carry four decimals, while fromCents(1300)
    // shows as "13.00".
    s.costo = core::Money::fromRaw(91234);
    s.precios = {core::Money::fromCents(1300), core::Money::fromCents(1250),
                 core::Money::fromCents(1200), core::Money::fromCents(1150),
                 core::Money::fromCents(1100)};
    s.proveedor = 3;
    s.familia = 4;
    s.unidad = 5;
    s.minimo = 12;
    s.maximo = 96;
    s.tiempoResurtido = 2;
    s.grabable = true;
    s.tipoProducto = 2;
    s.comisionTipo = 2;
    s.comisionCant = 1.5;
    s.components = {Component{9, 8, QStringLiteral("Tapa"), {}, 1}};
    return s;
}

TEST(ProductForm, SimilarProductCopiesItsDataButNotCommissionOrComponents)
{
    ProductForm f;
    f.nombre = QStringLiteral("typed before");
    f.precios[2] = QStringLiteral("99");
    f.comisionTipo = 1;
    f.comisionCant = QStringLiteral("3");
    f.components = {Component{0, 7, {}, {}, 2}};
    // The form already holds typed values, so the test can see which ones copySimilar overwrites
    // and which it keeps.
    f.copySimilar(source(), Mx);

    EXPECT_EQ(f.nombre, "Refresco 600 ml");
    EXPECT_EQ(f.descripcion, "Botella de vidrio");
    EXPECT_EQ(f.codigoDeBarras, "7501055300075");
    EXPECT_EQ(f.codigoProveedor, "KOF-600");
    EXPECT_EQ(f.costo, "9.1234");
    EXPECT_EQ(f.precios, (std::array<QString, 5>{"13.00", "12.50", "12.00", "11.50", "11.00"}));
    EXPECT_EQ(f.proveedor, 3);
    EXPECT_EQ(f.familia, 4);
    EXPECT_EQ(f.unidad, 5);
    EXPECT_EQ(f.minimo, "12");
    EXPECT_EQ(f.maximo, "96");
    // The box named ventaMinima shows the record's tiempoResurtido of 2.
    EXPECT_EQ(f.ventaMinima, "2");
    EXPECT_TRUE(f.grabable);
    EXPECT_EQ(f.tipoProducto, 2);
    // The commission type and amount keep the values typed before the copy, and the typed
    // component 7 replaces the source's component 8.
    EXPECT_EQ(f.comisionTipo, 1);
    EXPECT_EQ(f.comisionCant, "3");
    ASSERT_EQ(f.components.size(), 1);
    EXPECT_EQ(f.components[0].componente, 7);
}

TEST(ProductForm, AStoredProductReadsBackUnchangedThroughItsBoxes)
{
    const ProductRecord s = source();
    // A formatted record, checked again, must come back equal field by field, four-decimal cost
    // included.
    const auto checked = ProductForm::fromRecord(s, Mx).check(Mx);
    ASSERT_TRUE(std::holds_alternative<ProductRecord>(checked));
    const ProductRecord& r = std::get<ProductRecord>(checked);
    EXPECT_EQ(r.costo, s.costo); // four decimals survive the box
    EXPECT_EQ(r.precios, s.precios);
    EXPECT_EQ(r.minimo, s.minimo);
    EXPECT_EQ(r.tiempoResurtido, s.tiempoResurtido);
    EXPECT_EQ(r.comisionTipo, 2);
    EXPECT_DOUBLE_EQ(r.comisionCant, 1.5);
    EXPECT_EQ(r.components, s.components);
}

TEST(ProductForm, EmptyOptionalBoxesMeanZero)
{
    ProductForm f = ProductForm::fromRecord(source(), Mx);
    f.precios[1].clear();
    f.ventaMinima.clear();
    f.comisionCant.clear();
    // std::get throws if check returned anything but a record, so empty boxes are also shown to
    // pass the check.
    const auto r = std::get<ProductRecord>(f.check(Mx));
    EXPECT_TRUE(r.precios[1].isZero());
    // The cleared ventaMinima box gives a tiempoResurtido of 0, and the cleared price and
    // commission give zero as well.
    EXPECT_EQ(r.tiempoResurtido, 0);
    EXPECT_EQ(r.comisionCant, 0.0);
}

} // namespace
