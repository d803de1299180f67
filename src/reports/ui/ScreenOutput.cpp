#include "reports/ui/ScreenOutput.h"

#include "reports/ReportPainter.h"
#include "reports/ui/Designer.h"
#include "reports/ui/Preview.h"
#include "ui/Messages.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace nopalia::reports {

ScreenOutput::ScreenOutput(ui::Messages& messages, QWidget* parent)
    : m_messages(messages), m_parent(parent)
{}

QStringList ScreenOutput::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString ScreenOutput::defaultPrinter() const
{
    return QPrinterInfo::defaultPrinterName();
}

void ScreenOutput::print(const ReportJob& job)
{
    if (!job.report || job.report->isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!job.printer.isEmpty())
        printer.setPrinterName(job.printer);
    printer.setFullPage(true);
    printer.setDocName(job.templateName);
    if (!ReportPainter::paintAll(printer, *job.report))
        m_messages.error(m_parent,
                         QStringLiteral("No se pudo imprimir en %1").arg(printer.printerName()));
}

void ScreenOutput::preview(const ReportJob& job)
{
    auto* window = new TFrmPreview(job, m_messages, m_dialogs, m_parent);
    window->show();
    // In front and active, whatever the window manager thinks of new windows.
    window->raise();
    window->activateWindow();
}

bool ScreenOutput::design(const DesignRequest& request)
{
    TFrmDesigner designer(request, m_messages, m_parent);
    designer.exec();
    return designer.saved();
}

} // namespace nopalia::reports
