#pragma once

#include "reports/DocumentPrinter.h"

#include <QDate>
#include <QString>

#include <functional>

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
}

namespace nopalia::customers {

// Prints the credit documents after the payment or query is done: the
// payment receipt by this workstation's settings for it (template, printer,
// mode, copies), the statement and the payment history as previews. What
// failed comes back for the screen to show; a payment stays stored
// whatever happens here.
class CreditPrinting
{
public:
    // `betweenCopies` waits for the user between two printed copies.
    CreditPrinting(const data::Workstation& ws, reports::ReportOutput& output,
                   std::function<void()> betweenCopies = {});

    reports::PrintResult printReceipt(qint64 paymentId, const QString& conletra);
    reports::PrintResult showStatement(int cliente);
    reports::PrintResult showHistory(int cliente, const QDate& from, const QDate& to);

private:
    const data::Workstation& m_ws;
    reports::ReportOutput& m_output;
    std::function<void()> m_betweenCopies;
};

} // namespace nopalia::customers
