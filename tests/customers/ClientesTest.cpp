/*
 * Tests the customer store and the customer screen over a test database: refusal without a state,
 * rights per action, the credit fields following the credit box, combo boxes for stored texts
 * outside their lists, navigation, delete, search, registration from a sale and an empty history.
 * Rows are mostly written straight into Tbl_App_Clientes by add and counted by customers, so setup
 * and checks don't go through the code under test. The screen gets a NoSearch chooser, whose id a
 * test sets before pressing Buscar, and a ScriptedMessages that records what was shown or asked.
 */
#include "TestDatabase.h"

#include "customers/Customer.h"
#include "customers/CustomerChooser.h"
#include "customers/ui/Clientes.h"
#include "customers/ui/HistorialClientes.h"
#include "data/Workstation.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"
#include "ui/RowsModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace nopalia;
using customers::CustomerStore;
using customers::TFrmClientes;

namespace {

// Returns whatever id the test set, or nothing if unset, without opening any dialog.
struct NoSearch : customers::CustomerChooser
{
    std::optional<int> chooseCustomer(QWidget*) override { return id; }
    std::optional<int> id;
};

class ClientesTest : public ::testing::Test
{
protected:
    ClientesTest()
    {
        // The workstation gets a connection of its own, separate from db, which setup and checks
        // use.
        ws.setCnn(t.openAnother());
        ws.setIdUsuario(1);
    }
    // Inserts a customer straight into the table with 15 credit days and returns the new id;
    // frecuencia defaults to an empty text and credit to off.
    int add(const QString& nombre, const QString& estado, const QString& frecuencia = {},
            bool credito = false)
    {
        return int(db.insertRow("Tbl_App_Clientes", {{"Nombre", nombre},
                                                     {"Estado", estado},
                                                     {"TipoDePagoPlazos", frecuencia},
                                                     {"Credito", credito},
                                                     {"DiasCredito", 15}}));
    }
    std::unique_ptr<TFrmClientes> open()
    {
        auto screen = std::make_unique<TFrmClientes>(ws, messages, search);
        // The unique_ptr owns the screen, so delete-on-close is turned off; otherwise a close, as
        // after registering from a sale, would delete the screen while the pointer still holds it.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        return screen;
    }
    int customers() { return db.scalar("select count(*) from Tbl_App_Clientes").toInt(); }

    test::TestDatabase t;
    // A reference into t, valid because t is declared, and so built, before it.
    data::Connection& db = t.db();
    // The system temp folder with a trailing slash serves as the workstation's path.
    data::Workstation ws{QDir::tempPath() + "/"};
    ui::ScriptedMessages messages;
    NoSearch search;
};

TEST_F(ClientesTest, StoreRefusesACustomerWithoutStateAndKeepsTextsAsTyped)
{
    CustomerStore store(db);
    customers::Customer c;
    c.nombre = "O'Brien";
    // A name alone is refused with ChooseState and nothing is written; the apostrophe checks that
    // texts come back exactly as typed.
    EXPECT_EQ(store.save(c).refusal, CustomerStore::ChooseState);
    EXPECT_EQ(customers(), 0);
    c.estado = "Nuevo León";
    c.tipoDePagoPlazos = "Quincenal";
    c.limiteCredito = core::Money::fromPesos(5000);
    const auto saved = store.save(c);
    ASSERT_TRUE(saved.ok());
    // With the id set, the next save updates the same row, which the count of one confirms.
    c.id = saved.id;
    c.rfc = "XAXX010101000";
    ASSERT_TRUE(store.save(c).ok());
    const auto back = store.read(saved.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nombre, "O'Brien");
    EXPECT_EQ(back->estado, "Nuevo León");
    EXPECT_EQ(back->rfc, "XAXX010101000");
    EXPECT_EQ(back->limiteCredito, core::Money::fromPesos(5000));
    EXPECT_EQ(customers(), 1);
    store.remove(saved.id);
    EXPECT_EQ(customers(), 0);
    // states() lists 32 entries.
    EXPECT_EQ(CustomerStore::states().size(), 32);
}

TEST_F(ClientesTest, RightsGovernAddModifyAndDelete)
{
    // With this user's rows for modules 21 and 23 gone, the test expects Agregar and Borrar
    // disabled and Modificar still enabled.
    db.exec("delete from tbl_app_permisos where Usuario = 1 and Modulo in (21, 23)");
    auto screen = open();
    EXPECT_FALSE(screen->button("&Agregar")->isEnabled());
    EXPECT_TRUE(screen->button("Modificar")->isEnabled());
    EXPECT_FALSE(screen->button("Borrar")->isEnabled());
}

TEST_F(ClientesTest, SavingWithoutStateAsksForOneAndStoresNothing)
{
    auto screen = open();
    screen->button("&Agregar")->click();
    ASSERT_TRUE(screen->field("Nombre")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), screen->field("Nombre"));
    // Opening balances stay unavailable while the new customer is not yet saved.
    EXPECT_FALSE(screen->button("Agregar Saldos Iniciales")->isEnabled());
    QTest::keyClicks(screen->field("Nombre"), "Tienda La Luz");
    screen->button("Guardar")->click();
    // The refusal text is shown once, the screen stays in edit mode and nothing is stored.
    EXPECT_EQ(messages.shown, QStringList{CustomerStore::ChooseState});
    EXPECT_TRUE(screen->editing());
    EXPECT_TRUE(screen->field("Nombre")->isEnabled());
    EXPECT_EQ(customers(), 0);

    screen->estadoList()->setCurrentText("Jalisco");
    // Return in the name field saves as Guardar does; the frequency never chosen is stored as an
    // empty text.
    QTest::keyClick(screen->field("Nombre"), Qt::Key_Return);
    EXPECT_FALSE(screen->editing());
    EXPECT_FALSE(screen->field("Nombre")->isEnabled());
    EXPECT_EQ(customers(), 1);
    EXPECT_EQ(db.scalar("select TipoDePagoPlazos from Tbl_App_Clientes").toString(), "");
    EXPECT_EQ(screen->currentId(), db.scalar("select Id from Tbl_App_Clientes").toInt());
}

TEST_F(ClientesTest, CreditFieldsFollowTheCreditBoxWhileEditing)
{
    add("Ana", "Jalisco");
    auto screen = open();
    EXPECT_FALSE(screen->limitBox()->isEnabled());
    screen->button("Modificar")->click();
    EXPECT_FALSE(screen->limitBox()->isEnabled());
    EXPECT_FALSE(screen->daysBox()->isEnabled());
    EXPECT_FALSE(screen->frequencyList()->isEnabled());
    // Each click of the credit box enables or disables the limit, days and frequency fields
    // together, and only while editing.
    screen->creditBox()->click();
    EXPECT_TRUE(screen->limitBox()->isEnabled());
    EXPECT_TRUE(screen->daysBox()->isEnabled());
    EXPECT_TRUE(screen->frequencyList()->isEnabled());
    screen->creditBox()->click();
    EXPECT_FALSE(screen->limitBox()->isEnabled());
    screen->button("Cancelar")->click();
    EXPECT_FALSE(screen->creditBox()->isEnabled());
}

TEST_F(ClientesTest, StoredTextsOutsideTheListsShowNoItem)
{
    // "Cada mes" and the empty state are not items of their lists, so for the second customer both
    // combos show index -1; saving asks again for a state and stores the frequency as empty.
    add("Jalisciense", "Jalisco", "Mensual");
    add("Sin estado", "", "Cada mes");
    auto screen = open();
    EXPECT_EQ(screen->estadoList()->currentText(), "Jalisco");
    screen->button("Siguiente")->click();
    EXPECT_EQ(screen->estadoList()->currentIndex(), -1);
    EXPECT_EQ(screen->frequencyList()->currentIndex(), -1);
    screen->button("Modificar")->click();
    screen->button("Guardar")->click();
    EXPECT_EQ(messages.shown, QStringList{CustomerStore::ChooseState});
    screen->estadoList()->setCurrentText("Colima");
    screen->button("Guardar")->click();
    EXPECT_EQ(
        db.scalar("select TipoDePagoPlazos from Tbl_App_Clientes where Nombre = ?", {"Sin estado"})
            .toString(),
        "");
}

TEST_F(ClientesTest, NavigationDeleteAndSearch)
{
    const int a = add("A", "Colima");
    const int b = add("B", "Colima");
    const int c = add("C", "Colima");
    auto screen = open();
    EXPECT_EQ(screen->currentId(), a);
    screen->button("Final")->click();
    EXPECT_EQ(screen->currentId(), c);
    screen->button("Anterior")->click();
    EXPECT_EQ(screen->currentId(), b);
    // The first confirmation is answered false and all three remain; the second press asks the
    // delete question and removes B.
    messages.answers = {false};
    screen->button("Borrar")->click();
    EXPECT_EQ(customers(), 3);
    screen->button("Borrar")->click();
    EXPECT_EQ(messages.asked.last(), "¿Estas seguro de querer borrar el cliente?");
    EXPECT_EQ(customers(), 2);
    search.id = a;
    screen->button("Buscar")->click();
    EXPECT_EQ(screen->currentId(), a);
    // Customers written by add have credit off, so opening balances are refused with a message.
    screen->button("Agregar Saldos Iniciales")->click();
    EXPECT_EQ(messages.shown.last(), "El cliente no cuenta con credito, gracias!");
}

TEST_F(ClientesTest, CustomerRegisteredFromASaleGoesBackToTheSale)
{
    auto screen = open();
    // The spy records customerRegistered, whose first argument must be the new row's id.
    QSignalSpy registered(screen.get(), &TFrmClientes::customerRegistered);
    screen->startAltaDesdeVentas();
    QTest::keyClicks(screen->field("Nombre"), "Nuevo");
    screen->estadoList()->setCurrentText("Sonora");
    screen->button("Guardar")->click();
    ASSERT_EQ(registered.size(), 1);
    EXPECT_EQ(registered.first().first().toInt(),
              db.scalar("select Id from Tbl_App_Clientes").toInt());
    // After a registration started from a sale, the screen hides itself.
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(ClientesTest, HistoryOfACustomerWithoutSalesIsEmpty)
{
    const int id = add("Nadie", "Colima");
    customers::TFrmHistorialClientes history(ws, id);
    EXPECT_EQ(history.salesModel()->rowCount(), 0);
    // With no sales the total reads a zero Money formatted in the workstation's locale.
    EXPECT_EQ(history.totalLabel()->text(), core::Money().format(ws.locale()));
}

} // namespace
