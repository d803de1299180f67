#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace nopalia::reports {

// The file and printer dialogs of the preview and the designer, behind a
// seam so their screens run in tests.
class PrintDialogs
{
public:
    virtual ~PrintDialogs() = default;
    // The file to write; empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter) = 0;
    // The printer dialog; true to print with what the user chose.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
};

class QtPrintDialogs final : public PrintDialogs
{
public:
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
};

} // namespace nopalia::reports
