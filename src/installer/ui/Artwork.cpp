/*
 * Draws every image the installer and its medium use: the five pictures laid beside the program,
 * the launcher icon, the installer window's background and its stage markers. Shared helpers give
 * the fonts, the white canvas, the cactus pad and the button, so all drawings keep one look.
 * picture maps a file name to its drawing by the name's position in MediumLayout::pictures.
 * writePictures saves each picture as JPEG and the icon as PNG. Steps fixes where the background
 * puts the four stage markers; MarkerSize and the window size come from the header.
 */
#include "installer/ui/Artwork.h"

#include "installer/MediumLayout.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace nopalia::installer::Artwork {

namespace {

// NopalGreen and DeepGreen shade the window background, and DeepGreen also outlines pads and
// secondary buttons. Sand is the floor of the window background.
const QColor NopalGreen(0x2e, 0x7d, 0x32);
const QColor DeepGreen(0x1b, 0x4d, 0x20);
const QColor Sand(0xf4, 0xe4, 0xbc);

// topLeft is the corner of a MarkerSize square on the background. The numbered disc, the dotted
// road and the label are all placed from it.
struct Step
{
    QPoint topLeft;
    const char* label;
};
// Where the window places its markers, and what each stage does.
const std::array<Step, 4> Steps = {{
    {{72, 97}, "Carpeta"},
    {{114, 143}, "Base de datos"},
    {{180, 188}, "Programa"},
    {{258, 199}, "Reportes"},
}};

QFont font(int pixels, bool bold = false)
{
    // The size is set in pixels, not points, so the text fits the fixed-size images whatever the
    // screen's DPI. If Tahoma is absent, Qt's font matching picks a substitute.
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A pad of the nopal cactus, an ellipse leaning by `angle` degrees.
void drawPad(QPainter& p, QPointF centre, qreal w, qreal h, qreal angle)
{
    // save and restore keep the translate and rotate from leaking into the caller's later drawing.
    p.save();
    p.translate(centre);
    p.rotate(angle);
    // The gradient runs across the pad's own width, light on the left and dark on the right, so it
    // leans with the pad.
    QLinearGradient g(-w / 2, 0, w / 2, 0);
    g.setColorAt(0, QColor(0x43, 0xa0, 0x47));
    g.setColorAt(1, QColor(0x1f, 0x6b, 0x24));
    p.setBrush(g);
    p.setPen(QPen(DeepGreen, 1.5));
    p.drawEllipse(QRectF(-w / 2, -h / 2, w, h));
    p.setPen(QPen(QColor(0xf1, 0xf8, 0xe9), 1.2));
    // Five pairs of spines at y = i·h/6. With h = 110 they fall near -36.7, -18.3, 0, 18.3 and
    // 36.7. The right-hand spine of each pair sits h/12 lower, so the two sides do not line up.
    for (int i = -2; i <= 2; ++i) {
        const qreal y = i * h / 6;
        p.drawLine(QPointF(-w / 5, y), QPointF(-w / 5 - 3, y - 3));
        p.drawLine(QPointF(w / 5, y + h / 12), QPointF(w / 5 + 3, y + h / 12 - 3));
    }
    p.restore();
}

void drawButton(QPainter& p, const QRect& r, const QString& text, bool main)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // The main button is yellow, with a larger bold label; the other is pale green.
    g.setColorAt(0, main ? QColor(0xff, 0xd5, 0x4f) : QColor(0xe8, 0xf5, 0xe9));
    g.setColorAt(1, main ? QColor(0xf9, 0xa8, 0x25) : QColor(0xc8, 0xe6, 0xc9));
    p.setBrush(g);
    p.setPen(QPen(main ? QColor(0x8d, 0x5a, 0x00) : DeepGreen, 1));
    // The half-pixel inset puts the 1 px border on whole pixels inside r, so it is drawn sharp
    // instead of blurred over two pixels.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setPen(main ? QColor(0x3e, 0x27, 0x00) : DeepGreen);
    p.setFont(font(main ? 15 : 12, main));
    p.drawText(r, Qt::AlignCenter, text);
}

QImage canvas(int w, int h)
{
    // No alpha channel, because the pictures are saved as JPEG, which has none.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage desert()
{
    QImage image = canvas(1024, 768);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 460);
    sky.setColorAt(0, QColor(0xff, 0x8a, 0x3d));
    sky.setColorAt(1, QColor(0xff, 0xe0, 0x8a));
    p.fillRect(image.rect(), sky);
    QRadialGradient sun(QPointF(760, 260), 90);
    sun.setColorAt(0, QColor(0xff, 0xfd, 0xe7));
    sun.setColorAt(1, QColor(0xff, 0xc1, 0x07));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(760, 260), 80, 80);
    const std::array<QColor, 3> dunes = {QColor(0xe0, 0x9a, 0x4f), QColor(0xd0, 0x84, 0x3c),
                                         QColor(0xb8, 0x6b, 0x2e)};
    for (int i = 0; i < 3; ++i) {
        QPainterPath dune;
        // Dune bases fall at 430, 540 and 650. Drawn back to front, each nearer, darker dune
        // covers the foot of the one behind it.
        const qreal base = 430 + i * 110;
        dune.moveTo(0, base + 40);
        dune.cubicTo(250, base - 90 + i * 30, 520, base + 80, 1024, base - 40);
        dune.lineTo(1024, 768);
        dune.lineTo(0, 768);
        p.setBrush(dunes[size_t(i)]);
        p.drawPath(dune);
    }
    // The larger lower pad is drawn first, so the two upper pads overlap it.
    drawPad(p, QPointF(180, 560), 70, 110, -10);
    drawPad(p, QPointF(214, 472), 55, 85, 20);
    drawPad(p, QPointF(148, 482), 50, 80, -30);
    return image;
}

QImage koala()
{
    QImage image = canvas(1024, 768);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient leaves(0, 0, 1024, 768);
    leaves.setColorAt(0, QColor(0x81, 0xc7, 0x84));
    leaves.setColorAt(1, QColor(0x2e, 0x7d, 0x32));
    p.fillRect(image.rect(), leaves);
    p.setPen(Qt::NoPen);
    const QColor fur(0x9e, 0x9e, 0xa8);
    const QColor innerEar(0xf5, 0xf5, 0xf5);
    // The ears are drawn before the head, so the head covers their inner halves.
    for (const qreal x : {300.0, 724.0}) {
        p.setBrush(fur);
        p.drawEllipse(QPointF(x, 250), 130, 120);
        p.setBrush(innerEar);
        p.drawEllipse(QPointF(x, 255), 80, 72);
    }
    QRadialGradient head(QPointF(480, 360), 320);
    head.setColorAt(0, QColor(0xc5, 0xc5, 0xcc));
    head.setColorAt(1, fur);
    p.setBrush(head);
    p.drawEllipse(QPointF(512, 420), 260, 240);
    p.setBrush(QColor(0x26, 0x26, 0x2e));
    p.drawEllipse(QPointF(420, 390), 22, 26);
    p.drawEllipse(QPointF(604, 390), 22, 26);
    p.setBrush(QColor(0x3e, 0x2f, 0x2f));
    p.drawRoundedRect(QRectF(462, 410, 100, 150), 50, 50);
    return image;
}

QImage tulips()
{
    QImage image = canvas(1024, 768);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 400);
    sky.setColorAt(0, QColor(0x64, 0xb5, 0xf6));
    sky.setColorAt(1, QColor(0xe3, 0xf2, 0xfd));
    p.fillRect(QRect(0, 0, 1024, 400), sky);
    p.fillRect(QRect(0, 400, 1024, 368), QColor(0x55, 0x8b, 0x2f));
    const std::array<QColor, 4> petals = {QColor(0xe5, 0x39, 0x35), QColor(0xfd, 0xd8, 0x35),
                                          QColor(0xec, 0x40, 0x7a), QColor(0xff, 0x70, 0x43)};
    // n counts tulips across all rows, so the four petal colours keep cycling instead of
    // restarting on each row.
    int n = 0;
    for (int row = 0; row < 4; ++row) {
        const qreal y = 430 + row * 85;
        const qreal size = 26 + row * 10;
        // Rows grow lower and larger. Row 0 starts at x = 40 and steps 70; row 3 starts at 85 and
        // steps 136. So far rows hold more, smaller tulips.
        for (qreal x = 40 + (row % 2) * 45; x < 1024; x += 70 + row * 22, ++n) {
            p.setPen(QPen(QColor(0x2e, 0x6b, 0x1e), 4 + row));
            p.drawLine(QPointF(x, y), QPointF(x, y + size * 2.2));
            p.setPen(Qt::NoPen);
            p.setBrush(petals[size_t(n) % petals.size()]);
            QPainterPath cup;
            // The cup's top edge zigzags through three points, and two curves close it down to the
            // stem's top at (x, y).
            cup.moveTo(x - size / 2, y - size);
            cup.lineTo(x - size / 4, y - size * 0.6);
            cup.lineTo(x, y - size * 1.05);
            cup.lineTo(x + size / 4, y - size * 0.6);
            cup.lineTo(x + size / 2, y - size);
            cup.cubicTo(x + size / 2, y - size * 0.2, x + size / 3, y, x, y);
            cup.cubicTo(x - size / 3, y, x - size / 2, y - size * 0.2, x - size / 2, y - size);
            p.drawPath(cup);
        }
    }
    return image;
}

QImage nature()
{
    QImage image = canvas(1440, 900);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 520);
    sky.setColorAt(0, QColor(0x4f, 0xc3, 0xf7));
    sky.setColorAt(1, QColor(0xe1, 0xf5, 0xfe));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xf1, 0x76));
    p.drawEllipse(QPointF(1150, 170), 70, 70);
    const std::array<QColor, 2> ranges = {QColor(0x78, 0x90, 0x9c), QColor(0x54, 0x6e, 0x7a)};
    for (int i = 0; i < 2; ++i) {
        QPainterPath peaks;
        peaks.moveTo(0, 560);
        // The first range peaks at y = 300 on even k and dips to 520 on odd k. The second range is
        // shifted 90 px right and peaks at 360 on odd k. Its last points run past x = 1440 and are
        // simply clipped.
        for (int k = 0; k <= 8; ++k)
            peaks.lineTo(k * 180 + i * 90, (k + i) % 2 == 0 ? 300 + i * 60 : 520);
        peaks.lineTo(1440, 900);
        peaks.lineTo(0, 900);
        p.setBrush(ranges[size_t(i)]);
        p.drawPath(peaks);
    }
    p.setBrush(QColor(0x4c, 0xaf, 0x50));
    // The meadow covers the ranges below y = 600, so their zigzag bottoms never show.
    p.drawRect(QRect(0, 600, 1440, 300));
    p.setBrush(QColor(0x81, 0xd4, 0xfa));
    p.drawEllipse(QRectF(420, 770, 640, 110));
    for (int k = 0; k < 9; ++k) {
        // Nine trees from x = 60 to 1340. Their feet stagger over y = 620, 660 and 700 in a cycle
        // of three.
        const qreal x = 60 + k * 160;
        const qreal y = 620 + (k % 3) * 40;
        p.setBrush(QColor(0x5d, 0x40, 0x37));
        p.drawRect(QRectF(x - 8, y, 16, 60));
        p.setBrush(QColor(0x1b, 0x5e, 0x20));
        QPolygonF tree;
        tree << QPointF(x, y - 130) << QPointF(x - 50, y + 10) << QPointF(x + 50, y + 10);
        p.drawPolygon(tree);
    }
    return image;
}

QImage white()
{
    return canvas(1024, 768);
}

} // namespace

QImage installerBackground()
{
    // The gradient fills the whole image next, so no white fill is needed first.
    QImage image(WindowWidth, WindowHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, WindowHeight);
    g.setColorAt(0, DeepGreen);
    g.setColorAt(0.55, NopalGreen);
    g.setColorAt(1, QColor(0xa5, 0xd6, 0xa7));
    p.fillRect(image.rect(), g);

    // The desert floor and a nopal on the right.
    p.setPen(Qt::NoPen);
    p.setBrush(Sand);
    QPainterPath ground;
    ground.moveTo(0, 255);
    // The floor's edge wavers between about 235 and 270 before meeting the right edge at 245, so
    // it is not a flat line.
    ground.cubicTo(120, 235, 260, 270, WindowWidth, 245);
    ground.lineTo(WindowWidth, WindowHeight);
    ground.lineTo(0, WindowHeight);
    p.drawPath(ground);
    // The three pads stand on the right side of the floor.
    drawPad(p, QPointF(362, 232), 40, 62, -5);
    drawPad(p, QPointF(340, 190), 30, 46, -25);
    drawPad(p, QPointF(375, 187), 28, 44, 20);

    p.setPen(Qt::white);
    p.setFont(font(30, true));
    p.drawText(QRect(16, 10, 370, 38), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("NOPALIA"));
    p.setFont(font(15));
    p.drawText(QRect(18, 46, 370, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Punto de Venta " NOPALIA_VERSION));
    p.setFont(font(11));
    p.setPen(QColor(0xc8, 0xe6, 0xc9));
    p.drawText(QRect(18, 68, 370, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Instalación en este equipo"));

    // The road of the four stages, each waiting for its marker.
    p.setPen(QPen(QColor(0xff, 0xff, 0xff, 140), 2, Qt::DotLine));
    // The dotted road joins consecutive marker centres. It is drawn before the discs, so each disc
    // hides the road's ends.
    for (size_t i = 0; i + 1 < Steps.size(); ++i)
        p.drawLine(QRectF(Steps[i].topLeft, QSizeF(MarkerSize, MarkerSize)).center(),
                   QRectF(Steps[i + 1].topLeft, QSizeF(MarkerSize, MarkerSize)).center());
    for (size_t i = 0; i < Steps.size(); ++i) {
        const QRectF box(Steps[i].topLeft, QSizeF(MarkerSize, MarkerSize));
        p.setPen(QPen(QColor(0xff, 0xff, 0xff, 170), 2));
        p.setBrush(QColor(0, 0, 0, 60));
        // The disc is inset 6 px from the marker box, leaving room around the number for the Done
        // or Busy marker the window lays over it.
        p.drawEllipse(box.adjusted(6, 6, -6, -6));
        p.setPen(Qt::white);
        p.setFont(font(15, true));
        // Stages are numbered 1 to 4, matching Installation's Stages count.
        p.drawText(box, Qt::AlignCenter, QString::number(i + 1));
        p.setFont(font(10, true));
        p.setPen(i < 2 ? QColor(Qt::white) : DeepGreen);
        p.drawText(QRectF(box.center().x() - 45, box.bottom() + 1, 90, 14), Qt::AlignCenter,
                   QString::fromUtf8(Steps[i].label));
    }

    // The buttons are painted into the picture itself.
    drawButton(p, QRect(224, 112, 129, 33), QStringLiteral("Instalar"), true);
    drawButton(p, QRect(8, 264, 94, 25), QStringLiteral("Desinstalar"), false);
    return image;
}

QImage marker(Marker kind)
{
    QImage image(MarkerSize, MarkerSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A 4 px margin keeps the 2 px white outline inside the image, even with antialiasing.
    const QRectF disc(4, 4, MarkerSize - 8, MarkerSize - 8);
    const QPointF c = disc.center();
    // Done gives a green disc with a tick. Any other kind gives the orange busy disc.
    if (kind == Marker::Done) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(0x43, 0xa0, 0x47));
        p.drawEllipse(disc);
        QPainterPath tick;
        tick.moveTo(c + QPointF(-10, 0));
        tick.lineTo(c + QPointF(-3, 8));
        tick.lineTo(c + QPointF(11, -8));
        p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        return image;
    }
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(0xff, 0xa0, 0x00));
    p.drawEllipse(disc);
    // Two arrows chasing each other round the disc: work going on.
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring = disc.adjusted(9, 9, -9, -9);
    // Qt arc angles are in sixteenths of a degree, counterclockwise from three o'clock. The two
    // arcs run from 20° to 150° and from 200° to 330°, leaving two 50° gaps.
    for (const int start : {20, 200}) {
        p.drawArc(ring, start * 16, 130 * 16);
        // a is each arc's end angle in radians. The y term is subtracted because image y grows
        // downward.
        const qreal a = (start + 130) * M_PI / 180.0;
        const QPointF tip(c.x() + ring.width() / 2 * std::cos(a),
                          c.y() - ring.height() / 2 * std::sin(a));
        const QPointF back(-std::sin(a), -std::cos(a));
        // side is the radial direction at the arc's end, so the head's base spans 10 px across the
        // ring. Its third point lies 6 px along the tangent.
        const QPointF side(std::cos(a), -std::sin(a));
        QPolygonF head;
        head << tip + side * 5 << tip - side * 5 << tip - back * 6;
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawPolygon(head);
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
    }
    return image;
}

QImage icon()
{
    // 256 px square with a transparent corner, so the launcher's rounded square shows on any
    // desktop colour.
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 256);
    g.setColorAt(0, QColor(0xff, 0xd5, 0x4f));
    g.setColorAt(1, QColor(0xf9, 0xa8, 0x25));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    drawPad(p, QPointF(128, 168), 92, 140, -4);
    drawPad(p, QPointF(84, 84), 62, 96, -28);
    drawPad(p, QPointF(170, 78), 58, 92, 24);
    return image;
}

QImage picture(const QString& fileName)
{
    const QStringList names = MediumLayout::pictures();
    // Matches by position in MediumLayout::pictures. A name not in that list gets a null image,
    // whose save fails, so writePictures returns false.
    if (fileName == names.value(0))
        return desert();
    if (fileName == names.value(1))
        return koala();
    if (fileName == names.value(2))
        return tulips();
    if (fileName == names.value(3))
        return nature();
    if (fileName == names.value(4))
        return white();
    return {};
}

bool writePictures(const QString& folder)
{
    // The result of mkpath is not checked. A folder that could not be made shows up as failed
    // saves instead.
    QDir().mkpath(folder);
    bool ok = true;
    for (const QString& name : MediumLayout::pictures())
        ok = picture(name).save(QDir(folder).filePath(name), "JPG", 88) && ok;
    // The icon is saved last, beside the pictures, under the name the launcher uses.
    return icon().save(QDir(folder).filePath(QLatin1String(MediumLayout::IconFile)), "PNG") && ok;
}

} // namespace nopalia::installer::Artwork
