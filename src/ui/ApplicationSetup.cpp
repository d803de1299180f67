#include "ui/ApplicationSetup.h"

#include "ui/FocusHighlight.h"
#include "ui/MexicanQtTexts.h"
#include "ui/SharedMnemonics.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

namespace nopalia::ui {

namespace {

// The windows shown since the user last pressed a key or a mouse button,
// newest last: what the current action opened.
QList<QPointer<QWidget>>& shownByThisAction()
{
    static QList<QPointer<QWidget>> shown;
    return shown;
}

bool isOver(const QWidget* w, const QWidget* base)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p->window() == base)
            return true;
    return false;
}

// Brings every new window (dialog, preview, message box) to the front and
// gives it the keyboard, and gives it back to the window under a dialog
// that closes: some window managers leave a window opened by a program that
// is not in front behind the main window, and without one nobody activates
// anything at all.
class FrontWindows final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            shownByThisAction().clear();
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog))
                shownByThisAction().append(w);
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
                !w->testAttribute(Qt::WA_ShowWithoutActivating)) {
                QPointer<QWidget> shown(w);
                QTimer::singleShot(0, w, [shown] {
                    if (shown && shown->isVisible()) {
                        if (QGuiApplication::platformName() != u"offscreen")
                            shown->raise();
                        shown->activateWindow();
                    }
                });
            }
        }
        // A closing dialog gives the keyboard back to the window under it;
        // without a window manager it would fall to the screen's root.
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->windowType() == Qt::Dialog && w->parentWidget()) {
                QPointer<QWidget> under(w->parentWidget()->window());
                QPointer<QWidget> closed(w);
                QTimer::singleShot(0, under, [under, closed] {
                    QWidget* active = QApplication::activeWindow();
                    if (under && under->isVisible() && (!active || active == closed.data()))
                        under->activateWindow();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QWidget* windowInFront(QWidget* asking)
{
    if (!asking)
        return nullptr;
    QWidget* base = asking->window();
    QWidget* active = QApplication::activeWindow();
    if (active && active != base && active->isVisible() && isOver(active, base))
        return active;
    const auto& shown = shownByThisAction();
    for (auto it = shown.crbegin(); it != shown.crend(); ++it)
        if (QWidget* w = it->data(); w && w != base && w->isVisible() && isOver(w, base))
            return w;
    return asking;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, size);
        g.setColorAt(0, QColor(0x66bb6a));
        g.setColorAt(1, QColor(0x1b5e20));
        QPainterPath path;
        path.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        p.fillPath(path, g);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(qMax(10, size * 3 / 4));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("N"));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

bool setUpApplication(QApplication& app)
{
    FocusHighlight::install(&app);
    SharedMnemonics::install(&app);
    app.installEventFilter(new FrontWindows(&app));
    QApplication::setWindowIcon(programIcon());
    // Dates, month and day names, numbers: Mexico's, in every window.
    const QLocale mexico(QLocale::Spanish, QLocale::Mexico);
    QLocale::setDefault(mexico);
    auto* spanish = new QTranslator;
    const bool loaded = spanish->load(mexico, QStringLiteral("qtbase"), QStringLiteral("_"),
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded) {
        delete spanish;
        spanish = nullptr;
    }
    QApplication::installTranslator(new MexicanQtTexts(spanish, &app));
    return loaded;
}

} // namespace nopalia::ui
