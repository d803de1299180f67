/*
 * Computes the money figures of an electronic invoice from its sale lines. It also renders amounts
 * in the shortest decimal text taken by the stamping request and the bridge file.
 */
#include "invoicing/InvoiceFigures.h"

#include "core/AmountInWords.h"

namespace nopalia::invoicing {

// Renders four decimals, strips trailing zeros and then a bare point: 18.5600 gives "18.56" and
// 100.0000 gives "100". A result of "-0" becomes "0".
QString shortest(core::Money amount)
{
    QString text = amount.toPlainString(4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

ElectronicFigures ElectronicFigures::of(const std::vector<SaleLine>& saleLines, core::Rate rate,
                                        const QString& rateText, bool pricesIncludeIva)
{
    ElectronicFigures f;
    const core::Rate withIva = core::Rate::hundred() + rate;
    core::Money c;
    for (const SaleLine& line : saleLines) {
        // The line's amount to the cent, as the sale showed it.
        const core::Money amount = line.precio.times(line.cantidad, 2);
        c += amount;
        ElectronicLine e{line.cantidad, line.nombre, line.precio, amount};
        if (pricesIncludeIva) {
            // With IVA included, the unit price and the amount are divided by the rate 100 + r.
            // For r of 16, an amount of 116.00 gives 100.00.
            e.pUnitario = line.precio.dividedBy(withIva, 4);
            e.importe = amount.dividedBy(withIva, 2);
        }
        f.lines.push_back(e);
    }
    if (pricesIncludeIva) {
        f.tipoIva = QStringLiteral("1");
        // The subtotal is divided out of the summed amount once, and IVA is the remainder.
        // Subtotal plus IVA therefore equals the total to the cent, whatever the per-line rounding
        // gave.
        f.subtotal = c.dividedBy(withIva, 2);
        f.iva = c - f.subtotal;
        f.total = c;
    } else {
        f.tipoIva = QStringLiteral("2");
        // Without IVA included, the tax is the rate applied to the summed amount, to the cent, and
        // added on top.
        f.iva = c.times(rate, 2);
        f.subtotal = c;
        f.total = c + f.iva;
    }
    f.totalConLetra = core::totalInWords(f.total);
    f.impuestoNombre = QStringLiteral("IVA (IVA ") + rateText + QStringLiteral("%)");
    return f;
}

} // namespace nopalia::invoicing
