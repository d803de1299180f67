#pragma once

#include "data/SettingsStore.h"
#include "reports/Dataset.h"
#include "reports/Template.h"

#include <QString>

#include <vector>

class QWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::reports {

class ReportOutput;

// The Mini (ticket) and Laser templates of a document.
struct DocumentTemplates
{
    QString mini;
    QString laser;
    const QString& forFormat(int format) const { return format == 1 ? mini : laser; }
};

// Prints a saved document by this workstation's settings for it (format,
// printer, mode, copies): mode 1 prints the copies one by one, asking the
// user to acknowledge "Imprimir la siguiente copia" between two copies;
// mode 2 shows one preview; any other mode prints nothing. Every screen that
// prints such a document calls this. Failures are shown and never undo the
// document: it was saved before printing started.
class DocumentPrinter
{
public:
    static constexpr const char* NextCopyMessage = "Imprimir la siguiente copia";

    DocumentPrinter(const data::Workstation& workstation, ui::Messages& messages,
                    ReportOutput& output, QWidget* parent = nullptr);

    static DocumentTemplates templatesOf(data::PrintedDocument document);

    // By the settings of `document`. Returns how many copies went out
    // (printed, or 1 for the preview).
    int print(data::PrintedDocument document, const Datasets& datasets,
              const std::vector<Variable>& variables = {});
    int print(const data::PrintSettings& settings, const DocumentTemplates& templates,
              const Datasets& datasets, const std::vector<Variable>& variables = {});
    // A preview of `templateName` with `printer` chosen when it exists (the
    // documents that are always previewed).
    void preview(const QString& templateName, const QString& printer, const Datasets& datasets,
                 const std::vector<Variable>& variables = {});

private:
    const data::Workstation& m_workstation;
    ui::Messages& m_messages;
    ReportOutput& m_output;
    QWidget* m_parent;
};

} // namespace nopalia::reports
