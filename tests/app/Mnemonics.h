#pragma once

#include "ui/SharedMnemonics.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QStringList>

namespace nopalia::test {

// The mnemonics of a window that do nothing: a label's "&" with no buddy,
// and a button whose Alt+letter presses an earlier button of the window
// (as it should) while the button has no free key of its own, shown in its
// tooltip.
inline QStringList mnemonicsThatDoNothing(QWidget* scope)
{
    QStringList faults;
    for (QLabel* label : scope->findChildren<QLabel*>())
        if (label->isVisible() && !QKeySequence::mnemonic(label->text()).isEmpty() &&
            !label->buddy() && label->textFormat() != Qt::RichText)
            faults << QStringLiteral("label without buddy: ") + label->text();
    for (QAbstractButton* b : scope->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || ui::SharedMnemonics::scopeOf(b) != scope)
            continue;
        const QKeySequence key = QKeySequence::mnemonic(b->text());
        if (key.isEmpty())
            continue;
        // The first visible button with that mnemonic in the window's order,
        // whatever the rights enable today.
        QAbstractButton* first = nullptr;
        QWidget* w = scope;
        do {
            auto* other = qobject_cast<QAbstractButton*>(w);
            if (!first && other && other->isVisible() &&
                ui::SharedMnemonics::scopeOf(other) == scope &&
                QKeySequence::mnemonic(other->text()) == key)
                first = other;
            w = w->nextInFocusChain();
        } while (w && w != scope);
        if (!first || first == b)
            continue;
        bool ownKey = false;
        for (QShortcut* s : scope->findChildren<QShortcut*>())
            ownKey = ownKey || b->toolTip().contains(s->key().toString(QKeySequence::NativeText));
        if (!ownKey)
            faults << b->text() + QStringLiteral(" is shadowed by ") + first->text();
    }
    return faults;
}

} // namespace nopalia::test
