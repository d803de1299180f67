#pragma once

#include <QObject>

namespace nopalia::ui {

// Paints every text box yellow while it has the focus, as cashiers expect
// to see where their typing goes. Installed once on the application.
class FocusHighlight : public QObject
{
    Q_OBJECT
public:
    explicit FocusHighlight(QObject* parent = nullptr) : QObject(parent) {}
    static void install(QObject* application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace nopalia::ui
