/*
 * Draws prepared report items with a QPainter, and sends every output through the same drawing
 * code. paint scales the painter from report units to the device's logical dots per inch and draws
 * each item in page order. image sizes a white bitmap to the page and calls paint. paintAll gives
 * each page of a paged device its own exact paper size before painting it, and writePdf wraps
 * paintAll around a PDF writer and turns a failure into a message. paint saves and restores the
 * painter, so the caller's transform survives it.
 */
#include "reports/ReportPainter.h"

#include "reports/Barcode.h"
#include "reports/ReportFonts.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace nopalia::reports {

namespace {

void paintItem(QPainter& p, const PreparedItem& item)
{
    // One pen serves frames, lines and rectangles. Its width is in report units, because the
    // painter is already scaled when items are drawn.
    QPen pen(Qt::black);
    pen.setWidthF(item.frameWidth);
    switch (item.kind) {
    case ObjectKind::Memo: {
        p.setFont(fonts::forDevice(item.font, p.device()));
        p.setPen(Qt::black);
        // The text is inset by the fonts gaps on every side, so it stays clear of the frame lines
        // drawn on the full rect.
        const QRectF inner =
            item.rect.adjusted(fonts::GapX, fonts::GapY, -fonts::GapX, -fonts::GapY);
        p.drawText(inner, fonts::alignmentFlags(item.hAlign, item.vAlign, item.wordWrap),
                   item.text);
        // Each frame side is its own bit. A mask holding only FrameTop and FrameBottom draws two
        // horizontal rules and no sides.
        if (item.frame != 0) {
            p.setPen(pen);
            const QRectF r = item.rect;
            if (item.frame & FrameLeft)
                p.drawLine(r.topLeft(), r.bottomLeft());
            if (item.frame & FrameRight)
                p.drawLine(r.topRight(), r.bottomRight());
            if (item.frame & FrameTop)
                p.drawLine(r.topLeft(), r.topRight());
            if (item.frame & FrameBottom)
                p.drawLine(r.bottomLeft(), r.bottomRight());
        }
        break;
    }
    case ObjectKind::Line:
        p.setPen(pen);
        // A line runs from corner to corner of its rect, so a rect of zero height gives a
        // horizontal line.
        p.drawLine(item.rect.topLeft(), item.rect.bottomRight());
        break;
    case ObjectKind::Rectangle:
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(item.rect);
        break;
    case ObjectKind::Picture: {
        if (item.image.isNull())
            break;
        QSizeF size = item.rect.size();
        QImage img = item.image;
        const QSizeF natural = img.size();
        // Fits the picture inside the rect without distortion, then centres it. A 200x100 image in
        // a 100x100 rect becomes 100x50, placed 25 units down from the top.
        size = natural.scaled(item.rect.size(), Qt::KeepAspectRatio);
        const QRectF target(item.rect.left() + (item.rect.width() - size.width()) / 2,
                            item.rect.top() + (item.rect.height() - size.height()) / 2,
                            size.width(), size.height());
        p.drawImage(target, img);
        break;
    }
    case ObjectKind::Barcode:
        Barcode::paint(p, item.rect, item.barcode, item.text, item.showText, item.font);
        break;
    }
}

} // namespace

void ReportPainter::paint(QPainter& painter, const PreparedPage& page)
{
    painter.save();
    const QPaintDevice* device = painter.device();
    // Maps report units to device pixels. On a 96 dpi screen one unit becomes 96/UnitsPerInch
    // pixels, and a printer with a higher dpi scales the same page up.
    painter.scale(device->logicalDpiX() / UnitsPerInch, device->logicalDpiY() / UnitsPerInch);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PreparedItem& item : page.items)
        paintItem(painter, item);
    painter.restore();
}

QImage ReportPainter::image(const PreparedPage& page, double dpi)
{
    const QSizeF units = page.sizeUnits();
    // Rounds the page to whole pixels, at least one each way. The dots per metre set below carry
    // the dpi: 96 dpi gives 3780.
    const QSize pixels(qMax(1, qRound(units.width() * dpi / UnitsPerInch)),
                       qMax(1, qRound(units.height() * dpi / UnitsPerInch)));
    QImage img(pixels, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dotsPerMeter);
    img.setDotsPerMeterY(dotsPerMeter);
    img.fill(Qt::white);
    QPainter painter(&img);
    paint(painter, page);
    return img;
}

bool ReportPainter::paintAll(QPagedPaintDevice& device, const PreparedReport& report)
{
    if (report.pages.empty())
        return false;
    auto layoutFor = [](const PreparedPage& page) {
        const QPageSize size(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
        return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                           QPageLayout::Millimeter);
    };
    // The first page's layout must be set before begin(), because begin() opens the first page
    // with it. Later pages set theirs before newPage().
    device.setPageLayout(layoutFor(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            device.setPageLayout(layoutFor(report.pages[i]));
            device.newPage();
        }
        paint(painter, report.pages[i]);
    }
    painter.end();
    return true;
}

QString ReportPainter::writePdf(const PreparedReport& report, const QString& path)
{
    if (report.pages.empty())
        return QStringLiteral("El reporte no tiene páginas");
    {
        // The inner block ends the writer's life before the file is looked for, so the check sees
        // the finished output.
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("NOPALIA Punto de Venta"));
        writer.setTitle(report.name);
        if (!paintAll(writer, report))
            return QStringLiteral("No se pudo escribir %1").arg(path);
    }
    if (!QFile::exists(path))
        return QStringLiteral("No se pudo escribir %1").arg(path);
    return {};
}

} // namespace nopalia::reports
