/*
 * Builds the main window: a fixed title and an MDI area it owns as central widget.
 */
#include "app/Principal.h"

#include <QMdiArea>

namespace nopalia::app {

TFrmPrincipal::TFrmPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("NOPALIA Punto de Venta 3.8"));
    setCentralWidget(new QMdiArea(this));
}

} // namespace nopalia::app
