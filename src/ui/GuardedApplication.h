#pragma once

#include <QApplication>

namespace nopalia::ui {

class Messages;

// The program's application object. Every key, click and timer reaches a
// slot through notify(); a data::DbError that a screen did not catch ends
// there as the standard database message (the engine's text) instead of
// ending the program. The operation stops where it failed, as a caught
// error would have stopped it.
class GuardedApplication final : public QApplication
{
public:
    GuardedApplication(int& argc, char** argv);

    // Where an escaped database error is shown; without one it is written
    // to the standard error stream.
    void setMessages(Messages* messages) { m_messages = messages; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    Messages* m_messages = nullptr;
};

} // namespace nopalia::ui
