/*
 * Shared pieces of the finance edit dialogs. `choiceRow` lays out two radio buttons.
 * `finishDialog` puts the form above an Aceptar/Cancelar row and wires the two buttons.
 * `storeOrTell` runs one ledger store call and reduces its `Outcome` to an id, or to 0 when
 * nothing was stored.
 */
#include "finance/ui/DialogParts.h"

#include "ui/Messages.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nopalia::finance {

QHBoxLayout* choiceRow(QRadioButton* first, QRadioButton* second)
{
    auto* row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(second);
    // The trailing stretch keeps both choices at the left edge.
    row->addStretch();
    return row;
}

void finishDialog(QDialog* dialog, QFormLayout* form, std::function<void()> aceptar)
{
    auto* aceptarButton = new QPushButton(QStringLiteral("&Aceptar"), dialog);
    auto* cancelarButton = new QPushButton(QStringLiteral("&Cancelar"), dialog);
    auto* buttons = new QHBoxLayout;
    // The leading stretch pushes both buttons to the right edge.
    buttons->addStretch();
    buttons->addWidget(aceptarButton);
    buttons->addWidget(cancelarButton);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // `dialog` is the context object, so Qt drops this connection when the dialog is destroyed.
    QObject::connect(aceptarButton, &QPushButton::clicked, dialog, std::move(aceptar));
    QObject::connect(cancelarButton, &QPushButton::clicked, dialog, &QDialog::reject);
}

qint64 storeOrTell(ui::Messages& messages, QWidget* parent,
                   const std::function<Ledger::Outcome()>& store)
{
    Ledger::Outcome out;
    // When `guarded` reports a failure, `out` is never read and the result is 0.
    if (!ui::guarded(messages, parent, [&] { out = store(); }))
        return 0;
    // A non-empty refusal is shown on its own. `done()` alone decides whether the id is returned.
    if (!out.refusal.isEmpty())
        messages.warning(parent, out.refusal);
    return out.done() ? out.id : 0;
}

} // namespace nopalia::finance
