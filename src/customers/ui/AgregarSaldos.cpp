/*
 * Builds the "Agregar Saldos" form for one customer and, on "Guardar", turns its inputs into a
 * CreditOpeningBalance::Entry that it passes to CreditOpeningBalance::add. The due-date label is
 * filled once, at construction, from dueDate for the customer and the current moment; changing the
 * date picker does not recompute it. Both the due-date lookup and the save run inside ui::guarded,
 * so database errors reach the user through Messages. A refusal from add keeps the dialog open,
 * while success shows CreditOpeningBalance::Added and accepts.
 */
#include "customers/ui/AgregarSaldos.h"

#include "customers/CreditOpeningBalance.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace nopalia::customers {

TFrmAgregarSaldos::TFrmAgregarSaldos(data::Workstation& ws, ui::Messages& messages, int cliente,
                                     QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_cliente(cliente),
      m_documento(new QLineEdit(this)), m_cantidad(new ui::NumberEdit(this, ws.locale())),
      m_fecha(new QDateEdit(QDate::currentDate(), this)), m_vencimiento(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Agregar Saldos"));
    m_documento->setObjectName(QStringLiteral("documento"));
    // Only up to nine digits can be typed, so toLongLong in guardarClick always fits, and an empty
    // box converts to 0.
    m_documento->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));
    m_cantidad->setObjectName(QStringLiteral("cantidad"));
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ui::guarded(m_messages, this, [&] {
        m_vencimiento->setText(CreditOpeningBalance(ws)
                                   .dueDate(cliente, QDateTime::currentDateTime())
                                   .toString(QStringLiteral("dd/MM/yyyy")));
    });
    auto* guardar = new QPushButton(QStringLiteral("Guardar"), this);
    guardar->setDefault(true);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Documento:"), m_documento);
    layout->addRow(QStringLiteral("Cantidad"), m_cantidad);
    layout->addRow(QStringLiteral("Fecha:"), m_fecha);
    layout->addRow(QStringLiteral("Fecha De Vencimiento:"), m_vencimiento);
    layout->addRow(guardar);
    connect(guardar, &QPushButton::clicked, this, &TFrmAgregarSaldos::guardarClick);
}

void TFrmAgregarSaldos::guardarClick()
{
    CreditOpeningBalance::Entry entry;
    entry.cliente = m_cliente;
    // Example: "000123" becomes 123; an empty box becomes 0.
    entry.documento = m_documento->text().toLongLong();
    const std::optional<core::Money> typed = m_cantidad->money();
    // An empty box is not refused: it passes here and is stored as a zero Money by value_or below.
    if (!typed && !m_cantidad->text().trimmed().isEmpty()) {
        // Typed, but no amount the program can keep (too many digits).
        m_messages.warning(this, QStringLiteral("La cantidad es demasiado grande, por favor "
                                                "revísala, gracias!"));
        m_cantidad->setFocus();
        m_cantidad->selectAll();
        return;
    }
    entry.cantidad = typed.value_or(core::Money());
    // The picked day is joined with the current time of day, not midnight.
    entry.fecha = QDateTime(m_fecha->date(), QTime::currentTime());
    ui::guarded(m_messages, this, [&] {
        const QString refusal = CreditOpeningBalance(m_ws).add(entry);
        if (!refusal.isEmpty()) {
            m_messages.warning(this, refusal);
            return;
        }
        m_messages.info(this, CreditOpeningBalance::Added);
        // The dialog closes only after add succeeded; on refusal or error it stays open with the
        // inputs as typed.
        accept();
    });
}

} // namespace nopalia::customers
