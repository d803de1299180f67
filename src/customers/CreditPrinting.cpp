/*
 * Builds each credit report's datasets from the workstation's connection and hands them to a
 * DocumentPrinter, either printed by the receipt settings or shown as a preview. Every call runs
 * inside guarded, so a database error comes back as a failed PrintResult with its message instead
 * of an exception.
 */
#include "customers/CreditPrinting.h"

#include "customers/CreditReports.h"
#include "data/DbError.h"
#include "data/Workstation.h"

#include <QDateTime>

namespace nopalia::customers {

namespace {

// Only data::DbError is turned into a result; any other exception still reaches the caller.
template <typename Work> reports::PrintResult guarded(Work&& work)
{
    try {
        return work();
    } catch (const data::DbError& e) {
        return {0, e.message()};
    }
}

} // namespace

CreditPrinting::CreditPrinting(const data::Workstation& ws, reports::ReportOutput& output,
                               std::function<void()> betweenCopies)
    : m_ws(ws), m_output(output), m_betweenCopies(std::move(betweenCopies))
{}

reports::PrintResult CreditPrinting::printReceipt(qint64 paymentId, const QString& conletra)
{
    return guarded([&] {
        // The current time is passed so the debts on the receipt are those read after the payment
        // was stored.
        const reports::Datasets datasets =
            creditreports::receipt(m_ws.cnn(), paymentId, conletra, QDateTime::currentDateTime());
        return reports::DocumentPrinter(m_ws, m_output, m_betweenCopies)
            .print(data::PrintedDocument::PagoCredito, datasets);
    });
}

reports::PrintResult CreditPrinting::showStatement(int cliente)
{
    return guarded([&] {
        const reports::Datasets datasets =
            creditreports::statement(m_ws.cnn(), cliente, QDateTime::currentDateTime());
        // Previews get no betweenCopies callback; only the printed receipt waits between copies.
        return reports::DocumentPrinter(m_ws, m_output)
            .preview(QStringLiteral("EstadoDeCuenta.fr3"), QString(), datasets);
    });
}

reports::PrintResult CreditPrinting::showHistory(int cliente, const QDate& from, const QDate& to)
{
    return guarded([&] {
        const reports::Datasets datasets = creditreports::history(m_ws.cnn(), cliente, from, to);
        return reports::DocumentPrinter(m_ws, m_output)
            .preview(QStringLiteral("HistorialDePagos.fr3"), QString(), datasets);
    });
}

} // namespace nopalia::customers
