/*
 * Encodes bar codes with zint and paints them as filled rectangles. encode trims the data and
 * picks a zint symbology from the BarcodeType, choosing retail codes by digit count and check
 * digit. It then encodes and unpacks zint's bit-packed rows into a bool matrix with the
 * human-readable text. paint calls encode on each call and draws one of three things: the error
 * text, a centred square grid for QR, or the runs of dark modules of the first row as bars with
 * optional text below.
 */
#include "reports/Barcode.h"

#include "reports/ReportFonts.h"

#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <memory>

namespace nopalia::reports {

namespace {

using ZintSymbol = std::unique_ptr<zint_symbol, void (*)(zint_symbol*)>;

bool allDigits(const QString& s)
{
    return !s.isEmpty() &&
           std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The check digit of an EAN/UPC stem: weights 3 and 1 from the right.
int checkDigit(const QString& stem)
{
    // Example: stem "1234567" read from the right is 7,6,5,4,3,2,1 with weights 3,1,3,...:
    // 21+6+15+4+9+2+3 = 60, so the check digit is (10-0)%10 = 0; the outer %10 turns 10 into 0.
    int sum = 0;
    for (int i = 0; i < stem.size(); ++i) {
        const int digit = stem.at(stem.size() - 1 - i).unicode() - u'0';
        sum += i % 2 == 0 ? 3 * digit : digit;
    }
    return (10 - sum % 10) % 10;
}

// A retail code as it is printed on the goods: 8 digits are an EAN-8 and 13
// an EAN-13, each with its own check digit; 12 digits are an EAN-13 stem
// whose check digit is computed. Anything else is printed as Code 128, and
// an EAN-8 whose check digit does not match too (product numbers of eight
// digits are printed so), so the label scans as the stored code.
int retailSymbology(const QString& code)
{
    if (!allDigits(code))
        return BARCODE_CODE128;
    switch (code.size()) {
    case 8:
        return checkDigit(code.left(7)) == code.back().unicode() - u'0' ? BARCODE_EANX_CHK
                                                                        : BARCODE_CODE128;
    // Plain EANX has zint append the check digit to the twelve digits; the _CHK variant used for
    // 13 and valid 8 digits has zint verify the check digit given.
    case 12:
        return BARCODE_EANX;
    case 13:
        return BARCODE_EANX_CHK;
    default:
        return BARCODE_CODE128;
    }
}

int encodeWith(ZintSymbol& symbol, int symbology, const QByteArray& bytes)
{
    // Each call creates a fresh zint_symbol, and reset frees any previous one through the
    // ZBarcode_Delete deleter, as does every return path of encode.
    symbol.reset(ZBarcode_Create());
    symbol->symbology = symbology;
    // UNICODE_MODE takes the input as UTF-8, matching the toUtf8 bytes encode passes.
    symbol->input_mode = UNICODE_MODE;
    return ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                           int(bytes.size()));
}

} // namespace

QString Barcode::ean13Refusal(const QString& data)
{
    const QString code = data.trimmed();
    // The code is trimmed as in encode, so both see the same text; only codes of exactly 13 digits
    // can be refused here, other lengths are left to retailSymbology.
    if (code.size() != 13 || !allDigits(code))
        return {};
    const int expected = checkDigit(code.left(12));
    if (code.back().unicode() - u'0' == expected)
        return {};
    return QStringLiteral("El código %1 no es un EAN-13 válido: su dígito verificador debe ser %2")
        .arg(code)
        .arg(expected);
}

Barcode::Symbol Barcode::encode(BarcodeType type, const QString& data)
{
    Symbol out;
    const QString code = data.trimmed();
    // Empty or whitespace-only data is reported without calling zint.
    if (code.isEmpty()) {
        out.error = QStringLiteral("Sin datos para el código de barras");
        return out;
    }
    int symbology = BARCODE_CODE128;
    switch (type) {
    case BarcodeType::Code128:
        break;
    case BarcodeType::Code128B:
        symbology = BARCODE_CODE128B;
        break;
    case BarcodeType::Ean13:
        // A wrong check digit is refused: printed as anything else it would
        // scan as a code the goods do not carry.
        if (const QString refused = ean13Refusal(code); !refused.isEmpty()) {
            out.error = refused;
            return out;
        }
        symbology = retailSymbology(code);
        break;
    case BarcodeType::Qr:
        symbology = BARCODE_QRCODE;
        out.twoDimensional = true;
        break;
    }
    const QByteArray bytes = code.toUtf8();
    ZintSymbol symbol(nullptr, ZBarcode_Delete);
    const int rc = encodeWith(symbol, symbology, bytes);
    // Return codes below ZINT_ERROR are warnings and still yield a symbol; at or above it zint's
    // errtxt becomes the error.
    if (rc >= ZINT_ERROR) {
        out.error = QString::fromUtf8(symbol->errtxt);
        return out;
    }
    out.rows = symbol->rows;
    out.width = symbol->width;
    for (int r = 0; r < symbol->rows; ++r) {
        std::vector<bool> row(std::size_t(symbol->width));
        for (int c = 0; c < symbol->width; ++c)
            row[std::size_t(c)] = (symbol->encoded_data[r][c / 8] >> (c % 8)) & 1;
        out.modules.push_back(std::move(row));
    }
    out.humanText = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
    // When zint leaves its text empty, the trimmed input is shown instead.
    if (out.humanText.isEmpty())
        out.humanText = code;
    return out;
}

void Barcode::paint(QPainter& painter, const QRectF& rect, BarcodeType type, const QString& data,
                    bool showText, const FontSpec& font)
{
    const Symbol symbol = encode(type, data);
    painter.save();
    // A failed encode draws its error in a 7-point font in place of the symbol; every return path
    // restores the painter state saved above.
    if (!symbol.ok()) {
        painter.setFont(
            fonts::forDevice(FontSpec{font.family, 7, false, true, false}, painter.device()));
        painter.setPen(Qt::black);
        // What stopped it, so a refused code is never mistaken for a label.
        painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, symbol.error);
        painter.restore();
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (symbol.twoDimensional) {
        constexpr int quiet = 4;
        const double side = std::min(rect.width(), rect.height());
        // The quiet zone is four modules per side: a 25-module symbol in a 58-unit square gets
        // 58/33, about 1.76 units per module, centred in rect.
        const double module = side / (symbol.width + 2 * quiet);
        const double x0 = rect.left() + (rect.width() - module * symbol.width) / 2;
        const double y0 = rect.top() + (rect.height() - module * symbol.rows) / 2;
        for (int r = 0; r < symbol.rows; ++r)
            for (int c = 0; c < symbol.width; ++c)
                if (symbol.modules[std::size_t(r)][std::size_t(c)])
                    painter.drawRect(QRectF(x0 + c * module, y0 + r * module, module, module));
        painter.restore();
        return;
    }
    constexpr int quiet = 10;
    // The full width holds the symbol plus ten quiet modules per side: 95 modules in 230 units
    // give 230/115 = 2 units per module.
    const double module = rect.width() / (symbol.width + 2 * quiet);
    const QFont textFont =
        fonts::forDevice(FontSpec{font.family, 8, false, false, false}, painter.device());
    const double textHeight =
        showText ? QFontMetricsF(textFont, painter.device()).height() * 1.1 : 0;
    // The bars keep at least 4 units of height even when the text leaves less room.
    const double barHeight = std::max(4.0, rect.height() - textHeight);
    const double x0 = rect.left() + quiet * module;
    const std::vector<bool>& bars = symbol.modules.front();
    int c = 0;
    // Each run of consecutive dark modules becomes one rectangle, so adjacent modules are drawn as
    // a single shape without seams between them.
    while (c < symbol.width) {
        if (!bars[std::size_t(c)]) {
            ++c;
            continue;
        }
        int end = c;
        while (end < symbol.width && bars[std::size_t(end)])
            ++end;
        painter.drawRect(QRectF(x0 + c * module, rect.top(), (end - c) * module, barHeight));
        c = end;
    }
    if (showText) {
        painter.setPen(Qt::black);
        painter.setFont(textFont);
        painter.drawText(QRectF(rect.left(), rect.top() + barHeight, rect.width(), textHeight),
                         Qt::AlignHCenter | Qt::AlignTop, symbol.humanText);
    }
    painter.restore();
}

} // namespace nopalia::reports
