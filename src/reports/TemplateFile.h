#pragma once

#include "reports/Template.h"

#include <QByteArray>
#include <QString>

namespace nopalia::reports {

// Reads and writes templates as XML files in the band-report layout
// described in docs/templates.md. Unknown elements and attributes are
// skipped, so a template written by a newer designer still opens.
class TemplateFile
{
public:
    struct ReadResult
    {
        Template report;
        QString error; // empty when the file was read
        bool ok() const { return error.isEmpty(); }
    };

    // The largest template file read; the shipped ones are a few kilobytes.
    static constexpr qint64 MaxBytes = 16 * 1024 * 1024;

    static ReadResult parse(const QByteArray& xml);
    static ReadResult read(const QString& path);
    static QByteArray serialize(const Template& report);
    // Replaces the file as a whole (written aside, then renamed), so a
    // failed save never leaves half a template. Empty string on success.
    static QString write(const Template& report, const QString& path);
};

} // namespace nopalia::reports
