#pragma once

#include "data/SettingsStore.h"
#include "reports/Dataset.h"
#include "reports/Template.h"

#include <QString>

#include <functional>
#include <vector>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::reports {

class ReportOutput;

// How printing a saved document went: the copies that went out and, when
// something failed, the message the screen shows. A failure never undoes
// the document: it was saved before printing started.
struct PrintResult
{
    int copies = 0;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The Mini (ticket) and Laser templates of a document.
struct DocumentTemplates
{
    QString mini;
    QString laser;
    const QString& forFormat(int format) const { return format == 1 ? mini : laser; }
};

// Prints a saved document by this workstation's settings for it (format,
// printer, mode, copies): mode 1 prints the copies one by one, waiting
// between two copies for `betweenCopies` (the screen's "Imprimir la
// siguiente copia" notice); mode 2 shows one preview; any other mode prints
// nothing. Every screen that prints such a document calls this and shows
// the failure it returns.
class DocumentPrinter
{
public:
    static constexpr const char* NextCopyMessage = "Imprimir la siguiente copia";

    DocumentPrinter(const data::Workstation& workstation, ReportOutput& output,
                    std::function<void()> betweenCopies = {});

    static DocumentTemplates templatesOf(data::PrintedDocument document);

    // By the settings of `document`: how many copies went out (printed, or 1
    // for the preview) and what failed.
    PrintResult print(data::PrintedDocument document, const Datasets& datasets,
                      const std::vector<Variable>& variables = {});
    PrintResult print(const data::PrintSettings& settings, const DocumentTemplates& templates,
                      const Datasets& datasets, const std::vector<Variable>& variables = {});
    // A preview of `templateName` with `printer` chosen when it exists (the
    // documents that are always previewed).
    PrintResult preview(const QString& templateName, const QString& printer,
                        const Datasets& datasets, const std::vector<Variable>& variables = {});

private:
    const data::Workstation& m_workstation;
    ReportOutput& m_output;
    std::function<void()> m_betweenCopies;
};

} // namespace nopalia::reports
