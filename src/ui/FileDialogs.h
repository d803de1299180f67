#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace nopalia::ui {

// How screens ask the user for a file. The program's shows the system's file
// dialogs; tests use a scripted one. An empty answer means the user cancelled.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // A file to read; `filter` as Qt writes it ("Imágenes (*.jpg *.png)").
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& filter) = 0;
    // A file to write, starting at `suggested` (a name or a full path).
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& filter,
                             const QString& suggested = {}) = 0;
};

// The system's file dialogs.
class QtFileDialogs final : public FileDialogs
{
public:
    QString openFile(QWidget* parent, const QString& caption, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& filter,
                     const QString& suggested = {}) override;
};

// Records every caption asked and answers from a queue (default: cancel).
class ScriptedFileDialogs final : public FileDialogs
{
public:
    QString openFile(QWidget*, const QString& caption, const QString&) override
    {
        asked << caption;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString saveFile(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        asked << caption;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    QStringList asked;
    QStringList answers;
};

} // namespace nopalia::ui
