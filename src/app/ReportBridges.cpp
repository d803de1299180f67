#include "app/ReportBridges.h"

#include "data/DbError.h"
#include "data/Workstation.h"
#include "reports/DocumentPrinter.h"
#include "reports/ReportRunner.h"
#include "reports/SaleDocumentPrinter.h"
#include "ui/Messages.h"

#include <QHash>

namespace nopalia::app {

namespace {

// The money columns of the datasets the withdrawal, the cash cut and the
// simplified cut hand over (names as the cut code gives them).
const QHash<QString, QStringList>& moneyColumnsByDataset()
{
    static const QHash<QString, QStringList> columns = {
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

CutDocumentOutputBridge::CutDocumentOutputBridge(const data::Workstation& workstation,
                                                 ui::Messages& messages,
                                                 reports::ReportOutput& output, QWidget* parent)
    : m_workstation(workstation), m_messages(messages), m_output(output), m_parent(parent)
{}

QStringList CutDocumentOutputBridge::moneyColumns(const QString& dataset)
{
    return moneyColumnsByDataset().value(dataset.toLower());
}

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
    reports::ReportRunner runner(m_workstation, m_messages, m_output, m_parent);
    fill(runner, templateFile, printer, datasets, variables);
    if (runner.prepare())
        runner.print();
}

void CutDocumentOutputBridge::preview(const QString& templateFile, const QString& printer,
                                      const pos::Datasets& datasets,
                                      const pos::ReportVariables& variables)
{
    reports::ReportRunner runner(m_workstation, m_messages, m_output, m_parent);
    fill(runner, templateFile, printer, datasets, variables);
    if (runner.prepare())
        runner.view();
}

void CutDocumentOutputBridge::design(const QString& templateFile)
{
    reports::ReportRunner runner(m_workstation, m_messages, m_output, m_parent);
    runner.load(templateFile);
    runner.design();
}

SalePrinterBridge::SalePrinterBridge(const data::Workstation& workstation, ui::Messages& messages,
                                     reports::ReportOutput& output, QWidget* parent)
    : m_workstation(workstation), m_messages(messages), m_output(output), m_parent(parent)
{}

void SalePrinterBridge::printSale(int saldoId, bool credit)
{
    reports::SaleDocumentPrinter(m_workstation, m_messages, m_output, m_parent)
        .printSale(saldoId, credit);
}

void SalePrinterBridge::printLayaway(int saldoId)
{
    reports::SaleDocumentPrinter(m_workstation, m_messages, m_output, m_parent)
        .printLayaway(saldoId);
}

void SalePrinterBridge::printTransfer(int traspasoId, const QString& printer)
{
    if (printer.isEmpty()) {
        reports::SaleDocumentPrinter(m_workstation, m_messages, m_output, m_parent)
            .showTransfer(traspasoId);
        return;
    }
    try {
        const reports::Datasets datasets =
            reports::SaleDocumentPrinter::transferDatasets(m_workstation.cnn(), traspasoId);
        reports::DocumentPrinter(m_workstation, m_messages, m_output, m_parent)
            .preview(QStringLiteral("TraspasoMini.fr3"), printer, datasets);
    } catch (const data::DbError& e) {
        m_messages.error(m_parent, e.message());
    }
}

ReprintBridge::ReprintBridge(const data::Workstation& workstation, ui::Messages& messages,
                             reports::ReportOutput& output, QWidget* parent)
    : m_workstation(workstation), m_messages(messages), m_output(output), m_parent(parent)
{}

void ReprintBridge::reprintSale(int saldoId, bool credit)
{
    reports::SaleDocumentPrinter(m_workstation, m_messages, m_output, m_parent)
        .printSale(saldoId, credit);
}

} // namespace nopalia::app
