#include "customers/CreditPrinting.h"

#include "customers/CreditReports.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "reports/DocumentPrinter.h"
#include "ui/Messages.h"

#include <QDateTime>

namespace nopalia::customers {

CreditPrinting::CreditPrinting(const data::Workstation& ws, ui::Messages& messages,
                               reports::ReportOutput& output, QWidget* parent)
    : m_ws(ws), m_messages(messages), m_output(output), m_parent(parent)
{}

void CreditPrinting::printReceipt(qint64 paymentId, const QString& conletra)
{
    try {
        const reports::Datasets datasets =
            creditreports::receipt(m_ws.cnn(), paymentId, conletra, QDateTime::currentDateTime());
        reports::DocumentPrinter(m_ws, m_messages, m_output, m_parent)
            .print(data::PrintedDocument::PagoCredito, datasets);
    } catch (const data::DbError& e) {
        m_messages.error(m_parent, e.message());
    }
}

void CreditPrinting::showStatement(int cliente)
{
    try {
        const reports::Datasets datasets =
            creditreports::statement(m_ws.cnn(), cliente, QDateTime::currentDateTime());
        reports::DocumentPrinter(m_ws, m_messages, m_output, m_parent)
            .preview(QStringLiteral("EstadoDeCuenta.fr3"), QString(), datasets);
    } catch (const data::DbError& e) {
        m_messages.error(m_parent, e.message());
    }
}

void CreditPrinting::showHistory(int cliente, const QDate& from, const QDate& to)
{
    try {
        const reports::Datasets datasets = creditreports::history(m_ws.cnn(), cliente, from, to);
        reports::DocumentPrinter(m_ws, m_messages, m_output, m_parent)
            .preview(QStringLiteral("HistorialDePagos.fr3"), QString(), datasets);
    } catch (const data::DbError& e) {
        m_messages.error(m_parent, e.message());
    }
}

} // namespace nopalia::customers
