#include "pos/QuickCatalogue.h"

#include "pos/ProductLookup.h"

#include "data/Schema.h"

namespace nopalia::pos {

namespace {
const QString Select = QStringLiteral(
    "select p.Id, p.Nombre, p.Existencia, p.Precio1, f.Nombre as Familia, v.Nombre as Proveedor, "
    "p.Costo, p.CodigoDeBarras, p.CodigoProveedor from tbl_app_productos p "
    "left join tbl_app_familias f on f.Id = p.Familia "
    "left join tbl_app_proveedores v on v.Id = p.Proveedor");
} // namespace

// The opening list, by family name then Id, walked family by family over
// the index on Familia and stopped at the screenful, instead of sorting the
// whole catalogue. Products without a family come where the engine puts a
// null family name: first on SQLite, last on PostgreSQL. A product whose
// family number names no family is not listed here (the joined list put it
// among those without one); the code and name boxes still find it.
data::Rows QuickCatalogue::listByFamily(const QString& condition, const QVariant& value) const
{
    return walkFamilies([&](const QString& families, data::Params params, int left) {
        QString sql =
            Select + QStringLiteral(" where ") + families.arg(QStringLiteral("p.Familia"));
        if (!condition.isEmpty()) {
            sql += QStringLiteral(" and ") + condition;
            params << value;
        }
        return m_db.query(sql + QStringLiteral(" order by p.Id limit %1").arg(left), params);
    });
}

data::Rows QuickCatalogue::walkFamilies(const Fetch& fetch) const
{
    data::Rows out = m_db.query(Select + QStringLiteral(" where 1 = 0"));
    const auto take = [&](const QString& families, const data::Params& params) {
        const int left = m_maxListed - out.size();
        if (left <= 0)
            return;
        for (const data::Row& r : fetch(families, params, left))
            out.append(r.values());
    };
    const bool nullsFirst = m_search.noFamilyFirst();
    // No family: none stored, or the number 0.
    const QString noFamily = QStringLiteral("(%1 is null or %1 = 0)");
    if (nullsFirst)
        take(noFamily, {});
    const data::Rows families =
        m_db.query(QStringLiteral("select Id, Nombre from tbl_app_familias order by Nombre, Id"));
    for (int i = 0; i < families.size() && out.size() < m_maxListed;) {
        // Families of the same name interleave their products by Id.
        data::Params ids;
        QStringList marks;
        const QVariant name = families[i].value("Nombre");
        for (; i < families.size() && families[i].value("Nombre") == name; ++i) {
            ids << families[i].value("Id");
            marks << QStringLiteral("?");
        }
        take(QStringLiteral("%1 in (") + marks.join(QStringLiteral(", ")) + u')', ids);
    }
    if (!nullsFirst)
        take(noFamily, {});
    return out;
}

// A text within one word held by few words: each family's matches are the
// products listed under those words in that family, in Id order on the
// word index, so the walk reads only matches.
data::Rows QuickCatalogue::walkWords(const QStringList& words, const QString& name) const
{
    const data::Connection::Predicate p =
        m_db.productNameForms(QStringLiteral("p.Id"), QStringLiteral("p.Nombre"), name);
    return walkFamilies([&](const QString& families, const data::Params& ids, int left) {
        if (words.isEmpty())
            return data::Rows();
        QStringList parts;
        data::Params params;
        for (const QString& w : words) {
            parts << QStringLiteral("%1 join (select Id from %2 where Palabra = ? and %3 order "
                                    "by Id limit %4) w on w.Id = p.Id where %5")
                         .arg(Select, data::Schema::ProductWordsTable,
                              families.arg(QStringLiteral("Familia")))
                         .arg(left)
                         .arg(p.sql);
            params << w << ids << p.value;
        }
        return m_db.query(QStringLiteral("select * from (%1) u order by Id limit %2")
                              .arg(parts.join(QStringLiteral(" union ")))
                              .arg(left),
                          params);
    });
}

data::Rows QuickCatalogue::list(Order order) const
{
    if (order == Order::Familia)
        return listByFamily();
    QString by;
    switch (order) {
    case Order::Familia:
        by = QStringLiteral("f.Nombre, p.Id");
        break;
    case Order::Codigo:
        by = QStringLiteral("p.Id");
        break;
    case Order::Producto:
        by = QStringLiteral("p.Nombre, p.Id");
        break;
    case Order::Existencia:
        by = QStringLiteral("p.Existencia, p.Id");
        break;
    case Order::Precio:
        by = QStringLiteral("p.Precio1, p.Id");
        break;
    case Order::Proveedor:
        by = QStringLiteral("v.Nombre, p.Id");
        break;
    }
    return m_db.query(Select + QStringLiteral(" order by %1 limit %2").arg(by).arg(m_maxListed));
}

data::Rows QuickCatalogue::listByCode(const QString& code) const
{
    const QString c = code.trimmed();
    return m_db.query(Select + QStringLiteral(" where p.Id = ? or p.CodigoDeBarras = ? or "
                                              "p.CodigoProveedor = ? order by f.Nombre, p.Id "
                                              "limit %1")
                                   .arg(m_maxListed),
                      {ProductLookup::codeAsId(c), c, c});
}

// PostgreSQL plans each statement of the family walk again: there one
// statement walks the family names in order, each joined laterally to its
// first matches read off the word index (fenced, so the planner does not
// trade it for the trigram index), and the server stops at the screenful.
// Families of one name share a group, their products by Id.
data::Rows QuickCatalogue::walkWordsLaterally(const QStringList& words, const QString& name) const
{
    if (words.isEmpty())
        return m_db.query(Select + QStringLiteral(" where 1 = 0"));
    const data::Connection::Predicate p =
        m_db.productNameForms(QStringLiteral("p.Id"), QStringLiteral("p.Nombre"), name);
    const QString marks = QStringList(words.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    data::Params params = ProductLookup::asParams(words);
    params << p.value;
    data::Rows out = m_db.query(
        QStringLiteral(
            "select q.Id, q.Nombre, q.Existencia, q.Precio1, fn.Nombre as Familia, q.Proveedor, "
            "q.Costo, q.CodigoDeBarras, q.CodigoProveedor from (select distinct Nombre from "
            "tbl_app_familias order by Nombre) fn cross join lateral (select p.Id, p.Nombre, "
            "p.Existencia, p.Precio1, v.Nombre as Proveedor, p.Costo, p.CodigoDeBarras, "
            "p.CodigoProveedor from (select distinct w.Id from tbl_app_familias fam join %1 w on "
            "w.Familia = fam.Id where fam.Nombre is not distinct from fn.Nombre and w.Palabra in "
            "(%2) offset 0) m join tbl_app_productos p on p.Id = m.Id left join "
            "tbl_app_proveedores v on v.Id = p.Proveedor where %3 order by p.Id limit %4) q "
            "order by fn.Nombre, q.Id limit %4")
            .arg(data::Schema::ProductWordsTable, marks, p.sql)
            .arg(m_maxListed),
        params);
    // Products without a family come last, as the engine sorts a null name.
    const int left = m_maxListed - int(out.size());
    if (left > 0) {
        for (const data::Row& r : m_db.query(
                 Select + QStringLiteral(" where (p.Familia is null or p.Familia = 0) and %1 and "
                                         "%2 order by p.Id limit %3")
                              .arg(ProductLookup::listedUnder(QStringLiteral("p.Id"), words), p.sql)
                              .arg(left),
                 params))
            out.append(r.values());
    }
    return out;
}

// The matches among the products listed under the words of a text's rarest
// part, gathered and sorted.
data::Rows QuickCatalogue::gatherListed(const QStringList& words, const QString& name) const
{
    if (words.isEmpty())
        return m_db.query(Select + QStringLiteral(" where 1 = 0"));
    const data::Connection::Predicate p =
        m_db.productNameForms(QStringLiteral("p.Id"), QStringLiteral("p.Nombre"), name);
    data::Params params;
    const QString listed =
        ProductLookup::listedMatching(m_db, QStringLiteral("p.Id"), words, name, params);
    params << p.value;
    return m_db.query(Select + QStringLiteral(" where %1 and %2 order by f.Nombre, p.Id limit %3")
                                   .arg(listed, p.sql)
                                   .arg(m_maxListed),
                      params);
}

data::Rows QuickCatalogue::listByName(const QString& name) const
{
    if (const std::optional<QStringList> words = ProductLookup::wordsHolding(m_db, name))
        return m_search.walksFamiliesLaterally() ? walkWordsLaterally(*words, name)
                                                 : walkWords(*words, name);
    if (const std::optional<QStringList> words = ProductLookup::wordsOfRarestPart(m_db, name))
        return gatherListed(*words, name);
    // Gathering and sorting every match costs what the matches number; the
    // walk by family costs the names it reads to fill the list, fewer the
    // more names hold the text. The two cross near the square root of
    // MaxListed times the catalogue, about 14,000 matches at 100,000
    // products: below the gathering bound the matches are gathered.
    const data::Connection::Predicate p = m_db.productNameContains(
        QStringLiteral("p.Id"), QStringLiteral("p.Nombre"), name, m_gatherMatches);
    // A text many names hold fills the list from the first families.
    if (p.walksNames())
        return listByFamily(p.sql, p.value);
    return m_db.query(Select + QStringLiteral(" where %1 order by f.Nombre, p.Id limit %2")
                                   .arg(p.sql)
                                   .arg(m_maxListed),
                      {p.value});
}

bool QuickCatalogue::save(qint64 id, const Changes& c) const
{
    if (c.isEmpty())
        return false;
    QStringList sets;
    data::Params params;
    const auto set = [&](const char* column, QVariant value) {
        sets << QString::fromLatin1(column) + QStringLiteral(" = ?");
        params << std::move(value);
    };
    if (c.nombre)
        set("Nombre", *c.nombre);
    if (c.existencia)
        set("Existencia", c.existencia->toDouble());
    if (c.precio1)
        set("Precio1", QVariant::fromValue(*c.precio1));
    if (c.costo)
        set("Costo", QVariant::fromValue(*c.costo));
    if (c.codigoDeBarras)
        set("CodigoDeBarras", *c.codigoDeBarras);
    if (c.codigoProveedor)
        set("CodigoProveedor", *c.codigoProveedor);
    params << id;
    return m_db.exec(QStringLiteral("update tbl_app_productos set %1 where Id = ?")
                         .arg(sets.join(QStringLiteral(", "))),
                     params) > 0;
}

} // namespace nopalia::pos
