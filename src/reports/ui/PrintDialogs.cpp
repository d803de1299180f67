#include "reports/ui/PrintDialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace nopalia::reports {

QString QtPrintDialogs::saveFileName(QWidget* parent, const QString& caption,
                                     const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

bool QtPrintDialogs::choosePrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace nopalia::reports
