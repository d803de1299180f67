#pragma once

#include "reports/Dataset.h"
#include "reports/Template.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace nopalia::reports {

// What one press of "Ver Reporte" shows: the template, the work a report
// does before it reads (steps), its datasets (each a query run in turn, so a
// long report can show its progress between them) and the script values.
// Nothing runs until the screen walks the steps and the queries.
class ReportRun
{
public:
    using Query = std::function<Dataset()>;
    // Returns a warning for the user when the report goes on without what the
    // step should have done; empty when it did.
    using Step = std::function<QString()>;

    explicit ReportRun(QString templateFile = {}) : m_templateFile(std::move(templateFile)) {}

    const QString& templateFile() const { return m_templateFile; }
    void setTemplateFile(const QString& file) { m_templateFile = file; }
    // The dataset `query` returns is offered to the template under its own name.
    void addDataset(Query query) { m_queries.push_back(std::move(query)); }
    // Runs before every query, in the order added.
    void addStep(Step step) { m_steps.push_back(std::move(step)); }
    // Created when missing, replaced when present.
    void setVariable(const QString& name, const QString& value);
    const std::vector<Query>& queries() const { return m_queries; }
    const std::vector<Step>& steps() const { return m_steps; }
    const std::vector<Variable>& variables() const { return m_variables; }

    // Runs every step and then every query now, in order; the steps'
    // warnings go to `warnings` when given.
    Datasets datasets(QStringList* warnings = nullptr) const;

private:
    QString m_templateFile;
    std::vector<Step> m_steps;
    std::vector<Query> m_queries;
    std::vector<Variable> m_variables;
};

} // namespace nopalia::reports
