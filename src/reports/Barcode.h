#pragma once

#include "reports/Template.h"

#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace nopalia::reports {

// Bar codes through zint: the symbol's modules, drawn as filled rectangles
// so they stay sharp on paper, in a PDF and in an image.
class Barcode
{
public:
    struct Symbol
    {
        QString error; // empty when encoded
        int rows = 0;
        int width = 0;                          // modules per row
        std::vector<std::vector<bool>> modules; // [row][column]
        QString humanText;
        bool twoDimensional = false;
        bool ok() const { return error.isEmpty(); }
    };

    // `BarcodeType::Ean13` prints 8 and 13 digits as EAN-8 and EAN-13, 12
    // digits as an EAN-13 with its check digit computed, anything else as
    // Code 128; a 13-digit code whose check digit is wrong is refused.
    static Symbol encode(BarcodeType type, const QString& data);
    // Why a code given as EAN-13 cannot be printed; empty when it can.
    static QString ean13Refusal(const QString& data);
    // Draws the symbol inside `rect` (template units), with its quiet zone
    // and, for linear codes when asked, the text below the bars.
    static void paint(QPainter& painter, const QRectF& rect, BarcodeType type, const QString& data,
                      bool showText, const FontSpec& font);
};

} // namespace nopalia::reports
