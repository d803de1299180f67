/*
 * Builds the QFont that keeps a font spec's physical size on any paint device, maps the alignment
 * enums to Qt flags, and measures text height on a fixed image at UnitsPerInch, so measured
 * heights match the painter's layout whatever the device.
 */
#include "reports/ReportFonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>

namespace nopalia::reports::fonts {

namespace {

// A device of exactly 96 dots per inch: one template unit is one pixel.
const QImage& measuringDevice()
{
    // Built once on first use and shared by every measurement; only its resolution is read, so 4x4
    // pixels is enough.
    static const QImage image = [] {
        QImage i(4, 4, QImage::Format_RGB32);
        // Qt stores resolution per meter: UnitsPerInch dots per inch divided by 0.0254 meters per
        // inch, rounded to whole dots.
        const int dotsPerMeter = qRound(UnitsPerInch / 0.0254);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return image;
}

} // namespace

QFont forDevice(const FontSpec& font, const QPaintDevice* device)
{
    QFont f(font.family);
    const double dpi = device != nullptr ? device->logicalDpiY() : UnitsPerInch;
    // The painter's scale enlarges text by dpi / UnitsPerInch, so the point size is reduced by the
    // inverse: 10 pt on a 300 dpi device with 96 units per inch is set to 3.2 pt and drawn back at
    // 10 pt. A null device leaves the size as given.
    f.setPointSizeF(font.size * UnitsPerInch / dpi);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Hinting differs between screen, image and PDF; without it text wraps
    // at the same place everywhere.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

int alignmentFlags(HAlign h, VAlign v, bool wordWrap)
{
    int flags = 0;
    switch (h) {
    case HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    case HAlign::Justify:
        flags |= Qt::AlignJustify;
        break;
    }
    switch (v) {
    case VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case VAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    if (wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

double textHeight(const QString& text, const FontSpec& font, double width, bool wordWrap)
{
    const QImage& device = measuringDevice();
    const QFontMetricsF metrics(forDevice(font, &device), &device);
    // Empty text still measures as one line plus both vertical margins.
    if (text.isEmpty())
        return metrics.height() + 2 * GapY;
    // The text gets the memo width less both side margins, at least 1 unit, so a memo 100 wide
    // wraps at 96; the 1e6 height leaves the box open downward so only wrapping decides the
    // height.
    const QRectF box(0, 0, qMax(1.0, width - 2 * GapX), 1e6);
    const QRectF used =
        metrics.boundingRect(box, alignmentFlags(HAlign::Left, VAlign::Top, wordWrap), text);
    return used.height() + 2 * GapY;
}

} // namespace nopalia::reports::fonts
