#include "app/ui/CounterPrinting.h"

#include "app/ui/Principal.h"

namespace nopalia::app {

CounterPrinting::CounterPrinting(TFrmPrincipal& principal)
    : QObject(&principal), m_principal(principal)
{
    setObjectName(QStringLiteral("counterPrinting"));
}

CounterPrinting& CounterPrinting::of(TFrmPrincipal& principal)
{
    if (auto* existing =
            principal.findChild<CounterPrinting*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new CounterPrinting(principal);
}

// The report engine is bound below, one method per document kind; each
// receives what its template needs and the workstation through m_principal.

void CounterPrinting::printSale(int saldoId, bool credit)
{
    if (m_targets.sales)
        m_targets.sales->printSale(saldoId, credit);
}

void CounterPrinting::printTransfer(int traspasoId, const QString& printer)
{
    if (m_targets.sales)
        m_targets.sales->printTransfer(traspasoId, printer);
}

void CounterPrinting::printCopy(const QString& templateFile, const QString& printer,
                                const pos::Datasets& datasets,
                                const pos::ReportVariables& variables)
{
    if (m_targets.documents)
        m_targets.documents->printCopy(templateFile, printer, datasets, variables);
}

void CounterPrinting::preview(const QString& templateFile, const QString& printer,
                              const pos::Datasets& datasets, const pos::ReportVariables& variables)
{
    if (m_targets.documents)
        m_targets.documents->preview(templateFile, printer, datasets, variables);
}

void CounterPrinting::design(const QString& templateFile)
{
    if (m_targets.documents)
        m_targets.documents->design(templateFile);
}

void CounterPrinting::reprintSale(int saldoId, bool credit)
{
    if (m_targets.reprints)
        m_targets.reprints->reprintSale(saldoId, credit);
}

} // namespace nopalia::app
