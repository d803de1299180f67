#include "pos/ui/ProductPhoto.h"

#include "core/LocalFiles.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace nopalia::pos {

ProductPhoto::ProductPhoto(const QString& file, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Fotografía del Producto"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* picture = new QLabel;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    // Only a plain file of a sensible size: a pipe left under the product's
    // name must not hang the counter.
    const auto read = core::LocalFiles::readRegular(file, core::LocalFiles::MaxPictureBytes);
    QPixmap pixmap;
    m_loaded = read.ok() && pixmap.loadFromData(read.data) && !pixmap.isNull();
    if (m_loaded) {
        picture->setPixmap(pixmap);
        setFixedSize(pixmap.size());
    } else {
        resize(500, 500);
    }
}

QString ProductPhoto::fileFor(const QString& carpetaSistema, qint64 productId)
{
    return carpetaSistema + QStringLiteral("Imagenes/") + QString::number(productId) +
           QStringLiteral(".jpg");
}

} // namespace nopalia::pos
