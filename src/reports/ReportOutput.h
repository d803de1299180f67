#pragma once

#include "reports/PreparedReport.h"
#include "reports/Template.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace nopalia::reports {

// One report handed to the printer or to the preview.
struct ReportJob
{
    QString templateName; // the name asked for ("NotaMini.fr3")
    QString templatePath; // the file read, or where it was looked for
    QString printer;      // the report's printer
    std::vector<Variable> variables;
    std::shared_ptr<const PreparedReport> report;
};

// A template opened in the designer; saving writes `path`.
struct DesignRequest
{
    QString path;
    Template report;
    // Dataset names with their columns, for the designer's field list.
    QList<QPair<QString, QStringList>> fields;
};

// Where prepared reports go: the printers, the preview window and the
// designer. The program's output shows windows and prints; tests record.
class ReportOutput
{
public:
    virtual ~ReportOutput() = default;
    // The printers the operating system lists.
    virtual QStringList printerNames() const = 0;
    virtual QString defaultPrinter() const = 0;
    // Prints at once on job.printer, without a printer dialog.
    virtual void print(const ReportJob& job) = 0;
    // Shows the pages in a window that does not block the program.
    virtual void preview(const ReportJob& job) = 0;
    // Opens the designer, modal. True when the template was saved.
    virtual bool design(const DesignRequest& request) = 0;
};

} // namespace nopalia::reports
