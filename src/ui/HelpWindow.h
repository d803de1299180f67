#pragma once

#include <QDialog>

namespace nopalia::ui {

// "Ayuda y Soporte": the keys of the program and of its screens, where the
// program folder and its backups are, and how to reach support. Read-only;
// Esc closes it.
class HelpWindow final : public QDialog
{
    Q_OBJECT
public:
    // `programFolder`: the folder of the database, templates and pictures.
    explicit HelpWindow(const QString& programFolder, QWidget* parent = nullptr);

    // The page shown, as HTML.
    static QString page(const QString& programFolder);
};

} // namespace nopalia::ui
