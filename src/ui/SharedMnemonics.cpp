/*
 * Makes an ambiguous Alt+letter shortcut press a button instead of only cycling the focus. One
 * filter on the application sees every shortcut event. For an ambiguous one aimed at a button, it
 * picks the screen, collects that screen's matching buttons along the focus chain, then focuses
 * and clicks the first.
 */
#include "ui/SharedMnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiSubWindow>
#include <QShortcutEvent>

namespace nopalia::ui {

void SharedMnemonics::install(QObject* application)
{
    // Parented to the application, which deletes the filter along with itself.
    application->installEventFilter(new SharedMnemonics(application));
}

QWidget* SharedMnemonics::scopeOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(w) || w->isWindow())
            return w;
    }
    return nullptr;
}

QList<QAbstractButton*> SharedMnemonics::buttonsFor(QWidget* scope, const QKeySequence& key)
{
    QList<QAbstractButton*> found;
    if (!scope)
        return found;
    QWidget* w = scope;
    // Walks the focus chain once around, starting and stopping at the scope. The scopeOf test
    // drops buttons that belong to nested inner windows.
    do {
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (b && b->isVisible() && b->isEnabled() && scopeOf(b) == scope &&
            QKeySequence::mnemonic(b->text()) == key)
            found.append(b);
        w = w->nextInFocusChain();
    } while (w && w != scope);
    return found;
}

bool SharedMnemonics::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Shortcut)
        return QObject::eventFilter(watched, event);
    auto* shortcut = static_cast<QShortcutEvent*>(event);
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!shortcut->isAmbiguous() || !button)
        return QObject::eventFilter(watched, event);
    // The screen the cashier is typing in, when the shortcut is of its window.
    QWidget* scope = scopeOf(button);
    // When the focus is in the same top-level window, the focused inner window decides the scope,
    // so a button in another inner window does not take the key.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == button->window())
        scope = scopeOf(focus);
    const QList<QAbstractButton*> sharing = buttonsFor(scope, shortcut->key());
    if (sharing.isEmpty())
        return QObject::eventFilter(watched, event);
    sharing.first()->setFocus(Qt::ShortcutFocusReason);
    sharing.first()->click();
    // Consuming the event stops Qt from merely moving the focus.
    return true;
}

} // namespace nopalia::ui
