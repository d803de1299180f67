#include "inventory/ProductPicture.h"

#include "core/LocalFiles.h"
#include "inventory/CatalogueTexts.h"

#include <QDir>
#include <QImage>
#include <QSaveFile>

namespace nopalia::inventory {

QString ProductPicture::pathFor(const QString& carpetaSistema, qint64 productId)
{
    return QDir(carpetaSistema).filePath(QStringLiteral("Imagenes/%1.jpg").arg(productId));
}

QString ProductPicture::store(const QString& chosenFile, const QString& carpetaSistema,
                              qint64 productId)
{
    // Only a plain file of a sensible size: a pipe or a device chosen by
    // mistake must not hang the screen.
    const auto read = core::LocalFiles::readRegular(chosenFile, core::LocalFiles::MaxPictureBytes);
    QImage image;
    if (!read.ok() || !image.loadFromData(read.data) || image.isNull())
        return texts::PictureUnreadable;
    const QString target = pathFor(carpetaSistema, productId);
    core::LocalFiles::makePrivateFolder(QFileInfo(target).absolutePath());
    // Written aside and renamed, so a failed write leaves the old picture.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPG", 90) || !file.commit())
        return texts::pictureNotSaved(target);
    core::LocalFiles::makePrivateFile(target);
    return {};
}

} // namespace nopalia::inventory
