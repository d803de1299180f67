/*
 * Wraps event delivery so a database error thrown from any handler is caught, shown as a message,
 * and the event counted as handled.
 */
#include "ui/GuardedApplication.h"

#include "data/DbError.h"
#include "ui/Messages.h"

#include <QWidget>

#include <cstdio>

namespace nopalia::ui {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const data::DbError& e) {
        // A modal dialog, when one is open, is preferred over the active window as the message's
        // parent.
        QWidget* parent = activeModalWidget();
        if (parent == nullptr)
            parent = activeWindow();
        if (m_messages != nullptr)
            m_messages->error(parent, e.message());
        else
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        // The event was handled: by the message that replaced the slot's work.
        return true;
    }
}

} // namespace nopalia::ui
