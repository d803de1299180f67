#pragma once

#include "pos/CutPrinting.h"
#include "pos/ReprintOutput.h"
#include "pos/SalePrinter.h"

#include <QObject>

#include <memory>

namespace nopalia::reports {
class ReportOutput;
}

namespace nopalia::app {

class TFrmPrincipal;
class CutDocumentOutputBridge;
struct PrintFeedback;

// The one place where the counter's documents leave for the report engine:
// sale and credit-sale notes, transfer notes, reprints, withdrawal vouchers
// and cash cuts. Every screen of the counter prints through the instance
// its main window owns. Until the engine is bound the documents go nowhere,
// unless diverted (tests keep them to look at).
class CounterPrinting final : public QObject,
                              public pos::SalePrinter,
                              public pos::DocumentOutput,
                              public pos::ReprintOutput
{
    Q_OBJECT
public:
    // Where diverted documents go; a null target keeps that kind undiverted.
    struct Targets
    {
        pos::SalePrinter* sales = nullptr;
        pos::DocumentOutput* documents = nullptr;
        pos::ReprintOutput* reprints = nullptr;
    };

    explicit CounterPrinting(TFrmPrincipal& principal);
    ~CounterPrinting() override;

    // The instance of that main window; made on first use.
    static CounterPrinting& of(TFrmPrincipal& principal);

    void divertTo(Targets targets) { m_targets = targets; }
    // Where the report engine sends finished documents: the printers and the
    // preview window unless told otherwise (tests record them).
    void setOutput(reports::ReportOutput& output) { m_output = &output; }
    reports::ReportOutput& output();

    // pos::SalePrinter
    void printSale(int saldoId, bool credit) override;
    void printTransfer(int traspasoId, const QString& printer) override;
    void printLayaway(int saldoId) override;
    // pos::DocumentOutput
    void printCopy(const QString& templateFile, const QString& printer,
                   const pos::Datasets& datasets, const pos::ReportVariables& variables) override;
    void preview(const QString& templateFile, const QString& printer, const pos::Datasets& datasets,
                 const pos::ReportVariables& variables) override;
    void design(const QString& templateFile) override;
    // pos::ReprintOutput
    void reprintSale(int saldoId, bool credit) override;

private:
    CutDocumentOutputBridge cutDocuments();
    // The main window's messages: the notice between copies, a failed print.
    PrintFeedback feedback();

    TFrmPrincipal& m_principal;
    Targets m_targets;
    std::unique_ptr<reports::ReportOutput> m_screen;
    reports::ReportOutput* m_output = nullptr;
};

} // namespace nopalia::app
