/*
 * Shows a calendar and two buttons: "Ver Reporte" previews the simplified cash cut of the chosen
 * day through a DocumentOutput, and "Modificar Reporte" opens the same template for design. The
 * design button is enabled only when the workstation grants DesignRight. A database error during
 * that check leaves the button disabled and is shown.
 */
#include "pos/ui/RepCorteCajaSimplificado.h"

#include "data/DbError.h"
#include "data/Workstation.h"
#include "pos/CutPrinting.h"
#include "ui/Messages.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace nopalia::pos {

namespace {
constexpr data::Right DesignRight = data::Right::ModificarReporte;
}

TFrmRepCorteCajaSimplificado::TFrmRepCorteCajaSimplificado(data::Workstation& workstation,
                                                           ui::Messages& messages,
                                                           DocumentOutput& output, QWidget* parent)
    : QWidget(parent), m_messages(messages), m_output(output), m_report(workstation.cnn())
{
    setWindowTitle(QStringLiteral("Corte de Caja Simplificado"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setSelectedDate(QDate::currentDate());
    m_view = new QPushButton(QStringLiteral("Ver Reporte"), this);
    m_design = new QPushButton(QStringLiteral("Modificar Reporte"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_view);
    buttons->addWidget(m_design);
    layout->addLayout(buttons);

    try {
        m_design->setEnabled(workstation.TienePermiso(DesignRight));
    } catch (const data::DbError& e) {
        m_design->setEnabled(false);
        m_messages.error(this, e.message());
    }
    connect(m_view, &QPushButton::clicked, this, &TFrmRepCorteCajaSimplificado::viewClick);
    connect(m_design, &QPushButton::clicked, this, &TFrmRepCorteCajaSimplificado::designClick);
}

void TFrmRepCorteCajaSimplificado::viewClick()
{
    const QDate day = m_calendar->selectedDate();
    try {
        // The datasets are read before preview() is called, so a database error shows a message
        // and no preview opens. The time passed to the variables is read at each click.
        m_output.preview(CashCutSimplified::TemplateFile, QString(), m_report.datasets(day),
                         CashCutSimplified::variables(day, QTime::currentTime()));
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
}

void TFrmRepCorteCajaSimplificado::designClick()
{
    // Opens the template alone, with no day's data.
    m_output.design(CashCutSimplified::TemplateFile);
}

} // namespace nopalia::pos
