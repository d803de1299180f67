#include "inventory/ProductPicture.h"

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
    const QImage image(chosenFile);
    if (image.isNull())
        return texts::PictureUnreadable;
    const QString target = pathFor(carpetaSistema, productId);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Written aside and renamed, so a failed write leaves the old picture.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPG", 90) || !file.commit())
        return texts::pictureNotSaved(target);
    return {};
}

} // namespace nopalia::inventory
