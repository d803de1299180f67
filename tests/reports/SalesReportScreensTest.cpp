/*
 * Runs every sales report screen through the same checks, driven by a table that gives each one a
 * factory, the template it should preview and the right id that opens it. A screen is built by its
 * factory and is previewed and designed through its buttons, and the recording output and the
 * scripted messages show what happened. Revoking rights, by deleting tbl_app_permisos rows for
 * user 1, checks the permission gates. The last tests drive the product list, follow-up and
 * supplier screens through their own controls.
 */
#include "ReportFixture.h"

#include "reports/ui/RepCatClientes.h"
#include "reports/ui/RepComVendedores.h"
#include "reports/ui/RepDetalleNotas.h"
#include "reports/ui/RepPagosCreditos.h"
#include "reports/ui/RepSaldosClientes.h"
#include "reports/ui/RepSeguimientoCot.h"
#include "reports/ui/RepVentas.h"
#include "reports/ui/RepVentasPorCliente.h"
#include "reports/ui/RepVentasXFamilia.h"
#include "reports/ui/RepVentasXProducto.h"
#include "reports/ui/RepVentasXVendedor.h"
#include "reports/ui/VentasProveedor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

using namespace nopalia;
using namespace nopalia::reports;
using namespace nopalia::test;

namespace {

class SalesReportScreensTest : public ReportFixture
{
protected:
    SalesReportScreensTest() { installShippedTemplates(); }

    // Takes the module number as a plain int, matching the right column of the table.
    void revoke(int modulo)
    {
        t.db().exec(QStringLiteral("delete from tbl_app_permisos where Usuario = 1 and Modulo = ?"),
                    {modulo});
    }

    using Make = std::function<ReportScreen*()>;
    struct Screen
    {
        Make make;
        const char* templateFile;
        int right; // 0: the command has none of its own
    };

    std::vector<Screen> screens()
    {
        // This is a C++20 template lambda whose type argument cannot be deduced, hence the
        // explicit w.operator()<T>() calls; each factory returns a new screen that the caller
        // owns.
        auto w = [this]<typename T>() -> Make {
            return [this] {
                return new T(ws, messages, output);
            };
        };
        // screens() builds fresh factories on each call, and the ids are the module numbers that
        // revoke deletes.
        return {
            {w.operator()<TFrmRepVentas>(), "Ventas.fr3", 25},
            {w.operator()<TFrmRepVentasXFamilia>(), "VentasXFamilia.fr3", 26},
            {w.operator()<TFrmRepVentasPorCliente>(), "VentasXCliente.fr3", 28},
            {w.operator()<TFrmRepVentasXVendedor>(), "VentasXVendedor.fr3", 30},
            {w.operator()<TFrmVentasProveedor>(), "VentasXProveedor.fr3", 78},
            {w.operator()<TFrmRepDetalleNotas>(), "DetallesNotas.fr3", 88},
            {w.operator()<TFrmRepComVendedores>(), "ComVendedores.fr3", 0},
            {w.operator()<TFrmRepSeguimientoCot>(), "SeguimientoCot.fr3", 0},
            {w.operator()<TFrmRepCatClientes>(), "CatClientes.fr3", 87},
            {w.operator()<TFrmRepPagosCreditos>(), "PagosCreditos.fr3", 86},
            {w.operator()<TFrmRepSaldosClientes>(), "SaldosClientes.fr3", 39},
        };
    }
};

TEST_F(SalesReportScreensTest, EveryScreenPreviewsItsTemplateAndDesignsWithRight90)
{
    for (const Screen& s : screens()) {
        SCOPED_TRACE(s.templateFile);
        std::unique_ptr<ReportScreen> w(s.make());
        // Report screens come with deletion on close set; it is cleared so that the unique_ptr
        // stays the only owner.
        EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(w->designButton()->isEnabled());
        // Comparing with the count taken before the click shows that each view adds exactly one
        // job, whatever earlier screens left behind.
        const std::size_t before = output.jobs.size();
        w->viewButton()->click();
        ASSERT_EQ(output.jobs.size(), before + 1);
        EXPECT_EQ(output.jobs.back().job.templateName, QString::fromLatin1(s.templateFile));
        w->designButton()->click();
        EXPECT_TRUE(output.designs.back().path.endsWith(QString::fromLatin1(s.templateFile)));
    }
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('\n').toStdString();
    // Module 90 gates the design button of every screen, and it is checked as each new screen is
    // built.
    revoke(90);
    for (const Screen& s : screens()) {
        std::unique_ptr<ReportScreen> w(s.make());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_FALSE(w->designButton()->isEnabled()) << s.templateFile;
    }
}

TEST_F(SalesReportScreensTest, AScreenWithoutItsRightSaysSoAndPreviewsNothing)
{
    for (const Screen& s : screens()) {
        if (s.right == 0)
            continue;
        SCOPED_TRACE(s.templateFile);
        // Revokes accumulate across iterations, but each screen is checked only against its own
        // right; shown is cleared so that each screen must show exactly the one SinPermiso text.
        revoke(s.right);
        messages.shown.clear();
        std::unique_ptr<ReportScreen> w(s.make());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->viewButton()->click();
        EXPECT_EQ(messages.shown, QStringList{data::Workstation::SinPermiso});
    }
    // No screen without its right reached a preview.
    EXPECT_TRUE(output.jobs.empty());
}

TEST_F(SalesReportScreensTest, ProductListTakesCodesSearchesAndRefusesWhenEmpty)
{
    const qint64 id = t.db().insertRow(QStringLiteral("Tbl_App_Productos"),
                                       {{"Nombre", QStringLiteral("Frijol negro 1 kg")},
                                        {"CodigoDeBarras", QStringLiteral("7503000000011")},
                                        {"TipoProducto", 1}});
    TFrmRepVentasXProducto w(ws, messages, output);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    // Records each searchRequested emission together with its arguments.
    QSignalSpy search(&w, &TFrmRepVentasXProducto::searchRequested);

    w.viewButton()->click();
    EXPECT_EQ(messages.shown, QStringList{TFrmRepVentasXProducto::ListaVacia});

    // Return on an empty code box asks for a search and passes 4 as the first argument, the same
    // value that productChosen takes below.
    QTest::keyClick(w.codeBox(), Qt::Key_Return);
    ASSERT_EQ(search.size(), 1);
    EXPECT_EQ(search[0][0].toInt(), 4);

    w.codeBox()->setText(QStringLiteral("no-such-code"));
    QTest::keyClick(w.codeBox(), Qt::Key_Return);
    EXPECT_EQ(messages.shown.last(), TFrmRepVentasXProducto::NoExiste);
    // The unknown code stays selected, so typing replaces it.
    EXPECT_EQ(w.codeBox()->selectedText(), QStringLiteral("no-such-code"));

    w.codeBox()->setText(QStringLiteral("7503000000011"));
    QTest::keyClick(w.codeBox(), Qt::Key_Return);
    w.productChosen(4, id); // the same product again from the search: listed once
    // Column 1 holds the product name, and products() returns the listed ids.
    ASSERT_EQ(w.list()->rowCount(), 1);
    EXPECT_EQ(w.list()->item(0, 1)->text(), QStringLiteral("Frijol negro 1 kg"));
    EXPECT_EQ(w.products(), QList<qint64>{id});

    // A screenshot is saved only when NOPALIA_SHOTS_DIR is set.
    if (const QString dir = qEnvironmentVariable("NOPALIA_SHOTS_DIR"); !dir.isEmpty()) {
        w.resize(520, 480);
        w.grab().save(dir + QStringLiteral("/TFrmRepVentasXProducto.png"));
    }
    // With all movements chosen, the screen previews KardexMovimientos.fr3.
    w.allMovements()->setChecked(true);
    w.viewButton()->click();
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].job.templateName, QStringLiteral("KardexMovimientos.fr3"));

    w.clearClick();
    EXPECT_EQ(w.list()->rowCount(), 0);
    EXPECT_TRUE(w.products().isEmpty());
}

TEST_F(SalesReportScreensTest, FollowUpNeedsAStatusAndSuppliersTickAllAtOnce)
{
    TFrmRepSeguimientoCot followUp(ws, messages, output);
    followUp.setAttribute(Qt::WA_DeleteOnClose, false);
    // With all four statuses unchecked, View refuses with SinOpcion before any job is made.
    for (int i = 0; i < 4; ++i)
        followUp.status(i)->setChecked(false);
    followUp.viewButton()->click();
    EXPECT_EQ(messages.shown, QStringList{TFrmRepSeguimientoCot::SinOpcion});
    EXPECT_TRUE(output.jobs.empty());

    for (const char* name : {"Distribuidora Norte", "Granos del Bajío"})
        t.db().insertRow(QStringLiteral("Tbl_App_Proveedores"),
                         {{"Nombre", QString::fromUtf8(name)}});
    TFrmVentasProveedor suppliers(ws, messages, output);
    suppliers.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(suppliers.viewButton()->text(), QStringLiteral("Mostrar Reporte"));
    // Exactly the two suppliers inserted here are listed.
    ASSERT_EQ(suppliers.suppliers()->count(), 2);
    // selectAll sets the check state of every supplier, and clearing it clears them again.
    suppliers.selectAll()->setChecked(true);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(suppliers.suppliers()->item(i)->checkState(), Qt::Checked);
    suppliers.selectAll()->setChecked(false);
    EXPECT_EQ(suppliers.suppliers()->item(1)->checkState(), Qt::Unchecked);
}

} // namespace
