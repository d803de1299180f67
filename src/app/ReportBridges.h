#pragma once

#include "pos/CutPrinting.h"
#include "pos/ReprintOutput.h"
#include "pos/SalePrinter.h"
#include "reports/Dataset.h"
#include "reports/Template.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
struct PrintResult;
} // namespace nopalia::reports

namespace nopalia::app {

// What the screens give the bridges, which answer to interfaces that return
// nothing: the pause between two printed copies ("Imprimir la siguiente
// copia") and where a failed print is told. The bridges show nothing.
struct PrintFeedback
{
    std::function<void()> betweenCopies;
    std::function<void(const QString&)> failed;

    void report(const reports::PrintResult& result) const;
    void report(const QString& error) const;
};

// Binds the cut documents of the counter (withdrawal vouchers, the cash
// cut, the simplified cut) to the report engine: each call loads the
// template afresh from the program's "Reportes" folder, fills it and prints,
// previews or designs it. The copy loop stays with pos::printDocument.
class CutDocumentOutputBridge final : public pos::DocumentOutput
{
public:
    CutDocumentOutputBridge(const data::Workstation& workstation, reports::ReportOutput& output,
                            PrintFeedback feedback = {});

    void printCopy(const QString& templateFile, const QString& printer,
                   const pos::Datasets& datasets, const pos::ReportVariables& variables) override;
    void preview(const QString& templateFile, const QString& printer, const pos::Datasets& datasets,
                 const pos::ReportVariables& variables) override;
    void design(const QString& templateFile) override;

    // The rows as the engine takes them. The cut code hands money columns
    // over as the database keeps them (ten-thousandths); the columns of
    // `moneyColumns` are marked so templates show and sum them as money.
    static reports::Datasets datasetsOf(const pos::Datasets& datasets);
    // core::Money values stay amounts; anything else becomes its text.
    static std::vector<reports::Variable> variablesOf(const pos::ReportVariables& variables);
    // The money columns of a dataset of the cut documents, by its name.
    static QStringList moneyColumns(const QString& dataset);

private:
    const data::Workstation& m_workstation;
    reports::ReportOutput& m_output;
    PrintFeedback m_feedback;
};

// The sales screen's note printing through the report engine: the sale or
// credit-sale note by this workstation's settings, the transfer note as a
// preview.
class SalePrinterBridge final : public pos::SalePrinter
{
public:
    SalePrinterBridge(const data::Workstation& workstation, reports::ReportOutput& output,
                      PrintFeedback feedback = {});

    void printSale(int saldoId, bool credit) override;
    void printTransfer(int traspasoId, const QString& printer) override;
    void printLayaway(int saldoId) override;

private:
    const data::Workstation& m_workstation;
    reports::ReportOutput& m_output;
    PrintFeedback m_feedback;
};

// The reprint window's note printing through the report engine.
class ReprintBridge final : public pos::ReprintOutput
{
public:
    ReprintBridge(const data::Workstation& workstation, reports::ReportOutput& output,
                  PrintFeedback feedback = {});

    void reprintSale(int saldoId, bool credit) override;

private:
    const data::Workstation& m_workstation;
    reports::ReportOutput& m_output;
    PrintFeedback m_feedback;
};

} // namespace nopalia::app
