/*
 * Exercises Ledger directly against the fixture's database, without any screen. Each store or
 * remove call returns an Outcome: done() reports success, id names the written row, and refusal
 * holds the message when the call was refused. The tests follow account balances through
 * accountSaldo and liability balances through liabilitySaldo, count the snapshot rows written
 * after each change, and check signs: withdrawals and liability increases are stored negative.
 * They also cover refusals for missing data and missing rights, and a rollback when the snapshot
 * fails mid-document. The last tests check MovementVoucher's datasets and output, and the static
 * assetValue.
 */
#include "FinanceFixture.h"

#include "data/DbError.h"
#include "data/FixedRows.h"
#include "finance/MovementVoucher.h"
#include "reports/RecordingOutput.h"
#include "reports/ShippedTemplates.h"

#include <functional>

using namespace nopalia;
using finance::Direction;
using finance::Ledger;
using finance::LiabilityChange;
using test::pesos;

namespace {

// No members of its own; it only names the suite over the shared fixture.
class LedgerTest : public test::FinanceFixture
{};

TEST_F(LedgerTest, DepositThroughTheBankThenChangedToAWithdrawalThenItsMovementDeleted)
{
    const qint64 banorte = account("Banorte", "0012");
    const qint64 hsbc = account("HSBC", "7788");
    EXPECT_EQ(accountSaldo(banorte), pesos(0)); // a new account starts at 0
    const qint64 ventas = category("Ventas de mostrador");

    // A movement with an account also writes a bank movement and moves that account's balance.
    const auto made = ledger.storeMovement({.titulo = "Depósito semanal",
                                            .categoria = ventas,
                                            .amount = pesos(100),
                                            .tipo = Direction::Deposito,
                                            .descripcion = "efectivo",
                                            .fecha = when,
                                            .cuenta = banorte});
    ASSERT_TRUE(made.done()) << made.refusal.toStdString();
    EXPECT_EQ(accountSaldo(banorte), pesos(100));
    EXPECT_EQ(accountSaldo(hsbc), pesos(0));
    EXPECT_EQ(money("select Cantidad from Tbl_App_MovimientosFinanzas where Id = ?", {made.id}),
              pesos(100));
    const data::Rows bank = db().query("select * from Tbl_App_Bancos");
    ASSERT_EQ(bank.size(), 1);
    EXPECT_EQ(bank.first().toInt("Tipo"), 2);
    EXPECT_EQ(bank.first().money("Cantidad"), pesos(100));
    // The bank concept is the title and the description joined by a hyphen.
    EXPECT_EQ(bank.first().text("Concepto"), "Depósito semanal-efectivo");
    EXPECT_EQ(bank.first().dateTime("Fecha"), when);
    // One snapshot row per account, with the balances after the change.
    EXPECT_EQ(count("Tbl_Hist_Bancos"), 2);
    EXPECT_EQ(money("select saldo from Tbl_Hist_Bancos where cuenta = ?", {banorte}), pesos(100));

    // Turning the deposit of 100 into a withdrawal of 30 undoes the 100 and applies -30: 100 - 100
    // - 30 = -30, and the stored amount is negative.
    const qint64 bankId = bank.first().integer("Id");
    finance::BankMovement changed = *ledger.bankMovement(bankId);
    changed.tipo = Direction::Retiro;
    changed.amount = pesos(30);
    ASSERT_TRUE(ledger.storeBankMovement(changed).done());
    EXPECT_EQ(accountSaldo(banorte), pesos(-30));
    EXPECT_EQ(money("select Cantidad from Tbl_App_Bancos where Id = ?", {bankId}), pesos(-30));
    // The change writes one more snapshot row per account, bringing the count to 4.
    EXPECT_EQ(count("Tbl_Hist_Bancos"), 4);

    // Removing the finance movement leaves its bank movement and the balance as they were.
    ASSERT_TRUE(ledger.removeMovement(made.id).done());
    EXPECT_EQ(count("Tbl_App_MovimientosFinanzas"), 0);
    EXPECT_EQ(count("Tbl_App_Bancos"), 1);
    EXPECT_EQ(accountSaldo(banorte), pesos(-30));
}

TEST_F(LedgerTest, ChangingAMovementTouchesOnlyItsOwnRow)
{
    const qint64 cuenta = account("Banamex", "1");
    const qint64 renta = category("Renta");
    const auto made = ledger.storeMovement({.titulo = "Renta",
                                            .categoria = renta,
                                            .amount = pesos(50),
                                            .tipo = Direction::Deposito,
                                            .fecha = when,
                                            .cuenta = cuenta});
    finance::Movement m = *ledger.movement(made.id);
    EXPECT_EQ(m.amount, pesos(50));
    m.tipo = Direction::Retiro;
    // Four decimal places, stored negated because the movement is now a withdrawal.
    m.amount = core::Money::fromText(u"1234.5678").value();
    m.cuenta = cuenta; // a changed movement never moves a bank
    ASSERT_TRUE(ledger.storeMovement(m).done());
    EXPECT_EQ(money("select Cantidad from Tbl_App_MovimientosFinanzas where Id = ?", {made.id}),
              -core::Money::fromText(u"1234.5678").value());
    EXPECT_EQ(
        db().scalar("select Tipo from Tbl_App_MovimientosFinanzas where Id = ?", {made.id}).toInt(),
        1);
    // Only the movement's own row changed; the balance stays at 50 and no second bank row is
    // written.
    EXPECT_EQ(accountSaldo(cuenta), pesos(50));
    EXPECT_EQ(count("Tbl_App_Bancos"), 1);
}

TEST_F(LedgerTest, ABankMovementMovedToAnotherAccountLeavesTheFirstAndEntersTheSecond)
{
    const qint64 a = account("A", "1");
    const qint64 b = account("B", "2");
    const auto made = ledger.storeBankMovement(
        {.cuenta = a, .tipo = Direction::Deposito, .amount = pesos(500), .fecha = when});
    ledger.storeBankMovement(
        {.cuenta = a, .tipo = Direction::Retiro, .amount = pesos(20), .fecha = when});
    // 500 deposited, then 20 withdrawn, gives 480.
    EXPECT_EQ(accountSaldo(a), pesos(480));
    finance::BankMovement m = *ledger.bankMovement(made.id);
    m.cuenta = b;
    m.amount = pesos(450);
    // Moving the 500 deposit to b as 450 takes 500 off a (480 - 500 = -20) and puts 450 on b; the
    // total is -20 + 450 = 430.
    ASSERT_TRUE(ledger.storeBankMovement(m).done());
    EXPECT_EQ(accountSaldo(a), pesos(-20));
    EXPECT_EQ(accountSaldo(b), pesos(450));
    EXPECT_EQ(ledger.accountsTotal(), pesos(430));

    // Removing it undoes the 450 on b only; a keeps its -20 withdrawal.
    ASSERT_TRUE(ledger.removeBankMovement(made.id).done());
    EXPECT_EQ(accountSaldo(b), pesos(0));
    EXPECT_EQ(accountSaldo(a), pesos(-20));
}

TEST_F(LedgerTest, AMovementOfADeletedAccountCannotBeChanged)
{
    const qint64 a = account("A", "1");
    const qint64 b = account("B", "2");
    const auto made = ledger.storeBankMovement(
        {.cuenta = a, .tipo = Direction::Deposito, .amount = pesos(70), .fecha = when});
    // Removing an account keeps its bank movements.
    ASSERT_TRUE(ledger.removeAccount(a).done());
    EXPECT_EQ(count("Tbl_App_Bancos"), 1); // its movements stay
    EXPECT_FALSE(ledger.bankMovementAccountExists(made.id));

    finance::BankMovement m = *ledger.bankMovement(made.id);
    m.cuenta = b;
    // The change is refused even though the target account b exists; b stays at 0 and the stored
    // amount stays at 70.
    const auto out = ledger.storeBankMovement(m);
    EXPECT_EQ(out.refusal, Ledger::CuentaInexistente);
    EXPECT_EQ(accountSaldo(b), pesos(0));
    EXPECT_EQ(money("select Cantidad from Tbl_App_Bancos where Id = ?", {made.id}), pesos(70));
}

TEST_F(LedgerTest, LiabilityPaymentsAndIncreasesMoveOnlyTheBalance)
{
    const auto made =
        ledger.storeLiability({.nombre = "Préstamo", .cantidad = pesos(1000), .fecha = when});
    ASSERT_TRUE(made.done());
    const qint64 pasivo = made.id;
    EXPECT_EQ(liabilitySaldo(pasivo), pesos(1000));
    EXPECT_EQ(count("Tbl_Hist_Pasivos"), 1);

    // A payment is stored positive with the kind text Pago, and it lowers the balance by 300.
    const auto pago = ledger.storeLiabilityMovement(
        {.pasivo = pasivo, .amount = pesos(300), .tipo = LiabilityChange::Pago, .fecha = when});
    ASSERT_TRUE(pago.done());
    EXPECT_EQ(liabilitySaldo(pasivo), pesos(700));
    EXPECT_EQ(money("select Cantidad from Tbl_App_MovimientosPasivos where Id = ?", {pago.id}),
              pesos(300));
    EXPECT_EQ(db().scalar("select Tipo from Tbl_App_MovimientosPasivos where Id = ?", {pago.id})
                  .toString(),
              "Pago");

    ASSERT_TRUE(ledger.removeLiabilityMovement(pago.id).done());
    EXPECT_EQ(liabilitySaldo(pasivo), pesos(1000));

    // An increase raises the balance to 1200 and is stored as -200.
    const auto aumento = ledger.storeLiabilityMovement(
        {.pasivo = pasivo, .amount = pesos(200), .tipo = LiabilityChange::Aumento, .fecha = when});
    EXPECT_EQ(liabilitySaldo(pasivo), pesos(1200));
    EXPECT_EQ(money("select Cantidad from Tbl_App_MovimientosPasivos where Id = ?", {aumento.id}),
              pesos(-200));

    // Changed into a payment of 50: the increase is undone first.
    finance::LiabilityMovement m = *ledger.liabilityMovement(aumento.id);
    EXPECT_EQ(m.tipo, LiabilityChange::Aumento);
    m.tipo = LiabilityChange::Pago;
    m.amount = pesos(50);
    ASSERT_TRUE(ledger.storeLiabilityMovement(m).done());
    // The 200 increase is undone (1200 - 200 = 1000), then the payment of 50 is applied, giving
    // 950.
    EXPECT_EQ(liabilitySaldo(pasivo), pesos(950));

    // The amount at the start changes; the balance does not.
    finance::Liability l = *ledger.liability(pasivo);
    l.cantidad = pesos(5000);
    ASSERT_TRUE(ledger.storeLiability(l).done());
    EXPECT_EQ(liabilitySaldo(pasivo), pesos(950));
    EXPECT_EQ(money("select Cantidad from tbl_app_pasivos where Id = ?", {pasivo}), pesos(5000));

    // Removing the liability keeps its movements and writes no snapshot.
    const int snapshots = count("Tbl_Hist_Pasivos");
    ASSERT_TRUE(ledger.removeLiability(pasivo).done());
    EXPECT_EQ(count("Tbl_App_MovimientosPasivos"), 1); // its movements stay
    EXPECT_EQ(count("Tbl_Hist_Pasivos"), snapshots);   // no liability left to copy
}

TEST_F(LedgerTest, IncompleteDocumentsAreRefusedAndWriteNothing)
{
    const qint64 cuenta = account("A", "1");
    const qint64 cat = category("Luz");
    const QString faltan = Ledger::FaltanDatos;
    // Each case leaves out one required field. All refusals carry FaltanDatos except the liability
    // movement with no liability, whose refusal is empty.
    const struct
    {
        const char* what;
        std::function<Ledger::Outcome()> store;
        QString refusal;
    } cases[] = {
        {"movement without category",
         [&] { return ledger.storeMovement({.titulo = "x", .amount = pesos(1), .fecha = when}); },
         faltan},
        {"movement without amount",
         [&] { return ledger.storeMovement({.titulo = "x", .categoria = cat, .fecha = when}); },
         faltan},
        {"bank movement without account",
         [&] { return ledger.storeBankMovement({.amount = pesos(5), .fecha = when}); }, faltan},
        {"asset without months",
         [&] {
             return ledger.storeAsset(
                 {.nombre = "Auto", .precio = pesos(1), .precioReVenta = pesos(0), .fecha = when});
         },
         faltan},
        {"asset without name",
         [&] {
             return ledger.storeAsset(
                 {.precio = pesos(1), .precioReVenta = pesos(0), .tiempoVida = 3, .fecha = when});
         },
         faltan},
        {"liability without amount",
         [&] { return ledger.storeLiability({.nombre = "x", .fecha = when}); }, faltan},
        {"liability movement without liability (silent)",
         [&] { return ledger.storeLiabilityMovement({.amount = pesos(3), .fecha = when}); },
         QString()},
    };
    for (const auto& c : cases) {
        const auto out = c.store();
        EXPECT_FALSE(out.done()) << c.what;
        EXPECT_EQ(out.refusal, c.refusal) << c.what;
    }
    // No refused call wrote a row to any of these tables, snapshots included.
    for (const char* table : {"Tbl_App_MovimientosFinanzas", "Tbl_App_Bancos", "tbl_app_activos",
                              "tbl_app_pasivos", "Tbl_App_MovimientosPasivos", "Tbl_Hist_Bancos"})
        EXPECT_EQ(count(table), 0) << table;
    EXPECT_EQ(accountSaldo(cuenta), pesos(0));
}

// The snapshot is the last statement of each document: when it fails, the
// movement and the balance it moved are gone with it.
TEST_F(LedgerTest, AFailureMidDocumentLeavesBalancesAsTheyWere)
{
    const qint64 a = account("A", "1");
    const qint64 b = account("B", "2");
    const qint64 cat = category("Depósitos");
    const auto bankMv = ledger.storeBankMovement(
        {.cuenta = a, .tipo = Direction::Deposito, .amount = pesos(100), .fecha = when});
    const qint64 pasivo =
        ledger.storeLiability({.nombre = "Crédito", .cantidad = pesos(900), .fecha = when}).id;
    const auto pago = ledger.storeLiabilityMovement(
        {.pasivo = pasivo, .amount = pesos(100), .tipo = LiabilityChange::Pago, .fecha = when});
    const int movements = count("Tbl_App_MovimientosFinanzas");
    const int bankMovements = count("Tbl_App_Bancos");
    const int liabilityMovements = count("Tbl_App_MovimientosPasivos");

    // Renaming both history tables makes every snapshot statement fail.
    db().execScript("alter table Tbl_Hist_Bancos rename to gone_bancos;"
                    "alter table Tbl_Hist_Pasivos rename to gone_pasivos");

    // Each write must throw DbError and leave every count and balance as it was before the write:
    // a at 100, b at 0, and the liability at 900 - 100 = 800.
    const struct
    {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"movement through the bank",
         [&] {
             ledger.storeMovement({.titulo = "x",
                                   .categoria = cat,
                                   .amount = pesos(40),
                                   .tipo = Direction::Deposito,
                                   .fecha = when,
                                   .cuenta = b});
         }},
        {"bank movement moved to another account",
         [&] {
             auto m = *ledger.bankMovement(bankMv.id);
             m.cuenta = b;
             ledger.storeBankMovement(m);
         }},
        {"bank movement deleted",
         [&] {
             ledger.removeBankMovement(bankMv.id);
         }},
        {"liability movement",
         [&] {
             auto m = *ledger.liabilityMovement(pago.id);
             m.tipo = LiabilityChange::Aumento;
             ledger.storeLiabilityMovement(m);
         }},
        {"liability movement deleted",
         [&] {
             ledger.removeLiabilityMovement(pago.id);
         }},
        {"new liability",
         [&] {
             ledger.storeLiability({.nombre = "y", .cantidad = pesos(1), .fecha = when});
         }},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(c.write(), data::DbError) << c.what;
        EXPECT_EQ(accountSaldo(a), pesos(100)) << c.what;
        EXPECT_EQ(accountSaldo(b), pesos(0)) << c.what;
        EXPECT_EQ(liabilitySaldo(pasivo), pesos(800)) << c.what;
        EXPECT_EQ(count("Tbl_App_MovimientosFinanzas"), movements) << c.what;
        EXPECT_EQ(count("Tbl_App_Bancos"), bankMovements) << c.what;
        EXPECT_EQ(count("Tbl_App_MovimientosPasivos"), liabilityMovements) << c.what;
        EXPECT_EQ(count("tbl_app_pasivos"), 1) << c.what;
        // The bank movement is still on account a, so the move to b was rolled back.
        EXPECT_EQ(ledger.bankMovement(bankMv.id)->cuenta, a) << c.what;
    }
}

TEST_F(LedgerTest, EachListNeedsItsOwnRight)
{
    const qint64 cuenta = account("A", "1");
    const qint64 cat = category("Luz");
    // With the Finanzas and Activos rights, movements and assets may be stored; categories,
    // accounts, bank movements and liabilities are refused with SinPermiso.
    const int cajero = user("cajero", {data::Right::Finanzas, data::Right::Activos});
    test::Register other(t.openAnother(), cajero);
    Ledger limited(other.ws());
    const QString no = data::Workstation::SinPermiso;

    EXPECT_TRUE(limited
                    .storeMovement({.titulo = "x",
                                    .categoria = cat,
                                    .amount = pesos(1),
                                    .tipo = Direction::Retiro,
                                    .fecha = when})
                    .done());
    EXPECT_TRUE(limited
                    .storeAsset({.nombre = "Mostrador",
                                 .precio = pesos(10),
                                 .precioReVenta = pesos(1),
                                 .tiempoVida = 10,
                                 .fecha = when})
                    .done());
    EXPECT_EQ(limited.storeCategory(0, "Agua").refusal, no);
    EXPECT_EQ(limited.storeAccount(0, "2", "B").refusal, no);
    EXPECT_EQ(limited.removeAccount(cuenta).refusal, no);
    EXPECT_EQ(
        limited.storeBankMovement({.cuenta = cuenta, .amount = pesos(1), .fecha = when}).refusal,
        no);
    EXPECT_EQ(limited.storeLiability({.nombre = "x", .cantidad = pesos(1), .fecha = when}).refusal,
              no);
    EXPECT_EQ(
        limited.storeLiabilityMovement({.pasivo = 1, .amount = pesos(1), .fecha = when}).refusal,
        no);
    // Only the category and the account made before the refusals remain. The allowed movement had
    // no account, so the bank table stays empty.
    EXPECT_EQ(count("tbl_app_categoriasfinanzas"), 1);
    EXPECT_EQ(count("Tbl_App_CuentasBancos"), 1);
    EXPECT_EQ(count("Tbl_App_Bancos"), 0);
}

TEST_F(LedgerTest, TheVoucherShowsTheMovementWithItsCategoryAndKind)
{
    // The voucher needs its template in the system folder.
    reports::ShippedTemplates::install(reg.ws().CarpetaSistema());
    // The company name is set in the configuration so the voucher text can be checked for it.
    db().exec("update Tbl_App_Configuracion set Valor = 'Ferretería Nopal' where Id = ?",
              {int(data::Setting::NombreEmpresa)});
    const qint64 cat = category("Papelería");
    const qint64 withCategory = ledger
                                    .storeMovement({.titulo = "Hojas",
                                                    .categoria = cat,
                                                    .amount = pesos(25),
                                                    .tipo = Direction::Retiro,
                                                    .descripcion = "para tickets",
                                                    .fecha = when})
                                    .id;
    // Cash purchases store a category that need not exist.
    const qint64 purchase = ledger
                                .storeMovement({.titulo = "Compra de Mercancía",
                                                .categoria = Ledger::CategoriaCompras,
                                                .amount = pesos(9),
                                                .tipo = Direction::Deposito,
                                                .fecha = when})
                                .id;
    reports::RecordingOutput output;
    finance::MovementVoucher voucher(reg.ws(), output);
    // For the purchase, the category name comes out empty and the kind reads Depósito.
    const reports::Datasets p = voucher.datasets(purchase);
    EXPECT_EQ(p[0].value(0, "Catnom").toString(), "");
    EXPECT_EQ(p[0].value(0, "Tiporet").toString(), "Depósito");

    // show previews one job with the finance-movement template. Its text carries the company, the
    // title, the category, the kind, the description, the amount with the withdrawal sign, and the
    // date and time.
    ASSERT_TRUE(voucher.show(withCategory).ok());
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].kind, reports::RecordingOutput::Kind::Preview);
    EXPECT_EQ(output.jobs[0].job.templateName, "MovimientoFinanzas.fr3");
    const QString& text = output.jobs[0].text;
    for (const char* shown : {"Ferretería Nopal", "Hojas", "Papelería", "Retiro", "para tickets",
                              "-$25.00", "14/03/2026 10:30"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
}

// The expected values follow precio - (precio - reventa) * wholeMonths / vida. With 1200, 0 and 24
// after 12 months: 1200 - 600 = 600; one day short is 11 months: 1200 - 550 = 650. With 1000, 0
// and 3 after one month: 1000 - 333.3333 = 666.6667. A life of 0 keeps the full price.
TEST(AssetValue, WholeMonthsOfStraightLineLoss)
{
    const struct
    {
        const char* precio;
        const char* reventa;
        int vida;
        QDate bought;
        QDate at;
        const char* value;
    } cases[] = {
        {"1200", "0", 24, {2025, 3, 14}, {2026, 3, 14}, "600"},
        {"1200", "0", 24, {2025, 3, 14}, {2026, 3, 13}, "650"}, // 11 whole months
        {"1200", "200", 10, {2026, 1, 31}, {2026, 3, 1}, "1100"},
        {"1200", "0", 24, {2026, 3, 14}, {2026, 3, 14}, "1200"},
        {"1000", "0", 3, {2026, 1, 1}, {2026, 2, 1}, "666.6667"},
        {"500", "100", 0, {2020, 1, 1}, {2026, 1, 1}, "500"}, // no life given
    };
    for (const auto& c : cases) {
        const auto value = finance::Ledger::assetValue(
            *core::Money::fromText(QString::fromLatin1(c.precio)),
            *core::Money::fromText(QString::fromLatin1(c.reventa)), c.vida, c.bought, c.at);
        EXPECT_EQ(value, *core::Money::fromText(QString::fromLatin1(c.value)))
            << c.precio << " " << c.at.toString().toStdString();
    }
}

} // namespace
