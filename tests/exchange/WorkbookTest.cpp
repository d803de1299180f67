#include "ExchangeFixture.h"

#include <QFile>

using namespace nopalia;
using exchange::Workbook;

namespace {

const QJsonValue Empty;

const test::SheetRows catalogue = {
    {"Nombre", "Precio", "Codigo", "Notas"},
    {"Jalapeños en lata", 13.67, 7501234567890.0, "ñandú «especial»"},
    {Empty, 5, "0012", Empty},
    {},
    {"Frijol", "12.50", 42, Empty},
};

void expectCatalogue(const exchange::Sheet& s)
{
    EXPECT_EQ(s.columns, QStringList({"Nombre", "Precio", "Codigo", "Notas"}));
    ASSERT_GE(s.rows.size(), 4);
    EXPECT_EQ(s.cell(0, 0).toString(), QStringLiteral("Jalapeños en lata"));
    EXPECT_EQ(s.cell(0, 1).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(s.cell(0, 1).toDouble(), 13.67);
    EXPECT_DOUBLE_EQ(s.cell(0, 2).toDouble(), 7501234567890.0);
    EXPECT_EQ(s.cell(0, 3).toString(), QStringLiteral("ñandú «especial»"));
    EXPECT_TRUE(s.cell(1, 0).isNull());
    EXPECT_EQ(s.cell(1, 2).toString(), QStringLiteral("0012"));
    // The empty row keeps its place, so row numbers match the sheet's.
    EXPECT_TRUE(s.cell(2, 0).isNull());
    EXPECT_EQ(s.cell(3, 0).toString(), QStringLiteral("Frijol"));
    EXPECT_EQ(s.cell(3, 1).toString(), QStringLiteral("12.50"));
    EXPECT_DOUBLE_EQ(s.cell(3, 2).toDouble(), 42);
    EXPECT_EQ(exchange::Sheet::sheetRow(3), 5);
}

} // namespace

TEST(WorkbookFiles, WorkbooksOfOtherWritersReadTheSameInBothFormats)
{
    for (const QString& kind : {QStringLiteral("xls"), QStringLiteral("xlsx")}) {
        SCOPED_TRACE(kind.toStdString());
        QTemporaryDir dir;
        const QString path = test::writeWorkbook(
            dir, kind, {{"Productos", catalogue}, {"Hoja de precios", {{"A"}, {1}}}});
        QString error;
        const auto book = Workbook::open(path, &error);
        ASSERT_TRUE(book) << error.toStdString();
        EXPECT_EQ(book->sheetNames(), QStringList({"Productos", "Hoja de precios"}));
        expectCatalogue(*book->sheet("Productos"));
    }
}

TEST(WorkbookFiles, SeparatedValuesInEitherEncodingAndSeparator)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const QList<Case> cases = {
        {"utf8 comma",
         "\xEF\xBB\xBFNombre,Precio,Codigo,Notas\r\n"
         "Jalape\xC3\xB1os en lata,13.67,7501234567890,\"coma, y \"\"comillas\"\"\"\r\n"
         ",5,0012,\r\n\r\nFrijol,12.50,42,"},
        {"windows-1252 semicolon",
         "Nombre;Precio;Codigo;Notas\n"
         "Jalape\xF1os en lata;13.67;7501234567890;\"coma, y \"\"comillas\"\"\"\n"
         ";5;0012;\n\nFrijol;12.50;42;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QFile file(dir.filePath("precios.csv"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const exchange::Sheet s = test::readFirstSheet(file.fileName());
        EXPECT_EQ(s.name, QStringLiteral("precios"));
        EXPECT_EQ(s.columns, QStringList({"Nombre", "Precio", "Codigo", "Notas"}));
        ASSERT_EQ(s.rows.size(), 4);
        EXPECT_EQ(s.cell(0, 0).toString(), QStringLiteral("Jalapeños en lata"));
        EXPECT_EQ(s.cell(0, 3).toString(), QStringLiteral("coma, y \"comillas\""));
        EXPECT_TRUE(s.cell(1, 0).isNull());
        EXPECT_EQ(s.cell(1, 2).toString(), QStringLiteral("0012"));
        EXPECT_TRUE(s.cell(2, 0).isNull());
        EXPECT_EQ(s.cell(3, 0).toString(), QStringLiteral("Frijol"));
    }
}

TEST(WorkbookFiles, AFileThatIsNoWorkbookGivesItsMessage)
{
    QTemporaryDir dir;
    const QList<QPair<QString, QByteArray>> files = {
        {"texto.xls", "esto no es un libro de Excel"},
        {"roto.xlsx", "PK\x03\x04 y nada mas"},
        {"vacio.csv", ""},
        {"falta.xls", {}},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        if (name != u"falta.xls") {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QString error;
        EXPECT_FALSE(Workbook::open(path, &error));
        EXPECT_EQ(error, QStringLiteral("No se puede abrir el archivo ") + path +
                             QStringLiteral(" por favor revisa que este en el formato correcto. "
                                            "Gracias!"));
    }
}
