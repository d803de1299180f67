/*
 * Shared fixture for the finance tests. It builds a fresh TestDatabase, a Register opened on it,
 * and a Ledger over the register's workstation. Helpers store accounts and categories through the
 * ledger, while balances, counts and users are read or inserted with plain SQL. The members are
 * declared in the order t, reg, ledger, and the constructor's initialiser list depends on that
 * order.
 */
#pragma once

#include "Register.h"
#include "TestDatabase.h"

#include "core/Money.h"
#include "data/Connection.h"
#include "data/Workstation.h"
#include "finance/Ledger.h"

#include <gtest/gtest.h>

namespace nopalia::test {

inline core::Money pesos(qint64 p)
{
    return core::Money::fromPesos(p);
}

// A register signed in as the administrator over a fresh database, with the
// ledger it writes through and readers of the balances it keeps.
class FinanceFixture : public ::testing::Test
{
protected:
    // Members are built in declaration order, so t exists before reg and reg before ledger.
    FinanceFixture() : reg(t.openAnother()), ledger(reg.ws()) {}

    data::Connection& db() { return t.db(); }

    // A refused account fails the test without stopping it, and out.id is returned anyway.
    qint64 account(const QString& banco, const QString& cuenta)
    {
        const auto out = ledger.storeAccount(0, cuenta, banco);
        EXPECT_TRUE(out.done()) << out.refusal.toStdString();
        return out.id;
    }
    // Any refusal is not checked here.
    qint64 category(const QString& name) { return ledger.storeCategory(0, name).id; }

    core::Money money(const QString& sql, const data::Params& params = {})
    {
        return data::convert::money(db().scalar(sql, params));
    }
    // Reads the stored Saldo column straight from the table.
    core::Money accountSaldo(qint64 id)
    {
        return money("select Saldo from Tbl_App_CuentasBancos where Id = ?", {id});
    }
    core::Money liabilitySaldo(qint64 id)
    {
        return money("select Saldo from tbl_app_pasivos where Id = ?", {id});
    }
    int count(const QString& table)
    {
        return db().scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    // Inserts an active user with the same text as name and login, then one permission row per
    // right, each with Opcion 0.
    int user(const QString& nombre, const QList<data::Right>& rights)
    {
        const int id = int(db().insertRow(
            "Tbl_App_Usuarios", {{"Nombre", nombre}, {"Usuario", nombre}, {"Activo", true}}));
        for (const data::Right r : rights)
            db().insertRow("tbl_app_permisos",
                           {{"Usuario", id}, {"Modulo", int(r)}, {"Opcion", 0}});
        return id;
    }

    TestDatabase t;
    Register reg;
    finance::Ledger ledger;
    // A fixed moment, so dates in the tests do not depend on today.
    const QDateTime when{QDate(2026, 3, 14), QTime(10, 30, 0)};
};

} // namespace nopalia::test
