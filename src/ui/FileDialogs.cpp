#include "ui/FileDialogs.h"

#include <QFileDialog>

namespace nopalia::ui {

QString QtFileDialogs::openFile(QWidget* parent, const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString QtFileDialogs::saveFile(QWidget* parent, const QString& caption, const QString& filter,
                                const QString& suggested)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

} // namespace nopalia::ui
