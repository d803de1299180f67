/*
 * Drives the barcode-label screen TFrmRepEtiquetasCB through its widgets, using the fixture's
 * database, its message double and its report output double. SetUp adds two families, one with two
 * products and one empty. The tests then type codes, add quantities, pick families, delete lines
 * and press preview and design. The label list lives in the tbl_Tmp_etiquetas table, so it
 * outlives each screen, while the total shown counts only what the current screen added. Preview
 * jobs and design requests land in output, and questions and notices land in messages, where each
 * test reads them back.
 */
#include "ReportFixture.h"

#include "reports/ReportPainter.h"
#include "reports/ui/RepEtiquetasCB.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace nopalia;
using namespace nopalia::reports;
using namespace nopalia::test;

namespace {

class EtiquetasScreenTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        installShippedTemplates();
        // IVA is set to 16 so that a priced label can be traced: the 50 stored as Precio2 shows as
        // $58.00 with IVA and as $50.00 without.
        ws.settings().setInMemory(data::Setting::IVA, QStringLiteral("16"));
        lacteos = t.db().insertRow(QStringLiteral("Tbl_App_Familias"), {{"Nombre", "Lácteos"}});
        t.db().insertRow(QStringLiteral("Tbl_App_Familias"), {{"Nombre", "Vacía"}});
        // Only this product has a barcode, so the code typed later finds it. Queso fresco has none
        // and is reached only through its family.
        leche = t.db().insertRow(QStringLiteral("Tbl_App_Productos"),
                                 {{"Nombre", "Leche entera 1 L"},
                                  {"Familia", lacteos},
                                  {"Precio1", money("24.50")},
                                  {"Precio2", money("50")},
                                  {"Grabable", true},
                                  {"CodigoDeBarras", "7501055300075"}});
        t.db().insertRow(
            QStringLiteral("Tbl_App_Productos"),
            {{"Nombre", "Queso fresco"}, {"Familia", lacteos}, {"Precio1", money("89")}});
    }

    // Row ids returned by insertRow. They are kept for productChosen and for the products' Familia
    // column.
    qint64 lacteos = 0, leche = 0;
};

TEST_F(EtiquetasScreenTest, CodeQuantityAndAddFillTheListAndTheTotal)
{
    TFrmRepEtiquetasCB w(ws, messages, output);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QSignalSpy search(&w, &TFrmRepEtiquetasCB::searchRequested);
    w.codigo()->setFocus();
    // Return on an empty code emits searchRequested instead of doing a lookup. The signal's first
    // argument is 4, the same value the test later passes to productChosen.
    QTest::keyClick(w.codigo(), Qt::Key_Return);
    ASSERT_EQ(search.size(), 1);
    EXPECT_EQ(search[0][0].toInt(), 4);

    QTest::keyClicks(w.codigo(), QStringLiteral("12345"));
    QTest::keyClick(w.codigo(), Qt::Key_Return);
    // An unknown code shows exactly one notice and leaves its text selected, so the next keys
    // replace it.
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("No existe el producto")});
    EXPECT_EQ(w.codigo()->selectedText(), QStringLiteral("12345"));

    w.codigo()->setText(QStringLiteral("7501055300075"));
    QTest::keyClick(w.codigo(), Qt::Key_Return);
    EXPECT_EQ(w.nombre()->text(), QStringLiteral("Leche entera 1 L"));
    EXPECT_TRUE(w.cantidad()->hasFocus());
    // The quantity field keeps only digits, so the x of "3x" is dropped.
    QTest::keyClicks(w.cantidad(), QStringLiteral("3x"));
    EXPECT_EQ(w.cantidad()->text(), QStringLiteral("3"));
    // Return in the quantity adds the line, clears the code and moves focus back to it for the
    // next scan.
    QTest::keyClick(w.cantidad(), Qt::Key_Return);
    EXPECT_EQ(w.total()->text(), QStringLiteral("Total: 3"));
    EXPECT_TRUE(w.codigo()->text().isEmpty());
    EXPECT_TRUE(w.codigo()->hasFocus());
    EXPECT_EQ(w.grid()->model()->rowCount(), 1);

    // The product search hands back its choice.
    w.productChosen(4, leche);
    EXPECT_EQ(w.nombre()->text(), QStringLiteral("Leche entera 1 L"));

    // activated is emitted by hand because setCurrentIndex alone does not emit it. Choosing the
    // empty family adds nothing, so the total stays 3.
    w.porFamilia()->setCurrentIndex(w.porFamilia()->findText(QStringLiteral("Vacía")));
    emit w.porFamilia()->activated(w.porFamilia()->currentIndex());
    EXPECT_EQ(w.total()->text(), QStringLiteral("Total: 3"));
    w.porFamilia()->setCurrentIndex(w.porFamilia()->findText(QStringLiteral("Lácteos")));
    // Choosing Lácteos adds one label for each of its two products: the total goes from 3 to 5 and
    // the rows from 1 to 3.
    emit w.porFamilia()->activated(w.porFamilia()->currentIndex());
    EXPECT_EQ(w.total()->text(), QStringLiteral("Total: 5"));
    EXPECT_EQ(w.grid()->model()->rowCount(), 3);
}

TEST_F(EtiquetasScreenTest, ListSurvivesTheScreenAndTheTotalStartsAgain)
{
    {
        // This first screen adds the same product twice, with 2 and then 1, as two separate lines.
        // It is destroyed at the closing brace.
        TFrmRepEtiquetasCB w(ws, messages, output);
        w.productChosen(4, leche);
        w.cantidad()->setText(QStringLiteral("2"));
        w.agregar()->click();
        w.productChosen(4, leche);
        w.cantidad()->setText(QStringLiteral("1"));
        w.agregar()->click();
        EXPECT_EQ(w.total()->text(), QStringLiteral("Total: 3"));
    }
    TFrmRepEtiquetasCB w(ws, messages, output);
    // A new screen reads both stored lines back, but its total starts at 0.
    EXPECT_EQ(w.total()->text(), QStringLiteral("Total: 0"));
    ASSERT_EQ(w.grid()->model()->rowCount(), 2);

    // In-place edit of the quantity is stored at once.
    w.grid()->model()->setData(w.grid()->model()->index(0, 2), 5);
    // Column 2 holds the quantity. Row 0 goes from 2 to 5, and with the other line's 1 the table
    // sums to 6.
    EXPECT_EQ(t.db().scalar(QStringLiteral("select sum(Cantidad) from tbl_Tmp_etiquetas")).toInt(),
              6);

    // The message double answers the confirmation with the queued value, and false keeps the line.
    messages.answers = {false};
    w.grid()->setCurrentIndex(w.grid()->model()->index(0, 0));
    w.eliminar()->click();
    EXPECT_EQ(w.grid()->model()->rowCount(), 2);
    messages.answers = {true};
    w.eliminar()->click();
    EXPECT_EQ(messages.askedDestructive.last(),
              QStringLiteral("Estas seguro de eliminar la linea seleccionada?"));
    EXPECT_EQ(w.grid()->model()->rowCount(), 1);

    // Clearing asks once more, then empties both the grid and the total.
    messages.answers = {true};
    w.limpiar()->click();
    EXPECT_EQ(messages.askedDestructive.last(),
              QStringLiteral("En verdad quieres borrar todas las etiquetas?"));
    EXPECT_EQ(w.grid()->model()->rowCount(), 0);
    EXPECT_EQ(w.total()->text(), QStringLiteral("Total: 0"));
}

TEST_F(EtiquetasScreenTest, ShelfHeadersLockTheSheetAndViewUsesTheChosenTemplate)
{
    TFrmRepEtiquetasCB w(ws, messages, output);
    w.hoja80()->setChecked(true);
    w.priceChoice(0)->setChecked(true);
    // Checking cabezera forces the 30 sheet, disables the 80 sheet and price choice 0, and
    // unchecks that choice. Going back to productos enables them again.
    w.cabezera()->setChecked(true);
    EXPECT_TRUE(w.hoja30()->isChecked());
    EXPECT_FALSE(w.hoja80()->isEnabled());
    EXPECT_FALSE(w.priceChoice(0)->isEnabled());
    EXPECT_FALSE(w.priceChoice(0)->isChecked());
    w.productos()->setChecked(true);
    EXPECT_TRUE(w.hoja80()->isEnabled());
    EXPECT_TRUE(w.priceChoice(0)->isEnabled());

    // An empty list previews an empty sheet.
    w.viewButton()->click();
    ASSERT_EQ(output.jobs.size(), 1u);
    // The 30 sheet with products uses EtiquetasCB.fr3.
    EXPECT_EQ(output.jobs[0].job.templateName, QStringLiteral("EtiquetasCB.fr3"));

    w.productChosen(4, leche);
    w.cantidad()->setText(QStringLiteral("3"));
    w.agregar()->click();
    w.priceChoice(2)->setChecked(true);
    w.hoja80()->setChecked(true);
    w.viewButton()->click();
    ASSERT_EQ(output.jobs.size(), 2u);
    EXPECT_EQ(output.jobs[1].job.templateName, QStringLiteral("EtiquetasCB80.fr3"));
    // The one line of quantity 3 prints three labels, each at 50 plus 16 percent.
    EXPECT_EQ(output.jobs[1].text.count(QStringLiteral("$58.00")), 3);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();

    w.cabezera()->setChecked(true);
    w.sinIva()->setChecked(true);
    // With headers and no IVA, the same line uses EtiquetasCabezeras.fr3 and shows the bare 50.
    w.viewButton()->click();
    ASSERT_EQ(output.jobs.size(), 3u);
    EXPECT_EQ(output.jobs[2].job.templateName, QStringLiteral("EtiquetasCabezeras.fr3"));
    EXPECT_EQ(output.jobs[2].text.count(QStringLiteral("$50.00")), 3);

    // When NOPALIA_SHOTS_DIR is set, the first page of each preview after job 0 (the empty sheet)
    // is saved as a PNG named after its template.
    const QString shots = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    if (!shots.isEmpty())
        for (std::size_t i = 1; i < output.jobs.size(); ++i)
            ReportPainter::image(output.jobs[i].job.report->pages.front(), 110)
                .save(shots + u'/' + QFileInfo(output.jobs[i].job.templateName).completeBaseName() +
                      QStringLiteral(".png"));
}

TEST_F(EtiquetasScreenTest, DesignNeedsRight90AndOpensTheCurrentTemplate)
{
    {
        TFrmRepEtiquetasCB w(ws, messages, output);
        w.hoja80()->setChecked(true);
        // Design opens the template for the sheet size chosen at that moment.
        w.designButton()->click();
        ASSERT_EQ(output.designs.size(), 1u);
        EXPECT_TRUE(output.designs[0].path.endsWith(QStringLiteral("EtiquetasCB80.fr3")));
    }
    // Removing the user's right for module 90 before a new screen is built disables design, so the
    // right is read when the screen is constructed.
    t.db().exec(QStringLiteral("delete from tbl_app_permisos where Usuario = 1 and Modulo = 90"));
    TFrmRepEtiquetasCB w(ws, messages, output);
    EXPECT_FALSE(w.designButton()->isEnabled());
}

} // namespace
