#pragma once

#include <QDate>
#include <QString>

class QWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::customers {

// Prints the credit documents after the payment or query is done: the
// payment receipt by this workstation's settings for it (template, printer,
// mode, copies), the statement and the payment history as previews.
// Failures are shown; a payment stays stored whatever happens here.
class CreditPrinting
{
public:
    CreditPrinting(const data::Workstation& ws, ui::Messages& messages,
                   reports::ReportOutput& output, QWidget* parent = nullptr);

    void printReceipt(qint64 paymentId, const QString& conletra);
    void showStatement(int cliente);
    void showHistory(int cliente, const QDate& from, const QDate& to);

private:
    const data::Workstation& m_ws;
    ui::Messages& m_messages;
    reports::ReportOutput& m_output;
    QWidget* m_parent;
};

} // namespace nopalia::customers
