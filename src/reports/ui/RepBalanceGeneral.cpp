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
    // The records run as the report's first steps, so the progress shows
    // while they take their seconds.
    return accepted(BalanceSheet::prepare(workstation(), m_date->date(), run));
}

} // namespace nopalia::reports
