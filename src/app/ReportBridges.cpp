/*
 * Adapts the counter's printing interfaces to the report engine. For cut documents each call
 * builds a fresh ReportRunner; fill selects the printer, loads the template and hands over the
 * converted datasets, with money columns marked from a fixed table, and the variables. The bridge
 * then prints, previews or opens the designer and passes the runner's error to PrintFeedback.
 * Sale, layaway, transfer and reprint notes go to SaleDocumentPrinter, whose result feeds the same
 * feedback. PrintFeedback calls its failed callback only for a non-empty error and only when a
 * callback was given.
 */
#include "app/ReportBridges.h"

#include "data/Workstation.h"
#include "reports/DocumentPrinter.h"
#include "reports/ReportRunner.h"
#include "reports/SaleDocumentPrinter.h"

#include <QHash>

namespace nopalia::app {

namespace {

// The money columns of the datasets the withdrawal, the cash cut and the
// simplified cut hand over (names as the cut code gives them).
const QHash<QString, QStringList>& moneyColumnsByDataset()
{
    // Keys are lower case because moneyColumns lowers the name it looks up; a dataset added in any
    // other case would never match, and its money columns would stay unmarked.
    static const QHash<QString, QStringList> columns = {
        // The quotation's lines.
        {QStringLiteral("frxdbdataset1"),
         {"Precio", "Subtotal", "Total", "Costo", "PrecioEspecial"}},
        // The withdrawal (voucher) or the sales totals (cash cut).
        {QStringLiteral("frxdbdataset2"),
         {"Cantidad", "total1", "efectivo1", "tarjeta1", "cheque1"}},
        {QStringLiteral("fdcapturados"),
         {"Efectivo", "Tarjeta", "Cheques", "SaldoInicial", "totalefe"}},
        {QStringLiteral("fdretiros"), {"Cantidad"}},
        {QStringLiteral("fdcreditos"), {"Cantidad", "Saldo"}},
        {QStringLiteral("fdtotalcredito"), {"totalcreditos"}},
        // Saldo of a payment is the number of the credit note, not an amount.
        {QStringLiteral("fdpagos"), {"Cantidad", "Efectivo", "Tarjeta", "Cheque"}},
        {QStringLiteral("fdtotalespagocredito"), {"totefectivo", "tottarjeta", "totcheque"}},
        {QStringLiteral("fdcortesimplificado"), {"Precio", "Especial", "Total"}},
    };
    return columns;
}

// Shared by printCopy and preview, so both fill the runner the same way: printer, template,
// datasets, then variables.
void fill(reports::ReportRunner& runner, const QString& templateFile, const QString& printer,
          const pos::Datasets& datasets, const pos::ReportVariables& variables)
{
    runner.selectPrinter(printer);
    runner.load(templateFile);
    runner.setDatasets(CutDocumentOutputBridge::datasetsOf(datasets));
    for (const reports::Variable& v : CutDocumentOutputBridge::variablesOf(variables))
        runner.setVariable(v);
}

} // namespace

// A PrintResult reduces to its error text, so both overloads follow one rule.
void PrintFeedback::report(const reports::PrintResult& result) const
{
    report(result.error);
}

void PrintFeedback::report(const QString& error) const
{
    // An empty error means success and stays silent; with no failed callback set, errors are
    // dropped.
    if (!error.isEmpty() && failed)
        failed(error);
}

CutDocumentOutputBridge::CutDocumentOutputBridge(const data::Workstation& workstation,
                                                 reports::ReportOutput& output,
                                                 PrintFeedback feedback)
    : m_workstation(workstation), m_output(output), m_feedback(std::move(feedback))
{}

// The lookup ignores case, so "FDRetiros" finds the "fdretiros" columns; an unknown dataset gets
// an empty list and none of its columns are marked as money.
QStringList CutDocumentOutputBridge::moneyColumns(const QString& dataset)
{
    return moneyColumnsByDataset().value(dataset.toLower());
}

// Each dataset keeps its name and value; only its money-column list is added.
reports::Datasets CutDocumentOutputBridge::datasetsOf(const pos::Datasets& datasets)
{
    reports::Datasets out;
    for (auto it = datasets.cbegin(); it != datasets.cend(); ++it)
        out.append(reports::Dataset(it.key(), it.value(), moneyColumns(it.key())));
    return out;
}

std::vector<reports::Variable>
CutDocumentOutputBridge::variablesOf(const pos::ReportVariables& variables)
{
    std::vector<reports::Variable> out;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        const QVariant& v = it.value();
        // A QVariant holding core::Money becomes a money variable; every other type, numbers
        // included, passes as its toString text, so an int 5 arrives as "5".
        if (v.typeId() == qMetaTypeId<core::Money>())
            out.push_back(reports::Variable::money(it.key(), v.value<core::Money>()));
        else
            out.push_back({it.key(), v.toString()});
    }
    return out;
}

void CutDocumentOutputBridge::printCopy(const QString& templateFile, const QString& printer,
                                        const pos::Datasets& datasets,
                                        const pos::ReportVariables& variables)
{
    // A runner is built for each call, so the template is read afresh and nothing carries over
    // from one copy to the next.
    reports::ReportRunner runner(m_workstation, m_output);
    fill(runner, templateFile, printer, datasets, variables);
    runner.print();
    m_feedback.report(runner.error());
}

void CutDocumentOutputBridge::preview(const QString& templateFile, const QString& printer,
                                      const pos::Datasets& datasets,
                                      const pos::ReportVariables& variables)
{
    reports::ReportRunner runner(m_workstation, m_output);
    fill(runner, templateFile, printer, datasets, variables);
    runner.view();
    m_feedback.report(runner.error());
}

void CutDocumentOutputBridge::design(const QString& templateFile)
{
    reports::ReportRunner runner(m_workstation, m_output);
    // Only the template is loaded; no printer, datasets or variables are set before the designer
    // opens.
    runner.load(templateFile);
    // A damaged template opens empty in the designer, its reason told first.
    m_feedback.report(runner.error());
    runner.design();
}

SalePrinterBridge::SalePrinterBridge(const data::Workstation& workstation,
                                     reports::ReportOutput& output, PrintFeedback feedback)
    : m_workstation(workstation), m_output(output), m_feedback(std::move(feedback))
{}

// Sale and layaway printers get betweenCopies so the screen can pause between copies.
void SalePrinterBridge::printSale(int saldoId, bool credit)
{
    m_feedback.report(
        reports::SaleDocumentPrinter(m_workstation, m_output, m_feedback.betweenCopies)
            .printSale(saldoId, credit));
}

void SalePrinterBridge::printLayaway(int saldoId)
{
    m_feedback.report(
        reports::SaleDocumentPrinter(m_workstation, m_output, m_feedback.betweenCopies)
            .printLayaway(saldoId));
}

void SalePrinterBridge::printTransfer(int traspasoId, const QString& printer)
{
    // The transfer printer is built without betweenCopies and goes through showTransfer.
    m_feedback.report(
        reports::SaleDocumentPrinter(m_workstation, m_output).showTransfer(traspasoId, printer));
}

ReprintBridge::ReprintBridge(const data::Workstation& workstation, reports::ReportOutput& output,
                             PrintFeedback feedback)
    : m_workstation(workstation), m_output(output), m_feedback(std::move(feedback))
{}

// Makes the same call as SalePrinterBridge::printSale, so a reprint follows the same path and copy
// pause as the first print.
void ReprintBridge::reprintSale(int saldoId, bool credit)
{
    m_feedback.report(
        reports::SaleDocumentPrinter(m_workstation, m_output, m_feedback.betweenCopies)
            .printSale(saldoId, credit));
}

} // namespace nopalia::app
