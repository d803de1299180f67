#pragma once

// Screen code: a logic library, built without QtWidgets, cannot include it.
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
    // true for "Sí".
    virtual bool question(QWidget* parent, const QString& text) = 0;
};

// Message boxes titled with the program's name.
class QtMessages final : public Messages
{
public:
    void info(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    bool question(QWidget* parent, const QString& text) override;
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

    QStringList shown;
    QStringList asked;
    QList<bool> answers;
};

} // namespace nopalia::ui
