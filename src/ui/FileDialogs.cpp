#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>

namespace nopalia::ui {

namespace {

// Icons and type names from the name alone. Qt's own provider, and every
// native dialog, reads the first bytes of a file it cannot name by its
// ending; opening and closing the database file (or its -wal and -shm) in
// this process drops every lock SQLite holds on it, because POSIX locks
// belong to the process and any close releases them. Another program may
// then take the journal away under a connection that is still writing.
class NameOnlyIconProvider final : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override
    {
        return icon(info.isDir() ? QAbstractFileIconProvider::Folder
                                 : QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Carpeta");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("Archivo")
                                : QStringLiteral("Archivo %1").arg(suffix.toUpper());
    }
};

// Qt's own dialog, never the platform's: only ours is known to list a
// folder without reading the files in it.
QString run(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
            QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    NameOnlyIconProvider icons;
    QFileDialog dialog(parent, caption, start, filter);
    dialog.setOptions(
        QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons |
        (mode == QFileDialog::Directory ? QFileDialog::ShowDirsOnly : QFileDialog::Options()));
    dialog.setIconProvider(&icons);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

QString FileDialogs::pictureFilter()
{
    return QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.bmp *.gif);;Todos los archivos (*)");
}

QString QtFileDialogs::openFile(QWidget* parent, const QString& caption, const QString& filter,
                                const QString& folder)
{
    return run(parent, caption, folder, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString QtFileDialogs::saveFile(QWidget* parent, const QString& caption, const QString& filter,
                                const QString& suggested)
{
    return run(parent, caption, suggested, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

QString QtFileDialogs::folder(QWidget* parent, const QString& caption, const QString& start)
{
    return run(parent, caption, start, {}, QFileDialog::Directory, QFileDialog::AcceptOpen);
}

} // namespace nopalia::ui
