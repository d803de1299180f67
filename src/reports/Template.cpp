/*
 * Keeps a template's variables and finds its bands and free object names, always comparing names
 * without regard to case, and gives each band type its Spanish caption for display. Both
 * setVariable overloads end in the Variable one, so there is one place that decides between
 * replacing and appending.
 */
#include "reports/Template.h"

namespace nopalia::reports {

void Template::setVariable(const QString& variableName, const QString& value)
{
    setVariable(Variable{variableName, value});
}

void Template::setVariable(const Variable& variable)
{
    for (Variable& v : variables) {
        if (v.name.compare(variable.name, Qt::CaseInsensitive) == 0) {
            // The amount is overwritten along with the text, so setting plain text on a name that
            // held money clears the old amount (a Variable built from name and text has none); the
            // stored name keeps the case it was first given.
            v.value = variable.value;
            v.amount = variable.amount;
            return;
        }
    }
    variables.push_back(variable);
}

const Band* Template::findBand(const QString& bandName) const
{
    // The first match wins, in page order and then band order; the pointer points into the vectors
    // and goes stale once pages or bands change.
    for (const Page& p : pages)
        for (const Band& b : p.bands)
            if (b.name.compare(bandName, Qt::CaseInsensitive) == 0)
                return &b;
    return nullptr;
}

QString Template::freeName(const QString& prefix) const
{
    // Band names and object names are checked, but page and variable names are not.
    auto used = [this](const QString& candidate) {
        for (const Page& p : pages)
            for (const Band& b : p.bands) {
                if (b.name.compare(candidate, Qt::CaseInsensitive) == 0)
                    return true;
                for (const ReportObject& o : b.objects)
                    if (o.name.compare(candidate, Qt::CaseInsensitive) == 0)
                        return true;
            }
        return false;
    };
    // Counting starts at 1 and takes the first gap: with Memo2 used, prefix "Memo" gives Memo1;
    // with Memo1 and Memo2 used, Memo3.
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!used(candidate))
            return candidate;
    }
}

QString bandTypeCaption(BandType type)
{
    switch (type) {
    case BandType::ReportTitle:
        return QStringLiteral("Título del reporte");
    case BandType::PageHeader:
        return QStringLiteral("Encabezado de página");
    case BandType::MasterHeader:
        return QStringLiteral("Encabezado de datos");
    case BandType::GroupHeader:
        return QStringLiteral("Encabezado de grupo");
    case BandType::MasterData:
        return QStringLiteral("Datos");
    case BandType::GroupFooter:
        return QStringLiteral("Pie de grupo");
    case BandType::MasterFooter:
        return QStringLiteral("Pie de datos");
    case BandType::ReportSummary:
        return QStringLiteral("Resumen del reporte");
    case BandType::PageFooter:
        return QStringLiteral("Pie de página");
    }
    // Reached only by a value outside the enumerators, which gets an empty caption.
    return {};
}

} // namespace nopalia::reports
