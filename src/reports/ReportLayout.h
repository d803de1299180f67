#pragma once

#include "reports/Dataset.h"
#include "reports/Expression.h"
#include "reports/PreparedReport.h"
#include "reports/Template.h"

#include <QString>

namespace nopalia::reports {

// Turns a template and its datasets into pages: report title, the data
// bands walking their datasets with group headers and footers, summary,
// page headers and footers, pagination, and memos that grow with their
// text. The template is only read; every page gets copies of its objects.
class ReportLayout
{
public:
    // A template is outside input: a preview or print that passes these
    // stops with a message instead of running on without end.
    struct Limits
    {
        int maxPages = 20000;
        qint64 maxMilliseconds = 120000;
    };

    struct Result
    {
        PreparedReport report;
        // A bad expression: the object's name, the message and the text.
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    // Pictures are read only from regular files inside `pictureFolder` (the
    // program folder); relative paths start there.
    ReportLayout(const Template& pattern, const Datasets& datasets, ExpressionEvaluator& evaluator,
                 QString pictureFolder = {});

    void setLimits(Limits limits) { m_limits = limits; }
    Result run();

private:
    const Template& m_pattern;
    const Datasets& m_datasets;
    ExpressionEvaluator& m_evaluator;
    QString m_pictureFolder;
    Limits m_limits;
};

} // namespace nopalia::reports
