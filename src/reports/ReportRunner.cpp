/*
 * Drives one report through load, prepare and output for a workstation. load resolves the name in
 * the template folder and hands the path to loadPath, which reads and parses the file. Datasets
 * and variables are kept apart from the template and merged into a copy at prepare and job time.
 * ensurePrepared keeps the first preparation, so a view and a print after it share the same pages
 * until clear or a new load. Failures leave their message in m_error rather than throwing.
 */
#include "reports/ReportRunner.h"

#include "data/Workstation.h"
#include "reports/Expression.h"
#include "reports/ReportLayout.h"
#include "reports/TemplateFile.h"

#include <QDir>
#include <QFileInfo>

namespace nopalia::reports {

ReportRunner::ReportRunner(const data::Workstation& workstation, ReportOutput& output)
    : m_workstation(workstation), m_output(output), m_printer(output.defaultPrinter()),
      m_prepared(std::make_shared<PreparedReport>())
{}

QString ReportRunner::templateFolder(const data::Workstation& workstation)
{
    return QDir(workstation.CarpetaSistema()).filePath(QStringLiteral("Reportes")) + u'/';
}

QString ReportRunner::findTemplate(const QString& folder, const QString& fileName, bool* found)
{
    // Names written for the other platform may carry backslashes.
    const QString name = QFileInfo(QString(fileName).replace(u'\\', u'/')).fileName();
    // name keeps only the last path part: "..\\x\\NotaMini.fr3" becomes "NotaMini.fr3", once
    // backslashes are turned into slashes.
    const QDir dir(folder);
    if (found != nullptr)
        *found = false;
    // An empty name yields the folder's own path, with found left false.
    if (name.isEmpty())
        return dir.filePath(name);
    // The exact spelling is tried first. The case-blind scan over the folder, hidden files
    // included, runs only when that misses, and the first match in listing order wins.
    if (QFileInfo(dir.filePath(name)).isFile()) {
        if (found != nullptr)
            *found = true;
        return dir.filePath(name);
    }
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            if (found != nullptr)
                *found = true;
            return dir.filePath(entry);
        }
    }
    return dir.filePath(name);
}

bool ReportRunner::mayDesign(const data::Workstation& workstation)
{
    return workstation.TienePermiso(data::Right::ModificarReporte);
}

void ReportRunner::clear()
{
    m_template = Template();
    m_error.clear();
    m_fileName.clear();
    m_path.clear();
    m_prepared = std::make_shared<PreparedReport>();
    m_isPrepared = false;
    m_prepareOk = false;
}

bool ReportRunner::load(const QString& fileName)
{
    clear();
    bool found = false;
    // A missing file still records where it was looked for, so design can create the template
    // there. m_error stays empty in that case.
    m_path = findTemplate(templateFolder(m_workstation), fileName, &found);
    m_fileName = QFileInfo(QString(fileName).replace(u'\\', u'/')).fileName();
    if (!found)
        return false;
    return loadPath(m_path);
}

bool ReportRunner::loadPath(QString path)
{
    // clear() wipes m_fileName, so a name set earlier is carried across it. When there is none,
    // the path's own file name is used.
    const QString keepName = m_fileName;
    clear();
    m_path = path;
    m_fileName = keepName.isEmpty() ? QFileInfo(path).fileName() : keepName;
    if (!QFileInfo(path).isFile())
        return false;
    TemplateFile::ReadResult read = TemplateFile::read(path);
    if (!read.ok()) {
        m_error = read.error;
        return false;
    }
    m_template = std::move(read.report);
    return true;
}

void ReportRunner::addDataset(Dataset dataset)
{
    for (Dataset& d : m_datasets) {
        if (d.name().compare(dataset.name(), Qt::CaseInsensitive) == 0) {
            d = std::move(dataset);
            return;
        }
    }
    m_datasets.append(std::move(dataset));
}

void ReportRunner::setVariable(const QString& name, const QString& value)
{
    setVariable(Variable{name, value});
}

void ReportRunner::setVariable(const QString& name, core::Money amount)
{
    setVariable(Variable::money(name, amount));
}

void ReportRunner::setVariable(const Variable& variable)
{
    for (Variable& v : m_variables) {
        if (v.name.compare(variable.name, Qt::CaseInsensitive) == 0) {
            v = variable;
            return;
        }
    }
    m_variables.push_back(variable);
}

void ReportRunner::selectPrinter(const QString& name)
{
    if (!name.isEmpty() && m_output.printerNames().contains(name))
        m_printer = name;
}

bool ReportRunner::prepare()
{
    // Variables go into a copy, so m_template stays as it was read and each preparation starts
    // from it again.
    Template pattern = m_template;
    for (const Variable& v : m_variables)
        pattern.setVariable(v);
    ExpressionEvaluator evaluator(m_workstation.locale());
    ReportLayout layout(pattern, m_datasets, evaluator, m_workstation.CarpetaSistema());
    ReportLayout::Result result = layout.run();
    // The prepared pages are replaced even when the run failed. Jobs already handed out keep their
    // own shared pointer to the earlier pages.
    m_prepared = std::make_shared<PreparedReport>(std::move(result.report));
    m_isPrepared = true;
    m_prepareOk = result.ok();
    if (!m_prepareOk)
        m_error = result.error;
    return m_prepareOk;
}

bool ReportRunner::ensurePrepared()
{
    // A failed preparation is remembered as well. A view or print after it fails again without
    // running the layout, until clear or an explicit prepare.
    return m_isPrepared ? m_prepareOk : prepare();
}

ReportJob ReportRunner::job() const
{
    ReportJob j;
    j.templateName = m_fileName;
    j.templatePath = m_path;
    j.printer = m_printer;
    // Uses the same merge as prepare, so the job's variables are the template's own with the
    // runner's values laid over them.
    Template pattern = m_template;
    for (const Variable& v : m_variables)
        pattern.setVariable(v);
    j.variables = pattern.variables;
    j.report = m_prepared;
    return j;
}

bool ReportRunner::view()
{
    if (!ensurePrepared())
        return false;
    m_output.preview(job());
    return true;
}

bool ReportRunner::print()
{
    if (!ensurePrepared())
        return false;
    m_output.print(job());
    return true;
}

bool ReportRunner::design()
{
    DesignRequest request;
    request.path = m_path.isEmpty() ? templateFolder(m_workstation) + m_fileName : m_path;
    request.report = m_template;
    // An empty template opens in the designer as one blank page named after the file: "Ventas" for
    // ".../Reportes/Ventas.fr3".
    if (request.report.isEmpty()) {
        request.report.name = QFileInfo(request.path).completeBaseName();
        request.report.pages.push_back(Page());
    }
    for (const Dataset& d : m_datasets)
        request.fields.append({d.name(), d.columnNames()});
    return m_output.design(request);
}

} // namespace nopalia::reports
