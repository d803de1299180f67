/*
 * Drives restoring a backup over an installed shop's SQLite database through restoreBackup,
 * BackupRestore::check, the installer binary's --restaurar option and restoreTarget.
 * ShopWithBackup builds the common start: a backup holding four sales, part of them still in its
 * WAL journal, and a live database holding one. Every sales count therefore tells which file a
 * database came from. The refusal cases snapshot the program folder before and after, to prove a
 * refused restore leaves everything as it was.
 */
#include "InstallerFixture.h"

#include "data/BackupRestore.h"
#include "data/Schema.h"
#include "data/SqliteConnection.h"
#include "installer/Restore.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace nopalia;
using data::BackupRestore;
using installer::Installation;
using test::Machine;

namespace {

void addSales(data::Connection& db, int count)
{
    for (int i = 0; i < count; ++i)
        db.insertRow("Tbl_App_Saldos", {{"Total", 1000000 + i}, {"Tipo", "Contado"}});
}

int salesIn(const QString& database)
{
    // Opens a new connection on each call, so the count reflects what is on disk at that moment.
    return data::SqliteConnection(database).scalar("select count(*) from Tbl_App_Saldos").toInt();
}

QByteArray hashOf(const QString& path)
{
    return installer::MediumLayout::fileHash(path);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An installed shop with four sales, then a clean start: the four sales are
// in the installer's backup (with its journal), the database is empty.
struct ShopWithBackup
{
    Machine m;
    QString backup;

    ShopWithBackup()
    {
        Installation installation(m.places);
        EXPECT_TRUE(installation.install().ok());
        auto open = std::make_unique<data::SqliteConnection>(m.database());
        // Autocheckpoint off keeps the four sales in the -wal journal instead of the main file.
        // The connection stays open across the clean start so that closing it cannot fold them in
        // early, and the backup thus comes with a journal, as the first test asserts.
        open->query("PRAGMA wal_autocheckpoint=0");
        addSales(*open, 4);
        // The clean start returns the path of the backup it made in r.backup.
        const Installation::Result r = installation.install(Installation::Data::CleanStart);
        open.reset();
        EXPECT_TRUE(r.ok()) << r.failure.toStdString();
        backup = r.backup;
        data::SqliteConnection fresh(m.database());
        // The single sale in the fresh database tells it apart from the backup's four.
        addSales(fresh, 1);
    }
};

TEST(Restore, AGoodBackupComesBackAndTheCurrentDatabaseIsKeptAside)
{
    ShopWithBackup shop;
    ASSERT_TRUE(QFileInfo::exists(shop.backup + "-wal"));
    // Opening the backup with SQLite would fold its journal into it and change this hash, so an
    // equal hash after the restore shows the file was only read.
    const QByteArray backupBefore = hashOf(shop.backup);

    const BackupRestore::Outcome out =
        installer::restoreBackup(shop.m.places.programFolder, shop.backup);
    ASSERT_TRUE(out.ok()) << out.refusal.toStdString();
    EXPECT_EQ(out.version, data::Schema::latestVersion());
    // The sales of the backup, its journal's included.
    EXPECT_EQ(salesIn(shop.m.database()), 4);
    // What was there before is whole aside, and can itself be brought back.
    ASSERT_TRUE(out.keptAside.endsWith(".antes-de-restaurar")) << out.keptAside.toStdString();
    EXPECT_EQ(salesIn(out.keptAside), 1);
    // Qt's flags keep the user, group and other bits in 0x0777; 0x0600 is ReadUser plus WriteUser,
    // so no one but the owner may read the kept-aside copy.
    EXPECT_EQ(QFileInfo(out.keptAside).permissions() & 0x0777, 0x0600);
    // The backup was read, never opened where it lies.
    EXPECT_EQ(hashOf(shop.backup), backupBefore);

    const BackupRestore::Outcome back =
        installer::restoreBackup(shop.m.places.programFolder, out.keptAside);
    ASSERT_TRUE(back.ok()) << back.refusal.toStdString();
    EXPECT_EQ(salesIn(shop.m.database()), 1);
}

TEST(Restore, AFileThatIsNotAGoodBackupOfThisProgramIsRefusedAndChangesNothing)
{
    // Each case makes a file that restore must refuse, and gives a piece of text the refusal must
    // contain.
    const struct
    {
        const char* name;
        std::function<QString(const ShopWithBackup&, const QString& scratch)> make;
        const char* said;
    } cases[] = {
        {"no such file", [](const ShopWithBackup&, const QString& s) { return s + "/nada.bak"; },
         "No existe"},
        {"an empty file",
         [](const ShopWithBackup&, const QString& s) {
             writeBytes(s + "/vacio.bak", "");
             return s + "/vacio.bak";
         },
         "vacío"},
        {"a text file",
         [](const ShopWithBackup&, const QString& s) {
             writeBytes(s + "/notas.bak", "ventas del lunes\n");
             return s + "/notas.bak";
         },
         "no es una base de datos"},
        {"another program's database",
         [](const ShopWithBackup&, const QString& s) {
             data::SqliteConnection other(s + "/otra.db", data::SqliteConnection::Mode::Create);
             other.execScript("CREATE TABLE clientes (id INTEGER PRIMARY KEY, nombre TEXT)");
             return s + "/otra.db";
         },
         "no es una base de datos de NOPALIA"},
        {"a damaged backup",
         [](const ShopWithBackup& shop, const QString& s) {
             // A checkpointed copy whose pages after the first are garbage.
             {
                 // Opening and closing a connection folds the backup's journal into its main file,
                 // so the bytes read below hold every page.
                 data::SqliteConnection db(shop.backup);
             }
             QFile f(shop.backup);
             EXPECT_TRUE(f.open(QIODevice::ReadOnly));
             QByteArray bytes = f.readAll();
             // Every seventh byte from offset 4096 becomes 0x5a, leaving the first 4096 bytes
             // intact. The case's expected text is empty, and contains("") is true, so any refusal
             // wording passes.
             for (qsizetype i = 4096; i < bytes.size(); i += 7)
                 bytes[i] = char(0x5a);
             writeBytes(s + "/danado.bak", bytes);
             return s + "/danado.bak";
         },
         ""},
        {"a backup of a newer program",
         [](const ShopWithBackup& shop, const QString& s) {
             QFile::copy(shop.m.database(), s + "/nuevo.bak");
             data::SqliteConnection db(s + "/nuevo.bak");
             // A schema version one past the latest makes this the backup of a newer program.
             db.exec("UPDATE Tbl_App_VersionEsquema SET Version = ?",
                     {data::Schema::latestVersion() + 1});
             return s + "/nuevo.bak";
         },
         "actualiza el programa"},
        {"the database itself",
         [](const ShopWithBackup& shop, const QString&) { return shop.m.database(); }, "en uso"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh shop and scratch folder for each case, because the damaged-backup case rewrites
        // shop.backup.
        ShopWithBackup shop;
        QTemporaryDir scratch;
        const QString file = c.make(shop, scratch.path());
        const auto before = test::snapshot(shop.m.places.programFolder);
        const BackupRestore::Outcome out =
            installer::restoreBackup(shop.m.places.programFolder, file);
        EXPECT_FALSE(out.ok());
        EXPECT_TRUE(out.refusal.contains(c.said)) << out.refusal.toStdString();
        EXPECT_TRUE(out.keptAside.isEmpty());
        // changes lists every path whose mode, size, time or contents moved, so "" means the
        // refusal touched nothing in the program folder.
        EXPECT_EQ(test::changes(before, test::snapshot(shop.m.places.programFolder)), "");
        EXPECT_EQ(salesIn(shop.m.database()), 1);
        // The check alone says the same.
        if (file != shop.m.database()) {
            // The live database is left out of this check, because its refusal ("en uso") comes
            // from its being the restore's own target.
            EXPECT_FALSE(BackupRestore::check(file).ok());
        }
    }
}

TEST(Restore, TheInstallerRefusesWhileTheProgramIsOpenAndAnswersOnTheTerminal)
{
    ShopWithBackup shop;
    // Runs the built installer against this shop through NOPALIA_HOME, returning its exit code and
    // both output streams.
    const auto run = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NOPALIA_HOME", shop.m.places.programFolder);
        p.setProcessEnvironment(env);
        p.start(test::builtMedium() + "instalador", args);
        p.waitForFinished(60000);
        return std::make_pair(
            p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
    };
    {
        // While the program holds its installation lock, the installer must answer 1 with the
        // ProgramOpen message and change nothing. Leaving this block kills the program and frees
        // the lock.
        test::RunningProgram program(shop.m);
        ASSERT_TRUE(program.holdsLock()) << program.output().toStdString();
        const auto before = test::snapshot(shop.m.places.programFolder);
        const auto [code, said] = run({"--restaurar", shop.backup});
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(said.contains(Installation::ProgramOpen)) << said.toStdString();
        EXPECT_EQ(test::changes(before, test::snapshot(shop.m.places.programFolder)), "");
    }
    const auto [code, said] = run({"--restaurar", shop.backup});
    EXPECT_EQ(code, 0) << said.toStdString();
    EXPECT_TRUE(said.contains("Se restauró")) << said.toStdString();
    EXPECT_EQ(salesIn(shop.m.database()), 4);
    // With no file after --restaurar, the installer exits with 2.
    EXPECT_EQ(run({"--restaurar"}).first, 2);
}

TEST(Restore, ADatabaseOnAServerIsNotRestoredHere)
{
    Machine m;
    ASSERT_TRUE(Installation(m.places).install().ok());
    // A server URL in BaseDeDatos.ini makes restoreTarget return empty, with a reason that names
    // PostgreSQL.
    writeBytes(m.inProgram("BaseDeDatos.ini"), "postgresql://cajas@servidor:5432/\n");
    QString why;
    EXPECT_TRUE(installer::restoreTarget(m.places.programFolder, &why).isEmpty());
    EXPECT_TRUE(why.contains("PostgreSQL"));
    writeBytes(m.inProgram("BaseDeDatos.ini"), "./\n");
    // "./" names the program folder itself; comparing canonical paths lets the returned path be
    // spelled differently from m.database().
    EXPECT_EQ(QFileInfo(installer::restoreTarget(m.places.programFolder, &why)).canonicalFilePath(),
              QFileInfo(m.database()).canonicalFilePath());
}

} // namespace
