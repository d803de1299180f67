#pragma once

#include "reports/Template.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace nopalia::reports {

// One object as it stands on a finished page: values filled in, position
// final (template units from the page's top-left corner, margins included).
struct PreparedItem
{
    ObjectKind kind = ObjectKind::Memo;
    QString objectName;
    QRectF rect;
    QString text; // memo text, or the data of a bar code
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    int frame = 0;
    double frameWidth = 1;
    QImage image;
    BarcodeType barcode = BarcodeType::Code128;
    bool showText = true;
};

struct PreparedPage
{
    double widthMm = 215.9;
    double heightMm = 279.4;
    std::vector<PreparedItem> items;

    QSizeF sizeUnits() const { return {widthMm * UnitsPerMm, heightMm * UnitsPerMm}; }
    // The memos of the page grouped into lines of text, top to bottom, each
    // line's memos left to right: what the text, CSV and spreadsheet
    // exports and the search see.
    std::vector<std::vector<const PreparedItem*>> textRows() const;
    QString plainText() const;
};

// The pages a template produced from its datasets.
struct PreparedReport
{
    QString name;
    std::vector<PreparedPage> pages;

    bool isEmpty() const { return pages.empty(); }
    // Every page's text, pages separated by a form feed.
    QString plainText() const;
};

} // namespace nopalia::reports
