/*
 * Records each print and preview with its text taken at that moment, and each designer request.
 * design answers through onDesign when set, false otherwise.
 */
#include "reports/RecordingOutput.h"

#include "reports/ReportPainter.h"

namespace nopalia::reports {

bool RecordingOutput::design(const DesignRequest& request)
{
    designs.push_back(request);
    return onDesign ? onDesign(request) : false;
}

int RecordingOutput::count(Kind kind) const
{
    int n = 0;
    for (const Job& j : jobs)
        n += j.kind == kind ? 1 : 0;
    return n;
}

QString RecordingOutput::renderPdf(std::size_t job, const QString& path) const
{
    // An index past the recorded jobs, or a job without a report, returns a message instead of
    // writing.
    if (job >= jobs.size() || !jobs[job].job.report)
        return QStringLiteral("No hay tal trabajo");
    return ReportPainter::writePdf(*jobs[job].job.report, path);
}

void RecordingOutput::record(Kind kind, const ReportJob& job)
{
    jobs.push_back({kind, job, job.report ? job.report->plainText() : QString()});
}

} // namespace nopalia::reports
