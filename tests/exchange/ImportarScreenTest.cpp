/*
 * Exercises the product-import screen from picking a file to writing it, with scripted file and
 * message answers. The target database starts with one product, 9 'Viejo', so products() reads 1
 * until something is written. openBook writes a two-sheet .xlsx with the shared fixture, queues
 * its path for the file dialog and clicks Buscar. choose picks a column in the list the screen
 * keeps for a datum, which is how columnMap() gets filled. Tests then check the lists, the grid,
 * the messages, the questions and the product count.
 */
#include "ExchangeFixture.h"
#include "TestDatabase.h"

#include "data/Workstation.h"
#include "exchange/ui/Importar.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace nopalia;
using exchange::Datum;
using exchange::TFrmImportar;

namespace {

const QJsonValue Empty;

class ImportarScreen : public ::testing::Test
{
protected:
    ImportarScreen()
    {
        ws.setCnn(database.openAnother());
        ws.setIdUsuario(1);
        database.db().exec("insert into Tbl_App_Productos (Id, Nombre) values (9, 'Viejo')");
        screen = std::make_unique<TFrmImportar>(ws, messages, files);
        // The unique_ptr owns the screen, so closing it must not delete it.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->show();
    }

    template <class W = QWidget> W* find(const char* name)
    {
        W* w = screen->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    void choose(Datum d, const QString& column)
    {
        QComboBox* list = screen->mappingList(d);
        // A name the list lacks gives -1, which clears the selection.
        list->setCurrentIndex(list->findText(column));
    }
    int products()
    {
        return database.db().scalar("select count(*) from Tbl_App_Productos").toInt();
    }

    // A workbook of two sheets, opened through "Buscar".
    void openBook()
    {
        files.answers << test::writeWorkbook(
            dir, "xlsx",
            {{"Precios",
              {{"Producto", "Precio", "EAN"}, {"Atún", 13.5, "7501"}, {"Sal", 8, "7502"}}},
             {"Otra", {{"Columna"}, {1}}}});
        click("btnBuscar");
    }

    test::TestDatabase database;
    QTemporaryDir folder;
    QTemporaryDir dir;
    data::Workstation ws{folder.path() + QStringLiteral("/")};
    ui::ScriptedMessages messages;
    ui::ScriptedFileDialogs files;
    std::unique_ptr<TFrmImportar> screen;
};

TEST_F(ImportarScreen, BuscarFillsSheetsGridAndEveryListWhichItsXClears)
{
    openBook();
    EXPECT_EQ(files.asked, QStringList{TFrmImportar::Caption});
    auto* sheets = find<QComboBox>("cbHojas");
    ASSERT_EQ(sheets->count(), 2);
    EXPECT_EQ(sheets->currentText(), QStringLiteral("Precios"));
    auto* grid = find<QTableView>("grid");
    // The header row names the columns, so two data rows remain and column 2 is titled EAN.
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("EAN"));
    for (int d = 0; d < exchange::DatumCount; ++d) {
        // Every datum's list offers the three columns of the sheet, with nothing chosen yet.
        EXPECT_EQ(screen->mappingList(Datum(d))->count(), 3) << d;
        EXPECT_EQ(screen->mappingList(Datum(d))->currentIndex(), -1) << d;
    }
    choose(Datum::Precio1, "Precio");
    EXPECT_EQ(screen->columnMap()[Datum::Precio1], 1);
    // The X button beside a list removes its datum from the map.
    click("cbPrecio1X");
    EXPECT_FALSE(screen->columnMap().has(Datum::Precio1));

    // Changing the sheet reloads the grid and every list from the second sheet.
    sheets->setCurrentIndex(1);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(screen->mappingList(Datum::Nombre)->itemText(0), QStringLiteral("Columna"));

    // "ID Interno" belongs to the update mode only.
    EXPECT_TRUE(screen->mappingList(Datum::IdInterno)->isVisibleTo(screen.get()));
    find<QRadioButton>("rbBorrar")->click();
    EXPECT_FALSE(screen->mappingList(Datum::IdInterno)->isVisibleTo(screen.get()));
}

TEST_F(ImportarScreen, AFileThatIsNoWorkbookIsNamedInItsMessage)
{
    QFile bad(dir.filePath("notas.xls"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("hola");
    bad.close();
    // The file is named .xls but holds four plain bytes, so opening it fails.
    files.answers << bad.fileName();
    click("btnBuscar");
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("No se puede abrir el archivo ") + bad.fileName() +
                          QStringLiteral(" por favor revisa que este en el formato correcto. "
                                         "Gracias!")});
    EXPECT_EQ(find<QComboBox>("cbHojas")->count(), 0);
}

TEST_F(ImportarScreen, ReplacingAsksTwiceAndOnlyTwoYesesWriteTheSheet)
{
    openBook();
    // Nothing is mapped yet, so the import stops at MissingColumns without asking anything.
    click("btnImportar");
    EXPECT_EQ(messages.shown, QStringList{exchange::ProductImport::MissingColumns});

    find<QRadioButton>("rbBorrar")->click();
    choose(Datum::Nombre, "Producto");
    choose(Datum::Precio1, "Precio");
    messages.shown.clear();
    // A no at the first question, or a yes followed by a no, asks exactly as many questions as
    // answers were given and writes nothing.
    for (const QList<bool>& answers : {QList<bool>{false}, QList<bool>{true, false}}) {
        messages.answers = answers;
        messages.asked.clear();
        click("btnImportar");
        EXPECT_EQ(messages.asked.size(), answers.size());
        EXPECT_EQ(products(), 1);
    }
    EXPECT_TRUE(messages.shown.isEmpty());

    messages.answers = {true, true};
    messages.askedDestructive.clear();
    click("btnImportar");
    // The second question says what the replace removes and adds.
    EXPECT_EQ(messages.askedDestructive,
              QStringList({TFrmImportar::FirstConfirmation,
                           TFrmImportar::SecondConfirmation +
                               QStringLiteral("\n\nSe borrarán 1 productos (con sus familias y "
                                              "proveedores) y se agregarán 2.")}));
    // Only after two yeses is the sheet written: 'Viejo' goes and Atún and Sal come in, so the
    // count goes from 1 to 2 and the bar ends at 2 of 2.
    EXPECT_EQ(messages.shown, QStringList{exchange::ProductImport::Finished});
    EXPECT_EQ(products(), 2);
    auto* bar = find<QProgressBar>("progreso");
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(bar->maximum(), 2);
}

} // namespace

namespace {

TEST_F(ImportarScreen, AMalformedFileIsRefusedBeforeAnyQuestionAndNothingChanges)
{
    QFile csv(dir.filePath("catalogo.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // The quote opened on row 3 never closes, so the file is refused when it is opened.
    csv.write("Producto,Precio\nAtun,13.5\n\"Sal,8\nFrijol,20\n");
    csv.close();
    files.answers << csv.fileName();
    click("btnBuscar");
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("El archivo %1 no está bien formado: las comillas que "
                                         "abren en la fila 3 no se cierran. No se importó nada.")
                              .arg(csv.fileName())});
    // A refused file fills no lists, so no datum can be mapped.
    EXPECT_EQ(screen->mappingList(Datum::Nombre)->count(), 0);
    find<QRadioButton>("rbBorrar")->click();
    messages.shown.clear();
    // Replace mode then fails on the unmapped columns before any destructive question, and 'Viejo'
    // stays in place.
    click("btnImportar");
    EXPECT_TRUE(messages.askedDestructive.isEmpty());
    EXPECT_EQ(messages.shown, QStringList{exchange::ProductImport::MissingColumns});
    EXPECT_EQ(products(), 1);
}

} // namespace
