#pragma once

#include <QString>
#include <QStringList>

namespace nopalia::reports {

// The templates that come with the program, built into it from templates/
// of the source tree, and their laying into a program folder.
class ShippedTemplates
{
public:
    static constexpr const char* ResourceFolder = ":/templates/";

    // File names, sorted.
    static QStringList names();

    struct Result
    {
        int copied = 0;
        QString error; // empty on success
        bool ok() const { return error.isEmpty(); }
    };
    // Copies every template into `programFolder` + "Reportes/" and the spare
    // set into "RestoreReports/", making the folders when missing. A file
    // already there is kept: the user may have redesigned it.
    static Result install(const QString& programFolder);
};

} // namespace nopalia::reports
