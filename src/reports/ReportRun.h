#pragma once

#include "reports/Dataset.h"
#include "reports/Template.h"

#include <QString>

#include <functional>
#include <vector>

namespace nopalia::reports {

// What one press of "Ver Reporte" shows: the template, its datasets (each a
// query run in turn, so a long report can show its progress between them)
// and the script values. Nothing runs until the screen walks the queries.
class ReportRun
{
public:
    using Query = std::function<Dataset()>;

    explicit ReportRun(QString templateFile = {}) : m_templateFile(std::move(templateFile)) {}

    const QString& templateFile() const { return m_templateFile; }
    void setTemplateFile(const QString& file) { m_templateFile = file; }
    // The dataset `query` returns is offered to the template under its own name.
    void addDataset(Query query) { m_queries.push_back(std::move(query)); }
    // Created when missing, replaced when present.
    void setVariable(const QString& name, const QString& value);
    const std::vector<Query>& queries() const { return m_queries; }
    const std::vector<Variable>& variables() const { return m_variables; }

    // Runs every query now, in order.
    Datasets datasets() const;

private:
    QString m_templateFile;
    std::vector<Query> m_queries;
    std::vector<Variable> m_variables;
};

} // namespace nopalia::reports
