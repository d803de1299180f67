#pragma once

#include <QMdiArea>
#include <QPixmap>

namespace nopalia::app {

// The main window's client area: inner windows over a background picture
// drawn at a given distance from the top-left corner (centred when no
// position is given).
class BackgroundArea : public QMdiArea
{
    Q_OBJECT
public:
    explicit BackgroundArea(QWidget* parent = nullptr);

    // Loads the picture; false (and the picture unchanged) when the file
    // cannot be read. `transparent` drops the colour of the bottom-left
    // pixel, as the old picture control did.
    bool loadPicture(const QString& file, bool transparent);
    void setPicturePosition(int top, int left);
    void setCentred() { m_centred = true; }

    const QString& pictureFile() const { return m_file; }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QString m_file;
    bool m_centred = true;
    int m_top = 0;
    int m_left = 0;
};

} // namespace nopalia::app
