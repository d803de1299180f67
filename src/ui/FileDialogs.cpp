#include "ui/FileDialogs.h"

#include <QFileDialog>

namespace nopalia::ui {

QString FileDialogs::pictureFilter()
{
    return QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.bmp *.gif);;Todos los archivos (*)");
}

QString QtFileDialogs::openFile(QWidget* parent, const QString& caption, const QString& filter,
                                const QString& folder)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString QtFileDialogs::saveFile(QWidget* parent, const QString& caption, const QString& filter,
                                const QString& suggested)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QString QtFileDialogs::folder(QWidget* parent, const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, caption, start);
}

} // namespace nopalia::ui
