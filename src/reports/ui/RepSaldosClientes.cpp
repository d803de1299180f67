/*
 * Builds the customer-balances screen, which takes no inputs. A run asks
 * SalesReports::saldosDeClientes to fill it, and a non-empty answer is shown as a warning and
 * stops the run.
 */
#include "reports/ui/RepSaldosClientes.h"

#include "reports/SalesReports.h"

namespace nopalia::reports {

TFrmRepSaldosClientes::TFrmRepSaldosClientes(data::Workstation& workstation, ui::Messages& messages,
                                             ReportOutput& output, QWidget* parent)
    : ReportScreen(QStringLiteral("Saldos de Clientes"), workstation, messages, output, parent)
{}

bool TFrmRepSaldosClientes::buildRun(ReportRun& run)
{
    return accepted(SalesReports(workstation()).saldosDeClientes(run));
}

} // namespace nopalia::reports
