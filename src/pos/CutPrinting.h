#pragma once

#include "data/Rows.h"
#include "data/SettingsStore.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>

namespace nopalia::pos {

// Named datasets and script values handed to a template.
using Datasets = QMap<QString, data::Rows>;
using ReportVariables = QMap<QString, QVariant>;

inline const QString NextCopyMessage = QStringLiteral("Imprimir la siguiente copia");

// Where the documents of the counter go: the report engine in the program,
// a recorder in tests. Templates are named by file name ("CorteDeCajaMini.fr3");
// the engine finds them in the program's "Reportes" folder. Money variables
// arrive as core::Money; dataset rows are as the database returns them.
class DocumentOutput
{
public:
    virtual ~DocumentOutput() = default;
    // One copy on the printer of that name (empty or unknown: the current
    // printer), without a printer dialog.
    virtual void printCopy(const QString& templateFile, const QString& printer,
                           const Datasets& datasets, const ReportVariables& variables) = 0;
    // The prepared report in a preview window that does not block.
    virtual void preview(const QString& templateFile, const QString& printer,
                         const Datasets& datasets, const ReportVariables& variables) = 0;
    // The template in the designer, modal.
    virtual void design(const QString& templateFile) = 0;
};

// "CorteDeCaja" with format 1 is "CorteDeCajaMini.fr3"; any other format
// takes the Laser template.
inline QString templateFile(const QString& baseName, int format)
{
    return baseName + (format == 1 ? QStringLiteral("Mini.fr3") : QStringLiteral("Laser.fr3"));
}

// What happens around each output of a document.
struct PrintSteps
{
    // Between two printed copies (the "Imprimir la siguiente copia" notice).
    std::function<void()> betweenCopies;
    // After each printed copy (mode 1) or after the preview opened (mode 2).
    std::function<void()> afterOutput;
};

// Prints a document by its four settings: mode 1 prints `copies` copies,
// mode 2 opens one preview, any other mode outputs nothing. Returns how many
// outputs were made.
inline int printDocument(DocumentOutput& output, const data::PrintSettings& settings,
                         const QString& baseName, const Datasets& datasets,
                         const ReportVariables& variables, const PrintSteps& steps = {})
{
    const QString file = templateFile(baseName, settings.format);
    if (settings.mode == 1) {
        for (int copy = 1; copy <= settings.copies; ++copy) {
            output.printCopy(file, settings.printer, datasets, variables);
            if (steps.afterOutput)
                steps.afterOutput();
            if (copy < settings.copies && steps.betweenCopies)
                steps.betweenCopies();
        }
        return qMax(settings.copies, 0);
    }
    if (settings.mode == 2) {
        output.preview(file, settings.printer, datasets, variables);
        if (steps.afterOutput)
            steps.afterOutput();
        return 1;
    }
    return 0;
}

// Keeps every job instead of printing it, so tests (and a program built
// without the report engine) can see what would have been printed.
class RecordingDocumentOutput final : public DocumentOutput
{
public:
    enum class Kind
    {
        Print,
        Preview,
        Design
    };
    struct Job
    {
        Kind kind;
        QString templateFile;
        QString printer;
        Datasets datasets;
        ReportVariables variables;
    };

    void printCopy(const QString& file, const QString& printer, const Datasets& datasets,
                   const ReportVariables& variables) override
    {
        jobs.append({Kind::Print, file, printer, datasets, variables});
    }
    void preview(const QString& file, const QString& printer, const Datasets& datasets,
                 const ReportVariables& variables) override
    {
        jobs.append({Kind::Preview, file, printer, datasets, variables});
    }
    void design(const QString& file) override { jobs.append({Kind::Design, file, {}, {}, {}}); }

    QList<Job> jobs;
};

} // namespace nopalia::pos
