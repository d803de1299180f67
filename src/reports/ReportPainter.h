#pragma once

#include "reports/PreparedReport.h"

#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace nopalia::reports {

// Draws prepared pages on any paint device: the preview, images, PDF files
// and printers all go through here, so they all look alike.
class ReportPainter
{
public:
    // Draws `page` with its top-left corner at the painter's origin, sized
    // for the painter's device.
    static void paint(QPainter& painter, const PreparedPage& page);
    // A white image of the page at `dpi`.
    static QImage image(const PreparedPage& page, double dpi = 96);
    // Every page on a paged device (PDF writer, printer), each with its own
    // paper size. Returns false when the device could not be painted.
    static bool paintAll(QPagedPaintDevice& device, const PreparedReport& report);
    // Empty string on success.
    static QString writePdf(const PreparedReport& report, const QString& path);
};

} // namespace nopalia::reports
