/*
 * Packs this build tree with CPack into a temporary folder and checks both results. The .deb is
 * unpacked with dpkg-deb into a throwaway root and examined for the program, its menu entry, icon,
 * documents and dependencies, and for the absence of debug sections and medium files. The medium's
 * tar.gz is unpacked and handed to the installer's own medium check. Two helpers carry it: run
 * starts a tool and gathers its merged output, and only finds the single package file that matches
 * a pattern. The test skips rather than fails when the packaging tools are absent.
 */
#include "installer/Installation.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Finished
{
    int code = -1;
    QString output;
};

// Runs `program` to its end, waiting at most 240000 ms (four minutes), optionally from `folder`,
// with stdout and stderr merged into one output.
Finished run(const QString& program, const QStringList& args, const QString& folder = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    p.waitForFinished(240000);
    // A crashed tool reports -1 instead of its exit code, so a check for code 0 cannot pass on a
    // crash.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

QString only(const QString& folder, const QString& pattern)
{
    const QStringList found = QDir(folder).entryList({pattern}, QDir::Files);
    // Empty unless exactly one file matches, so two matching packages fail the later assertions as
    // surely as none.
    return found.size() == 1 ? QDir(folder).filePath(found.first()) : QString();
}

// Builds both packages from this build tree, unpacks them into a throwaway
// root and checks what they lay.
TEST(Packages, TheDebLaysTheProgramAndTheArchiveCarriesTheMedium)
{
    const QString cpack = QStringLiteral(NOPALIA_CPACK);
    const QString dpkgDeb = QStandardPaths::findExecutable("dpkg-deb");
    // Missing tools skip the test instead of failing it.
    if (!QFileInfo(cpack).isExecutable() || dpkgDeb.isEmpty() ||
        QStandardPaths::findExecutable("dpkg-shlibdeps").isEmpty())
        GTEST_SKIP() << "cpack, dpkg-deb or dpkg-shlibdeps is missing";

    const QTemporaryDir out;
    // -B sets CPack's output folder, so every generator's result lands in `out`.
    const Finished packed =
        run(cpack, {"--config", NOPALIA_BUILD_DIR "/CPackConfig.cmake", "-B", out.path()});
    ASSERT_EQ(packed.code, 0) << packed.output.toStdString();

    const QString deb = only(out.path(), "nopalia_*.deb");
    ASSERT_FALSE(deb.isEmpty()) << packed.output.toStdString();
    const QString root = out.filePath("raiz");
    // dpkg-deb -x lays the package's files under `root` without installing it or running its
    // scripts.
    ASSERT_EQ(run(dpkgDeb, {"-x", deb, root}).code, 0);
    EXPECT_TRUE(QFileInfo(root + "/usr/bin/nopalia").isExecutable());
    // Stripped; the symbols are in a package of their own.
    const Finished sections = run("readelf", {"-S", "--wide", root + "/usr/bin/nopalia"});
    EXPECT_EQ(sections.code, 0);
    // readelf -S lists the section headers; a .debug_info section would mean the shipped binary
    // still carries its symbols.
    EXPECT_FALSE(sections.output.contains(".debug_info"));
    EXPECT_FALSE(only(out.path(), "nopalia-dbgsym_*.ddeb").isEmpty())
        << packed.output.toStdString();
    const QString entry = root + "/usr/share/applications/nopalia.desktop";
    ASSERT_TRUE(QFileInfo(entry).isFile());
    QFile entryFile(entry);
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
    const QByteArray entryText = entryFile.readAll();
    // The newlines on both sides make these match whole lines, so "Exec=nopalia --x" or a Name
    // with a longer version would not pass.
    EXPECT_TRUE(entryText.contains("\nExec=nopalia\n"));
    EXPECT_TRUE(entryText.contains("\nName=NOPALIA Punto de Venta " NOPALIA_VERSION "\n"));
    // The program lays its templates from itself; no copy nobody reads.
    EXPECT_FALSE(QFileInfo::exists(root + "/usr/share/nopalia"));
    EXPECT_TRUE(QFileInfo(root + "/usr/share/icons/hicolor/256x256/apps/nopalia.png").isFile());
    for (const char* doc : {"nopalia.conf.example", "copyright", "changelog.gz"})
        EXPECT_TRUE(QFileInfo(root + "/usr/share/doc/nopalia/" + doc).isFile()) << doc;
    EXPECT_TRUE(QFileInfo(root + "/usr/share/man/man1/nopalia.1.gz").isFile());
    // Nothing of the medium in the program's package.
    EXPECT_FALSE(QFileInfo::exists(root + "/usr/SetupFiles"));
    EXPECT_FALSE(QFileInfo::exists(root + "/usr/bin/instalador"));
    // -f prints only the named control field, here Depends.
    const Finished depends = run(dpkgDeb, {"-f", deb, "Depends"});
    EXPECT_TRUE(depends.output.contains("libqt6widgets6")) << depends.output.toStdString();
    EXPECT_TRUE(depends.output.contains("libsqlite3")) << depends.output.toStdString();
    EXPECT_TRUE(depends.output.contains("qt6-translations-l10n")) << depends.output.toStdString();
    const QString lintian = QStandardPaths::findExecutable("lintian");
    if (!lintian.isEmpty()) {
        // lintian is optional; when it is present, any error or warning makes it exit non-zero and
        // fails this check.
        const Finished checked = run(lintian, {"--fail-on", "error,warning", deb});
        EXPECT_EQ(checked.code, 0) << checked.output.toStdString();
    }

    const QString archive = only(out.path(), "nopalia-medio-*.tar.gz");
    ASSERT_FALSE(archive.isEmpty()) << packed.output.toStdString();
    const QString unpacked = out.filePath("medio");
    QDir().mkpath(unpacked);
    ASSERT_EQ(run("tar", {"-xzf", archive, "-C", unpacked}).code, 0);
    // One folder, named as the archive.
    const QStringList tops = QDir(unpacked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // chopped(7) removes ".tar.gz", so nopalia-medio-X.tar.gz must unpack to the single folder
    // nopalia-medio-X.
    EXPECT_EQ(tops, QStringList{QFileInfo(archive).fileName().chopped(7)});
    EXPECT_EQ(tops.value(0), "nopalia-medio-" NOPALIA_VERSION);
    const QString medium = unpacked + u'/' + tops.value(0) + u'/';
    // Whole as its list says, so the installer accepts it.
    EXPECT_EQ(nopalia::installer::Installation({medium, out.filePath("casa/"), {}}).checkMedium(),
              QStringList());
    // The installer and the program inside SetupFiles must keep their execute bits through tar.
    EXPECT_TRUE(QFileInfo(medium + "instalador").isExecutable()) << medium.toStdString();
    EXPECT_TRUE(QFileInfo(medium + "trashdll.dll").isFile());
    EXPECT_TRUE(QFileInfo(medium + "SetupFiles/NOPALIA_PuntoDeVenta_3").isExecutable());
    EXPECT_TRUE(QFileInfo(medium + "SetupFiles/BaseDeDatos.ini").isFile());
    EXPECT_TRUE(QFileInfo(medium + "SetupFiles/RestoreReports/NotaMini.fr3").isFile());
}

} // namespace
