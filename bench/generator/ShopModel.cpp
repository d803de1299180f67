/*
 * Derives every value of the generated shop from a row's number alone. Each product, customer,
 * sale and line number goes through the splitmix64 hash mix, and slices of that hash pick words,
 * families, suppliers, costs and quantities. Sales are spread evenly over the days, and lines
 * evenly over the sales, by integer division, so firstSaleOfDay, sale and a sale's line range
 * agree without any stored state. Amounts come from core::linePrice, the price arithmetic of the
 * program itself, so generated totals match what it would compute for the same line.
 */
#include "ShopModel.h"

#include "Ean13.h"

#include "core/PriceCalc.h"

#include <array>
#include <cstdio>

namespace nopalia::bench {

namespace {

// Words of the generated names; accents on purpose, so the case- and
// accent-insensitive search has something to fold.
constexpr std::array Goods = {"Café",       "Azúcar",   "Jabón",    "Aceite",   "Frijol",
                              "Arroz",      "Galletas", "Refresco", "Atún",     "Chile",
                              "Tortillas",  "Leche",    "Yogur",    "Champú",   "Pañales",
                              "Detergente", "Cerillos", "Harina",   "Mayonesa", "Lápiz"};
constexpr std::array Brands = {"Nopal",    "La Norteña", "Del Valle", "San Ángel",   "Tres Ríos",
                               "El Sol",   "Montaña",    "La Güera",  "Don Chema",   "Sierra",
                               "Maguey",   "La Perla",   "Costeño",   "El Zócalo",   "Aurora",
                               "Jalisco",  "Bajío",      "Huasteca",  "La Estrella", "Pueblito",
                               "Mezquite", "Tulum",      "Cañada",    "El Faro",     "Oaxaqueño"};
constexpr std::array Kinds = {"Molido",   "Integral", "Light",     "Picante",  "Clásico",
                              "Extra",    "Orgánico", "Económico", "Familiar", "Natural",
                              "Premium",  "Suave",    "Dulce",     "Salado",   "Tostado",
                              "Original", "Rústico",  "Fino",      "Especial", "Práctico"};
constexpr std::array Sizes = {"250 g",  "500 g",     "1 kg",    "1 L",      "2 L",
                              "600 ml", "Paquete 6", "Caja 12", "Bolsa 20", "355 ml"};
constexpr std::array FirstNames = {"María", "José",   "Guadalupe", "Juan",  "Verónica",
                                   "Luis",  "Sofía",  "Andrés",    "Lucía", "Martín",
                                   "Rocío", "Héctor", "Ximena",    "Raúl",  "Begoña"};
constexpr std::array LastNames = {"Hernández", "García",    "Martínez", "López",   "González",
                                  "Pérez",     "Rodríguez", "Sánchez",  "Ramírez", "Cruz",
                                  "Flores",    "Gómez",     "Muñoz",    "Díaz",    "Ortiz"};

// Reduces a hash modulo the list's length. Callers pass shifted copies of one hash, so the words
// of one name are chosen apart from each other.
template <typename A> const char* pick(const A& words, quint64 h)
{
    return words[size_t(h % words.size())];
}

// A day's sales run from 08:00 across a 13-hour shift. Since j < count in sale(), the last sale of
// a day starts before 21:00.
constexpr int OpeningSecond = 8 * 3600;
constexpr int ShiftSeconds = 13 * 3600;

} // namespace

quint64 mix(quint64 x)
{
    // splitmix64: cheap, well spread, and the same on every machine.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Ean13::make is given the prefix "750" and the product number, so a benchmark can compute any
// product's bar code without reading it back.
QString ShopModel::barcode(qint64 product)
{
    return Ean13::make("750", product);
}

QString ShopModel::supplierCode(qint64 product)
{
    // Multiplying by an odd constant modulo 2^32 is a bijection, so the codes
    // are unique without being in the order of the products.
    const quint32 scrambled = quint32(product) * 2654435761u;
    // Written as eight hex digits, zero-padded and upper-cased; product 1 gives PRV-9E3779B1.
    return QStringLiteral("PRV-%1").arg(scrambled, 8, 16, QChar(u'0')).toUpper();
}

QString ShopModel::productName(qint64 product) const
{
    // The product number times 4, plus 0 to 3, gives the cost (and tax), the name, the family and
    // the supplier separate inputs to mix, so these attributes do not move together.
    const quint64 h = mix(quint64(product) * 4 + 1);
    // The base-36 suffix makes every name unique even when all four words repeat; product 1000
    // ends in "RS".
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(QString::fromUtf8(pick(Goods, h)), QString::fromUtf8(pick(Brands, h >> 8)),
             QString::fromUtf8(pick(Kinds, h >> 16)), QString::fromUtf8(pick(Sizes, h >> 24)),
             QString::number(product, 36).toUpper());
}

int ShopModel::family(qint64 product) const
{
    // The family falls in 1..families, which needs families above zero; supplier below follows the
    // same rule.
    return 1 + int(mix(quint64(product) * 4 + 2) % quint64(m_scale.families));
}

int ShopModel::supplier(qint64 product) const
{
    return 1 + int(mix(quint64(product) * 4 + 3) % quint64(m_scale.suppliers));
}

core::Money ShopModel::cost(qint64 product) const
{
    // 5.00 to 499.99 pesos.
    const qint64 cents = 500 + qint64(mix(quint64(product) * 4) % 49500);
    return core::Money::fromCents(cents);
}

core::Money ShopModel::price1(qint64 product) const
{
    // Cost plus 30%, rounded half-even to cents; a cost of 10.00 gives 13.00.
    return cost(product).times(core::Rate::percent(130)).roundedHalfEven(2);
}

bool ShopModel::bearsTax(qint64 product) const
{
    return mix(quint64(product) * 4) % 3 == 0;
}

QString ShopModel::customerName(int customer) const
{
    // First name and two last names come from shifted copies of one hash, then the customer
    // number, so no two customers share a name.
    const quint64 h = mix(quint64(customer) + 0x5151);
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::fromUtf8(pick(FirstNames, h)), QString::fromUtf8(pick(LastNames, h >> 8)),
             QString::fromUtf8(pick(LastNames, h >> 16)), QString::number(customer));
}

qint64 ShopModel::firstSaleOfDay(int day) const
{
    // Sale i falls on day floor(i * days / sales); the first sale of a day is
    // the smallest i reaching it.
    const qint64 num = qint64(day) * m_scale.sales;
    // Ceiling of day*sales/days. With 2,000,000 sales over 365 days, day 1 starts at sale 5480:
    // 5479*365/2,000,000 floors to 0, while 5480*365/2,000,000 floors to 1. Day = days yields
    // sales, which is the end of the last day.
    return (num + m_scale.days - 1) / m_scale.days;
}

bool ShopModel::isCreditSale(qint64 index) const
{
    // With creditEvery 20, sales 10, 30, 50 and so on are on credit. creditSaleIndex below is the
    // inverse mapping, so credit 3 is sale 70.
    return index % m_scale.creditEvery == m_scale.creditEvery / 2;
}

qint64 ShopModel::creditSaleIndex(qint64 credit) const
{
    return credit * m_scale.creditEvery + m_scale.creditEvery / 2;
}

bool ShopModel::creditPaid(qint64 credit, int saleDay, int* payDay) const
{
    // Odd credits stay unpaid. An even credit c is paid (c/2) mod 4 days after its sale, so credit
    // 6 is paid three days later. A pay day past the last day also counts as unpaid, and payDay is
    // written only when true is returned.
    if (credit % 2 != 0)
        return false;
    const int day = saleDay + int((credit / 2) % 4);
    if (day > m_scale.days - 1)
        return false;
    *payDay = day;
    return true;
}

QString ShopModel::timestamp(int day, int secondOfDay) const
{
    const QDate d = dateOf(day);
    char text[64];
    // Hours come straight from secondOfDay/3600, so the text is a valid time only below 86400
    // seconds; sale times stay under 21:00.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(),
                  secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    return QString::fromLatin1(text);
}

Sale ShopModel::sale(qint64 index) const
{
    const ShopScale& s = m_scale;
    Sale sale;
    sale.id = index + 1;
    // Floor of index*days/sales, which is the day whose range [firstSaleOfDay(d),
    // firstSaleOfDay(d+1)) holds the index.
    sale.day = int(index * s.days / s.sales);
    const qint64 first = firstSaleOfDay(sale.day);
    const qint64 count = firstSaleOfDay(sale.day + 1) - first;
    const qint64 j = index - first;
    // The j-th of a day's count sales sits at 08:00 + j*13h/count; with 5480 sales, j = 2740 lands
    // at 14:30:00. qMax keeps the divisor at least 1.
    sale.secondOfDay = OpeningSecond + int(j * ShiftSeconds / qMax<qint64>(count, 1));
    // The cashiers take a day's sales in turn, so each user has sales on every day that has at
    // least users sales.
    sale.user = 1 + int(j % s.users);
    sale.onCredit = isCreditSale(index);
    // Card payment applies only to sales not on credit whose index mod 7 is 3.
    sale.byCard = !sale.onCredit && index % 7 == 3;
    const quint64 h = mix(quint64(index) ^ 0xABCDEFull);
    // Customer 0 is the general public; only credit sales name a customer.
    sale.customer = sale.onCredit ? 1 + int(h % quint64(s.customers)) : 0;

    // Lines spread evenly: sale i owns lines floor(i*L/S) .. floor((i+1)*L/S)-1.
    const qint64 firstLine = index * s.lines / s.sales;
    const qint64 endLine = (index + 1) * s.lines / s.sales;
    sale.lines.reserve(size_t(endLine - firstLine));
    for (qint64 l = firstLine; l < endLine; ++l) {
        const quint64 lh = mix(quint64(l) ^ 0x1234567ull);
        SaleLine line;
        line.id = l + 1;
        // The product falls in 1..products. The quantity is 1 to 3, taken from the hash bits above
        // bit 40 so it does not follow the product choice.
        line.product = 1 + qint64(lh % quint64(s.products));
        line.quantity = double(1 + (lh >> 40) % 3);
        line.priceWithoutTax = price1(line.product);
        line.taxRate = bearsTax(line.product) ? TaxRate : 0.0;
        // No discount (an empty Rate), and the tax rate is passed as a percent, the same call
        // makeTicket in the benchmarks makes.
        const core::LinePrice p = core::linePrice(line.priceWithoutTax, core::Rate(),
                                                  core::Rate::fromDouble(line.taxRate),
                                                  core::Quantity::fromDouble(line.quantity));
        line.price = p.precio;
        line.tax = p.totalIva;
        line.subtotal = p.subtotal;
        sale.total += line.subtotal;
        sale.lines.push_back(line);
    }
    if (!sale.onCredit && !sale.byCard) {
        // Paid with the next note of 50 pesos or more.
        const qint64 step = core::Money::fromPesos(50).raw();
        // Integer division on raw units rounds up to the next multiple of 50 pesos strictly above
        // the total. Both 120.00 and exactly 100.00 pay with 150.00.
        sale.cash = core::Money::fromRaw((sale.total.raw() / step + 1) * step);
        sale.change = sale.cash - sale.total;
    }
    return sale;
}

} // namespace nopalia::bench
