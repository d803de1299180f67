#include "pos/PgProductSearch.h"

#include "data/Schema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace nopalia::pos {

QString PgProductSearch::byNameOffIndex() const
{
    return QStringLiteral("Nombre || '', Id");
}

QString PgProductSearch::gatheredByName() const
{
    // Every match through the trigram index, then sorted: ordering by an
    // expression keeps the planner off the name index.
    return QStringLiteral("Nombre || '', Id");
}

QString PgProductSearch::vocabularyLimit(int) const
{
    // A plan made for any pattern is reused: under a limit that plan reads
    // the vocabulary in order instead of using its index.
    return {};
}

QString PgProductSearch::nameTestInWords(data::Connection& db) const
{
    if (!data::Schema::hasFoldedNameInWords(db))
        return {};
    return data::Schema::FoldedProductNameColumn + QStringLiteral(" like ? escape '\\'");
}

qint64 PgProductSearch::rarestBound(data::Connection& db, qint64 few, qint64 many) const
{
    // Where the lists carry the folded names, walking one costs what testing
    // its rows costs, and a long list still beats the trigram index.
    return data::Schema::hasFoldedNameInWords(db) ? many : few;
}

qint64 PgProductSearch::listLength(data::Connection& db, const QString& rows,
                                   const data::Params& params, qint64 bound) const
{
    if (!data::Schema::hasFoldedNameInWords(db))
        return countUpTo(db, rows, params, bound);
    // There the lists are compared by the planner's estimate: counting two
    // common parts would cost twice the walk of the one chosen, and a part
    // the statistics miss is rarer than the ones they keep.
    const QVariant plan = db.scalar(QStringLiteral("explain (format json) ") + rows, params);
    const QJsonArray plans = QJsonDocument::fromJson(plan.toString().toUtf8()).array();
    return qint64(plans.at(0)[QLatin1String("Plan")][QLatin1String("Plan Rows")].toDouble());
}

// The stretch as a limited walk of the name index under the test: the
// server stops at the screenful or at the end of the stretch.
data::Rows PgProductSearch::walkNames(data::Connection& db, const QString& columns,
                                      const data::Connection::Predicate& p, qint64 family,
                                      const QString& order, int stretch) const
{
    const data::Params onlyFamily = family != 0 ? data::Params{family} : data::Params{};
    const QString whereFamily = family != 0 ? QStringLiteral(" where Familia = ?") : QString();
    return db.query(QStringLiteral("select %1 from (select * from tbl_app_productos%2 "
                                   "order by Nombre, Id limit %3) w where %4%5")
                        .arg(columns, whereFamily)
                        .arg(stretch)
                        .arg(p.sql, order),
                    onlyFamily + data::Params{p.value});
}

bool PgProductSearch::walksShortTextWhole(const QString& name) const
{
    // A text too short for trigrams walks the name index only when the
    // statement has no bound on the name.
    return data::Dialect::fold(name).toUcs4().size() < 3;
}

QString PgProductSearch::codeTail(const QString& folded, int length) const
{
    // The lists of a code's first trigrams hold nearly every product (a
    // country or supplier prefix): a long text is looked for by its last
    // characters, where codes differ.
    const QList<uint> chars = folded.toUcs4();
    QString piece;
    if (chars.size() > length)
        for (const uint c : chars.mid(chars.size() - length))
            piece += QChar::fromUcs4(c);
    return piece;
}

} // namespace nopalia::pos
