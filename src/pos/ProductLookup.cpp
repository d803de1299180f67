#include "pos/ProductLookup.h"

#include "data/Schema.h"
#include "inventory/ProductStore.h"
#include "pos/ProductSearch.h"

#include <algorithm>

namespace nopalia::pos {

namespace {
const QString ListColumns = QStringLiteral("Id, Nombre, Precio1, Existencia, CodigoDeBarras");
// Beyond this many matches the name-ordered walk finds a screenful sooner
// than sorting every match.
constexpr int CommonCodes = 2000;
// Words of the vocabulary holding the text beyond which the text is short
// and common ("ca"): the other paths answer it sooner.
constexpr int MostWords = 16;

// "Palabra in (?, ...)", one mark per word.
QString anyOf(const QStringList& words)
{
    return QStringLiteral("Palabra in (%1)")
        .arg(QStringList(words.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}
} // namespace

data::Params ProductLookup::asParams(const QStringList& words)
{
    data::Params params;
    for (const QString& w : words)
        params << w;
    return params;
}

QString ProductLookup::listedUnder(const QString& idColumn, const QStringList& words)
{
    return QStringLiteral("%1 in (select Id from %2 where %3)")
        .arg(idColumn, data::Schema::ProductWordsTable, anyOf(words));
}

QString ProductLookup::listedMatching(data::Connection& db, const QString& idColumn,
                                      const QStringList& words, const QString& name,
                                      data::Params& params)
{
    params += asParams(words);
    const QString test = ProductSearch::of(db).nameTestInWords(db);
    if (test.isEmpty())
        return listedUnder(idColumn, words);
    params << data::Dialect::containsPattern(name);
    return QStringLiteral("%1 in (select Id from %2 where %3 and %4)")
        .arg(idColumn, data::Schema::ProductWordsTable, anyOf(words), test);
}

qint64 ProductLookup::codeAsId(const QString& code)
{
    bool ok = false;
    const qint64 id = code.trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

std::optional<Product> ProductLookup::byCode(const QString& code) const
{
    return inventory::ProductStore(m_db).findByCode(code);
}

std::optional<Product> ProductLookup::byId(qint64 id) const
{
    return inventory::ProductStore(m_db).findById(id);
}

std::optional<QStringList> ProductLookup::wordsHolding(data::Connection& db, const QString& name)
{
    // Texts too short for trigrams are left to the other paths.
    const QString folded = data::Dialect::fold(name);
    if (folded.toUcs4().size() < 3 || !data::Dialect::isOneWord(folded) ||
        !data::Schema::hasProductWords(db))
        return std::nullopt;
    const QString limit = ProductSearch::of(db).vocabularyLimit(MostWords + 1);
    const QString like = QStringLiteral("Palabra like ? escape '\\'");
    const QVariant pattern = data::Dialect::containsPattern(name);
    // On SQLite one FTS5 string: the text searched literally (words hold
    // no quote).
    const data::Rows rows =
        data::Schema::hasWordSearch(db)
            ? db.query(QStringLiteral("select Palabra from %1 where %1 match ? and %2")
                               .arg(data::Schema::WordSearchTable, like) +
                           limit,
                       {QString(u'"' + folded + u'"'), pattern})
            : db.query(QStringLiteral("select Palabra from %1 where %2")
                               .arg(data::Schema::WordsTable, like) +
                           limit,
                       {pattern});
    if (rows.size() > MostWords)
        return std::nullopt;
    QStringList words;
    for (const data::Row& r : rows)
        words << r.text("Palabra");
    return words;
}

std::optional<QStringList> ProductLookup::wordsOfRarestPart(data::Connection& db,
                                                            const QString& name)
{
    const QString folded = data::Dialect::fold(name);
    if (data::Dialect::isOneWord(folded) || !data::Schema::hasProductWords(db))
        return std::nullopt;
    std::optional<QStringList> rarest;
    const ProductSearch& search = ProductSearch::of(db);
    qint64 fewest = search.rarestBound(db, FewProducts, ManyProducts);
    for (const QString& part : data::Dialect::words(folded)) {
        const std::optional<QStringList> words = wordsHolding(db, part);
        if (!words)
            continue;
        if (words->isEmpty())
            return QStringList();
        const qint64 listed =
            search.listLength(db,
                              QStringLiteral("select 1 from %1 where %2")
                                  .arg(data::Schema::ProductWordsTable, anyOf(*words)),
                              asParams(*words), fewest);
        if (listed < fewest) {
            fewest = listed;
            rarest = *words;
        }
    }
    return rarest;
}

// A text that lies within one word: its matches are the names listed under
// the few words of the vocabulary that hold it, each list in name order. The
// first screenful of each list, merged by the engine (its own order of
// names) and cut to a screenful, is the screenful of the whole search.
// Nothing when the word index is missing, the text spans several words or
// too many words hold it.
std::optional<data::Rows> ProductLookup::walkWords(const QString& name, qint64 family) const
{
    const std::optional<QStringList> words = wordsHolding(m_db, name);
    if (!words)
        return std::nullopt;
    QStringList columns;
    for (const QString& c : ListColumns.split(QStringLiteral(", ")))
        columns << QStringLiteral("p.") + c;
    const QString select = QStringLiteral("select %1 from tbl_app_productos p")
                               .arg(columns.join(QStringLiteral(", ")));
    if (words->isEmpty())
        return m_db.query(select + QStringLiteral(" where 1 = 0"));
    // The full test stays: the lists only say where to look.
    const data::Connection::Predicate p =
        m_db.productNameForms(QStringLiteral("p.Id"), QStringLiteral("p.Nombre"), name);
    const QString familyOnly = family != 0 ? QStringLiteral(" and Familia = ?") : QString();
    QStringList parts;
    data::Params params;
    for (const QString& w : *words) {
        // The word's first screenful alone, then the products: a planner
        // left to join freely gathers every match of the word and sorts.
        parts << QStringLiteral("%1 join (select Id, Nombre from %2 where Palabra = ?%3 order by "
                                "Nombre, Id limit %4) w on p.Id = w.Id where %5")
                     .arg(select, data::Schema::ProductWordsTable, familyOnly)
                     .arg(m_maxListed)
                     .arg(p.sql);
        params << w;
        if (family != 0)
            params << family;
        params << p.value;
    }
    return m_db.query(QStringLiteral("select * from (%1) u order by Nombre, Id limit %2")
                          .arg(parts.join(QStringLiteral(" union ")))
                          .arg(m_maxListed),
                      params);
}

// The matches among the products listed under the words of a text's rarest
// part, gathered and sorted.
data::Rows ProductLookup::gatherListed(const QStringList& words, const QString& name,
                                       qint64 family) const
{
    const QString select = QStringLiteral("select %1 from tbl_app_productos").arg(ListColumns);
    if (words.isEmpty())
        return m_db.query(select + QStringLiteral(" where 1 = 0"));
    const data::Connection::Predicate p =
        m_db.productNameForms(QStringLiteral("Id"), QStringLiteral("Nombre"), name);
    data::Params params;
    const QString listed = listedMatching(m_db, QStringLiteral("Id"), words, name, params);
    params << p.value;
    QString familyOnly;
    if (family != 0) {
        familyOnly = QStringLiteral(" and Familia = ?");
        params << family;
    }
    return m_db.query(QStringLiteral("%1 where %2 and %3%4 order by %5 limit %6")
                          .arg(select, listed, p.sql, familyOnly, m_search.byNameOffIndex())
                          .arg(m_maxListed),
                      params);
}

data::Rows ProductLookup::listByName(const QString& name, qint64 family) const
{
    if (std::optional<data::Rows> found = walkWords(name, family))
        return *found;
    if (const std::optional<QStringList> words = wordsOfRarestPart(m_db, name))
        return gatherListed(*words, name, family);
    const data::Connection::Predicate p =
        m_db.productNameForms(QStringLiteral("Id"), QStringLiteral("Nombre"), name);
    const QString familyOnly = family != 0 ? QStringLiteral(" and Familia = ?") : QString();
    const auto params = [&](data::Params head) {
        if (family != 0)
            head << family;
        return head;
    };
    const QString order = QStringLiteral(" order by Nombre, Id limit %1").arg(m_maxListed);
    const QString plain = QStringLiteral("select %1 from tbl_app_productos where %2%3")
                              .arg(ListColumns, p.sql, familyOnly);
    if (m_search.walksShortTextWhole(name))
        return m_db.query(plain + order, params({p.value}));
    // First a bounded stretch of the names in order: a text many names hold
    // fills the screenful there, and reading stops at it.
    const data::Rows walked = m_search.walkNames(m_db, ListColumns, p, family, order, m_nameWalk);
    if (walked.size() == m_maxListed)
        return walked;
    // The rest lies further on (a rare text, or names all in one stretch of
    // the alphabet): every match is gathered through the trigram index and
    // sorted, instead of walking the names on.
    if (!p.matches.isEmpty()) // "+Nombre": SQLite sorts, off the name index
        return m_db.query(QStringLiteral("select %1 from tbl_app_productos where %2%3 order by "
                                         "+Nombre, Id limit %4")
                              .arg(ListColumns, p.matches, familyOnly)
                              .arg(m_maxListed),
                          params({p.matchValue}));
    return m_db.query(QStringLiteral("select %1 from tbl_app_productos where %2%3 order by %4 "
                                     "limit %5")
                          .arg(ListColumns, p.sql, familyOnly, m_search.gatheredByName())
                          .arg(m_maxListed),
                      params({p.value}));
}

data::Rows ProductLookup::listByCode(const QString& code) const
{
    const data::Dialect& d = m_db.dialect();
    const QString text = code.trimmed();
    const QString pattern = data::Dialect::containsPattern(text);
    QString codes = QStringLiteral("%1 or %2")
                        .arg(d.contains(QStringLiteral("CodigoDeBarras")),
                             d.contains(QStringLiteral("CodigoProveedor")));
    data::Params params{codeAsId(text), pattern, pattern};
    // A text the engine looks for by its last characters: the whole text is
    // tested with a form the index does not take, so the planner keeps to
    // the piece. Trigrams are taken from letters and digits only: an end
    // with anything else keeps the whole text.
    const QString folded = data::Dialect::fold(text);
    const QList<uint> chars = folded.toUcs4();
    const QString piece = m_search.codeTail(folded, CodePiece);
    if (!piece.isEmpty() &&
        std::all_of(piece.cbegin(), piece.cend(), [](QChar c) { return c.isLetterOrNumber(); })) {
        const auto holds = [&](const char* column) {
            const QString c = QString::fromLatin1(column);
            return QStringLiteral("(%1 and strpos(%2, ?) > 0)").arg(d.contains(c), d.folded(c));
        };
        codes = holds("CodigoDeBarras") + QStringLiteral(" or ") + holds("CodigoProveedor");
        const QString piecePattern = data::Dialect::containsPattern(piece);
        params = {codeAsId(text), piecePattern, folded, piecePattern, folded};
    }
    // On SQLite the trigram table of codes finds the few products that hold
    // the text; a text that very many codes hold keeps the plain comparison,
    // which stops at the first screenful in name order.
    if (chars.size() >= 3 && data::Schema::hasProductCodeSearch(m_db)) {
        QString quoted = folded;
        quoted.replace(u'"', QLatin1String("\"\""));
        const QString match = u'"' + quoted + u'"';
        // Asked once: the few codes found are bound as one list.
        const data::Rows found =
            m_db.query(QStringLiteral("select rowid from %1 where %1 match ? limit %2")
                           .arg(data::Schema::ProductCodeSearchTable)
                           .arg(CommonCodes),
                       {match});
        if (found.size() < CommonCodes) {
            const auto [listed, list] = data::Connection::amongIds(QStringLiteral("Id"), found);
            codes = listed;
            params = {codeAsId(text), list};
        }
    }
    return m_db.query(QStringLiteral("select %1 from tbl_app_productos where id = ? or %2 "
                                     "order by Nombre, Id limit %3")
                          .arg(ListColumns, codes)
                          .arg(m_maxListed),
                      params);
}

data::Rows ProductLookup::families() const
{
    return m_db.query(QStringLiteral("select Id, Nombre from tbl_app_familias order by nombre"));
}

} // namespace nopalia::pos
