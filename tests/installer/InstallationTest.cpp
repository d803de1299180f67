/*
 * Exercises installer::Installation on temporary Machines and copies of the built medium, checking
 * the tree it lays, what it keeps from an installed shop, and that it refuses or rolls back
 * without leaving changes. Helpers read and write text, open the SQLite database and count its
 * sales rows, and list the dated .bak backups. makeShop installs and then alters the shop, so
 * reinstalls can be checked for what survives. Many tests compare test::snapshot of the machine
 * root before and after, where an empty test::changes result means no file changed.
 */
#include "InstallerFixture.h"

#include "data/Schema.h"
#include "data/SqliteConnection.h"
#include "installer/DesktopEntry.h"

#include <QDateTime>
#include <QImage>
#include <QTextStream>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace nopalia;
using installer::Installation;
using installer::MediumLayout::templates;
using test::Machine;

namespace {

// Returns an empty string when the file can't be opened, so a missing file compares as empty text.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on after the
// failure is recorded.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

std::unique_ptr<data::SqliteConnection> openDatabase(const QString& path)
{
    return std::make_unique<data::SqliteConnection>(path);
}

// Totals 1234500 + i give each of the count rows its own total; all are of kind Contado.
void addSales(data::Connection& db, int count)
{
    for (int i = 0; i < count; ++i)
        db.insertRow("Tbl_App_Saldos", {{"Total", 1234500 + i}, {"Tipo", "Contado"}});
}

int salesIn(const QString& database)
{
    return openDatabase(database)->scalar("select count(*) from Tbl_App_Saldos").toInt();
}

// Lists only the files named NOPALIA_PuntoDeVenta.db.*.bak, sorted by name.
QStringList backupsIn(const QString& folder)
{
    return QDir(folder).entryList({"NOPALIA_PuntoDeVenta.db.*.bak"}, QDir::Files, QDir::Name);
}

// An installed shop: its owner, three sales, a template it redesigned and
// its own settings file, readable by its owner only.
void makeShop(const Machine& m)
{
    ASSERT_TRUE(Installation(m.places).install().ok());
    auto db = openDatabase(m.database());
    // The owner lets hasUsers tell a kept database from a fresh one.
    data::Schema::addFirstUser(*db, {"dueña", "", "Nopal 24"});
    addSales(*db, 3);
    QFile edited(m.inProgram("Reportes/NotaMini.fr3"));
    ASSERT_TRUE(edited.open(QIODevice::Append));
    edited.write("<!-- logotipo de la tienda -->\n");
    edited.close();
    // The owner-only mode lets later tests see whether a reinstall keeps the shop's mode.
    writeText(m.inProgram("BaseDeDatos.ini"), "./\n");
    QFile::setPermissions(m.inProgram("BaseDeDatos.ini"), QFile::ReadOwner | QFile::WriteOwner);
}

TEST(Installation, LaysEveryPieceOfTheBuiltMedium)
{
    Machine m;
    std::vector<int> stages;
    const Installation::Result r = Installation(m.places).install(
        Installation::Data::Keep, [&](int stage) { stages.push_back(stage); });
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(r.missing.isEmpty());
    EXPECT_TRUE(r.backup.isEmpty());
    // A fresh install has nothing to keep or back up, so missing and backup are empty and dataKept
    // is false.
    EXPECT_FALSE(r.dataKept);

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
    // Qt's permission flags are hex: 0x0777 masks the user, group and other bits and 0x0600 is
    // ReadUser | WriteUser, so the file is read-write for its owner only.
    EXPECT_EQ(QFileInfo(m.inProgram("BaseDeDatos.ini")).permissions() & 0x0777, 0x0600);
    EXPECT_FALSE(QImage(m.inProgram("nopalia.png")).isNull());
    for (const QString& picture : installer::MediumLayout::pictures())
        EXPECT_GT(QFileInfo(m.inProgram(picture)).size(), 0) << picture.toStdString();
    // Every template exists twice, under Reportes/ and RestoreReports/.
    for (const QString sub : {"Reportes/", "RestoreReports/"})
        for (const QString& name : templates())
            EXPECT_TRUE(QFileInfo(m.inProgram(sub + name)).isFile()) << (sub + name).toStdString();
    for (const QString& folder : installer::MediumLayout::emptyFolders()) {
        EXPECT_TRUE(QFileInfo(m.inProgram(folder)).isDir());
        EXPECT_TRUE(QDir(m.inProgram(folder)).isEmpty());
    }
    // Nothing of the copying is left behind.
    EXPECT_TRUE(QDir(m.places.programFolder)
                    .entryList({".instalando-*"}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());

    // The launcher on the desktop and in the menu starts the laid program
    // in its folder.
    for (const QString& folder : {m.places.shortcuts.desktop, m.places.shortcuts.applications}) {
        // The expected Exec line joins the raw paths, which holds only while the test paths
        // contain none of the characters execArgument escapes.
        const QString entry = QDir(folder).filePath(installer::DesktopEntry::fileName());
        const QString text = readText(entry);
        EXPECT_TRUE(text.contains("Exec=env \"NOPALIA_HOME=" + m.places.programFolder + "\" \"" +
                                  program.filePath() + "\""))
            << text.toStdString();
        EXPECT_TRUE(text.contains("Name=NOPALIA Punto de Venta " NOPALIA_VERSION "\n"));
        EXPECT_TRUE(text.contains("Path=" + m.places.programFolder + "\n"));
        EXPECT_TRUE(text.contains("Icon=" + m.inProgram("nopalia.png") + "\n"));
        EXPECT_TRUE(QFileInfo(entry).isExecutable());
    }
}

TEST(Installation, ReinstallingKeepsTheShopsSalesSettingsAndEditedTemplates)
{
    const struct
    {
        const char* name;
        bool older; // the shop's database is of the schema before this one
    } cases[] = {{"same version", false}, {"older version", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        makeShop(m);
        // The older case swaps in a database made at the previous schema version with three sales
        // of its own, so makeShop's owner is gone there.
        if (c.older) {
            QFile::remove(m.database());
            auto db = std::make_unique<data::SqliteConnection>(
                m.database(), data::SqliteConnection::Mode::Create);
            data::Schema::createAtVersion(*db, data::Schema::latestVersion() - 1);
            addSales(*db, 3);
        }
        const QByteArray editedTemplate = readText(m.inProgram("Reportes/NotaMini.fr3")).toUtf8();
        // One second earlier because the stamp in the folder name has whole seconds: an install in
        // the same second gives a time with zero milliseconds that could fall before an unrounded
        // before.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

        // Keep over a shop keeps its sales and brings the schema to the latest version.
        const Installation::Result r = Installation(m.places).install(Installation::Data::Keep);
        ASSERT_TRUE(r.ok()) << r.failure.toStdString();
        EXPECT_TRUE(r.dataKept);
        EXPECT_EQ(salesIn(m.database()), 3);
        {
            auto db = openDatabase(m.database());
            EXPECT_EQ(data::Schema::version(*db), data::Schema::latestVersion());
        }
        // Upgraded through the schema's own copy; nothing copied when the
        // version was already this one's.
        if (c.older) {
            ASSERT_TRUE(r.backup.endsWith(".respaldo")) << r.backup.toStdString();
            EXPECT_EQ(salesIn(r.backup), 3);
        } else {
            EXPECT_TRUE(r.backup.isEmpty());
        }
        // Keeping the data makes no dated .bak backup in either case.
        EXPECT_TRUE(backupsIn(m.places.programFolder).isEmpty());

        // The settings file as the shop left it, with its mode.
        EXPECT_EQ(readText(m.inProgram("BaseDeDatos.ini")), "./\n");
        EXPECT_EQ(QFileInfo(m.inProgram("BaseDeDatos.ini")).permissions() & 0x0777, 0x0600);

        // The redesigned template is kept aside with the date; the medium's
        // takes its place; the others, unchanged, are not set aside.
        ASSERT_FALSE(r.editedTemplates.isEmpty());
        // The folder name holds Editadas-, a yyyyMMdd-HHmmss stamp and a trailing slash; section
        // takes what follows Editadas- and chopped(1) drops the slash.
        const QString stamp = r.editedTemplates.section("Editadas-", 1).chopped(1);
        const QDateTime when = QDateTime::fromString(stamp, "yyyyMMdd-HHmmss");
        EXPECT_TRUE(when >= before && when <= QDateTime::currentDateTime()) << stamp.toStdString();
        // makeShop edited only NotaMini.fr3, so it is the only file set aside.
        EXPECT_EQ(QDir(r.editedTemplates).entryList(QDir::Files), QStringList{"NotaMini.fr3"});
        EXPECT_EQ(readText(r.editedTemplates + "NotaMini.fr3").toUtf8(), editedTemplate);
        // The live template is again the same text as the medium's.
        EXPECT_EQ(readText(m.inProgram("Reportes/NotaMini.fr3")),
                  readText(test::builtMedium() + "SetupFiles/Reportes/NotaMini.fr3"));
    }
}

TEST(Installation, ACleanStartKeepsTheOldDatabaseWithItsJournalInADatedBackup)
{
    Machine m;
    makeShop(m);
    // A register that ended without folding its journal into the file.
    auto open = openDatabase(m.database());
    // With automatic checkpoints off, the two new sales stay in the -wal file, and open stays open
    // through the install so SQLite doesn't fold the journal in when the connection closes.
    open->query("PRAGMA wal_autocheckpoint=0");
    addSales(*open, 2);
    ASSERT_TRUE(QFileInfo(m.database() + "-wal").size() > 0);

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const Installation::Result r = Installation(m.places).install(Installation::Data::CleanStart);
    // Closed only after the install, so the backup had to carry the journal while the database was
    // still open.
    open.reset();
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    EXPECT_FALSE(r.dataKept);
    ASSERT_FALSE(r.backup.isEmpty());
    const QString name = QFileInfo(r.backup).fileName();
    // The backup lies directly in the program folder; path() has no trailing slash and
    // programFolder has one.
    EXPECT_EQ(QFileInfo(r.backup).path() + u'/', m.places.programFolder);
    // The stamp starts right after NOPALIA_PuntoDeVenta.db. and is 15 characters: 8 for yyyyMMdd,
    // a dash and 6 for HHmmss.
    const QDateTime stamped = QDateTime::fromString(
        name.mid(QStringLiteral("NOPALIA_PuntoDeVenta.db.").size(), 15), "yyyyMMdd-HHmmss");
    EXPECT_TRUE(stamped.isValid() && stamped >= before && stamped <= QDateTime::currentDateTime())
        << name.toStdString();
    EXPECT_TRUE(name.endsWith(".bak"));
    // Five sales: makeShop's three plus the two that were only in the journal.
    EXPECT_EQ(salesIn(r.backup), 5);
    {
        auto kept = openDatabase(r.backup);
        EXPECT_TRUE(data::Schema::hasUsers(*kept));
    }
    // The old journal was not replayed into the new, empty database.
    EXPECT_EQ(salesIn(m.database()), 0);
    EXPECT_FALSE(data::Schema::hasUsers(*openDatabase(m.database())));
    // The settings file stays the shop's even so.
    EXPECT_EQ(QFileInfo(m.inProgram("BaseDeDatos.ini")).permissions() & 0x0777, 0x0600);

    // A second clean start never overwrites the first backup.
    const Installation::Result again =
        Installation(m.places).install(Installation::Data::CleanStart);
    ASSERT_TRUE(again.ok());
    // The two runs follow with no pause, so the names must differ even when their
    // second-resolution stamps match.
    EXPECT_NE(again.backup, r.backup);
    EXPECT_EQ(backupsIn(m.places.programFolder).size(), 2);
    EXPECT_EQ(salesIn(r.backup), 5);
}

TEST(Installation, AnOpenProgramMakesInstallAndUninstallRefuseAndTouchNothing)
{
    Machine m;
    makeShop(m);
    test::RunningProgram program(m);
    // The program's output is printed when it failed to take the lock.
    ASSERT_TRUE(program.holdsLock()) << program.output().toStdString();
    const auto before = test::snapshot(m.root.path());

    Installation installation(m.places);
    // Each mode is refused with ProgramOpen and compared with the first snapshot, so a change by
    // either run would show.
    for (const auto data : {Installation::Data::Keep, Installation::Data::CleanStart}) {
        const Installation::Result r = installation.install(data);
        EXPECT_EQ(r.failure, Installation::ProgramOpen);
        EXPECT_EQ(test::changes(before, test::snapshot(m.root.path())), "");
    }
    EXPECT_EQ(installation.uninstall(), Installation::ProgramOpen);
    EXPECT_EQ(test::changes(before, test::snapshot(m.root.path())), "");

    // Closed, it installs; the sales are still there.
    program.stop();
    // install() with no arguments keeps the shop's data, as the three sales show.
    const Installation::Result r = installation.install();
    EXPECT_TRUE(r.ok()) << r.failure.toStdString();
    EXPECT_EQ(salesIn(m.database()), 3);
}

TEST(Installation, ADamagedMediumIsRefusedWithWhatIsMissingBeforeAnythingIsTouched)
{
    // The program file's path inside the medium, under SetupFiles/.
    const QString program = "SetupFiles/" + QString(installer::MediumLayout::ProgramFile);
    const struct
    {
        const char* name;
        QString file;
        bool remove; // otherwise its bytes are changed
    } cases[] = {
        {"no program", program, true},
        {"a program cut short", program, false},
        {"no empty database", "trashdll.dll", true},
        {"a damaged empty database", "trashdll.dll", false},
        {"a template missing", "SetupFiles/RestoreReports/CFDi.fr3", true},
        {"a damaged template", "SetupFiles/Reportes/NotaMini.fr3", false},
        {"no list of the medium", "medio.sha256", true},
    };
    // Each damage is checked on a fresh machine and over an installed shop.
    for (const bool installed : {false, true}) {
        // Nothing changes at a refusal, so one machine serves every case.
        Machine m;
        if (installed)
            makeShop(m);
        const auto before = test::snapshot(m.root.path());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (installed ? ", over a shop" : ", fresh"));
            // A new medium copy per case breaks one file only; a changed file is cut to half, so a
            // 1000-byte file keeps its first 500 bytes and must be refused even though it is
            // present.
            test::MediumCopy medium;
            if (c.remove)
                ASSERT_TRUE(QFile::remove(medium.path(c.file)));
            else
                medium.damage(c.file, [](QByteArray& bytes) { bytes.truncate(bytes.size() / 2); });
            // Points this Installation at the case's broken copy.
            m.places.medium = medium.root();
            const Installation::Result r = Installation(m.places).install();
            EXPECT_FALSE(r.ok());
            // The failure text and the missing list must both name the broken file by its path
            // within the medium.
            EXPECT_TRUE(r.failure.contains(c.file)) << r.failure.toStdString();
            EXPECT_TRUE(r.missing.join(" ").contains(c.file));
            EXPECT_EQ(test::changes(before, test::snapshot(m.root.path())), "");
        }
    }
}

TEST(Installation, AStepThatFailsPutsEverythingBackAsItWas)
{
    const struct
    {
        const char* name;
        bool installed;
        std::function<void(const Machine&)> spoil;
    } cases[] = {
        // The last folder cannot be made: every file already put in place
        // goes back, the edited template included.
        {"a file where a folder goes", true,
         [](const Machine& m) {
             // rmdir removes only an empty folder; if CBBs were still a folder, writeText's assert
             // would fail the test.
             QDir().rmdir(m.inProgram("CBBs"));
             writeText(m.inProgram("CBBs"), "no soy carpeta");
         }},
        // The launcher cannot be written: a fresh installation leaves no
        // program folder behind.
        {"a desktop that is a file", false,
         [](const Machine& m) {
             // On a fresh machine the desktop path is written as a file directly; writeText's
             // assert would fail if a folder stood there.
             writeText(m.places.shortcuts.desktop, "no soy carpeta");
         }},
        {"a desktop that is a file, over a shop", true,
         [](const Machine& m) {
             // Over a shop the desktop folder holds the launcher, so it is removed before a file
             // takes its place.
             QDir(m.places.shortcuts.desktop).removeRecursively();
             writeText(m.places.shortcuts.desktop, "no soy carpeta");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        if (c.installed)
            makeShop(m);
        // The spoil comes before the snapshot, so what counts as unchanged already includes it.
        c.spoil(m);
        const auto before = test::snapshot(m.root.path());
        // Both modes must fail and leave the tree as it was, a clean start included.
        for (const auto data : {Installation::Data::Keep, Installation::Data::CleanStart}) {
            const Installation::Result r = Installation(m.places).install(data);
            EXPECT_FALSE(r.ok());
            EXPECT_FALSE(r.failure.isEmpty());
            EXPECT_EQ(test::changes(before, test::snapshot(m.root.path())), "");
        }
        if (c.installed) {
            // The shop's three sales survive the rolled-back attempts.
            EXPECT_EQ(salesIn(m.database()), 3);
        }
    }
}

TEST(Installation, AFolderThatCannotBeWrittenLaysNothingNotEvenTheLauncher)
{
    // Folder modes don't stop root, so the refusal can't be produced then.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a folder of any mode";
    Machine m;
    makeShop(m);
    // r-x for the owner: the folder can be listed and entered, but nothing can be created or
    // removed in it.
    QFile::setPermissions(m.places.programFolder, QFile::ReadOwner | QFile::ExeOwner);
    const auto before = test::snapshot(m.root.path());
    const Installation::Result r = Installation(m.places).install();
    // Write permission is given back before the checks, since without it the folder's entries
    // could not be removed afterwards.
    QFile::setPermissions(m.places.programFolder,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(test::changes(before, test::snapshot(m.root.path())), "");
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
        ASSERT_TRUE(installation.install().ok());
        // A register that ended leaves its journal beside the database.
        {
            auto db = openDatabase(m.database());
            db->query("PRAGMA wal_autocheckpoint=0");
            addSales(*db, 1);
        }
        // rmdir removes only empty folders, so only the installer's empty folders are taken by
        // hand.
        for (const QString& folder : c.removedByHand)
            QDir().rmdir(m.inProgram(folder));
        for (const QString& file : c.left)
            writeText(m.inProgram(file), "");

        // uninstall returns an empty string on success.
        EXPECT_TRUE(installation.uninstall().isEmpty());
        EXPECT_EQ(QFileInfo::exists(m.places.programFolder), c.folderStays);
        // What should remain: the empty folders not removed by hand plus the left files, sorted to
        // match the QDir::Name listing.
        QStringList expected = installer::MediumLayout::emptyFolders();
        for (const QString& folder : c.removedByHand)
            expected.removeAll(folder);
        expected << c.left;
        expected.sort();
        // Hidden entries are listed too, so a journal or a dot-file left behind would show up.
        QStringList found =
            QDir(m.places.programFolder)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        // When the folder is gone, listing it gives the empty list.
        EXPECT_EQ(found, c.folderStays ? expected : QStringList());
        for (const QString& folder : {m.places.shortcuts.desktop, m.places.shortcuts.applications})
            EXPECT_TRUE(QDir(folder).isEmpty()) << folder.toStdString();
    }
}

TEST(Installation, UninstallKeepsBackupsOfEarlierDatabases)
{
    Machine m;
    Installation installation(m.places);
    ASSERT_TRUE(installation.install().ok());
    // A clean start over the fresh install makes a dated .bak backup of its database.
    const QString backup = installation.install(Installation::Data::CleanStart).backup;
    ASSERT_FALSE(backup.isEmpty());
    // With the empty folders gone, only the backup is left to keep the program folder.
    for (const QString& folder : installer::MediumLayout::emptyFolders())
        QDir().rmdir(m.inProgram(folder));
    EXPECT_TRUE(installation.uninstall().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(backup));
    EXPECT_FALSE(QFileInfo::exists(m.database()));
}

} // namespace
