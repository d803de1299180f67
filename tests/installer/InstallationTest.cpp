#include "InstallerFixture.h"

#include "data/Schema.h"
#include "data/SqliteConnection.h"
#include "installer/DesktopEntry.h"

#include <QDateTime>
#include <QImage>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace nopalia;
using installer::Installation;
using installer::MediumLayout::templates;
using test::Machine;

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

std::unique_ptr<data::SqliteConnection> openDatabase(const QString& path)
{
    return std::make_unique<data::SqliteConnection>(path);
}

void addSales(data::Connection& db, int count)
{
    for (int i = 0; i < count; ++i)
        db.insertRow("Tbl_App_Saldos", {{"Total", 1234500 + i}, {"Tipo", "Contado"}});
}

QStringList backupsIn(const QString& folder)
{
    return QDir(folder).entryList({"NOPALIA_PuntoDeVenta.db.*.bak"}, QDir::Files, QDir::Name);
}

TEST(Installation, LaysEveryPieceOfTheBuiltMedium)
{
    Machine m;
    std::vector<int> stages;
    const Installation::Result r =
        Installation(m.places).install([&](int stage) { stages.push_back(stage); });
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(r.failedCopies, 0);
    EXPECT_TRUE(r.backup.isEmpty());

    // The empty database of the program's own schema, with nobody in it yet.
    {
        auto db = openDatabase(m.database());
        EXPECT_EQ(data::Schema::version(*db), data::Schema::latestVersion());
        EXPECT_FALSE(data::Schema::hasUsers(*db));
    }
    EXPECT_TRUE(QFileInfo(m.database()).permissions() & QFile::WriteOwner);
    const QFileInfo program(m.inProgram(installer::MediumLayout::ProgramFile));
    EXPECT_TRUE(program.isFile() && program.isExecutable());
    EXPECT_EQ(readText(m.inProgram("BaseDeDatos.ini")).trimmed(), "./");
    EXPECT_FALSE(QImage(m.inProgram("nopalia.png")).isNull());
    for (const QString& picture : installer::MediumLayout::pictures())
        EXPECT_GT(QFileInfo(m.inProgram(picture)).size(), 0) << picture.toStdString();

    // The templates the medium holds are laid in both folders; only the
    // absent ones are reported missing, once per folder.
    const QStringList present = test::templatesOnMedium();
    ASSERT_FALSE(present.isEmpty());
    for (const QString sub : {"Reportes/", "RestoreReports/"})
        for (const QString& name : templates())
            EXPECT_EQ(QFileInfo::exists(m.inProgram(sub + name)), present.contains(name))
                << (sub + name).toStdString();
    EXPECT_EQ(r.missing.size(), 2 * (templates().size() - present.size()));
    for (const QString& missing : r.missing)
        EXPECT_TRUE(missing.endsWith(".fr3")) << missing.toStdString();

    for (const QString& folder : installer::MediumLayout::emptyFolders()) {
        EXPECT_TRUE(QFileInfo(m.inProgram(folder)).isDir());
        EXPECT_TRUE(QDir(m.inProgram(folder)).isEmpty());
    }

    // The launcher on the desktop and in the menu starts the laid program
    // in its folder.
    for (const QString& folder : {m.places.shortcuts.desktop, m.places.shortcuts.applications}) {
        const QString entry = QDir(folder).filePath(installer::DesktopEntry::fileName());
        const QString text = readText(entry);
        EXPECT_TRUE(text.contains("Exec=env \"NOPALIA_HOME=" + m.places.programFolder + "\" \"" +
                                  program.filePath() + "\""))
            << text.toStdString();
        EXPECT_TRUE(text.contains("Path=" + m.places.programFolder + "\n"));
        EXPECT_TRUE(text.contains("Icon=" + m.inProgram("nopalia.png") + "\n"));
        EXPECT_TRUE(QFileInfo(entry).isExecutable());
    }
}

TEST(Installation, InstallingOverADatabaseWithSalesKeepsThemInADatedBackup)
{
    Machine m;
    Installation installation(m.places);
    installation.install();
    {
        auto db = openDatabase(m.database());
        data::Schema::addFirstUser(*db, {"dueña", "", "Nopal 24"});
    }
    // A register still open: its last sales are only in the journal.
    auto open = openDatabase(m.database());
    open->query("PRAGMA wal_autocheckpoint=0");
    addSales(*open, 3);
    ASSERT_TRUE(QFileInfo(m.database() + "-wal").size() > 0);

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const Installation::Result r = installation.install();
    open.reset();
    EXPECT_EQ(r.failedCopies, 0);
    ASSERT_FALSE(r.backup.isEmpty());
    const QString name = QFileInfo(r.backup).fileName();
    EXPECT_TRUE(QFileInfo(r.backup).path() + u'/' == m.places.programFolder);
    const QDateTime stamped = QDateTime::fromString(
        name.mid(QStringLiteral("NOPALIA_PuntoDeVenta.db.").size(), 15), "yyyyMMdd-HHmmss");
    EXPECT_TRUE(stamped.isValid() && stamped >= before && stamped <= QDateTime::currentDateTime())
        << name.toStdString();
    EXPECT_TRUE(name.endsWith(".bak"));

    {
        auto kept = openDatabase(r.backup);
        EXPECT_EQ(kept->scalar("select count(*) from Tbl_App_Saldos").toInt(), 3);
        EXPECT_TRUE(data::Schema::hasUsers(*kept));
    }
    // The old journal was not replayed into the new, empty database.
    auto fresh = openDatabase(m.database());
    EXPECT_EQ(fresh->scalar("select count(*) from Tbl_App_Saldos").toInt(), 0);
    EXPECT_FALSE(data::Schema::hasUsers(*fresh));
}

TEST(Installation, InstallingTwiceNeverOverwritesAnEarlierBackup)
{
    Machine m;
    Installation installation(m.places);
    EXPECT_EQ(installation.install().failedCopies, 0);
    {
        auto db = openDatabase(m.database());
        addSales(*db, 2);
    }
    const Installation::Result second = installation.install();
    const Installation::Result third = installation.install();
    EXPECT_EQ(second.failedCopies + third.failedCopies, 0);
    EXPECT_NE(second.backup, third.backup);
    EXPECT_EQ(backupsIn(m.places.programFolder).size(), 2);
    auto kept = openDatabase(second.backup);
    EXPECT_EQ(kept->scalar("select count(*) from Tbl_App_Saldos").toInt(), 2);
    EXPECT_TRUE(QFileInfo(m.inProgram("Reportes/NotaMini.fr3")).isFile());
}

TEST(Installation, CopiesThatFailAreCountedAndADatabaseThatCannotBeKeptStays)
{
    Machine m;
    Installation installation(m.places);
    // Folders where files belong: neither can be replaced.
    QDir().mkpath(m.inProgram("BaseDeDatos.ini"));
    QDir().mkpath(m.database());
    QFile inside(m.database() + "/ventas");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();

    const Installation::Result r = installation.install();
    EXPECT_EQ(r.failedCopies, 2);
    EXPECT_TRUE(r.backup.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(m.database() + "/ventas"));
    EXPECT_TRUE(QFileInfo(m.inProgram("Reportes/NotaMini.fr3")).isFile());
}

TEST(Installation, UninstallKeepsTheProgramFolderOnlyWhileSomethingIsLeftInIt)
{
    const struct
    {
        const char* name;
        QStringList removedByHand;
        QStringList left; // besides the folders left
        bool folderStays;
    } cases[] = {
        {"the three extra folders", {}, {}, true},
        {"one extra folder", {"Imagenes", "CBBs"}, {}, true},
        {"a company database",
         {"Imagenes", "CBBs", "BridegeTXTFactureya"},
         {"NOPALIA_PuntoDeVenta_Sucursal.db"},
         true},
        {"nothing", {"Imagenes", "CBBs", "BridegeTXTFactureya"}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        Installation installation(m.places);
        installation.install();
        // A register open on it leaves its journal beside the database.
        {
            auto db = openDatabase(m.database());
            db->query("PRAGMA wal_autocheckpoint=0");
            addSales(*db, 1);
        }
        for (const QString& folder : c.removedByHand)
            QDir().rmdir(m.inProgram(folder));
        for (const QString& file : c.left) {
            QFile f(m.inProgram(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }

        installation.uninstall();
        EXPECT_EQ(QFileInfo::exists(m.places.programFolder), c.folderStays);
        QStringList expected = installer::MediumLayout::emptyFolders();
        for (const QString& folder : c.removedByHand)
            expected.removeAll(folder);
        expected << c.left;
        expected.sort();
        QStringList found =
            QDir(m.places.programFolder)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        EXPECT_EQ(found, c.folderStays ? expected : QStringList());
        for (const QString& folder : {m.places.shortcuts.desktop, m.places.shortcuts.applications})
            EXPECT_TRUE(QDir(folder).isEmpty()) << folder.toStdString();
    }
}

TEST(Installation, UninstallKeepsBackupsOfEarlierDatabases)
{
    Machine m;
    Installation installation(m.places);
    installation.install();
    const QString backup = installation.install().backup;
    ASSERT_FALSE(backup.isEmpty());
    for (const QString& folder : installer::MediumLayout::emptyFolders())
        QDir().rmdir(m.inProgram(folder));
    installation.uninstall();
    EXPECT_TRUE(QFileInfo::exists(backup));
    EXPECT_FALSE(QFileInfo::exists(m.database()));
}

TEST(Installation, AMediumWithoutSomeFilesLaysTheRestAndCountsNoFailure)
{
    const QTemporaryDir medium;
    QDir().mkpath(medium.filePath("SetupFiles/Reportes"));
    QFile::copy(test::builtMedium() + "SetupFiles/Reportes/NotaMini.fr3",
                medium.filePath("SetupFiles/Reportes/NotaMini.fr3"));
    Machine m(medium.path() + u'/');
    const Installation::Result r = Installation(m.places).install();
    EXPECT_EQ(r.failedCopies, 0);
    EXPECT_TRUE(r.missing.contains("trashdll.dll"));
    EXPECT_TRUE(r.missing.contains("SetupFiles/" + QString(installer::MediumLayout::ProgramFile)));
    EXPECT_TRUE(QFileInfo(m.inProgram("Reportes/NotaMini.fr3")).isFile());
    EXPECT_FALSE(QFileInfo::exists(m.database()));
}

} // namespace
