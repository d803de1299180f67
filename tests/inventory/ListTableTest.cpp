/*
 * Tests the ListTable row store behind the families and suppliers catalogues, and the
 * ProductPicture helper that copies a chosen image into the program folder. ListTable::save takes
 * an id, where 0 adds a row, plus the cells as typed, and returns either the new id or a refusal
 * text. rows() reads the table and remove() deletes by id. The picture test writes real files in a
 * temporary folder, including a FIFO made with the POSIX mkfifo call, hence sys/stat.h.
 */
#include "inventory/ListTable.h"

#include "TestDatabase.h"
#include "inventory/CatalogueTexts.h"
#include "inventory/ProductPicture.h"
#include "inventory/ProductStore.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace nopalia;
using inventory::ListTable;
namespace texts = inventory::texts;

TEST(ListTable, FamiliesAreAddedChangedAndCheckedRowByRow)
{
    test::TestDatabase database;
    ListTable families = ListTable::families(database.db());
    // Id 0 inserts, and the returned id is then used to update the same row.
    const auto added = families.save(0, {QStringLiteral("Lácteos"), QStringLiteral("35")});
    ASSERT_TRUE(added.ok());
    ASSERT_TRUE(families.save(added.id, {QStringLiteral("Lácteos y huevo"), QString()}).ok());

    const data::Rows rows = families.rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().text("Nombre"), "Lácteos y huevo");
    // An empty percentage cell is stored as null rather than zero.
    EXPECT_TRUE(rows.first().isNull("Porcentaje"));

    // Each row is refused with its own text: a word, a decimal, an empty name, and a name of 51
    // characters against a limit of 50.
    const struct
    {
        QStringList cells;
        QString refusal;
    } cases[] = {
        {{"Carnes", "treinta"}, texts::notAWholeNumber("Porcentaje")},
        {{"Carnes", "12.5"}, texts::notAWholeNumber("Porcentaje")},
        {{"", "10"}, texts::missing("Nombre")},
        {{QString(51, u'x'), "10"}, texts::tooLong("Nombre", 50)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(families.save(0, c.cells).refusal, c.refusal) << c.cells.join('|').toStdString();
    // None of the refused rows was stored, so the table still holds only the one family.
    EXPECT_EQ(families.rows().size(), 1);
}

TEST(ListTable, DeletingASupplierLeavesProductsPointingToIt)
{
    test::TestDatabase database;
    ListTable suppliers = ListTable::suppliers(database.db());
    // Ten empty cells, with the name at index 0 and the credit days at index 9, as the
    // Dias_Credito check shows.
    QStringList cells(10);
    cells[0] = QStringLiteral("Bimbo");
    cells[9] = QStringLiteral("15");
    const qint64 id = suppliers.save(0, cells).id;
    EXPECT_EQ(database.db().scalar("select Dias_Credito from tbl_app_proveedores").toInt(), 15);
    const qint64 product = database.db().insertRow(
        "Tbl_App_Productos", {{"Nombre", QStringLiteral("Pan")}, {"Proveedor", id}});
    // Removing the supplier leaves the product's Proveedor set to the deleted id, while the
    // supplier disappears from every list.
    suppliers.remove(id);
    EXPECT_TRUE(suppliers.rows().isEmpty());
    inventory::ProductStore store(database.db());
    EXPECT_EQ(store.load(product)->proveedor, id);
    EXPECT_TRUE(store.suppliers().isEmpty());
}

TEST(ProductPicture, AChosenPictureBecomesTheProductsJpeg)
{
    QTemporaryDir folder;
    const QString carpeta = folder.path() + QStringLiteral("/");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString chosen = folder.filePath(QStringLiteral("foto.png"));
    ASSERT_TRUE(image.save(chosen));

    // An empty return means the picture was stored, as a JPEG named after the product id under
    // Imagenes.
    EXPECT_EQ(inventory::ProductPicture::store(chosen, carpeta, 12), QString());
    const QString stored = inventory::ProductPicture::pathFor(carpeta, 12);
    EXPECT_EQ(stored, carpeta + QStringLiteral("Imagenes/12.jpg"));
    EXPECT_EQ(QImage(stored).size(), QSize(40, 30));

    const QString notAPicture = folder.filePath(QStringLiteral("notas.txt"));
    QFile text(notAPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no soy una imagen");
    text.close();
    // A file that is not an image is refused, and the earlier picture is left in place.
    EXPECT_EQ(inventory::ProductPicture::store(notAPicture, carpeta, 12), texts::PictureUnreadable);
    EXPECT_EQ(QImage(stored).size(), QSize(40, 30)); // the old picture stays

    // A pipe chosen by mistake is refused at once instead of hanging the screen.
    const QString pipe = folder.filePath(QStringLiteral("tubo.png"));
    // mkfifo returns 0 on success. Nothing ever writes to the pipe, so reading it would wait
    // forever.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(inventory::ProductPicture::store(pipe, carpeta, 12), texts::PictureUnreadable);

    // Kept to the owner, as everything under the program folder.
    EXPECT_EQ(QFileInfo(stored).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
    EXPECT_EQ(QFileInfo(carpeta + QStringLiteral("Imagenes")).permissions() &
                  (QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
}

} // namespace
