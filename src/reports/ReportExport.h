#pragma once

#include "reports/PreparedReport.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace nopalia::reports {

// The preview's exports of prepared pages.
class ReportExport
{
public:
    enum class Format
    {
        Pdf,
        Png,
        Html,
        Csv,
        Text,
        Xlsx
    };
    static const QList<Format>& all();
    // "PDF (*.pdf)", for the save dialog.
    static QString filter(Format format);
    static QString suffix(Format format);

    // Empty string on success. PNG writes one file per page: the path given
    // for the first, "<name>_2.png" and so on for the others.
    static QString write(const PreparedReport& report, Format format, const QString& path,
                         const QLocale& locale = QLocale(QLocale::Spanish, QLocale::Mexico));

    static QByteArray html(const PreparedReport& report);
    static QByteArray csv(const PreparedReport& report);
    // One sheet of the pages' lines; texts that show a number (an amount in
    // `locale`'s currency, a percentage, a grouped number) become numeric
    // cells with a matching number format.
    static QByteArray xlsx(const PreparedReport& report, const QLocale& locale);
};

} // namespace nopalia::reports
