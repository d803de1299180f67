/*
 * Builds the bytes of the bridge text file. The file holds a receptor record, a record of fixed
 * terms, a record of empty fields and one record per invoice line. Fields are joined with ';', and
 * each record is converted to Windows-1252 and ended with CR LF. Free text passes through field()
 * so it cannot break the layout, while numbers come from Quantity::toText and shortest().
 */
#include "invoicing/BridgeFile.h"

#include "invoicing/InvoiceFigures.h"

namespace nopalia::invoicing {

namespace {

// The characters Windows-1252 puts in 0x80 to 0x9F (0 where it has none).
constexpr char16_t HighCodes[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A field never carries the separator or a line break: Factureya's layout
// has no escape for them, and one would shift every later field.
QString field(QString text)
{
    // Each ';', CR or LF becomes one space, so the field keeps its length.
    for (QChar& c : text)
        if (c == u';' || c == u'\r' || c == u'\n')
            c = u' ';
    return text;
}

} // namespace

QByteArray toWindows1252(const QString& text)
{
    QByteArray out;
    // Every UTF-16 unit yields exactly one byte, so the reserved size is the final length.
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i)
            if (HighCodes[i] != 0 && HighCodes[i] == u)
                byte = char(0x80 + i);
        out.append(byte);
    }
    return out;
}

QByteArray BridgeFile::bytes() const
{
    QStringList records;
    // The file code leads the first record, followed by the receptor fields in their given order.
    QStringList first{field(fileCode)};
    for (int i = 0; i < receptor.size(); ++i) {
        // A fixed country field goes in before the eleventh receptor entry, which in the
        // documented receptor order falls between Estado and Telefono. A receptor with fewer than
        // eleven entries gets no country field.
        if (i == 10)
            first << QStringLiteral("México");
        first << field(receptor.at(i));
    }
    records << first.join(u';');
    QStringList terms{QStringLiteral("MXN Moneda Nacional (Peso Mexicano)"),
                      field(vencimiento),
                      QStringLiteral("IVA Normal"),
                      QStringLiteral("PAGO EN UNA SOLA EXHIBICION"),
                      QStringLiteral("Venta Normal"),
                      QStringLiteral("Efectivo"),
                      QString(),
                      QStringLiteral("Factura Normal"),
                      QStringLiteral("0"),
                      QStringLiteral("0"),
                      QString(),
                      QStringLiteral("0"),
                      QStringLiteral("A"),
                      QStringLiteral("MATRIZ"),
                      QStringLiteral("0"),
                      field(ivaText)};
    // Five more zero fields close the terms record.
    for (int i = 0; i < 5; ++i)
        terms << QStringLiteral("0");
    records << terms.join(u';');
    // A record made only of separators, with every field empty.
    records << QStringLiteral(";;;;;;;;;;;");
    // A grabable line writes "0" in its eighth field and any other line writes "1". Free-text
    // fields go through field(), while the amount uses shortest() on the price without IVA.
    for (const Line& l : lines)
        records << QStringList{field(l.abreviatura),
                               field(l.nombre),
                               l.cantidad.toText(),
                               shortest(l.precioSIVA),
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               l.grabable ? QStringLiteral("0") : QStringLiteral("1"),
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               QString(),
                               QString(),
                               QString()}
                       .join(u';');
    QByteArray out;
    // Each record is converted on its own and ended with CR LF, the last one included.
    for (const QString& r : records)
        out += toWindows1252(r) + "\r\n";
    return out;
}

} // namespace nopalia::invoicing
