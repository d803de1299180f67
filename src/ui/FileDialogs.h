#pragma once

// Screen code: a logic library, built without QtWidgets, cannot include it.
#include <QString>
#include <QStringList>
#include <QWidget>

namespace nopalia::ui {

// How every screen asks the user for a file or a folder. The program's
// shows the system's dialogs; tests use a scripted one.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // An existing file to open; empty when cancelled. `filter` as in
    // "Imágenes (*.png *.jpg)".
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& filter,
                             const QString& folder = {}) = 0;
    // A file to write; empty when cancelled.
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& filter,
                             const QString& suggested = {}) = 0;
    // An existing folder; empty when cancelled.
    virtual QString folder(QWidget* parent, const QString& caption, const QString& start = {}) = 0;

    // The filter of the picture-file dialog.
    static QString pictureFilter();
};

class QtFileDialogs final : public FileDialogs
{
public:
    QString openFile(QWidget* parent, const QString& caption, const QString& filter,
                     const QString& folder = {}) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& filter,
                     const QString& suggested = {}) override;
    QString folder(QWidget* parent, const QString& caption, const QString& start = {}) override;
};

// Records every caption asked and answers from a queue (empty: cancelled).
class ScriptedFileDialogs final : public FileDialogs
{
public:
    QString openFile(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        return next(caption);
    }
    QString saveFile(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        return next(caption);
    }
    QString folder(QWidget*, const QString& caption, const QString&) override
    {
        return next(caption);
    }

    QStringList asked;
    QStringList answers;

private:
    QString next(const QString& caption)
    {
        asked << caption;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

} // namespace nopalia::ui
