#pragma once

#include <QMainWindow>

namespace nopalia::app {

// The main window: the frame of every inner screen.
class TFrmPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmPrincipal(QWidget* parent = nullptr);
};

} // namespace nopalia::app
