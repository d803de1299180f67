/*
 * Shows a picture file in a centred, margin-free label, with the dialog fixed to the image's own
 * size; when the file does not load, the label stays empty, the dialog is fixed at 500 by 500 and
 * hasPicture() reports false.
 */
#include "inventory/ui/Fotografia.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace nopalia::inventory {

TFrmFotografia::TFrmFotografia(const QString& pictureFile, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Fotografía del Producto"));
    // Closing frees the dialog, so an opener can create it with new and leave it alone.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    const QPixmap pixmap(pictureFile);
    m_loaded = !pixmap.isNull();
    if (m_loaded) {
        picture->setPixmap(pixmap);
        setFixedSize(pixmap.size());
    } else {
        setFixedSize(500, 500);
    }
}

} // namespace nopalia::inventory
