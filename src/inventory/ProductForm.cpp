/*
 * Moves products between stored records and the text of the product screen's boxes. fromRecord and
 * copySimilar format amounts with the locale's decimal point. check() validates in a fixed order
 * (required boxes, widths, cost and prices, whole numbers, commission, components) and stops at
 * the first failure. Its helpers read amounts through core::Money and other numbers through the
 * locale, with the C locale as fallback, and refuse negatives.
 */
#include "inventory/ProductForm.h"

#include "data/ColumnWidths.h"
#include "inventory/CatalogueTexts.h"

#include <cmath>
#include <limits>

namespace nopalia::inventory {

namespace {

// Names shown in notANumber messages, indexed like precios.
const std::array<QString, 5> PriceNames = {QStringLiteral("Precio 1"), QStringLiteral("Precio 2"),
                                           QStringLiteral("Precio 3"), QStringLiteral("Precio 4"),
                                           QStringLiteral("Precio 5")};

// Up to four decimals as stored, never fewer than two, with the locale's point.
QString amountText(core::Money amount, const QLocale& locale)
{
    QString t = amount.toPlainString(4);
    // Chops zeros while at least three characters follow the point. "12.5000" becomes "12.50" and
    // "3.1250" becomes "3.125".
    while (t.endsWith(u'0') && t.indexOf(u'.') < t.size() - 3)
        t.chop(1);
    return t.replace(u'.', locale.decimalPoint());
}

QString numberText(double value, const QLocale& locale)
{
    // Fifteen significant digits, so 0.1 prints as 0.1 rather than its full binary expansion.
    QString t = QString::number(value, 'g', 15);
    return t.replace(u'.', locale.decimalPoint());
}

// An amount typed in a box: empty gives `empty`; anything but a non-negative
// number gives nothing.
std::optional<core::Money> amount(const QString& typed, const QLocale& locale,
                                  std::optional<core::Money> empty = core::Money())
{
    const QString t = typed.trimmed();
    // Empty gives the default Money(), so an empty Precio 2 to 5 is saved as zero.
    if (t.isEmpty())
        return empty;
    const auto m = core::Money::fromText(t, locale);
    if (!m || m->isNegative())
        return std::nullopt;
    return m;
}

std::optional<double> real(const QString& typed, const QLocale& locale)
{
    const QString t = typed.trimmed();
    // An empty commission or Venta Mínima box reads as 0.
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    double v = locale.toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

std::optional<int> whole(const QString& typed, const QLocale& locale)
{
    const auto v = real(typed, locale);
    // "3" gives 3, while "2.5" and anything above the int range are refused. Negatives were
    // already refused by real().
    if (!v || *v != std::floor(*v) || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*v);
}

} // namespace

ProductForm ProductForm::fromRecord(const ProductRecord& r, const QLocale& locale)
{
    ProductForm f;
    f.nombre = r.nombre;
    f.descripcion = r.descripcion;
    f.codigoDeBarras = r.codigoDeBarras;
    f.codigoProveedor = r.codigoProveedor;
    f.costo = amountText(r.costo, locale);
    for (size_t i = 0; i < r.precios.size(); ++i)
        f.precios[i] = amountText(r.precios[i], locale);
    f.minimo = QString::number(r.minimo);
    f.maximo = QString::number(r.maximo);
    f.ventaMinima = QString::number(r.tiempoResurtido);
    f.comisionCant = numberText(r.comisionCant, locale);
    f.proveedor = r.proveedor;
    f.familia = r.familia;
    f.unidad = r.unidad;
    f.tipoProducto = r.tipoProducto;
    f.comisionTipo = r.comisionTipo;
    f.fraccional = r.fraccional;
    f.grabable = r.grabable;
    f.components = r.components;
    return f;
}

void ProductForm::copySimilar(const ProductRecord& s, const QLocale& locale)
{
    nombre = s.nombre;
    familia = s.familia;
    descripcion = s.descripcion;
    for (size_t i = 0; i < s.precios.size(); ++i)
        precios[i] = amountText(s.precios[i], locale);
    costo = amountText(s.costo, locale);
    grabable = s.grabable;
    codigoDeBarras = s.codigoDeBarras;
    codigoProveedor = s.codigoProveedor;
    // Only kinds 1 to 4 are copied; any other stored kind leaves the form's current kind.
    if (s.tipoProducto >= 1 && s.tipoProducto <= 4)
        tipoProducto = s.tipoProducto;
    proveedor = s.proveedor;
    unidad = s.unidad;
    minimo = QString::number(s.minimo);
    maximo = QString::number(s.maximo);
    ventaMinima = QString::number(s.tiempoResurtido);
}

std::variant<ProductRecord, QString> ProductForm::check(const QLocale& locale) const
{
    // Any one missing box gives MissingData before any width or number is checked.
    const bool incomplete = nombre.trimmed().isEmpty() || precios[0].trimmed().isEmpty() ||
                            !familia.has_value() || costo.trimmed().isEmpty() ||
                            minimo.trimmed().isEmpty() || maximo.trimmed().isEmpty();
    if (incomplete)
        return texts::MissingData;

    // The widths are the columns' own, as every writer of them holds them.
    const struct
    {
        const QString& text;
        const char* field;
        const char* column;
    } lengths[] = {{nombre, "Nombre", "Nombre"},
                   {descripcion, "Descripción", "Descripcion"},
                   {codigoDeBarras, "Código de Barras", "CodigoDeBarras"},
                   {codigoProveedor, "Código de Proveedor", "CodigoProveedor"}};
    for (const auto& l : lengths) {
        const int width = data::ColumnWidths::of(QStringLiteral("Tbl_App_Productos"),
                                                 QString::fromLatin1(l.column));
        // The trimmed length is measured because the trimmed text is what is saved. With a width
        // of 50, 51 characters are refused.
        if (l.text.trimmed().size() > width)
            return texts::tooLong(QString::fromUtf8(l.field), width);
    }

    ProductRecord r;
    r.nombre = nombre.trimmed();
    r.descripcion = descripcion.trimmed();
    r.codigoDeBarras = codigoDeBarras.trimmed();
    r.codigoProveedor = codigoProveedor.trimmed();

    // The cost box is known to be non-empty here, so the empty default never applies; an
    // unreadable or negative cost is refused.
    const auto cost = amount(costo, locale);
    if (!cost)
        return texts::notANumber(QStringLiteral("Costo"));
    r.costo = *cost;
    // The first price that fails stops the save, named by its PriceNames entry.
    for (size_t i = 0; i < precios.size(); ++i) {
        const auto p = amount(precios[i], locale);
        if (!p)
            return texts::notANumber(PriceNames[i]);
        r.precios[i] = *p;
    }

    const struct
    {
        const QString& text;
        const char* field;
        int* target;
    } wholes[] = {{minimo, "Mínimo", &r.minimo},
                  {maximo, "Máximo", &r.maximo},
                  {ventaMinima, "Venta Mínima", &r.tiempoResurtido}};
    // Each entry writes through its pointer into the record, and the first box that is not a whole
    // number stops the save.
    for (const auto& w : wholes) {
        const auto v = whole(w.text, locale);
        if (!v)
            return texts::notAWholeNumber(QString::fromUtf8(w.field));
        *w.target = *v;
    }

    const auto commission = real(comisionCant, locale);
    if (!commission)
        return texts::notANumber(QStringLiteral("Comisión"));
    r.comisionCant = *commission;
    // Any kind other than Percentage is saved as Amount.
    r.comisionTipo = comisionTipo == int(CommissionKind::Percentage)
                         ? int(CommissionKind::Percentage)
                         : int(CommissionKind::Amount);

    for (const Component& c : components)
        if (!(c.cantidad > 0) || !std::isfinite(c.cantidad))
            return texts::ComponentQuantity;

    // The references are passed on as chosen, unchecked.
    r.proveedor = proveedor;
    r.familia = familia;
    r.unidad = unidad;
    r.tipoProducto = tipoProducto;
    r.fraccional = fraccional;
    r.grabable = grabable;
    r.components = components;
    return r;
}

} // namespace nopalia::inventory
