/*
 * Gives PostgreSQL's answers to the engine questions that ProductSearch asks. ProductSearch::of
 * hands one shared instance to every PostgreSQL connection. nameTestInWords, rarestBound and
 * listLength answer differently depending on whether the word index carries folded names.
 */
#pragma once

#include "pos/ProductSearch.h"

namespace nopalia::pos {

// The product searches on PostgreSQL: the trigram index, the planner's
// estimates, limited walks the server stops itself, lateral joins.
class PgProductSearch final : public ProductSearch
{
public:
    QString byNameOffIndex() const override;
    QString gatheredByName() const override;
    QString vocabularyLimit(int most) const override;
    QString nameTestInWords(data::Connection& db) const override;
    qint64 rarestBound(data::Connection& db, qint64 few, qint64 many) const override;
    qint64 listLength(data::Connection& db, const QString& rows, const data::Params& params,
                      qint64 bound) const override;
    data::Rows walkNames(data::Connection& db, const QString& columns,
                         const data::Connection::Predicate& p, qint64 family, const QString& order,
                         int stretch) const override;
    bool walksShortTextWhole(const QString& name) const override;
    QString codeTail(const QString& folded, int length) const override;
    // False: PostgreSQL sorts a null family name last, so QuickCatalogue lists products without a
    // family after the named families.
    bool noFamilyFirst() const override { return false; }
    // True: QuickCatalogue::listByName then uses walkWordsLaterally for all families in one
    // statement.
    bool walksFamiliesLaterally() const override { return true; }
};

} // namespace nopalia::pos
