#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace nopalia::ui {

// Paints every text box yellow while it has the focus, as cashiers expect
// to see where their typing goes. Installed once on the application, for
// every window and dialog alike. It follows the application's focus
// changes, not the focus events a box receives, so a box whose window gave
// the keyboard to a dialog or button loses its yellow at once.
class FocusHighlight : public QObject
{
    Q_OBJECT
public:
    explicit FocusHighlight(QObject* parent = nullptr) : QObject(parent) {}
    static void install(QObject* application);

    static bool isHighlighted(const QWidget* box);

private:
    void focusMoved(QWidget* now);

    QPointer<QWidget> m_painted;
};

} // namespace nopalia::ui
