#pragma once

#include "reports/Dataset.h"
#include "reports/PreparedReport.h"
#include "reports/ReportOutput.h"
#include "reports/Template.h"

#include <QString>

#include <memory>
#include <vector>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::reports {

// What every printing screen does with a template, in this order: load it
// from the workstation's template folder, prepare its pages from named
// datasets, then view, print or design. A runner serves one report; a
// template is read afresh at each load, so a save from the designer counts
// at the next print. It shows nothing itself: a step that fails returns
// false and leaves its message in error(), for the screen to show.
class ReportRunner
{
public:
    ReportRunner(const data::Workstation& workstation, ReportOutput& output);

    // CarpetaSistema + "Reportes/".
    static QString templateFolder(const data::Workstation& workstation);
    // The file of `folder` whose name matches `fileName` without regard to
    // case; folder + fileName when there is none. Only the file name part of
    // `fileName` is used, so a name cannot reach outside the folder.
    static QString findTemplate(const QString& folder, const QString& fileName,
                                bool* found = nullptr);
    // "Modificar Reporte" is offered to users holding module 90.
    static bool mayDesign(const data::Workstation& workstation);

    // Empties the report, then reads the template; true when one was read.
    // A missing file leaves the report empty and error() empty (not a
    // failure: the preview shows an empty report); a damaged one leaves it
    // empty with the reason in error().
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

    // Builds the pages. A bad expression leaves no pages, returns false and
    // puts its object and text in error().
    bool prepare();
    const PreparedReport& prepared() const { return *m_prepared; }

    // Non-blocking preview; prepares first when needed. False when the
    // preparation failed (nothing shown).
    bool view();
    // At once on the report's printer, no dialog; prepares first when needed.
    // False when the preparation failed (nothing printed).
    bool print();
    // The designer, modal; saving replaces the file the template came from
    // (or creates it where it was looked for). True when saved.
    bool design();

    // Why the load or the preparation failed; empty when neither did. A
    // damaged template is still prepared (as an empty report) and printed,
    // so its reason stays here after a preparation that went well.
    const QString& error() const { return m_error; }

private:
    ReportJob job() const;
    bool ensurePrepared();

    const data::Workstation& m_workstation;
    ReportOutput& m_output;
    QString m_error;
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
