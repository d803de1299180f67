/*
 * Tests of restoring a backup, both from the configuration screen and by calling
 * RestaurarRespaldo::run directly. The fixture builds a main window over the test database, signs
 * in user 1, applies permissions and inserts two sales. On SQLite it then copies the database to a
 * backup file with VACUUM INTO, and afterwards inserts three more sales. The live database
 * therefore holds five sales and the backup two. Each test queues answers in the installation's
 * scripted file dialogs and message boxes, then counts sales to see whether the backup came back.
 */
#include "AppFixture.h"

#include "app/ui/Configuracion.h"
#include "app/ui/ConfiguracionRestaurar.h"
#include "app/ui/ScreenWiring.h"
#include "data/BackupRestore.h"
#include "data/InstallationLock.h"
#include "data/SqliteConnection.h"
#include "data/Workstation.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace nopalia;
using app::RestaurarRespaldo;

namespace {

// The main window over the test database, signed in as the administrator,
// with a backup of the database taken when it held two sales.
class RestaurarRespaldoTest : public ::testing::Test
{
protected:
    RestaurarRespaldoTest()
    {
        inst.pointIniAtTestDatabase();
        // Kept as a member so the configuration database connection stays open for the whole test.
        config = inst.createConfigurationDatabase();
        principal = inst.principal();
        app::wireScreens(*principal);
        principal->workstation().setIdUsuario(1);
        principal->AplicaPermisos();
        addSales(2);
        if (!test::TestDatabase::onPostgres()) {
            backup = inst.program.filePath("tienda.respaldo");
            // VACUUM INTO writes a full copy of the database into the named file. Only SQLite has
            // it, so on PostgreSQL backup stays empty and the restore tests skip.
            inst.db.db().exec("VACUUM INTO ?", {backup});
        }
        addSales(3);
        inst.messages.shown.clear();
    }

    void addSales(int count)
    {
        for (int i = 0; i < count; ++i)
            inst.db.db().insertRow("Tbl_App_Saldos", {{"Total", 0}, {"Tipo", "Contado"}});
    }
    int sales() { return inst.db.db().scalar("select count(*) from Tbl_App_Saldos").toInt(); }
    bool run()
    {
        // Returns whether the restore went through. Every dialog and question goes through the
        // fixture's scripted objects.
        return RestaurarRespaldo::run(principal.get(), principal->workstation(), inst.messages,
                                      inst.fileDialogs);
    }

    test::Installation inst;
    std::unique_ptr<data::Connection> config;
    std::unique_ptr<app::TFrmPrincipal> principal;
    QString backup;
};

TEST_F(RestaurarRespaldoTest, TheConfigurationScreenOffersItThroughTheFileDialog)
{
    principal->command("cmdConfiguracionGeneral")->trigger();
    auto* screen = principal->findChild<app::TFrmConfiguracion*>();
    ASSERT_NE(screen, nullptr);
    QPushButton* button = screen->button(RestaurarRespaldo::Caption);
    ASSERT_NE(button, nullptr);
    // No file dialog answer is queued, so the dialog comes back cancelled.
    button->click();
    if (test::TestDatabase::onPostgres()) {
        // On PostgreSQL the button only shows the OnServer message and never opens a file dialog.
        EXPECT_EQ(inst.messages.shown, QStringList{RestaurarRespaldo::OnServer});
        EXPECT_TRUE(inst.fileDialogs.asked.isEmpty());
        return;
    }
    // Cancelled: nothing asked or changed.
    EXPECT_EQ(inst.fileDialogs.asked, QStringList{"Restaurar respaldo"});
    EXPECT_TRUE(inst.messages.asked.isEmpty());
    // Five is the two sales in the backup plus the three added after it, so nothing was restored.
    EXPECT_EQ(sales(), 5);
}

TEST_F(RestaurarRespaldoTest, AGoodBackupComesBackAfterTheQuestionAndABadOneIsRefused)
{
    if (test::TestDatabase::onPostgres())
        GTEST_SKIP() << "a server's database is restored with the server's tools";
    const QString text = inst.program.filePath("notas.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A plain text file, which the restore must reject before asking anything.
    f.write("no soy respaldo\n");
    f.close();

    // A file that is no backup: said, and nothing asked.
    inst.fileDialogs.answers = {text};
    EXPECT_FALSE(run());
    ASSERT_EQ(inst.messages.shown.size(), 1);
    EXPECT_TRUE(inst.messages.shown[0].contains("no es una base de datos"));
    EXPECT_TRUE(inst.messages.asked.isEmpty());

    // No to the question: nothing changes.
    inst.messages.shown.clear();
    inst.fileDialogs.answers = {backup};
    inst.messages.answers = {false};
    EXPECT_FALSE(run());
    // The confirmation goes through askedDestructive, and the false answer leaves the five sales
    // in place.
    EXPECT_EQ(inst.messages.askedDestructive.size(), 1);
    EXPECT_EQ(sales(), 5);

    inst.fileDialogs.answers = {backup};
    inst.messages.answers = {true};
    EXPECT_TRUE(run());
    // Two sales is the content of the backup, so the live database was replaced.
    EXPECT_EQ(sales(), 2);
    ASSERT_EQ(inst.messages.shown.size(), 1);
    EXPECT_TRUE(inst.messages.shown[0].startsWith("Se restauró el respaldo"));
    const auto* db = dynamic_cast<const data::SqliteConnection*>(&inst.db.db());
    ASSERT_NE(db, nullptr);
    // The replaced database is kept beside it under a name ending in .antes-de-restaurar. The
    // success message names that file.
    const QStringList aside =
        QDir(QFileInfo(db->path()).path()).entryList({"*.antes-de-restaurar"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(inst.messages.shown[0].contains(aside[0]));
}

TEST_F(RestaurarRespaldoTest, AnotherProgramOpenOnTheFolderStopsIt)
{
    if (test::TestDatabase::onPostgres())
        GTEST_SKIP() << "a server's database is restored with the server's tools";
    const QString folder = inst.program.path() + u'/';
    // The first lock stands for this program and the shared one for another program open on the
    // same folder. With both held, the restore must refuse.
    const data::InstallationLock::Attempt ours = data::InstallationLock::takeForProgram(folder);
    ASSERT_TRUE(ours.lock);
    const data::InstallationLock::Attempt other =
        data::InstallationLock::tryTake(folder, data::InstallationLock::Kind::Shared);
    ASSERT_TRUE(other.lock);

    inst.fileDialogs.answers = {backup};
    inst.messages.answers = {true};
    EXPECT_FALSE(run());
    // The only message is OthersOpen, and the sales count shows nothing was restored.
    EXPECT_EQ(inst.messages.shown, QStringList{RestaurarRespaldo::OthersOpen});
    EXPECT_EQ(sales(), 5);
    // Still shared: the other program is not turned away afterwards.
    EXPECT_EQ(ours.lock->kind(), data::InstallationLock::Kind::Shared);
    EXPECT_TRUE(data::InstallationLock::tryTake(folder, data::InstallationLock::Kind::Shared).lock);
}

} // namespace
