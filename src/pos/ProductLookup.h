#pragma once

#include "data/ConnectionFwd.h"
#include "pos/Product.h"
#include "pos/ProductSearch.h"

#include <optional>

namespace nopalia::pos {

// Finding products for the counter and the product search. Lookups by code
// use the indexes on Id, CodigoDeBarras and CodigoProveedor; name searches
// run in the database and return at most MaxListed rows, so a big catalogue
// never comes into memory.
class ProductLookup
{
public:
    static constexpr int MaxListed = 300;
    // How far the name search walks the names in order before it gathers
    // every match instead.
    static constexpr int NameWalk = 10000;

    // The list length and the walk can be made small, for tests.
    explicit ProductLookup(data::Connection& db, int maxListed = MaxListed, int nameWalk = NameWalk)
        : m_db(db), m_search(ProductSearch::of(db)), m_maxListed(maxListed), m_nameWalk(nameWalk)
    {}

    // A typed code, by the catalogue's one rule (inventory::ProductStore::
    // findByCode): Id, bar code or supplier code, lowest Id first.
    std::optional<Product> byCode(const QString& code) const;
    std::optional<Product> byId(qint64 id) const;

    // Products whose name contains `name` (case and accents ignored) and,
    // when family is not 0, of that family; ordered by name.
    data::Rows listByName(const QString& name, qint64 family) const;
    // Products whose Id is the code, or whose bar code or supplier code
    // contains it.
    data::Rows listByCode(const QString& code) const;
    // The characters at the end of a longer code text that the trigram
    // index is asked for where the engine looks for a piece (four trigrams).
    static constexpr int CodePiece = 6;
    // Every family, by name: Id, Nombre.
    data::Rows families() const;

    // The code as an Id: the number when it is one, else 0.
    static qint64 codeAsId(const QString& code);

    // The words of the word index that hold a text lying within one word;
    // nothing when the text spans words, the index is missing or too many
    // words hold it.
    static std::optional<QStringList> wordsHolding(data::Connection& db, const QString& name);
    // For a text of several words: the words of the word index holding its
    // rarest part, when fewer than FewProducts products are listed under
    // them (ManyProducts where listedMatching tests the names the lists hold
    // and reads no product for it: SQLite, and PostgreSQL with the folded
    // names in the word index); empty when a part lies in no
    // word, so nothing can match; nothing otherwise. The full test still
    // picks the matches.
    static std::optional<QStringList> wordsOfRarestPart(data::Connection& db, const QString& name);
    static constexpr int FewProducts = 10000;
    static constexpr int ManyProducts = 100000;
    // The products listed under `words`, as a condition on `idColumn`.
    static QString listedUnder(const QString& idColumn, const QStringList& words);
    // The products listed under `words` whose name holds `name`, as a
    // condition on `idColumn`, its values appended to `params`. The name is
    // tested in the list itself (on PostgreSQL the folded name its rows
    // carry); without it there, only the caller's own test on the product.
    static QString listedMatching(data::Connection& db, const QString& idColumn,
                                  const QStringList& words, const QString& name,
                                  data::Params& params);
    static data::Params asParams(const QStringList& words);

private:
    std::optional<data::Rows> walkWords(const QString& name, qint64 family) const;
    data::Rows gatherListed(const QStringList& words, const QString& name, qint64 family) const;

    data::Connection& m_db;
    const ProductSearch& m_search;
    int m_maxListed;
    int m_nameWalk;
};

} // namespace nopalia::pos
