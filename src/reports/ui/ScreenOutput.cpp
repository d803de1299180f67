#include "reports/ui/ScreenOutput.h"

#include "reports/ReportPainter.h"
#include "reports/ui/Designer.h"
#include "reports/ui/Preview.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>

namespace nopalia::reports {

QString ScreenOutput::printFailure(const QString& printerName)
{
    if (printerName.isEmpty())
        return QStringLiteral("No se pudo imprimir: este equipo no tiene ninguna impresora "
                              "instalada ni hay una elegida en la configuración");
    if (!QPrinterInfo::availablePrinterNames().contains(printerName))
        return QStringLiteral("No se pudo imprimir en \"%1\": esa impresora no está instalada en "
                              "este equipo; elige otra en la configuración")
            .arg(printerName);
    return QStringLiteral("No se pudo imprimir en \"%1\": la impresora no aceptó el documento "
                          "(revisa que esté encendida y conectada)")
        .arg(printerName);
}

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
        m_messages.error(m_parent, printFailure(printer.printerName()));
}

void ScreenOutput::preview(const ReportJob& job)
{
    // Asked for from a dialog that waits for its answer ("Historial de
    // Pagos"): the preview goes over that dialog and holds it until closed,
    // or the dialog would block it and cover it.
    QWidget* waiting = QApplication::activeModalWidget();
    auto* window = new TFrmPreview(job, m_messages, m_dialogs, waiting ? waiting : m_parent);
    if (waiting)
        window->setWindowModality(Qt::WindowModal);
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
