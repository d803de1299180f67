#include "pos/ProductLookup.h"

#include "data/Schema.h"
#include "inventory/ProductStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

// PostgreSQL: the rows the planner expects `select` to give.
qint64 estimatedRows(data::Connection& db, const QString& select, const data::Params& params)
{
    const QVariant plan = db.scalar(QStringLiteral("explain (format json) ") + select, params);
    const QJsonArray plans = QJsonDocument::fromJson(plan.toString().toUtf8()).array();
    return qint64(plans.at(0)[QLatin1String("Plan")][QLatin1String("Plan Rows")].toDouble());
}
} // namespace

data::Params ProductLookup::asParams(const QStringList& words)
{
    data::Params params;
    for (const QString& w : words)
        params << w;
    return params;
}

QString ProductLookup::byNameOffIndex(data::Engine engine)
{
    // Sorting the few matches beats walking the name index to find them.
    return engine == data::Engine::Sqlite ? QStringLiteral("+Nombre, Id")
                                          : QStringLiteral("Nombre || '', Id");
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
    QString test;
    if (db.engine() == data::Engine::Sqlite)
        test = db.dialect().contains(QStringLiteral("Nombre"));
    else if (data::Schema::hasFoldedNameInWords(db))
        test = data::Schema::FoldedProductNameColumn + QStringLiteral(" like ? escape '\\'");
    else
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

// The matches among the first m_nameWalk names in name order (a prefix of
// the order, so they come first overall), at most one screenful.
data::Rows ProductLookup::walkNames(const data::Connection::Predicate& p, qint64 family,
                                    const QString& order) const
{
    const data::Params onlyFamily = family != 0 ? data::Params{family} : data::Params{};
    const QString whereFamily = family != 0 ? QStringLiteral(" where Familia = ?") : QString();
    if (m_db.engine() == data::Engine::Postgres)
        // The stretch as a limited walk of the name index under the test:
        // the server stops at the screenful or at the end of the stretch.
        return m_db.query(QStringLiteral("select %1 from (select * from tbl_app_productos%2 "
                                         "order by Nombre, Id limit %3) w where %4%5")
                              .arg(ListColumns, whereFamily)
                              .arg(m_nameWalk)
                              .arg(p.sql, order),
                          onlyFamily + data::Params{p.value});
    // SQLite would read the whole stretch into a table first: the last name
    // of the stretch instead, and a plain range on the name up to it (ties
    // included, still a prefix of the order), walked on the name index.
    const data::Rows boundary = m_db.query(QStringLiteral("select Nombre from tbl_app_productos%1 "
                                                          "order by Nombre, Id limit 1 offset %2")
                                               .arg(whereFamily)
                                               .arg(m_nameWalk - 1),
                                           onlyFamily);
    const QString familyOnly = family != 0 ? QStringLiteral(" and Familia = ?") : QString();
    QString sql = QStringLiteral("select %1 from tbl_app_productos where %2%3")
                      .arg(ListColumns, p.sql, familyOnly);
    data::Params params = data::Params{p.value} + onlyFamily;
    if (!boundary.isEmpty()) { // else the catalogue is no longer than the stretch
        sql += QStringLiteral(" and Nombre <= ?");
        params << boundary.first().value("Nombre");
    }
    return m_db.query(sql + order, params);
}

std::optional<QStringList> ProductLookup::wordsHolding(data::Connection& db, const QString& name)
{
    // Texts too short for trigrams are left to the other paths.
    const QString folded = data::Dialect::fold(name);
    if (folded.toUcs4().size() < 3 || !data::Dialect::isOneWord(folded) ||
        !data::Schema::hasProductWords(db))
        return std::nullopt;
    // PostgreSQL reuses a plan made for any pattern: under a limit that
    // plan reads the vocabulary in order instead of using its index.
    const QString limit = db.engine() == data::Engine::Sqlite
                              ? QStringLiteral(" limit %1").arg(MostWords + 1)
                              : QString();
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
    // Where the lists carry the folded names, walking one costs what
    // testing its rows costs, and a long list still beats the trigram index.
    // There PostgreSQL compares the lists by the planner's estimate: counting
    // two common parts would cost twice the walk of the one chosen, and a
    // part the statistics miss is rarer than the ones they keep.
    const bool estimated =
        db.engine() == data::Engine::Postgres && data::Schema::hasFoldedNameInWords(db);
    qint64 fewest = db.engine() == data::Engine::Sqlite || estimated ? ManyProducts : FewProducts;
    for (const QString& part : data::Dialect::words(folded)) {
        const std::optional<QStringList> words = wordsHolding(db, part);
        if (!words)
            continue;
        if (words->isEmpty())
            return QStringList();
        const data::Params params = asParams(*words);
        // Else counted only up to the bound: a common part costs no more than a rare one.
        const qint64 listed =
            estimated ? estimatedRows(db,
                                      QStringLiteral("select 1 from %1 where %2")
                                          .arg(data::Schema::ProductWordsTable, anyOf(*words)),
                                      params)
                      : db.scalar(QStringLiteral(
                                      "select count(*) from (select 1 from %1 where %2 limit %3) c")
                                      .arg(data::Schema::ProductWordsTable, anyOf(*words))
                                      .arg(fewest),
                                  params)
                            .toLongLong();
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
                          .arg(select, listed, p.sql, familyOnly, byNameOffIndex(m_db.engine()))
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
    // PostgreSQL walks the name index for a text too short for trigrams
    // only when the statement has no bound on the name.
    if (m_db.engine() == data::Engine::Postgres && data::Dialect::fold(name).toUcs4().size() < 3)
        return m_db.query(plain + order, params({p.value}));
    // First a bounded stretch of the names in order: a text many names hold
    // fills the screenful there, and reading stops at it.
    const data::Rows walked = walkNames(p, family, order);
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
    if (m_db.engine() == data::Engine::Postgres)
        // Every match through the trigram index, then sorted: ordering by an
        // expression keeps the planner off the name index.
        return m_db.query(QStringLiteral("select %1 from tbl_app_productos where %2%3 order by "
                                         "Nombre || '', Id limit %4")
                              .arg(ListColumns, p.sql, familyOnly)
                              .arg(m_maxListed),
                          params({p.value}));
    return m_db.query(plain + order, params({p.value}));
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
    // PostgreSQL's trigram index reads the list of every trigram of the
    // text, and those of a code's first characters hold nearly every
    // product (a country or supplier prefix): a long text is looked for by
    // its last characters, where codes differ, and the whole text is tested
    // with a form the index does not take, so the planner keeps to the piece.
    // Trigrams are taken from letters and digits only: an end with anything
    // else keeps the whole text.
    const QString folded = data::Dialect::fold(text);
    const QList<uint> chars = folded.toUcs4();
    QString piece;
    if (m_db.engine() == data::Engine::Postgres && chars.size() > CodePiece)
        for (const uint c : chars.mid(chars.size() - CodePiece))
            piece += QChar::fromUcs4(c);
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
