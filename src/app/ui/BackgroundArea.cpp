/*
 * A window area that draws a background picture over the plain colour fill, under the inner
 * windows. loadPicture() reads the file with a size cap, can mask out one colour, and stores the
 * pixmap and its path. paintEvent() draws it centred, or at the offset given by
 * setPicturePosition().
 */
#include "app/ui/BackgroundArea.h"

#include "core/LocalFiles.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

namespace nopalia::app {

BackgroundArea::BackgroundArea(QWidget* parent) : QMdiArea(parent)
{
    // Plain fill under the picture, and the whole background when there is none.
    setBackground(QColor(0x9aa9bc));
}

bool BackgroundArea::loadPicture(const QString& file, bool transparent)
{
    if (file.isEmpty())
        return false;
    // A pipe or a device under that name must not hang the start-up.
    const auto read = core::LocalFiles::readRegular(file, core::LocalFiles::MaxPictureBytes);
    QImage image;
    // Any failure returns before m_picture and m_file change, so the earlier picture stays.
    if (!read.ok() || !image.loadFromData(read.data))
        return false;
    QPixmap pm = QPixmap::fromImage(image);
    // Every pixel with the same colour as the bottom-left pixel, at (0, height-1), becomes
    // transparent.
    if (transparent && !image.isNull())
        pm.setMask(QBitmap::fromImage(
            image.createMaskFromColor(image.pixel(0, image.height() - 1), Qt::MaskInColor)));
    m_picture = pm;
    m_file = file;
    viewport()->update();
    return true;
}

void BackgroundArea::setPicturePosition(int top, int left)
{
    // Giving a position turns centring off; only setCentred() turns it back on.
    m_centred = false;
    m_top = top;
    m_left = left;
    viewport()->update();
}

void BackgroundArea::paintEvent(QPaintEvent* event)
{
    // The base paints the background first, and the picture goes over it.
    QMdiArea::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter p(viewport());
    QPoint at(m_left, m_top);
    // Viewport 800x600 and picture 200x100 give (300, 250); a picture larger than the viewport
    // gets a negative offset and is cropped evenly.
    if (m_centred)
        at = QPoint((viewport()->width() - m_picture.width()) / 2,
                    (viewport()->height() - m_picture.height()) / 2);
    p.drawPixmap(at, m_picture);
}

} // namespace nopalia::app
