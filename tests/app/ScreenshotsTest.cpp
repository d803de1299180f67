/*
 * Takes PNG pictures of the sales counter for a person to look at, and is skipped unless
 * NOPALIA_SHOTS_DIR is set. The test fills the sample shop, lays the templates and sets two cut
 * settings in the configuration database. It then shows the main window and enters three codes
 * into a register screen. After that it drives the payment box, the cash withdrawal and the cash
 * cut, calling shoot at each step. Modal boxes are reached through single-shot timers queued
 * before the action that opens them, because that action does not return until the box closes.
 */
#include "AppFixture.h"

#include "app/DemoShop.h"
#include "app/InitDatabase.h"
#include "app/ui/BackgroundArea.h"
#include "app/ui/ScreenWiring.h"
#include "pos/ui/BuscaClientes.h"
#include "pos/ui/Cobro.h"
#include "pos/ui/CorteDeCaja.h"
#include "pos/ui/Retiros.h"
#include "pos/ui/Ventas.h"
#include "ui/NumberEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// Pictures of the counter at 1366 x 768, to look at as a cashier would:
// taken only when NOPALIA_SHOTS_DIR names a folder.
class ScreenshotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "NOPALIA_SHOTS_DIR not set";
    }
    // Every visible window of the program painted where it lies, the main
    // window first, as they are stacked on the screen.
    void shoot(const QString& name, QWidget* main)
    {
        // The canvas is a fixed 1366 x 768 with a dark grey fill. Any part of a window outside it
        // is clipped.
        QImage screen(1366, 768, QImage::Format_RGB32);
        screen.fill(QColor(0x30, 0x30, 0x30));
        QPainter p(&screen);
        // The main window is drawn first. Other visible windows follow in the order
        // topLevelWidgets lists them, and message boxes come last so they lie on top.
        p.drawPixmap(main->geometry().topLeft(), main->grab());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible() && w->isWindow() && !qobject_cast<QMessageBox*>(w))
                p.drawPixmap(w->geometry().topLeft(), w->grab());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QMessageBox*>(w))
                p.drawPixmap(w->geometry().topLeft(), w->grab());
        p.end();
        // The picture is saved as dir/name.png, with the format taken from the .png suffix.
        screen.save(dir + u'/' + name + QStringLiteral(".png"));
    }

    QString dir;
};

TEST_F(ScreenshotsTest, TheCounterAsTheCashierSeesIt)
{
    test::Installation inst;
    inst.pointIniAtTestDatabase();
    app::fillDemoShop(inst.db.db());
    app::layTemplates(inst.program.path() + u'/');
    {
        // This workstation previews its cut on the Mini template.
        auto configuration = inst.createConfigurationDatabase();
        // Each setting's Valor is written as text, and its row is matched by the setting's integer
        // id.
        for (const auto& [id, value] : {std::pair{data::Setting::FormatoCorte, "1"},
                                        std::pair{data::Setting::ModoCorte, "2"}})
            configuration->exec("update Tbl_App_Configuracion set Valor = ? where Id = ?",
                                {QString::fromLatin1(value), int(id)});
    }
    // The configuration connection above is released when its block ends, before the main window
    // is shown.
    test::ShownPrincipal shown(inst);
    app::TFrmPrincipal& principal = shown.principal;

    principal.command("cmdPantallaDeVentas")->trigger();
    auto* screen = principal.findChild<pos::TFrmVentas*>();
    ASSERT_NE(screen, nullptr);
    auto* code = screen->findChild<QLineEdit*>("Edit1");
    // Each code is typed into the screen's Edit1 box and confirmed with Return.
    for (const char* id : {"3", "7", "12"}) {
        code->setText(QString::fromLatin1(id));
        QTest::keyClick(code, Qt::Key_Return);
    }

    // The payment box after "Seleccionar Cliente".
    QTimer::singleShot(100, [&] {
        auto* box = qobject_cast<pos::TFrmCobro*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // This timer is queued before the button click. The click opens the customer search
        // modally, so the timer finds the search inside it and chooses an entry.
        QTimer::singleShot(100, [] {
            if (auto* search =
                    qobject_cast<pos::TFrmBuscaClientes*>(QApplication::activeModalWidget()))
                search->choose();
        });
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == "Seleccionar Cliente")
                b->click();
        QTest::qWait(100);
        // 500 is typed into whichever widget has focus once the customer search has closed.
        QTest::keyClicks(QApplication::focusWidget(), "500");
        QTest::qWait(50);
        shoot(QStringLiteral("cobro-tras-seleccionar-cliente"), &principal);
        // Rejecting the box ends its modal loop, which lets the Return below return.
        box->reject();
    });
    QTest::keyClick(code, Qt::Key_Return);

    principal.command("cmdRetiroEfectivo")->trigger();
    QTest::qWait(50);
    shoot(QStringLiteral("retiro"), &principal);
    // The withdrawal screen is closed before the cut is opened.
    principal.findChild<pos::TFrmRetiros*>()->close();
    QTest::qWait(50);

    principal.command("cmdCorteDeCaja")->trigger();
    auto* cut = principal.findChild<pos::TFrmCorteDeCaja*>();
    ASSERT_NE(cut, nullptr);
    QTest::qWait(50);
    shoot(QStringLiteral("corte"), &principal);

    // The cut previewed, in front, with the closing question over it.
    cut->perShiftOption()->setChecked(true);
    cut->amountBox(pos::TFrmCorteDeCaja::Inicial)->setText("500");
    cut->amountBox(pos::TFrmCorteDeCaja::Efectivo)->setText("480");
    bool asked = false;
    // After 300 ms the closing question should be up. The whole scene is shot, and any visible
    // report preview window is also saved on its own. Escape then answers the question so the
    // click can return.
    QTimer::singleShot(300, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = true;
        shoot(QStringLiteral("corte-vista-previa-y-pregunta"), &principal);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("nopalia::reports::TFrmPreview"))
                w->grab().save(dir + QStringLiteral("/corte-mini-100.png"));
        // If no message box were found, the ASSERT would leave this lambda early, asked would stay
        // false, and the check after the click would fail.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    cut->processButton()->click();
    EXPECT_TRUE(asked);
    // Preview windows still open are closed, so the result shot shows only the cut screen.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("nopalia::reports::TFrmPreview"))
            w->close();
    QTest::qWait(50);
    shoot(QStringLiteral("corte-resultado"), &principal);

    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &principal)
            w->close();
    for (QMdiSubWindow* sub : principal.mdiArea().subWindowList())
        sub->widget()->setAttribute(Qt::WA_DeleteOnClose);
}

} // namespace
