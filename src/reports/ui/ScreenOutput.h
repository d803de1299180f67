#pragma once

#include "reports/ReportOutput.h"
#include "reports/ui/PrintDialogs.h"

class QWidget;

namespace nopalia::ui {
class Messages;
}

namespace nopalia::reports {

// The program's report output: the operating system's printers, the
// preview window and the designer. The main window owns one and hands it to
// the screens that print.
class ScreenOutput final : public ReportOutput
{
public:
    ScreenOutput(ui::Messages& messages, QWidget* parent = nullptr);

    QStringList printerNames() const override;
    QString defaultPrinter() const override;
    void print(const ReportJob& job) override;
    void preview(const ReportJob& job) override;
    bool design(const DesignRequest& request) override;

    // Why a document did not print on `printerName` (empty: none chosen and
    // none installed), in the user's words.
    static QString printFailure(const QString& printerName);

private:
    ui::Messages& m_messages;
    QWidget* m_parent;
    QtPrintDialogs m_dialogs;
};

} // namespace nopalia::reports
