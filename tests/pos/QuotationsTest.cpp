/*
 * Exercises the quotation store end to end. Tests save a ticket as a named quotation (a header row
 * plus one row per line), load it back into an empty ticket, list and page the quotations, delete
 * them, write print rows into the working ticket table, and follow a quotation up with statuses
 * and comments. The fixture mixes gtest with ScreenFixture, which supplies the workstation `ws`
 * and the test database `t`, and it creates two products before each test. Every call goes through
 * one Quotations bound to `ws`, so a right taken with revoke() makes the guarded calls return
 * Workstation::SinPermiso.
 */
#include "ScreenFixture.h"

#include "data/FixedRows.h"
#include "pos/Quotations.h"
#include "pos/Ticket.h"

#include <gtest/gtest.h>

using namespace nopalia;
using namespace nopalia::test;
using pos::Quotations;
using pos::Ticket;

namespace {

// Fixed clock passed to save and addComment, so the stored Fecha and the list text can be compared
// exactly instead of depending on the wall clock.
const QDateTime Now(QDate(2026, 3, 14), QTime(10, 30, 0));

class QuotationsTest : public ::testing::Test, protected ScreenFixture
{
protected:
    // Fresh empty ticket on the workstation's connection with a 16 % rate. This is the rate that
    // turns the soap's 13.67 into the 15.8572 shown after loading or printing.
    Ticket ticket() { return Ticket(ws.cnn(), {core::Rate::percent(16), false}); }
    int count(const QString& table)
    {
        // The table name is concatenated straight into the SQL, so callers pass only the fixed
        // table names used below.
        return t.db().scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    // Saves two soaps under `name`. Customer 0 means none, which is stored as 0 and shows as an
    // empty customer name in the list. A failed save is reported with EXPECT rather than ending
    // the test, and out.id is returned either way.
    qint64 saveOne(const QString& name, const QDateTime& at = Now, int cliente = 0)
    {
        Ticket tk = ticket();
        tk.AgregaProducto(QString::number(soap), QStringLiteral("2"));
        const auto out = quotations.save(tk, name, cliente, std::nullopt, at);
        EXPECT_TRUE(out.ok()) << out.refusal.toStdString();
        return out.id;
    }

    // Soap carries Precio1 13.67 and barcode 750111, which is why a loaded line's code reads
    // "<id>/750111".
    qint64 soap = addProduct(t.db(), {.nombre = "Jabón",
                                      .precio1 = pesos("13.67"),
                                      .grabable = true,
                                      .codigoDeBarras = "750111"});
    // Cheese is the product given fractional quantities (1.5, 0.25) in the tests below.
    qint64 cheese = addProduct(t.db(), {.nombre = "Queso", .precio1 = pesos("120"), .tipo = 2});
    // Declared after the products, so both rows exist before the store is built; it shares `ws`,
    // so revoked rights reach it.
    Quotations quotations{ws};
};

// A saved line keeps its own name, fractional quantity and pre-tax price. Loading rebuilds the
// ticket from those rows even after the catalogue price changes, and only into an empty ticket.
TEST_F(QuotationsTest, FractionalQuantityAndSavedPriceComeBackAfterAPriceChange)
{
    Ticket tk = ticket();
    ASSERT_TRUE(tk.AgregaProducto(QString::number(cheese), QStringLiteral("1.5")).added());
    ASSERT_TRUE(tk.AgregaProducto(QString::number(soap), QStringLiteral("3")).added());
    tk.setLineName(1, QStringLiteral("Jabón de tocador"));
    const core::Money total = tk.TotalTicket();
    // The name goes in with its surrounding spaces, no customer (0) and seller 2; the header must
    // keep all three as given.
    const auto saved = quotations.save(tk, QStringLiteral("  Fiesta  "), 0, 2, Now);
    ASSERT_TRUE(saved.ok()) << saved.refusal.toStdString();

    const data::Row header =
        t.db().query("select * from Tbl_App_SaldosCotizaciones where Id = ?", {saved.id}).first();
    EXPECT_EQ(header.text("Nombre"), "  Fiesta  ");
    EXPECT_EQ(header.text("Tipo"), "Activa");
    EXPECT_EQ(header.toInt("Cliente"), 0);
    EXPECT_EQ(header.toInt("Vendedor"), 2);
    EXPECT_EQ(header.money("Total"), total);
    EXPECT_EQ(header.dateTime("Fecha"), Now);
    const data::Rows lines = t.db().query(
        "select * from Tbl_App_KardexCotizaciones where Saldo = ? order by Id", {saved.id});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].real("Cantidad"), 1.5);
    EXPECT_EQ(lines[0].money("Precio"), pesos("120"));
    EXPECT_EQ(lines[1].money("Precio"), pesos("13.67")); // before IVA
    EXPECT_EQ(lines[1].text("Nombre"), "Jabón de tocador");

    // Every product's Precio1 becomes 99, so the prices checked after loading can only have come
    // from the stored lines.
    t.db().exec("update Tbl_App_Productos set Precio1 = ?", {QVariant::fromValue(pesos("99"))});
    Ticket busy = ticket();
    busy.AgregaProducto(QString::number(soap), QStringLiteral("1"));
    // A ticket that already has a line is refused and keeps its single line untouched.
    EXPECT_EQ(quotations.load(saved.id, busy), Quotations::TicketNotEmpty);
    EXPECT_EQ(busy.lineCount(), 1);

    Ticket empty = ticket();
    ASSERT_EQ(quotations.load(saved.id, empty), QString());
    ASSERT_EQ(empty.lineCount(), 2);
    // Quantities are held in thousandths: 1.5 is 1500, and the text is kept as typed rather than
    // reformatted.
    EXPECT_EQ(empty.lines()[0].quantity, core::Quantity::fromThousandths(1500));
    EXPECT_EQ(empty.lines()[0].quantityText, "1.5");
    EXPECT_EQ(empty.lines()[1].basePrice.rounded(), pesos("13.67"));
    // Shown price is recomputed from the stored base with the ticket's rate: 13.67 × 1.16 =
    // 15.8572.
    EXPECT_EQ(empty.lines()[1].shownPrice, pesos("15.8572")); // 13.67 + 16 %
    EXPECT_EQ(empty.lines()[1].name, "Jabón de tocador");
    EXPECT_EQ(empty.lines()[1].code, QString::number(soap) + "/750111");
    // The rebuilt ticket totals exactly what the original did before saving.
    EXPECT_EQ(empty.TotalTicket(), total);
    // Loading leaves the quotation as it was.
    EXPECT_EQ(quotations.status(saved.id), "Activa");
    // Loading copies; the header status and both line rows stay in place.
    EXPECT_EQ(count("Tbl_App_KardexCotizaciones"), 2);
}

// A generic line (product code "0") keeps its typed name and price through save and load. If any
// product a quotation refers to is gone, loading adds no line at all, not even the generic one.
TEST_F(QuotationsTest, GenericLinesComeBackAndAVanishedProductLoadsNothing)
{
    Ticket tk = ticket();
    ASSERT_TRUE(tk.AgregaProducto(QStringLiteral("0"), QStringLiteral("2")).added());
    tk.setLineName(0, QStringLiteral("Servicio"));
    // Two units at 45.50 as shown give the 91 total checked after loading.
    tk.setPriceAsShown(0, pesos("45.50"));
    ASSERT_TRUE(tk.AgregaProducto(QString::number(cheese), QStringLiteral("1")).added());
    const auto saved = quotations.save(tk, QStringLiteral("Mixta"), 0, std::nullopt, Now);
    ASSERT_TRUE(saved.ok());

    Ticket back = ticket();
    ASSERT_EQ(quotations.load(saved.id, back), QString());
    ASSERT_EQ(back.lineCount(), 2);
    EXPECT_TRUE(back.lines()[0].isGeneric());
    EXPECT_EQ(back.lines()[0].name, "Servicio");
    EXPECT_EQ(back.lines()[0].total, pesos("91"));

    t.db().exec("delete from Tbl_App_Productos where Id = ?", {cheese});
    Ticket again = ticket();
    // A non-empty return is the refusal; the ticket stays empty, so loading is all or nothing.
    EXPECT_FALSE(quotations.load(saved.id, again).isEmpty());
    EXPECT_TRUE(again.isEmpty());
}

// Each refusal path returns its message and leaves both quotation tables empty.
TEST_F(QuotationsTest, RefusalsStoreNothing)
{
    Ticket empty = ticket();
    Ticket full = ticket();
    full.AgregaProducto(QString::number(soap), QStringLiteral("1"));
    EXPECT_EQ(quotations.save(empty, "A", 0, std::nullopt, Now).refusal, Quotations::NoProducts);
    // Only spaces counts as no name, even though a valid name is stored untrimmed.
    EXPECT_EQ(quotations.save(full, "   ", 0, std::nullopt, Now).refusal, Quotations::NameRequired);
    QString refusal;
    // printRows reports its refusal through the out-parameter and returns an empty result.
    EXPECT_FALSE(quotations.printRows(empty, Now, &refusal));
    EXPECT_EQ(refusal, Quotations::NoProducts);
    // The right is taken away only after the validation checks, so the earlier refusals come from
    // validation alone.
    revoke(int(data::Right::Cotizacion));
    EXPECT_EQ(quotations.save(full, "A", 0, std::nullopt, Now).refusal,
              data::Workstation::SinPermiso);
    EXPECT_EQ(count("Tbl_App_SaldosCotizaciones"), 0);
    EXPECT_EQ(count("Tbl_App_KardexCotizaciones"), 0);
}

// The list is ordered newest first. Each entry reads "name - date time customer", and the customer
// part is empty when there is none.
TEST_F(QuotationsTest, ListIsNewestFirstWithTheCustomerNameOrNothing)
{
    const int ana = int(t.db().insertRow("Tbl_App_Clientes", {{"Nombre", "Ana"}}));
    saveOne("Vieja", Now.addDays(-1), ana);
    const qint64 nueva = saveOne("Nueva");
    const auto list = quotations.list();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, nueva);
    // The trailing space is the separator before an empty customer name.
    EXPECT_EQ(list[0].text, "Nueva - 14/03/2026 10:30:00 ");
    EXPECT_EQ(list[1].text, "Vieja - 13/03/2026 10:30:00 Ana");
    // The delete prompt embeds the list text unchanged.
    EXPECT_EQ(Quotations::deleteQuestion(list[0].text),
              "Estas seguro(a) de querer borrar la cotización: Nueva - 14/03/2026 10:30:00 ?");
}

// Five names on each of two dates give ten quotations, with repeated names and repeated
// timestamps.
TEST_F(QuotationsTest, PagesJoinedAreTheWholeListInItsOrder)
{
    // Equal dates and names, so the Id decides between them across pages.
    for (const char* name : {"Beta", "Alfa", "Beta", "Gama", "Alfa"}) {
        saveOne(name);
        saveOne(name, Now.addDays(-2));
    }
    // Pager with three rows per page; next() returns empty rows once the list is exhausted, which
    // ends the loop.
    auto byDate = quotations.listPages(3);
    QList<qint64> paged;
    for (data::Rows page = byDate.next(); !page.isEmpty(); page = byDate.next())
        for (const pos::QuotationListItem& q : Quotations::listItems(page))
            paged << q.id;
    QList<qint64> whole;
    for (const pos::QuotationListItem& q : quotations.list())
        whole << q.id;
    EXPECT_EQ(whole.size(), 10);
    // Joining the pages must give the same ids in the same order as the one-shot list, so no row
    // is skipped or repeated at page edges.
    EXPECT_EQ(paged, whole);

    // std::nullopt means no seller filter; pages of three follow the by-name order of summaries().
    auto byName = quotations.summaryPages(std::nullopt, 3);
    QList<qint64> pagedNames;
    for (data::Rows page = byName.next(); !page.isEmpty(); page = byName.next())
        for (const pos::QuotationSummary& q : Quotations::summariesOf(page))
            pagedNames << q.id;
    QList<qint64> wholeNames;
    for (const pos::QuotationSummary& q : quotations.summaries())
        wholeNames << q.id;
    EXPECT_EQ(pagedNames, wholeNames);
    ASSERT_EQ(wholeNames.size(), 10);
    // Summaries sort by name, so an "Alfa" comes first.
    EXPECT_EQ(quotations.summaries().first().nombre, "Alfa");
}

// Deleting a quotation removes its header and its lines but leaves its comments behind.
TEST_F(QuotationsTest, DeletingTakesHeaderAndLinesAndKeepsComments)
{
    const qint64 kept = saveOne("Otra");
    const qint64 id = saveOne("Borrable");
    ASSERT_EQ(quotations.addComment(id, "Llamar el lunes", Now), QString());
    ASSERT_EQ(quotations.remove(id), QString());
    EXPECT_EQ(count("Tbl_App_SaldosCotizaciones"), 1);
    // Every remaining line row belongs to the kept quotation.
    EXPECT_EQ(t.db()
                  .scalar("select count(*) from Tbl_App_KardexCotizaciones where Saldo = ?", {kept})
                  .toInt(),
              count("Tbl_App_KardexCotizaciones"));
    // The comment added to the deleted quotation is still there.
    EXPECT_EQ(count("tbl_app_ComentariosCot"), 1);
}

// printRows replaces the working ticket table with the ticket's lines and returns report datasets
// keyed by name, without storing any quotation.
TEST_F(QuotationsTest, PrintRowsReplaceTheWorkingTableAndStoreNoQuotation)
{
    // Leftover row from another receipt; only two rows remain afterwards, so the table is
    // replaced, not appended to.
    t.db().insertRow("tbl_tmp_Ticket", {{"Codigo", 77}, {"Nombre", "de otro recibo"}});
    Ticket tk = ticket();
    tk.AgregaProducto(QString::number(soap), QStringLiteral("2"));
    tk.AgregaProducto(QString::number(cheese), QStringLiteral("0.25"));
    tk.setPriceLevel(0);
    // A typed price on the cheese line differs from its Precio1, which is what makes
    // PrecioEspecial non-null for that row.
    tk.setPriceAsShown(1, pesos("100"));
    QString refusal;
    const auto datasets = quotations.printRows(tk, Now, &refusal);
    ASSERT_TRUE(datasets) << refusal.toStdString();
    EXPECT_EQ(count("Tbl_App_SaldosCotizaciones"), 0);

    const data::Rows stored = t.db().query("select * from tbl_tmp_Ticket order by Id");
    ASSERT_EQ(stored.size(), 2);
    // Dataset "frxDBDataset1" mirrors the stored rows one for one.
    const data::Rows& printed = datasets->value("frxDBDataset1");
    ASSERT_EQ(printed.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(stored[i].integer("Codigo"), printed[i].integer("Codigo"));
        EXPECT_EQ(stored[i].money("Subtotal"), printed[i].money("Subtotal"));
        // Every row carries the whole ticket total, not its own line total.
        EXPECT_EQ(stored[i].money("Total"), tk.TotalTicket());
        EXPECT_EQ(stored[i].text("Tipo"), "Venta");
    }
    EXPECT_EQ(stored[0].money("Precio"), pesos("15.8572"));
    // 2 × 15.8572 = 31.7144.
    EXPECT_EQ(stored[0].money("Subtotal"), pesos("31.7144"));
    EXPECT_EQ(stored[0].money("Costo"), pesos("1"));
    EXPECT_TRUE(stored[0].isNull("PrecioEspecial")); // sold at Precio1
    EXPECT_DOUBLE_EQ(stored[1].real("Cantidad"), 0.25);
    EXPECT_EQ(stored[1].money("PrecioEspecial"), pesos("120")); // typed 100 instead
    EXPECT_EQ(datasets->value("frxDBDataset2").size(), 1);
}

// Summaries carry the seller's name and can be filtered by seller. Status and comments can be
// changed and read back. With the four follow-up rights revoked, each change is refused and the
// data stay as they were.
TEST_F(QuotationsTest, FollowUpStatusCommentsAndTheirRights)
{
    const int vendor = int(t.db().insertRow("Tbl_App_Vendedores", {{"Nombre", "Beto"}}));
    Ticket tk = ticket();
    tk.AgregaProducto(QString::number(soap), QStringLiteral("1"));
    // The same ticket is saved twice: "B" with seller Beto, then "A" with none, so name order is
    // the reverse of save order.
    const qint64 a = quotations.save(tk, "B", 0, vendor, Now).id;
    const qint64 b = quotations.save(tk, "A", 0, std::nullopt, Now).id;

    const auto all = quotations.summaries();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].id, b); // by name
    EXPECT_EQ(all[1].vendedorNombre, "Beto");
    const auto beto = quotations.summaries(vendor);
    ASSERT_EQ(beto.size(), 1);
    EXPECT_EQ(beto[0].id, a);

    // Every status is set and read back in turn; the last one set is the "Cancelada" checked after
    // the refusals.
    for (const QString& status : Quotations::Statuses) {
        ASSERT_EQ(quotations.setStatus(a, status), QString());
        EXPECT_EQ(quotations.status(a), status);
    }

    ASSERT_EQ(quotations.addComment(a, "primero", Now), QString());
    // Same text stamp one minute later; comments come back newest first.
    ASSERT_EQ(quotations.addComment(a, "segundo", Now.addSecs(60)), QString());
    auto notes = quotations.comments(a);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].comentario, "segundo");
    // The comment's user is the name of user 1 in Tbl_App_Usuarios.
    EXPECT_EQ(notes[0].usuario,
              t.db().scalar("select Nombre from Tbl_App_Usuarios where Id = 1").toString());
    // notes[1] is "primero", which becomes "corregido"; notes[0] ("segundo") is then removed.
    ASSERT_EQ(quotations.editComment(notes[1].id, "corregido"), QString());
    ASSERT_EQ(quotations.removeComment(notes[0].id), QString());
    notes = quotations.comments(a);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].comentario, "corregido");
    EXPECT_TRUE(quotations.comments(b).isEmpty());

    using R = data::Right;
    for (R right :
         {R::CambiarEstatus, R::EditarComentarios, R::BorrarComentario, R::AgregarComentario})
        revoke(int(right));
    const QString no = data::Workstation::SinPermiso;
    EXPECT_EQ(quotations.setStatus(a, "Activa"), no);
    EXPECT_EQ(quotations.addComment(a, "x", Now), no);
    EXPECT_EQ(quotations.editComment(notes[0].id, "x"), no);
    EXPECT_EQ(quotations.removeComment(notes[0].id), no);
    // The refused setStatus left the last status in place.
    EXPECT_EQ(quotations.status(a), "Cancelada");
    EXPECT_EQ(quotations.comments(a).first().comentario, "corregido");
}

} // namespace
