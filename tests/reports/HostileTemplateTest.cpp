/*
 * Builds one-band templates holding a hostile memo or picture and runs ReportLayout over them.
 * Each case must either print its expected text or stop with a Spanish message and no pages.
 * ProgramFolder lays out real files (a picture, a named pipe, an oversized sparse file and a link
 * out), so picture paths are judged against what is on disk. The last two tests cap pages and time
 * through setLimits, and read template files that are a pipe or too large.
 */
#include "ReportFixture.h"

#include "core/LocalFiles.h"
#include "reports/Expression.h"
#include "reports/ReportLayout.h"
#include "reports/TemplateFile.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace nopalia;
using namespace nopalia::reports;

namespace {

// A template of one data band of `rows` rows holding `object`.
Template oneBand(const ReportObject& object, double paperHeight = 279.4)
{
    // With no dataset set, the success path below expects exactly one page whose first item is
    // this object.
    Band data;
    data.type = BandType::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.objects = {object};
    Page page;
    page.paperHeight = paperHeight;
    page.bands = {data};
    Template t;
    t.name = QStringLiteral("Hostil");
    t.pages = {page};
    return t;
}

ReportObject memo(const QString& text)
{
    ReportObject o;
    o.name = QStringLiteral("Memo1");
    o.text = text;
    return o;
}

ReportObject picture(const QString& fileLink)
{
    ReportObject o;
    o.kind = ObjectKind::Picture;
    o.name = QStringLiteral("Picture1");
    o.fileLink = fileLink;
    return o;
}

// The program folder of one case: an Imagenes/ folder with a real picture,
// a named pipe, a file too large to be a picture and a link leading out.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        // Creates Imagenes under the temporary root.
        QDir(root.path()).mkpath(QStringLiteral("Imagenes"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path("Imagenes/logo.png"));
        // A named pipe opened for reading blocks until a writer comes, so a loader that read it
        // would hang the test.
        mkfifo(QFile::encodeName(path("Imagenes/tubo.png")).constData(), 0600);
        // Made one byte over MaxPictureBytes, the smallest size that must be refused.
        QFile big(path("Imagenes/enorme.png"));
        big.open(QIODevice::WriteOnly);
        big.resize(core::LocalFiles::MaxPictureBytes + 1); // sparse: nothing is written
        big.close();
        // The outside file lives in a second temporary folder, so the link in Imagenes resolves
        // outside root.
        QFile outside(other.filePath(QStringLiteral("secreto.png")));
        outside.open(QIODevice::WriteOnly);
        outside.write("x");
        outside.close();
        QFile::link(outside.fileName(), path("Imagenes/enlace.png"));
    }
    QString path(const char* relative) const { return root.filePath(QLatin1String(relative)); }
    // Includes the trailing slash. This is the folder handed to ReportLayout as the program's.
    QString folder() const { return root.path() + u'/'; }
    QString outsideFile() const { return other.filePath(QStringLiteral("secreto.png")); }

private:
    QTemporaryDir root;
    QTemporaryDir other;
};

struct HostileCase
{
    const char* name;
    QString text; // memo text, or picture path when `isPicture`
    bool isPicture;
    const char* message; // part of the message the preview stops with; empty: no error
    const char* printed; // part of the page's text when it prints
};

// Repeats a Latin-1 piece to build the nesting and length cases.
QString repeated(const char* piece, int times)
{
    return QString::fromLatin1(piece).repeated(times);
}

std::vector<HostileCase> hostileCases(const ProgramFolder& f)
{
    return {
        {"DivByZero", "[7 div 0]", false, "División entre cero", ""},
        {"DivByFraction", "[7 div 0.5]", false, "0.5 vale 0 como número entero en div", ""},
        {"ModByFraction", "[7 mod 0.25]", false, "vale 0 como número entero en mod", ""},
        {"ModByZero", "[7 mod 0]", false, "División entre cero", ""},
        {"SlashByZero", "[7 / 0]", false, "División entre cero", ""},
        {"MinDivMinusOne", "[(-9223372036854775807 - 1) div -1]", false, "no cabe", ""},
        {"MinModMinusOne", "[(-9223372036854775807 - 1) mod -1]", false, "", "0"},
        {"AddOverflow", "[9223372036854775807 + 1]", false, "no cabe", ""},
        {"SubOverflow", "[-9223372036854775807 - 2]", false, "no cabe", ""},
        {"MulOverflow", "[3037000500 * 3037000500]", false, "no cabe", ""},
        {"NegateMinimum", "[-(-9223372036854775807 - 1)]", false, "no cabe", ""},
        {"HugeDivisor", "[1 div 100000000000000000000.0]", false, "no cabe", ""},
        {"LiteralTooLarge", "[99999999999999999999]", false, "demasiado grande", ""},
        {"StrToIntTooLarge", "[StrToInt('1e30')]", false, "no cabe", ""},
        {"DeepBrackets", "[" + repeated("(", 3000) + "1" + repeated(")", 3000) + "]", false,
         "anidada demasiado", ""},
        {"DeepMinus", "[" + repeated("-", 4000) + "1]", false, "anidada demasiado", ""},
        {"DeepNot", "[" + repeated("not ", 2000) + "1]", false, "anidada demasiado", ""},
        {"LongSum", "[1" + repeated("+1", 4000) + "]", false, "anidada demasiado", ""},
        {"DeepCalls", "[" + repeated("Trim(", 1000) + "'x'" + repeated(")", 1000) + "]", false,
         "anidada demasiado", ""},
        {"LongExpression", "['" + repeated("a", 20000) + "']", false, "demasiado larga", ""},
        {"SumWithinLimits", "[1" + repeated("+1", 99) + "]", false, "", "100"},
        {"PictureInside", "Imagenes/logo.png", true, "", ""},
        {"PictureMissing", "Imagenes/no-existe.png", true, "", ""},
        {"PictureFifo", "Imagenes/tubo.png", true, "no es un archivo normal", ""},
        {"PictureTooLarge", "Imagenes/enorme.png", true, "demasiado grande", ""},
        {"PictureAbsoluteOutside", "/etc/passwd", true, "fuera de la carpeta del programa", ""},
        {"PictureAbsoluteInside", f.path("Imagenes/logo.png"), true, "", ""},
        {"PictureParent", "../secreto.png", true, "fuera de la carpeta del programa", ""},
        {"PictureParentInside", "Imagenes/../../secreto.png", true,
         "fuera de la carpeta del programa", ""},
        {"PictureBackslashParent", "..\\secreto.png", true, "fuera de la carpeta del programa", ""},
        {"PictureLinkOutside", "Imagenes/enlace.png", true, "fuera de la carpeta del programa", ""},
        {"PictureDevice", "/dev/zero", true, "fuera de la carpeta del programa", ""},
        {"PictureFromExpression", "['/et' + 'c/passwd']", true, "fuera de la carpeta del programa",
         ""},
    };
}

TEST(HostileTemplates, EachStopsWithItsMessageAndNothingCrashesOrHangs)
{
    // One folder serves all cases, and its paths exist before hostileCases is built.
    const ProgramFolder folder;
    for (const HostileCase& c : hostileCases(folder)) {
        SCOPED_TRACE(c.name);
        const Template t = oneBand(c.isPicture ? picture(c.text) : memo(c.text));
        // A fresh evaluator and layout per case keep one case's failure away from the next.
        ExpressionEvaluator evaluator(QLocale(QLocale::Spanish, QLocale::Mexico));
        // No datasets are given. folder() is the root that relative picture paths resolve against
        // and must stay inside.
        const ReportLayout::Result result = ReportLayout(t, {}, evaluator, folder.folder()).run();
        // An empty message means the case must print.
        if (*c.message == 0) {
            ASSERT_TRUE(result.ok()) << result.error.toStdString();
            ASSERT_EQ(result.report.pages.size(), 1u);
            const PreparedItem& item = result.report.pages[0].items.at(0);
            if (c.isPicture)
                EXPECT_EQ(item.image.isNull(), QByteArray(c.name) == "PictureMissing");
            else
                EXPECT_EQ(item.text, QString::fromLatin1(c.printed));
            continue;
        }
        // A failed run must name its cause and keep no partial pages.
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.message)))
            << result.error.left(300).toStdString();
        EXPECT_TRUE(result.report.pages.empty());
    }
}

TEST(HostileTemplates, TooManyPagesAndTooMuchTimeStopThePreparation)
{
    // A page a millimetre taller than its margins: every row starts a page.
    ReportObject o = memo(QStringLiteral("[Line#]"));
    Template t = oneBand(o, 25);
    // Binding the band to Filas repeats it once per row, so 500 rows give 500 pages at one row per
    // page.
    t.pages[0].bands[0].dataSet = QStringLiteral("Filas");
    data::Rows rows(QSharedPointer<const data::Columns>::create(QStringList{"N"}));
    for (int i = 0; i < 500; ++i)
        rows.append({qint64(i)});
    const Datasets datasets = {Dataset(QStringLiteral("Filas"), rows)};
    ExpressionEvaluator evaluator(QLocale(QLocale::Spanish, QLocale::Mexico));

    ReportLayout pages(t, datasets, evaluator);
    // The first value caps pages and the second is the time allowance. Reaching 100 pages stops
    // the run and keeps no pages.
    pages.setLimits({100, 60000});
    const auto tooMany = pages.run();
    EXPECT_EQ(tooMany.error, QStringLiteral("El reporte pasa de 100 páginas y se detuvo"));
    EXPECT_TRUE(tooMany.report.pages.empty());

    ReportLayout within(t, datasets, evaluator);
    within.setLimits({1000, 60000});
    // With room for 1000 pages, all 500 are made.
    EXPECT_EQ(within.run().report.pages.size(), 500u);

    // Past its time (any time at all here) a preparation stops the same way.
    ReportLayout late(t, datasets, evaluator);
    // A fresh layout is built for each limit, reusing the same template, datasets and evaluator.
    late.setLimits({1000, -1});
    const auto stopped = late.run();
    EXPECT_TRUE(stopped.error.startsWith(QStringLiteral("El reporte tardó más de")))
        << stopped.error.toStdString();
    EXPECT_TRUE(stopped.report.pages.empty());
}

TEST(HostileTemplates, ATemplateFileThatIsAPipeOrTooLargeIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("NotaMini.fr3"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening the pipe for reading would block with no writer, so the test returning at all shows
    // it was refused before that.
    const auto piped = TemplateFile::read(fifo);
    EXPECT_TRUE(piped.error.contains(QStringLiteral("no es un archivo normal")))
        << piped.error.toStdString();

    const QString big = dir.filePath(QStringLiteral("Ventas.fr3"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over MaxBytes, left sparse by resize.
    file.resize(TemplateFile::MaxBytes + 1);
    file.close();
    EXPECT_TRUE(TemplateFile::read(big).error.contains(QStringLiteral("demasiado grande")));
}

} // namespace
