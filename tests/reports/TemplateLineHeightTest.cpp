#include "reports/ReportFonts.h"
#include "reports/TemplateFile.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// Every memo of every shipped template is tall enough for one line of its
// font, as the painter measures it: otherwise the bottom of the letters is
// cut ("Tarjeta" reads "Tarieta", "$3,372.57" reads "$3.372.57").
TEST(TemplateLineHeightTest, EveryMemoFitsOneLineOfItsFont)
{
    const QDir folder(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../templates"));
    const QStringList files = folder.entryList({QStringLiteral("*.fr3")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    // Capitals with accents and letters with descenders: the tallest line.
    const QString sample = QStringLiteral("ÁÉÑjgpy,$3,372.57 Tarjeta");
    for (const QString& file : files) {
        const auto read = reports::TemplateFile::read(folder.filePath(file));
        ASSERT_TRUE(read.ok()) << file.toStdString() << ": " << read.error.toStdString();
        for (const reports::Page& page : read.report.pages)
            for (const reports::Band& band : page.bands)
                for (const reports::ReportObject& o : band.objects) {
                    // A memo that grows with its text fits whatever its height.
                    if (o.kind != reports::ObjectKind::Memo || o.text.isEmpty() || o.autoHeight)
                        continue;
                    const double needed = reports::fonts::textHeight(sample, o.font, 1e5, false);
                    EXPECT_LE(needed, o.height + 0.01) << "NEEDS " << file.toStdString() << ' '
                                                       << o.name.toStdString() << ' ' << needed;
                }
    }
}

} // namespace
