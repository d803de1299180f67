/*
 * Grabs a widget's current look as an image and prints it on one page of a prepared report. The
 * page is letter size in landscape, with a 10 mm margin. The image is scaled to fit inside the
 * margins and placed at the top-left corner. The job goes to the output's default printer.
 */
#include "finance/ui/ChartPrint.h"

#include "reports/ReportOutput.h"

#include <QWidget>

namespace nopalia::finance {

void printWidget(QWidget* view, const QString& name, reports::ReportOutput& output)
{
    auto report = std::make_shared<reports::PreparedReport>();
    report->name = name;
    reports::PreparedPage page;
    page.widthMm = 279.4;
    page.heightMm = 215.9;
    // 10 mm, converted to report units so it matches `page.sizeUnits()`.
    const double margin = 10 * reports::UnitsPerMm;
    const QSizeF area = page.sizeUnits() - QSizeF(2 * margin, 2 * margin);
    const QImage image = view->grab().toImage();
    // The image is scaled to the largest size that fits the area without changing its proportions.
    // It can grow or shrink, and any space left over falls at the right or the bottom.
    QSizeF size = QSizeF(image.size()).scaled(area, Qt::KeepAspectRatio);
    reports::PreparedItem picture;
    picture.kind = reports::ObjectKind::Picture;
    picture.objectName = QStringLiteral("Chart");
    picture.rect = QRectF(QPointF(margin, margin), size);
    picture.image = image;
    page.items.push_back(std::move(picture));
    report->pages.push_back(std::move(page));

    reports::ReportJob job;
    job.templateName = name;
    job.printer = output.defaultPrinter();
    job.report = report;
    output.print(job);
}

} // namespace nopalia::finance
