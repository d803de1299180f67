#pragma once

#include "reports/ReportOutput.h"

#include <functional>
#include <vector>

namespace nopalia::reports {

// The output tests install instead of printers and windows: it keeps every
// job (template, printer, variables, the rendered text) and can render a
// job to PDF.
class RecordingOutput final : public ReportOutput
{
public:
    enum class Kind
    {
        Print,
        Preview
    };
    struct Job
    {
        Kind kind;
        ReportJob job;
        QString text; // the pages as plain text
    };

    QStringList printerNames() const override { return printers; }
    QString defaultPrinter() const override { return printers.value(0); }
    void print(const ReportJob& job) override { record(Kind::Print, job); }
    void preview(const ReportJob& job) override { record(Kind::Preview, job); }
    bool design(const DesignRequest& request) override;

    int count(Kind kind) const;
    // Empty string on success.
    QString renderPdf(std::size_t job, const QString& path) const;

    QStringList printers = {QStringLiteral("Predeterminada")};
    std::vector<Job> jobs;
    std::vector<DesignRequest> designs;
    // Stands in for the user working in the designer; returns whether saved.
    std::function<bool(const DesignRequest&)> onDesign;

private:
    void record(Kind kind, const ReportJob& job);
};

} // namespace nopalia::reports
