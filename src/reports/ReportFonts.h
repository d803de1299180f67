#pragma once

#include "reports/Template.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>

class QPaintDevice;

namespace nopalia::reports {

// Fonts are given in points; pages are drawn in template units scaled to
// the device. These helpers give the QFont that yields the same physical
// size on any device, and measure text the way the painter lays it out.
namespace fonts {

constexpr double GapX = 2; // inner margin of memos, template units
constexpr double GapY = 1;

// The font for a painter whose units are template units scaled to `device`.
QFont forDevice(const FontSpec& font, const QPaintDevice* device);
int alignmentFlags(HAlign h, VAlign v, bool wordWrap);
// Height in template units that `text` needs inside a memo `width` wide,
// inner margins included.
double textHeight(const QString& text, const FontSpec& font, double width, bool wordWrap);

} // namespace fonts

} // namespace nopalia::reports
