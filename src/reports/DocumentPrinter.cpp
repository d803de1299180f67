#include "reports/DocumentPrinter.h"

#include "data/Workstation.h"
#include "reports/ReportRunner.h"
#include "ui/Messages.h"

namespace nopalia::reports {

DocumentPrinter::DocumentPrinter(const data::Workstation& workstation, ui::Messages& messages,
                                 ReportOutput& output, QWidget* parent)
    : m_workstation(workstation), m_messages(messages), m_output(output), m_parent(parent)
{}

DocumentTemplates DocumentPrinter::templatesOf(data::PrintedDocument document)
{
    using D = data::PrintedDocument;
    switch (document) {
    case D::Venta:
        return {QStringLiteral("NotaMini.fr3"), QStringLiteral("NotaLaser.fr3")};
    case D::VentaCredito:
        return {QStringLiteral("NotaCreditoMini.fr3"), QStringLiteral("NotaCreditoLaser.fr3")};
    case D::Cotizacion:
        return {QStringLiteral("CotizacionMini.fr3"), QStringLiteral("CotizacionLaser.fr3")};
    case D::PagoCredito:
        return {QStringLiteral("NotaPagoCredito.fr3"), QStringLiteral("NotaPagoCreditoLaser.fr3")};
    case D::Retiro:
        return {QStringLiteral("RetiroEfectivoMini.fr3"),
                QStringLiteral("RetiroEfectivoLaser.fr3")};
    case D::Corte:
        return {QStringLiteral("CorteDeCajaMini.fr3"), QStringLiteral("CorteDeCajaLaser.fr3")};
    case D::Apartado:
        return {QStringLiteral("ApartadoMini.fr3"), QStringLiteral("ApartadoLaser.fr3")};
    }
    return {};
}

int DocumentPrinter::print(data::PrintedDocument document, const Datasets& datasets,
                           const std::vector<Variable>& variables)
{
    return print(m_workstation.settings().print(document), templatesOf(document), datasets,
                 variables);
}

int DocumentPrinter::print(const data::PrintSettings& settings, const DocumentTemplates& templates,
                           const Datasets& datasets, const std::vector<Variable>& variables)
{
    const QString& templateName = templates.forFormat(settings.format);
    if (settings.mode == 2) {
        preview(templateName, settings.printer, datasets, variables);
        return 1;
    }
    if (settings.mode != 1)
        return 0;
    int printed = 0;
    for (int copy = 1; copy <= settings.copies; ++copy) {
        // Each copy loads the template afresh, as a save from the designer
        // in between must count.
        ReportRunner runner(m_workstation, m_messages, m_output, m_parent);
        runner.selectPrinter(settings.printer);
        runner.load(templateName);
        runner.setDatasets(datasets);
        for (const Variable& v : variables)
            runner.setVariable(v);
        if (!runner.prepare())
            break;
        runner.print();
        ++printed;
        if (copy < settings.copies)
            m_messages.info(m_parent, QString::fromUtf8(NextCopyMessage));
    }
    return printed;
}

void DocumentPrinter::preview(const QString& templateName, const QString& printer,
                              const Datasets& datasets, const std::vector<Variable>& variables)
{
    ReportRunner runner(m_workstation, m_messages, m_output, m_parent);
    runner.selectPrinter(printer);
    runner.load(templateName);
    runner.setDatasets(datasets);
    for (const Variable& v : variables)
        runner.setVariable(v);
    if (runner.prepare())
        runner.view();
}

} // namespace nopalia::reports
