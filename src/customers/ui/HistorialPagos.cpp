/*
 * Asks for a date range, with both ends starting at today. "Generar Reporte" passes the range and
 * the customer given at construction to CreditPrinting::showHistory. A failed report is shown as
 * an error, and the dialog stays open for another try.
 */
#include "customers/ui/HistorialPagos.h"

#include "customers/CreditPrinting.h"
#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QPushButton>

namespace nopalia::customers {

TFrmHistorialPagos::TFrmHistorialPagos(data::Workstation& ws, ui::Messages& messages,
                                       reports::ReportOutput& output, int cliente, QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_output(output), m_cliente(cliente),
      m_de(new QDateEdit(QDate::currentDate(), this)),
      m_a(new QDateEdit(QDate::currentDate(), this))
{
    setWindowTitle(QStringLiteral("Historial de Pagos"));
    // Both dates share a calendar popup and the day/month/year display.
    for (QDateEdit* d : {m_de, m_a}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto* generar = new QPushButton(QStringLiteral("Generar Reporte"), this);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("De:"), m_de);
    layout->addRow(QStringLiteral("A:"), m_a);
    layout->addRow(generar);
    connect(generar, &QPushButton::clicked, this, &TFrmHistorialPagos::generarReporteClick);
    // Wide enough for the whole title beside the frame's buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 160);
}

void TFrmHistorialPagos::generarReporteClick()
{
    // The dates are passed exactly as chosen in the two editors.
    const reports::PrintResult result =
        CreditPrinting(m_ws, m_output).showHistory(m_cliente, m_de->date(), m_a->date());
    if (!result.ok())
        m_messages.error(this, result.error);
}

} // namespace nopalia::customers
