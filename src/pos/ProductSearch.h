#pragma once

#include "data/ConnectionFwd.h"

#include <QString>

namespace nopalia::pos {

// What the product searches (ProductLookup, QuickCatalogue) ask of the
// engine: the few statements and choices in which SQLite and PostgreSQL
// differ, so that the searches themselves read the same on both. One
// implementation per engine; a search takes the one of its connection when
// it is made (a connection never changes engine).
class ProductSearch
{
public:
    virtual ~ProductSearch() = default;

    static const ProductSearch& of(const data::Connection& db);

    // "Nombre, Id" as an order the engine sorts instead of walking its name
    // index (sorting the few matches beats walking the index to find them).
    virtual QString byNameOffIndex() const = 0;
    // The order of every match of a rare text gathered without the trigram
    // table, when the walk of the first names did not fill the screenful.
    virtual QString gatheredByName() const = 0;
    // Appended to a look-up of the vocabulary that needs at most `most` words.
    virtual QString vocabularyLimit(int most) const = 0;
    // The test of a name on the word index's own rows, one mark for its
    // pattern; empty when the rows carry no name to test.
    virtual QString nameTestInWords(data::Connection& db) const = 0;

    // The length a list of the word index must stay under to be chosen as
    // the rarest part of a text: `few` or `many` products.
    virtual qint64 rarestBound(data::Connection& db, qint64 few, qint64 many) const = 0;
    // The rows `rows` gives, as far as the choice of the rarest part needs
    // them: counted up to `bound` (a common part costs no more than a rare
    // one), or the planner's estimate where that is cheaper and enough.
    virtual qint64 listLength(data::Connection& db, const QString& rows, const data::Params& params,
                              qint64 bound) const = 0;

    // The rows of `columns` among the first `stretch` names in name order
    // (of `family` when not 0) that meet `p`, ordered by `order`: a prefix
    // of the order, so they come first overall.
    virtual data::Rows walkNames(data::Connection& db, const QString& columns,
                                 const data::NamePredicate& p, qint64 family, const QString& order,
                                 int stretch) const = 0;
    // Whether a name text this short is looked for by walking the name
    // index with no bound on the name.
    virtual bool walksShortTextWhole(const QString& name) const = 0;
    // The last characters of a folded code text that its index is asked
    // for; empty to ask for the whole text.
    virtual QString codeTail(const QString& folded, int length) const = 0;

    // Whether products without a family come first in an order by family name.
    virtual bool noFamilyFirst() const = 0;
    // Whether one statement walks the families joined laterally to their
    // first matches (else one statement per family).
    virtual bool walksFamiliesLaterally() const = 0;

protected:
    static qint64 countUpTo(data::Connection& db, const QString& rows, const data::Params& params,
                            qint64 bound);
};

} // namespace nopalia::pos
