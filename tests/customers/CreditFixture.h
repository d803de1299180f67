/*
 * Shared setup for credit tests: a Register over a fresh test database, plus helpers that insert
 * customers and credit documents straight into their tables and read a document's balance, status
 * and paid flag back. Tests build rows with customer and document, run the code under test through
 * ws(), then check the tables with saldo, status, pagado and count.
 */
#pragma once

#include "Register.h"
#include "TestDatabase.h"

#include "core/Money.h"
#include "data/Connection.h"
#include "data/Workstation.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace nopalia::test {

inline QVariant money(const char* text)
{
    // The text must be a valid amount, since the parse result is dereferenced without a check.
    return QVariant::fromValue(*core::Money::fromText(QString::fromLatin1(text)));
}

// A register signed in as the administrator over a fresh database, with
// customers and credit documents written as the counter writes them.
class CreditFixture : public ::testing::Test
{
protected:
    // The register gets its own connection, separate from t.db(), which the helpers use.
    CreditFixture() : reg(t.openAnother()) {}

    data::Connection& db() { return t.db(); }
    data::Workstation& ws() { return reg.ws(); }
    const QLocale& locale() { return reg.ws().locale(); }

    // Every customer gets the same address and state and a 50000 credit limit; only the credit
    // flag and days vary.
    int customer(const QString& nombre, bool credito = true, int dias = 30)
    {
        return int(db().insertRow("Tbl_App_Clientes", {{"Nombre", nombre},
                                                       {"Direccion", "Av. Juárez 12"},
                                                       {"Estado", "Jalisco"},
                                                       {"Credito", credito},
                                                       {"LimiteCredito", money("50000")},
                                                       {"DiasCredito", dias}}));
    }

    // A document opened `daysAgo` days ago, due `dueIn` days from now.
    int document(int cliente, const char* cantidad, const char* saldo, int daysAgo, int dueIn,
                 qint64 documento = 0)
    {
        const QDateTime now = QDateTime::currentDateTime();
        // Amount and balance are compared as texts, so "20" against "5" marks the document partly
        // paid, and "20" against "20.00" would too; the partly paid status is written with nothing
        // after its prefix.
        const bool partial = QString::fromLatin1(cantidad) != QString::fromLatin1(saldo);
        return int(db().insertRow(
            "Tbl_App_Credito",
            {{"Cliente", cliente},
             {"Cantidad", money(cantidad)},
             {"Documento", documento},
             {"Fecha", now.addDays(-daysAgo)},
             {"Pagado", false},
             {"FechaVencimiento", now.addDays(dueIn)},
             {"Saldo", money(saldo)},
             {"Status", partial ? QStringLiteral("Nota Parcialmente Pagada, Adeudo: ")
                                : QStringLiteral("Sin Pago")},
             {"Usuario", 1},
             {"Corte", false}}));
    }

    core::Money saldo(int credito)
    {
        return data::convert::money(
            db().scalar("select Saldo from Tbl_App_Credito where Id = ?", {credito}));
    }
    QString status(int credito)
    {
        return db().scalar("select Status from Tbl_App_Credito where Id = ?", {credito}).toString();
    }
    bool pagado(int credito)
    {
        return data::convert::boolean(
            db().scalar("select Pagado from Tbl_App_Credito where Id = ?", {credito}));
    }
    int count(const char* table)
    {
        // The table name is pasted into the SQL text, so callers pass fixed names only.
        return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }

    TestDatabase t;
    Register reg;
};

} // namespace nopalia::test
