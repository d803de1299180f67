/*
 * Holds a report's template name, steps, dataset queries and variables, and runs the steps and
 * then the queries only when asked.
 */
#include "reports/ReportRun.h"

namespace nopalia::reports {

void ReportRun::setVariable(const QString& name, const QString& value)
{
    // Names match without regard to case, and a replaced entry takes the latest spelling of the
    // name.
    for (Variable& v : m_variables) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v = Variable(name, value);
            return;
        }
    }
    m_variables.emplace_back(name, value);
}

Datasets ReportRun::datasets(QStringList* warnings) const
{
    for (const Step& step : m_steps) {
        const QString warning = step();
        if (warnings && !warning.isEmpty())
            warnings->append(warning);
    }
    Datasets out;
    for (const Query& query : m_queries)
        out.append(query());
    return out;
}

} // namespace nopalia::reports
