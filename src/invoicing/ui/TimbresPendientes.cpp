/*
 * Builds the "Timbres pendientes" dialog, a list of the stamps that InvoiceIssuing reports as
 * pending, with one button to store the selected stamp again and one to discard it. Each list item
 * keeps its stamp's entry in Qt::UserRole. Both actions read that entry back from the current
 * item, call InvoiceIssuing, report the result through Messages and then refill the list so it
 * shows only what is left. The two action buttons are enabled only while a row is current; both
 * the row handler and refill keep them in step.
 */
#include "invoicing/ui/TimbresPendientes.h"

#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace nopalia::invoicing {

// m_issuing is built over the same workstation the dialog receives; the moved-in service is kept
// so that each storeAgain can build a fresh StampingClient from it.
TFrmTimbresPendientes::TFrmTimbresPendientes(data::Workstation& ws, ui::Messages& messages,
                                             StampingService service, QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_service(std::move(service)), m_issuing(ws)
{
    setWindowTitle(QStringLiteral("Timbres pendientes"));
    setObjectName(QStringLiteral("TFrmTimbresPendientes"));
    m_list = new QListWidget(this);
    m_guardar = new QPushButton(QStringLiteral("Guardar de nuevo"), this);
    m_descartar = new QPushButton(QStringLiteral("Descartar (queda el archivo)"), this);
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_guardar);
    buttons->addWidget(m_descartar);
    buttons->addStretch(1);
    buttons->addWidget(cerrar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Facturas timbradas que no se han guardado; sus "
                                                "notas quedan apartadas hasta resolverlas"),
                                 this));
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(640, 320);

    connect(m_guardar, &QPushButton::clicked, this, &TFrmTimbresPendientes::storeAgain);
    connect(m_descartar, &QPushButton::clicked, this, &TFrmTimbresPendientes::discard);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    // currentRowChanged reports -1 when no row is current, as after clear(), and that turns both
    // buttons off.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_guardar->setEnabled(row >= 0);
        m_descartar->setEnabled(row >= 0);
    });
    // The list is read once at construction; after that it changes only through refill, which each
    // action calls.
    refill();
}

void TFrmTimbresPendientes::refill()
{
    m_list->clear();
    ui::guarded(m_messages, this, [&] {
        for (const PendingStamp& p : m_issuing.pendingStamps()) {
            QStringList sales;
            for (qint64 id : p.sales)
                sales << QString::number(id);
            // An empty UUID is shown as "(sin respuesta)" and an empty sales list as "?"; for
            // example, sales 12 and 15 read "Notas: 12, 15".
            const QString uuid = p.uuid.isEmpty() ? QStringLiteral("(sin respuesta)") : p.uuid;
            auto* item = new QListWidgetItem(
                QStringLiteral("UUID: %1 - Notas: %2 - %3")
                    .arg(uuid, sales.isEmpty() ? QStringLiteral("?") : sales.join(u", "), p.reason),
                m_list);
            // The entry is the key that storeAgain and discard hand to InvoiceIssuing, and
            // discard's question names it as the place where the file is kept.
            item->setData(Qt::UserRole, p.entry);
            item->setToolTip(p.entry);
        }
    });
    // This is repeated here because the buttons must match the rebuilt list whether or not
    // currentRowChanged fired while it was cleared and filled.
    m_guardar->setEnabled(m_list->currentRow() >= 0);
    m_descartar->setEnabled(m_list->currentRow() >= 0);
}

QString TFrmTimbresPendientes::selectedEntry() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // Returns an empty string when no row is current, and both actions then return without doing
    // anything.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TFrmTimbresPendientes::storeAgain()
{
    const QString entry = selectedEntry();
    if (entry.isEmpty())
        return;
    ui::guarded(m_messages, this, [&] {
        StampingClient client(m_service);
        const InvoiceOutcome out = m_issuing.storeAgain(client, entry);
        // A stored stamp is confirmed with its folio; otherwise only a non-empty message is shown,
        // and an empty one shows nothing.
        if (out.done)
            m_messages.info(
                this,
                QStringLiteral("La factura timbrada con folio %1 quedó guardada").arg(out.number));
        else if (!out.message.isEmpty())
            m_messages.warning(this, out.message);
    });
    // The list is refilled whatever the outcome, so a stamp stored here drops out of the list.
    refill();
}

void TFrmTimbresPendientes::discard()
{
    const QString entry = selectedEntry();
    if (entry.isEmpty())
        return;
    // Answering no leaves the stamp, its sales and the list untouched.
    if (!m_messages.destructiveQuestion(
            this, QStringLiteral("¿Descartar este timbre? Sus notas quedan libres para "
                                 "facturarse de nuevo; el archivo se conserva en %1")
                      .arg(entry)))
        return;
    ui::guarded(m_messages, this, [&] {
        // A failed discard carries its refusal text, which is shown as a warning.
        if (const core::Expected<void> done = m_issuing.discardStamp(entry); !done)
            m_messages.warning(this, done.refusal());
    });
    refill();
}

} // namespace nopalia::invoicing
