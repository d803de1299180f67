/*
 * Sends every counter print through one QObject child of the main window. Each print method first
 * looks for the matching target in m_targets. When one is set, that target gets the call and
 * nothing else happens. Otherwise a short-lived bridge is built over the workstation, output() and
 * feedback(). output() prefers an output given by setOutput. Failing that, it makes a ScreenOutput
 * once and reuses it.
 */
#include "app/ui/CounterPrinting.h"

#include "app/ReportBridges.h"
#include "app/ui/Principal.h"
#include "pos/Reprinting.h"
#include "reports/ui/ScreenOutput.h"
#include "ui/Messages.h"

namespace nopalia::app {

// Being a child of the main window means Qt deletes it with the window, and of() finds it again by
// that parentage.
CounterPrinting::CounterPrinting(TFrmPrincipal& principal)
    : QObject(&principal), m_principal(principal)
{
    setObjectName(QStringLiteral("counterPrinting"));
}

CounterPrinting::~CounterPrinting() = default;

reports::ReportOutput& CounterPrinting::output()
{
    // An output from setOutput wins even after a ScreenOutput was made; that ScreenOutput is kept
    // but no longer returned.
    if (m_output)
        return *m_output;
    if (!m_screen)
        m_screen = std::make_unique<reports::ScreenOutput>(m_principal.messages(), &m_principal);
    return *m_screen;
}

PrintFeedback CounterPrinting::feedback()
{
    // The first callback is the notice shown between copies and the second shows a print error,
    // both on the main window.
    return {[this] { m_principal.messages().info(&m_principal, pos::NextCopyMessage); },
            [this](const QString& error) {
                m_principal.messages().error(&m_principal, error);
            }};
}

CutDocumentOutputBridge CounterPrinting::cutDocuments()
{
    // A new bridge is made on each call, holding whatever output() returns at that moment.
    return CutDocumentOutputBridge(m_principal.workstation(), output(), feedback());
}

CounterPrinting& CounterPrinting::of(TFrmPrincipal& principal)
{
    // Only direct children are searched. The first call makes the instance and later calls return
    // it, so every screen shares its targets and screen output.
    if (auto* existing =
            principal.findChild<CounterPrinting*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new CounterPrinting(principal);
}

void CounterPrinting::printSale(int saldoId, bool credit)
{
    // A diverted sale goes only to its target; the workstation and output are not touched.
    if (m_targets.sales) {
        m_targets.sales->printSale(saldoId, credit);
        return;
    }
    SalePrinterBridge(m_principal.workstation(), output(), feedback()).printSale(saldoId, credit);
}

void CounterPrinting::printTransfer(int traspasoId, const QString& printer)
{
    if (m_targets.sales) {
        m_targets.sales->printTransfer(traspasoId, printer);
        return;
    }
    SalePrinterBridge(m_principal.workstation(), output(), feedback())
        .printTransfer(traspasoId, printer);
}

void CounterPrinting::printLayaway(int saldoId)
{
    if (m_targets.sales) {
        m_targets.sales->printLayaway(saldoId);
        return;
    }
    SalePrinterBridge(m_principal.workstation(), output(), feedback()).printLayaway(saldoId);
}

void CounterPrinting::printCopy(const QString& templateFile, const QString& printer,
                                const pos::Datasets& datasets,
                                const pos::ReportVariables& variables)
{
    // Copies, previews and designs share one target, m_targets.documents.
    if (m_targets.documents) {
        m_targets.documents->printCopy(templateFile, printer, datasets, variables);
        return;
    }
    cutDocuments().printCopy(templateFile, printer, datasets, variables);
}

void CounterPrinting::preview(const QString& templateFile, const QString& printer,
                              const pos::Datasets& datasets, const pos::ReportVariables& variables)
{
    if (m_targets.documents) {
        m_targets.documents->preview(templateFile, printer, datasets, variables);
        return;
    }
    cutDocuments().preview(templateFile, printer, datasets, variables);
}

void CounterPrinting::design(const QString& templateFile)
{
    if (m_targets.documents) {
        m_targets.documents->design(templateFile);
        return;
    }
    cutDocuments().design(templateFile);
}

void CounterPrinting::reprintSale(int saldoId, bool credit)
{
    // The printsNothing warning applies only when undiverted; a diverted reprint reaches its
    // target without that check.
    if (m_targets.reprints) {
        m_targets.reprints->reprintSale(saldoId, credit);
        return;
    }
    // A reprint is asked for: settings that print nothing are said, not
    // silently obeyed.
    if (pos::Reprinting::printsNothing(m_principal.workstation().settings(), credit)) {
        m_principal.messages().warning(&m_principal, pos::Reprinting::notPrintedMessage(credit));
        return;
    }
    ReprintBridge(m_principal.workstation(), output(), feedback()).reprintSale(saldoId, credit);
}

} // namespace nopalia::app
