/*
 * Prints a saved document by the workstation's settings for it, or shows a preview of it. The
 * document overload looks up the settings and the Mini/Laser template pair and passes them to the
 * settings overload. That overload picks the template by format, sends mode 2 to `preview` and
 * prints nothing for modes other than 1 and 2. Mode 1 builds a fresh ReportRunner for each copy,
 * keeps the first non-empty runner error in the result and calls `m_betweenCopies` between two
 * copies. Only the references to the workstation and the output are stored, so both must outlive
 * the printer.
 */
#include "reports/DocumentPrinter.h"

#include "data/Workstation.h"
#include "reports/ReportRunner.h"

namespace nopalia::reports {

DocumentPrinter::DocumentPrinter(const data::Workstation& workstation, ReportOutput& output,
                                 std::function<void()> betweenCopies)
    : m_workstation(workstation), m_output(output), m_betweenCopies(std::move(betweenCopies))
{}

// Every listed document has a ticket (Mini) name first and a Laser name second, matching the order
// of DocumentTemplates' fields.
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
    // Reached only for a value outside the listed cases; both template names are then empty.
    return {};
}

PrintResult DocumentPrinter::print(data::PrintedDocument document, const Datasets& datasets,
                                   const std::vector<Variable>& variables)
{
    return print(m_workstation.settings().print(document), templatesOf(document), datasets,
                 variables);
}

PrintResult DocumentPrinter::print(const data::PrintSettings& settings,
                                   const DocumentTemplates& templates, const Datasets& datasets,
                                   const std::vector<Variable>& variables)
{
    // Format 1 selects the Mini template; every other format value selects the Laser one.
    const QString& templateName = templates.forFormat(settings.format);
    if (settings.mode == 2)
        return preview(templateName, settings.printer, datasets, variables);
    PrintResult result;
    // A mode other than 1 or 2 returns zero copies and no error, so `ok()` holds although nothing
    // went out.
    if (settings.mode != 1)
        return result;
    // With `copies` zero or negative the loop never runs and the result is zero copies with no
    // error.
    for (int copy = 1; copy <= settings.copies; ++copy) {
        // Each copy loads the template afresh, as a save from the designer
        // in between must count.
        ReportRunner runner(m_workstation, m_output);
        runner.selectPrinter(settings.printer);
        runner.load(templateName);
        runner.setDatasets(datasets);
        for (const Variable& v : variables)
            runner.setVariable(v);
        const bool prepared = runner.prepare();
        // A damaged template still prints (empty); its reason is told once.
        if (result.error.isEmpty())
            result.error = runner.error();
        // A failed prepare ends the run before printing that copy, so `result.copies` counts only
        // the copies actually sent.
        if (!prepared)
            break;
        runner.print();
        ++result.copies;
        // The wait runs only between copies, never after the last, and is skipped when no callback
        // was given.
        if (copy < settings.copies && m_betweenCopies)
            m_betweenCopies();
    }
    return result;
}

PrintResult DocumentPrinter::preview(const QString& templateName, const QString& printer,
                                     const Datasets& datasets,
                                     const std::vector<Variable>& variables)
{
    ReportRunner runner(m_workstation, m_output);
    runner.selectPrinter(printer);
    runner.load(templateName);
    runner.setDatasets(datasets);
    for (const Variable& v : variables)
        runner.setVariable(v);
    PrintResult result;
    // The preview counts as one copy only when `view` succeeds; the runner's error is taken either
    // way.
    if (runner.view())
        result.copies = 1;
    result.error = runner.error();
    return result;
}

} // namespace nopalia::reports
