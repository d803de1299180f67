#pragma once

// Screen code: a logic library, built without QtWidgets, cannot include it.
#include "data/DbError.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace nopalia::ui {

// How every message and yes/no question reaches the user. Screens are given
// one; the program's shows message boxes, tests use a scripted one.
class Messages
{
public:
    virtual ~Messages() = default;
    virtual void info(QWidget* parent, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& text) = 0;
    // true for "Sí"; Enter answers "Sí".
    virtual bool question(QWidget* parent, const QString& text) = 0;
    // A question whose "Sí" deletes or throws work away: Enter answers "No",
    // so a cashier typing ahead loses nothing.
    virtual bool destructiveQuestion(QWidget* parent, const QString& text) = 0;
};

// Runs `work`; a database failure becomes an error message over `parent`.
// False when it failed, so the caller stops there.
template <typename F> bool guarded(Messages& messages, QWidget* parent, F&& work)
{
    try {
        work();
        return true;
    } catch (const data::DbError& e) {
        messages.error(parent, e.message());
        return false;
    }
}

// Message boxes titled with the program's name, with Spanish buttons. When a
// box closes, the window that asked is activated again: without a window
// manager nobody else gives it the keyboard back.
class QtMessages final : public Messages
{
public:
    void info(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    bool question(QWidget* parent, const QString& text) override;
    bool destructiveQuestion(QWidget* parent, const QString& text) override;

    static const QString Title;
};

// Records every text shown and answers questions from a queue (default:
// yes), so tests see exactly what the user would have read.
class ScriptedMessages final : public Messages
{
public:
    void info(QWidget*, const QString& text) override { shown << text; }
    void warning(QWidget*, const QString& text) override { shown << text; }
    void error(QWidget*, const QString& text) override { shown << text; }
    bool question(QWidget*, const QString& text) override
    {
        asked << text;
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    bool destructiveQuestion(QWidget* parent, const QString& text) override
    {
        askedDestructive << text;
        return question(parent, text);
    }

    QStringList shown;
    QStringList asked;
    QStringList askedDestructive; // also in `asked`
    QList<bool> answers;
};

} // namespace nopalia::ui
