/*
 * Base fixture for posting tests. It owns a TestDatabase and its connection, inserts products,
 * customers and plans with defaults, and builds sale lines and drafts the way the sales grid
 * prices them. RecordingPrinter keeps print requests instead of printing, and the free functions
 * pesos and money turn doubles into Money through four-decimal text.
 */
#pragma once

#include "TestDatabase.h"

#include "core/Money.h"
#include "pos/SaleDraft.h"
#include "pos/SalePrinter.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace nopalia::test {

inline core::Money pesos(double amount)
{
    // Formats to four decimals before parsing, so 13.67 becomes "13.6700". Digits past the fourth
    // are rounded by the formatting before Money sees them.
    return *core::Money::fromText(QString::number(amount, 'f', 4));
}

// Wraps the amount in a QVariant for insertRow and exec parameters.
inline QVariant money(double amount)
{
    return QVariant::fromValue(pesos(amount));
}

// Keeps what would have been printed.
struct RecordingPrinter : pos::SalePrinter
{
    // One print request. transfer tells a transfer apart from a sale, and printer is filled only
    // for transfers.
    struct Job
    {
        int id;
        bool credit;
        bool transfer;
        QString printer;
    };
    // Sales are stored with transfer false and no printer, while transfers always store credit
    // false. Layaways go to their own list.
    void printSale(int saldoId, bool credit) override { jobs.append({saldoId, credit, false, {}}); }
    void printTransfer(int id, const QString& printer) override
    {
        jobs.append({id, false, true, printer});
    }
    void printLayaway(int saldoId) override { layaways.append(saldoId); }
    QList<Job> jobs;
    QList<int> layaways;
};

// A shop with a few products, customers, a plan and a bank account.
class PostingFixture : public ::testing::Test
{
protected:
    // Declared before db, which is a reference taken from t.db(). Members are initialised in
    // declaration order, so reordering these two would bind db to an unbuilt object.
    TestDatabase t;
    data::Connection& db = t.db();

    int addProduct(const QString& name, double precio1, double existencia, bool grabable = false,
                   int tipo = 1, double costo = 0, int comisionTipo = 0, double comisionCant = 0)
    {
        // Every product gets the same Proveedor value, and cost defaults to 0.
        return int(db.insertRow("Tbl_App_Productos", {{"Nombre", name},
                                                      {"Precio1", money(precio1)},
                                                      {"Costo", money(costo)},
                                                      {"Existencia", existencia},
                                                      {"Grabable", grabable},
                                                      {"TipoProducto", tipo},
                                                      {"Proveedor", 7},
                                                      {"ComisionTipo", comisionTipo},
                                                      {"ComisionCant", comisionCant}}));
    }
    int addCustomer(const QString& name, bool credito = false, double limite = 0, int dias = 30,
                    const QString& frecuencia = {})
    {
        // Colonia and Telefono are always filled, and the payment frequency is empty unless given.
        return int(db.insertRow("Tbl_App_Clientes", {{"Nombre", name},
                                                     {"Credito", credito},
                                                     {"LimiteCredito", money(limite)},
                                                     {"DiasCredito", dias},
                                                     {"TipoDePagoPlazos", frecuencia},
                                                     {"Colonia", QStringLiteral("Centro")},
                                                     {"Telefono", QStringLiteral("555")}}));
    }
    int addPlan(const QString& name, int meses, double intereses, double enganche)
    {
        return int(db.insertRow("tbl_app_plazos", {{"Nombre", name},
                                                   {"Meses", meses},
                                                   {"Intereses", intereses},
                                                   {"Enganche", enganche}}));
    }
    double stock(int product)
    {
        // Reads the product's own Existencia, not its warehouse rows.
        return db.scalar("select Existencia from Tbl_App_Productos where Id = ?", {product})
            .toDouble();
    }
    int count(const QString& table) { return db.scalar("select count(*) from " + table).toInt(); }

    // A line priced as the sales grid prices it.
    static pos::SaleLine line(int product, const QString& name, double quantity, double base,
                              double shown)
    {
        // Priced as the sales grid prices it. The line total is shownPrice × quantity, and base is
        // stored only as basePrice. For example, quantity 1.5 at 20 gives a total of 30 pesos.
        pos::SaleLine l;
        l.productId = product;
        l.name = name;
        l.quantity = core::Quantity::fromDouble(quantity);
        l.basePrice = pesos(base);
        l.shownPrice = pesos(shown);
        l.lineTotal = pesos(shown).times(l.quantity);
        return l;
    }
    pos::SaleDraft draft(QVector<pos::SaleLine> lines, int cliente = 0)
    {
        // The ticket total is the sum of the line totals: the first sale in MerchandiseValueTest
        // gives 30 + 30 + 5 = 65. The customer defaults to 0, IVA is fixed at 16 percent, and the
        // product lookup runs last, once lines and customer are set.
        pos::SaleDraft d;
        d.lines = std::move(lines);
        for (const auto& l : d.lines)
            d.totalTicket += l.lineTotal;
        d.idCliente = cliente;
        d.ivaPercent = core::Rate::percent(16);
        d.lookUpProducts(db);
        return d;
    }
};

} // namespace nopalia::test
