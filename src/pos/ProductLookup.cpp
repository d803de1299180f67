#include "pos/ProductLookup.h"

#include "data/Schema.h"
#include "inventory/ProductStore.h"

namespace nopalia::pos {

namespace {
const QString ListColumns = QStringLiteral("Id, Nombre, Precio1, Existencia, CodigoDeBarras");
// Beyond this many matches the name-ordered walk finds a screenful sooner
// than sorting every match.
constexpr int CommonCodes = 2000;
} // namespace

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

data::Rows ProductLookup::listByName(const QString& name, qint64 family) const
{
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
    const data::Rows boundary =
        m_db.query(QStringLiteral("select Nombre, Id from tbl_app_productos%1 order by Nombre, "
                                  "Id limit 1 offset %2")
                       .arg(family != 0 ? QStringLiteral(" where Familia = ?") : QString())
                       .arg(m_nameWalk - 1),
                   family != 0 ? data::Params{family} : data::Params{});
    if (boundary.isEmpty()) // a catalogue no longer than the stretch
        return m_db.query(plain + order, params({p.value}));
    // Up to the boundary name (ties included, still a prefix of the order):
    // a plain range on the name, which both planners walk on its index.
    const data::Rows walked =
        m_db.query(plain + QStringLiteral(" and Nombre <= ?") + order,
                   params({p.value}) + data::Params{boundary.first().value("Nombre")});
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
        // The matches first (the trigram index finds them), then sorted:
        // ordering by an expression keeps the planner off the name index.
        return m_db.query(QStringLiteral("with m as materialized (select Id from "
                                         "tbl_app_productos where %2%3) select %1 from "
                                         "tbl_app_productos where Id in (select Id from m) "
                                         "order by Nombre || '', Id limit %4")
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
    // On SQLite the trigram table of codes finds the few products that hold
    // the text; a text that very many codes hold keeps the plain comparison,
    // which stops at the first screenful in name order.
    const QString folded = data::Dialect::fold(text);
    if (folded.toUcs4().size() >= 3 && data::Schema::hasProductCodeSearch(m_db)) {
        QString quoted = folded;
        quoted.replace(u'"', QLatin1String("\"\""));
        const QString match = u'"' + quoted + u'"';
        const QString matches = QStringLiteral("select rowid from %1 where %1 match ?")
                                    .arg(data::Schema::ProductCodeSearchTable);
        const qint64 found = m_db.scalar(QStringLiteral("select count(*) from (%1 limit %2)")
                                             .arg(matches)
                                             .arg(CommonCodes),
                                         {match})
                                 .toLongLong();
        if (found < CommonCodes) {
            codes = QStringLiteral("Id in (%1)").arg(matches);
            params = {codeAsId(text), match};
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
