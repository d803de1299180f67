/*
 * Implements PrintDialogs with the real Qt file and printer dialogs.
 */
#include "reports/ui/PrintDialogs.h"

#include "ui/FileDialogs.h"

#include <QPrintDialog>
#include <QPrinter>

namespace nopalia::reports {

QString QtPrintDialogs::saveFileName(QWidget* parent, const QString& caption,
                                     const QString& suggested, const QString& filter)
{
    ui::QtFileDialogs files;
    // saveFile takes the filter before the suggested name, the reverse of this method's own
    // parameter order.
    return files.saveFile(parent, caption, filter, suggested);
}

bool QtPrintDialogs::choosePrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    // exec() blocks until the user closes the dialog. Accepting it leaves the user's choices in
    // printer.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace nopalia::reports
