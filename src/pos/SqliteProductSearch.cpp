#include "pos/SqliteProductSearch.h"

namespace nopalia::pos {

QString SqliteProductSearch::byNameOffIndex() const
{
    return QStringLiteral("+Nombre, Id");
}

QString SqliteProductSearch::gatheredByName() const
{
    return QStringLiteral("Nombre, Id");
}

QString SqliteProductSearch::vocabularyLimit(int most) const
{
    return QStringLiteral(" limit %1").arg(most);
}

QString SqliteProductSearch::nameTestInWords(data::Connection& db) const
{
    return db.dialect().contains(QStringLiteral("Nombre"));
}

qint64 SqliteProductSearch::rarestBound(data::Connection&, qint64, qint64 many) const
{
    // The lists carry the names: walking one costs what testing its rows
    // costs, so a long list still beats the trigram index.
    return many;
}

qint64 SqliteProductSearch::listLength(data::Connection& db, const QString& rows,
                                       const data::Params& params, qint64 bound) const
{
    return countUpTo(db, rows, params, bound);
}

// A limited walk would be read into a table first: the last name of the
// stretch instead, and a plain range on the name up to it (ties included,
// still a prefix of the order), walked on the name index.
data::Rows SqliteProductSearch::walkNames(data::Connection& db, const QString& columns,
                                          const data::Connection::Predicate& p, qint64 family,
                                          const QString& order, int stretch) const
{
    const data::Params onlyFamily = family != 0 ? data::Params{family} : data::Params{};
    const QString whereFamily = family != 0 ? QStringLiteral(" where Familia = ?") : QString();
    const data::Rows boundary = db.query(QStringLiteral("select Nombre from tbl_app_productos%1 "
                                                        "order by Nombre, Id limit 1 offset %2")
                                             .arg(whereFamily)
                                             .arg(stretch - 1),
                                         onlyFamily);
    const QString familyOnly = family != 0 ? QStringLiteral(" and Familia = ?") : QString();
    QString sql = QStringLiteral("select %1 from tbl_app_productos where %2%3")
                      .arg(columns, p.sql, familyOnly);
    data::Params params = data::Params{p.value} + onlyFamily;
    if (!boundary.isEmpty()) { // else the catalogue is no longer than the stretch
        sql += QStringLiteral(" and Nombre <= ?");
        params << boundary.first().value("Nombre");
    }
    return db.query(sql + order, params);
}

bool SqliteProductSearch::walksShortTextWhole(const QString&) const
{
    return false;
}

QString SqliteProductSearch::codeTail(const QString&, int) const
{
    // The trigram table of codes takes the whole text.
    return {};
}

} // namespace nopalia::pos
