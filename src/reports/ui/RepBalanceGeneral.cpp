#include "reports/ui/RepBalanceGeneral.h"

#include "data/Workstation.h"
#include "reports/BalanceSheet.h"
#include "ui/Messages.h"

#include <QDateEdit>

namespace nopalia::reports {

TFrmRepBalanceGeneral::TFrmRepBalanceGeneral(data::Workstation& workstation, ui::Messages& messages,
                                             ReportOutput& output, QWidget* parent)
    : StockReportScreen(QStringLiteral("Balance General"), workstation, messages, output, parent)
{
    m_date = addDateInput(QStringLiteral("Fecha:"));
}

QString TFrmRepBalanceGeneral::templateFile() const
{
    return QStringLiteral("BalanceGeneral.fr3");
}

bool TFrmRepBalanceGeneral::buildRun(ReportRun& run)
{
    const QDate day = m_date->date();
    const BalanceSheet::Outcome outcome = BalanceSheet::run(workstation(), day);
    if (!outcome.refusal.isEmpty()) {
        messages().warning(this, outcome.refusal);
        return false;
    }
    if (!outcome.warning.isEmpty())
        messages().warning(this, outcome.warning);
    for (const Dataset& d : outcome.datasets)
        run.addDataset([d] { return d; });
    run.setVariable(QStringLiteral("FechaRep"),
                    BalanceSheet::fechaRep(day, workstation().locale()));
    return true;
}

} // namespace nopalia::reports
