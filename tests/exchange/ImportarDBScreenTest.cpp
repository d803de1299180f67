/*
 * Drives the database-import screen through its widgets, with scripted file and message answers in
 * place of the dialogs. The fixture keeps two databases: `database` is the one the workstation
 * writes to, and `source` is the file picked with Buscar, holding product 5 with stock 8 and one
 * kardex movement of 2. Each test clicks widgets found by object name, then checks the texts shown
 * or asked and product 5's stock in the target.
 */
#include "TestDatabase.h"

#include "data/Workstation.h"
#include "exchange/DatabaseImport.h"
#include "exchange/ui/ImportarDB.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace nopalia;
using exchange::DatabaseImport;
using exchange::TFrmImportarDB;

namespace {

class ImportarDBScreen : public ::testing::Test
{
protected:
    ImportarDBScreen()
    {
        ws.setCnn(database.openAnother());
        ws.setIdUsuario(1);
        ws.setDatabasePassword(test::TestDatabase::password());
        source.db().exec("insert into Tbl_App_Productos (Id, Nombre, Existencia) values (5, "
                         "'Atún', 8)");
        source.db().insertRow(
            "Tbl_App_Kardex",
            {{"Codigo", 5}, {"Cantidad", 2.0}, {"Fecha", QDateTime::currentDateTime()}});
        screen = std::make_unique<TFrmImportarDB>(ws, messages, files);
        // The unique_ptr owns the screen, so closing it must not delete it as well.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->show();
    }
    template <class W = QWidget> W* find(const char* name)
    {
        W* w = screen->findChild<W*>(QString::fromLatin1(name));
        // A missing widget is reported by its name, and the null is handed back to the caller as
        // it is.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void buscar() { QTest::mouseClick(find<QPushButton>("btnBuscar"), Qt::LeftButton); }
    QVariant stock()
    {
        return database.db().scalar("select Existencia from Tbl_App_Productos where Id = 5");
    }

    test::TestDatabase database;
    test::TestDatabase source;
    QTemporaryDir folder;
    data::Workstation ws{folder.path() + QStringLiteral("/")};
    ui::ScriptedMessages messages;
    ui::ScriptedFileDialogs files;
    std::unique_ptr<TFrmImportarDB> screen;
};

TEST_F(ImportarDBScreen, ModesGovernTheBoxesTheBranchAndTheWarning)
{
    auto* stockBox = find<QCheckBox>("chkExistencias");
    auto* prices = find<QCheckBox>("chkPrecios");
    auto* branch = find<QComboBox>("cbSucursal");
    auto* warning = find<QLabel>("lblAdvertencia");
    EXPECT_FALSE(branch->isEnabled());
    EXPECT_EQ(branch->count(), 10);
    EXPECT_EQ(branch->currentText(), QStringLiteral("1"));
    stockBox->click();
    prices->click();
    EXPECT_EQ(warning->text(), DatabaseImport::StockWarning);

    find<QRadioButton>("rbSincronizacion")->click();
    EXPECT_FALSE(stockBox->isChecked());
    EXPECT_FALSE(prices->isChecked());
    EXPECT_FALSE(stockBox->isEnabled());
    EXPECT_TRUE(branch->isEnabled());
    EXPECT_EQ(warning->text(), DatabaseImport::SyncWarning);
}

TEST_F(ImportarDBScreen, ASourceIsOpenedAskedAboutAndThenImported)
{
    files.answers << folder.filePath("nada.db");
    buscar();
    // A path with no database behind it gives the single OpenFailed message.
    EXPECT_EQ(messages.shown, QStringList{DatabaseImport::OpenFailed});

    messages.shown.clear();
    // Answering no to the question leaves the target without product 5, so its stock reads null.
    messages.answers = {false};
    files.answers << source.location().path();
    buscar();
    EXPECT_EQ(messages.asked, QStringList{DatabaseImport::Question});
    EXPECT_TRUE(stock().isNull());

    files.answers << source.location().path();
    buscar();
    EXPECT_EQ(messages.shown, QStringList{DatabaseImport::Done});
    EXPECT_EQ(find<QLabel>("lblEstado")->text(), DatabaseImport::Finished);
    // The import brings product 5 over with stock 0, not the source's 8, because the stock box was
    // left as the screen opened it.
    EXPECT_DOUBLE_EQ(stock().toDouble(), 0);

    find<QRadioButton>("rbSincronizacion")->click();
    messages.shown.clear();
    files.answers << source.location().path();
    buscar();
    EXPECT_EQ(messages.shown,
              QStringList({QStringLiteral("1 productos actualizados!"), DatabaseImport::Done}));
    // Synchronising takes the kardex quantity of 2 off the stock (0 - 2 = -2) and reports the one
    // product it touched before Done.
    EXPECT_DOUBLE_EQ(stock().toDouble(), -2);
}

} // namespace
