/*
 * Tests that CreditCheck::check allows a credit sale only for a customer with credit whose limit
 * stays strictly above the outstanding balance plus the ticket. Refusals carry the message naming
 * the most the customer may still take. Each case builds a new customer, with any debt spread over
 * several documents.
 */
#include "PostingFixture.h"

#include "pos/CreditCheck.h"

using namespace nopalia;
using namespace nopalia::test;
using pos::CreditCheck;

namespace {

class CreditCheckTest : public PostingFixture
{
protected:
    void owes(int cliente, double saldo)
    {
        db.insertRow("Tbl_App_Credito",
                     {{"Cliente", cliente}, {"Cantidad", money(saldo)}, {"Saldo", money(saldo)}});
    }
};

TEST_F(CreditCheckTest, LimitMustStayStrictlyAboveDebtPlusTicket)
{
    const QLocale mx(QLocale::Spanish, QLocale::Mexico);
    const struct
    {
        bool credito;
        double limite, debt, ticket;
        QString message;
    } cases[] = {
        {true, 5000, 4000, 1000,
         "Con esta compra el cliente excede su límite de crédito, sólo puede obtener un máximo "
         "de :$1,000.00"},
        {true, 5000, 4000, 999.99, "¿Estas seguro de querer guardar la venta a crédito?"},
        {true, 5000, 0, 6000,
         "Con esta compra el cliente excede su límite de crédito, sólo puede obtener un máximo "
         "de :$5,000.00"},
        {false, 5000, 0, 10, "El cliente no cuenta con crédito"},
    };
    for (const auto& c : cases) {
        const int cliente = addCustomer("Cliente", c.credito, c.limite);
        if (c.debt > 0) {
            // The debt is split into two documents, for example 3900 and 100 for a debt of 4000,
            // so the check must add up every outstanding Saldo. With a limit of 5000, a ticket of
            // 1000 reaches exactly 5000 and is refused, while 999.99 passes.
            owes(cliente, c.debt - 100);
            owes(cliente, 100);
        }
        owes(cliente, 0); // a paid document counts for nothing
        const auto decision = CreditCheck::check(db, cliente, pesos(c.ticket), mx);
        EXPECT_EQ(decision.message, c.message);
        // A sale is allowed only when the answer is the confirmation question, the one message
        // that starts with "¿".
        EXPECT_EQ(decision.allowed, c.message.startsWith(u"¿"));
    }
    // An unknown customer id gets the same answer as a customer without credit.
    EXPECT_EQ(CreditCheck::check(db, 999, pesos(1), mx).message, CreditCheck::NoCredit);
}

} // namespace
