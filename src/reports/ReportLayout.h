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
    struct Result
    {
        PreparedReport report;
        // A bad expression: the object's name, the message and the text.
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    // `pictureFolder` resolves picture paths that are not absolute.
    ReportLayout(const Template& pattern, const Datasets& datasets, ExpressionEvaluator& evaluator,
                 QString pictureFolder = {});

    Result run();

private:
    const Template& m_pattern;
    const Datasets& m_datasets;
    ExpressionEvaluator& m_evaluator;
    QString m_pictureFolder;
};

} // namespace nopalia::reports
