/*
 * Fills the sales table with 450 rows and opens a RowsModel over a descending PagedQuery keyed on
 * date, then id. The model holds one page at first. Scrolling a grid to the bottom makes it fetch
 * the rest. The rows must then match, one by one, what the same query returns when read in a
 * single pass.
 */
#include "TestDatabase.h"

#include "core/Money.h"
#include "data/PagedQuery.h"
#include "data/Transaction.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTableView>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// A grid over a long history holds one page when it opens and reads the
// next as the view reaches the end, in the list's order.
TEST(RowsModel, AGridOverAPagedQueryReadsPagesAsItScrolls)
{
    test::TestDatabase t;
    data::Connection& db = t.db();
    const QDateTime start(QDate(2024, 5, 1), QTime(9, 0));
    {
        data::Transaction tx(db);
        // i / 3 gives every three rows the same timestamp, so the order rests on the id key to
        // break ties across page borders.
        for (int i = 0; i < 450; ++i)
            db.insertRow("Tbl_App_Saldos", {{"Total", QVariant::fromValue(core::Money())},
                                            {"Fecha", start.addSecs(i / 3)},
                                            {"Tipo", QStringLiteral("Venta")}});
        tx.commit();
    }
    const QString sql = QStringLiteral("select Id, Fecha from tbl_app_saldos where 1 = 1");
    const QList<data::PagedQuery::Key> keys = {{"fecha", "Fecha"}, {"id", "Id"}};
    const auto direction = data::PagedQuery::Direction::Descending;

    ui::RowsModel model;
    model.setQuery(std::make_unique<data::PagedQuery>(db, sql, data::Params{}, keys, direction));
    EXPECT_EQ(model.rowCount(), data::PagedQuery::DefaultPageSize);
    EXPECT_TRUE(model.canFetchMore());

    QTableView* view = ui::makeRowsGrid(&model, nullptr);
    view->resize(400, 300);
    view->show();
    // The ten rounds bound the loop, so a model that keeps reporting more rows fails the test
    // instead of hanging it.
    for (int i = 0; i < 10 && model.canFetchMore(); ++i) {
        view->scrollToBottom();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(model.canFetchMore());
    ASSERT_EQ(model.rowCount(), 450);

    // The reference order comes from the same query read whole.
    const data::Rows whole = data::PagedQuery(db, sql, {}, keys, direction).all();
    for (int r = 0; r < model.rowCount(); ++r)
        ASSERT_EQ(model.row(r).integer("Id"), whole[r].integer("Id")) << "row " << r;
    // The grid was made without a parent, so it is deleted by hand.
    delete view;
}

} // namespace
