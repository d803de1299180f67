/*
 * Checks the salesperson store on a second connection. store returns a new id for a fresh record
 * and the same id when given a record read back with its id. byId, ids, names and search are
 * checked against the stored rows, and remove makes byId come back empty.
 */
#include "Register.h"
#include "TestDatabase.h"

#include "customers/Salespeople.h"

#include <gtest/gtest.h>

using namespace nopalia;
using customers::Salespeople;
using customers::Salesperson;

namespace {

TEST(SalespeopleTest, StoreReadSearchAndDelete)
{
    test::TestDatabase t;
    test::Register counter(t.openAnother());
    Salespeople s(counter.ws());
    Salesperson ana{.nombre = "Ana Pérez",
                    .direccion = "Juárez 4",
                    .telCasa = "1",
                    .telCelular = "2",
                    .telAlterno1 = "3",
                    .telAlterno2 = "4",
                    .correo = "ana@example.com",
                    .campoExtra1 = "a",
                    .campoExtra2 = "b",
                    .campoExtra3 = "c"};
    // The id from the first store is kept in ana so that the copy edited below updates that row
    // instead of adding one.
    ana.id = s.store(ana);
    const int beto = s.store({.nombre = "Beto"});
    const int ceci = s.store({.nombre = "Cecilia Perez"});
    EXPECT_EQ(s.ids(), (QList<int>{ana.id, beto, ceci}));

    const auto read = s.byId(ana.id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->correo, "ana@example.com");
    EXPECT_EQ(read->campoExtra3, "c");
    Salesperson changed = *read;
    changed.telAlterno2 = "99";
    EXPECT_EQ(s.store(changed), ana.id);
    EXPECT_EQ(s.byId(ana.id)->telAlterno2, "99");

    // Empty text lists everyone in id order. "PEREZ" finds both Pérez and Perez. "%" finds nothing
    // because it is matched as a literal character.
    const struct
    {
        const char* text;
        QList<int> ids;
    } cases[] = {
        {"", {ana.id, beto, ceci}},
        {"PEREZ", {ana.id, ceci}}, // case and accents ignored
        {"eto", {beto}},
        {"%", {}}, // no pattern characters
        {"zz", {}},
    };
    for (const auto& c : cases) {
        QList<int> ids;
        for (const auto& [id, name] : s.search(QString::fromUtf8(c.text)))
            ids.append(id);
        EXPECT_EQ(ids, c.ids) << c.text;
    }

    s.remove(beto);
    EXPECT_FALSE(s.byId(beto));
    EXPECT_EQ(s.names().size(), 2);
}

} // namespace
