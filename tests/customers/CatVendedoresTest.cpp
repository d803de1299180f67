/*
 * Drives the salespeople catalogue screen and its search dialog through Qt Test, checking
 * navigation, add, cancel, modify, delete, focus highlighting and filtering by keystroke. The
 * fixture stores two salespeople through a Salespeople bound to the workstation before any screen
 * opens, so every test starts from the same two records. A second Salespeople, bound straight to
 * the test database, reads back what the screen wrote. Questions go to a ScriptedMessages: its
 * answers list decides confirmations, and askedDestructive records what was asked.
 */
#include "TestDatabase.h"

#include "customers/Salespeople.h"
#include "customers/ui/BuscaVendedores.h"
#include "customers/ui/CatVendedores.h"
#include "data/Workstation.h"
#include "ui/FocusHighlight.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace nopalia;
using customers::Salespeople;
using customers::TFrmCatVendedores;

namespace {

class CatVendedoresTest : public ::testing::Test
{
protected:
    // folder is declared before ws, so it is built first and its path exists when the workstation
    // takes it, with a trailing slash.
    CatVendedoresTest() : ws(folder.path() + u'/')
    {
        // The workstation works on its own connection from openAnother, while people reads through
        // t.db().
        ws.setCnn(t.openAnother());
        ws.setIdUsuario(1);
        Salespeople clerk(ws);
        // Ana is stored first, so the screen opens on her and Beto is the last record; both ids
        // are kept to compare with currentId.
        ana = clerk.store({.nombre = "Ana", .telCasa = "111"});
        beto = clerk.store({.nombre = "Beto"});
    }
    void open()
    {
        screen = std::make_unique<TFrmCatVendedores>(ws, messages);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        // Failing to activate only logs a warning; focus checks later in a test would then fail on
        // their own.
        if (!QTest::qWaitForWindowActive(screen.get()))
            qWarning("window did not become active");
    }
    // Buttons are looked up by caption including the & mnemonic marker, e.g. "&Final".
    void press(const char* caption) { screen->button(QString::fromUtf8(caption))->click(); }

    test::TestDatabase t;
    QTemporaryDir folder;
    data::Workstation ws;
    ui::ScriptedMessages messages;
    Salespeople people{t.db()};
    int ana = 0;
    int beto = 0;
    // Only open() creates it, so each test decides when the screen exists.
    std::unique_ptr<TFrmCatVendedores> screen;
};

TEST_F(CatVendedoresTest, NavigateAddCancelModifyAndDelete)
{
    open();
    EXPECT_EQ(screen->windowTitle(), "Catálogo de Vendedores/Repartidores");
    EXPECT_EQ(screen->field("Nombre")->text(), "Ana");
    EXPECT_EQ(screen->field("TelCasa")->text(), "111");
    EXPECT_FALSE(screen->field("Nombre")->isEnabled());
    press("&Final");
    EXPECT_EQ(screen->currentId(), beto);
    // Siguiente on the last record stays on Beto, so navigation does not wrap.
    press("&Siguiente");
    EXPECT_EQ(screen->currentId(), beto);
    press("&Inicio");
    EXPECT_EQ(screen->currentId(), ana);

    press("&Nuevo");
    EXPECT_TRUE(screen->editing());
    EXPECT_TRUE(screen->field("Nombre")->text().isEmpty());
    EXPECT_TRUE(screen->field("Nombre")->hasFocus());
    // Navigation buttons are off while a new record is being edited.
    EXPECT_FALSE(screen->button("&Siguiente")->isEnabled());
    screen->field("Nombre")->setText("Carla");
    // Cancel drops Carla: the store still holds the two fixture records and the screen shows Ana
    // again.
    press("&Cancelar");
    EXPECT_FALSE(screen->editing());
    EXPECT_EQ(people.ids().size(), 2);
    EXPECT_EQ(screen->field("Nombre")->text(), "Ana");

    press("&Nuevo");
    screen->field("Nombre")->setText("Carla");
    screen->field("Correo")->setText("carla@example.com");
    screen->field("CampoExtra2")->setText("Ruta norte");
    press("&Aceptar");
    EXPECT_FALSE(screen->field("Nombre")->isEnabled());
    const int carla = screen->currentId();
    ASSERT_EQ(people.ids().size(), 3);
    EXPECT_EQ(people.byId(carla)->correo, "carla@example.com");
    EXPECT_EQ(people.byId(carla)->campoExtra2, "Ruta norte");

    press("An&terior");
    EXPECT_EQ(screen->currentId(), beto);
    press("&Modificar");
    screen->field("TelCelular")->setText("443 555");
    press("&Aceptar");
    EXPECT_EQ(people.byId(beto)->telCelular, "443 555");

    // The first confirmation is answered false and Beto survives; the second press deletes him and
    // the screen moves on to Carla, the record after him.
    messages.answers = {false};
    press("B&orrar");
    EXPECT_EQ(messages.askedDestructive, QStringList({TFrmCatVendedores::DeleteQuestion}));
    EXPECT_TRUE(people.byId(beto));
    press("B&orrar");
    EXPECT_FALSE(people.byId(beto));
    EXPECT_EQ(screen->currentId(), carla);
}

TEST_F(CatVendedoresTest, InputsTurnYellowAndSearchShowsTheChosenOne)
{
    ui::FocusHighlight::install(qApp);
    open();
    press("&Modificar");
    screen->field("Direccion")->setFocus();
    EXPECT_TRUE(ui::FocusHighlight::isHighlighted(screen->field("Direccion")));
    press("&Cancelar");
    EXPECT_FALSE(ui::FocusHighlight::isHighlighted(screen->field("Direccion")));

    // The search is replaced by a lambda that always picks Beto, so Buscar opens no dialog.
    screen->setSearch([this](QWidget*) { return beto; });
    press("&Buscar");
    EXPECT_EQ(screen->field("Nombre")->text(), "Beto");
}

TEST_F(CatVendedoresTest, TheSearchFiltersOnEveryKeyAndEnterChooses)
{
    // A third name starting with Be makes the filter narrow in steps: "b" keeps Beto and Bernardo,
    // "be" keeps both, "ber" keeps only Bernardo.
    Salespeople(ws).store({.nombre = "Bernardo"});
    customers::TFrmBuscaVendedores search(ws, messages);
    search.show();
    QApplication::setActiveWindow(&search);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&search));
    EXPECT_EQ(search.windowTitle(), "Buscar Vendedores");
    EXPECT_EQ(search.list()->rowCount(), 3);
    search.nameBox()->setFocus();
    QTest::keyClicks(search.nameBox(), "b");
    EXPECT_EQ(search.list()->rowCount(), 2);
    QTest::keyClicks(search.nameBox(), "e");
    EXPECT_EQ(search.list()->rowCount(), 2);
    QTest::keyClicks(search.nameBox(), "r");
    EXPECT_EQ(search.list()->rowCount(), 1);
    // Backspace brings both Be names back; Down moves focus from the name box into the list.
    QTest::keyClick(search.nameBox(), Qt::Key_Backspace);
    QTest::keyClick(search.nameBox(), Qt::Key_Down);
    EXPECT_TRUE(search.list()->hasFocus());
    search.list()->setCurrentCell(1, 1); // by name: Bernardo, Beto
    QTest::keyClick(search.list(), Qt::Key_Return);
    EXPECT_EQ(search.result(), QDialog::Accepted);
    EXPECT_EQ(search.chosenId(), beto);
}

} // namespace
