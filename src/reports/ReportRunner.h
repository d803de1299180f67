#pragma once

#include "reports/Dataset.h"
#include "reports/PreparedReport.h"
#include "reports/ReportOutput.h"
#include "reports/Template.h"

#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::reports {

// What every printing screen does with a template, in this order: load it
// from the workstation's template folder, prepare its pages from named
// datasets, then view, print or design. A runner serves one report; a
// template is read afresh at each load, so a save from the designer counts
// at the next print.
class ReportRunner
{
public:
    ReportRunner(const data::Workstation& workstation, ui::Messages& messages, ReportOutput& output,
                 QWidget* parent = nullptr);

    // CarpetaSistema + "Reportes/".
    static QString templateFolder(const data::Workstation& workstation);
    // The file of `folder` whose name matches `fileName` without regard to
    // case; folder + fileName when there is none. Only the file name part of
    // `fileName` is used, so a name cannot reach outside the folder.
    static QString findTemplate(const QString& folder, const QString& fileName,
                                bool* found = nullptr);
    // "Modificar Reporte" is offered to users holding module 90.
    static bool mayDesign(const data::Workstation& workstation);

    // Empties the report, then reads the template. A missing file leaves the
    // report empty, with no message; a damaged one too, with its message.
    bool load(const QString& fileName);
    bool loadPath(QString path);
    void clear();
    const Template& report() const { return m_template; }
    const QString& fileName() const { return m_fileName; }
    const QString& path() const { return m_path; }

    void setDatasets(Datasets datasets) { m_datasets = std::move(datasets); }
    void addDataset(Dataset dataset);
    const Datasets& datasets() const { return m_datasets; }
    // Created when missing, replaced when present.
    void setVariable(const QString& name, const QString& value);
    // An amount: expressions see it as money.
    void setVariable(const QString& name, core::Money amount);
    void setVariable(const Variable& variable);

    // The report's printer becomes `name` when the operating system lists a
    // printer of exactly that name; otherwise the current one stays.
    void selectPrinter(const QString& name);
    const QString& printer() const { return m_printer; }

    // Builds the pages. A bad expression is shown with its object and text
    // and leaves no pages; returns false then.
    bool prepare();
    const PreparedReport& prepared() const { return *m_prepared; }

    // Non-blocking preview; prepares first when needed.
    void view();
    // At once on the report's printer, no dialog; prepares first when needed.
    void print();
    // The designer, modal; saving replaces the file the template came from
    // (or creates it where it was looked for). True when saved.
    bool design();

private:
    ReportJob job() const;
    bool ensurePrepared();

    const data::Workstation& m_workstation;
    ui::Messages& m_messages;
    ReportOutput& m_output;
    QWidget* m_parent;
    Template m_template;
    QString m_fileName;
    QString m_path;
    Datasets m_datasets;
    std::vector<Variable> m_variables;
    QString m_printer;
    std::shared_ptr<PreparedReport> m_prepared;
    bool m_isPrepared = false;
    bool m_prepareOk = false;
};

} // namespace nopalia::reports
