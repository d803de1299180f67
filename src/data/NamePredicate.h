#pragma once

#include <QString>
#include <QVariant>

namespace nopalia::data {

// What Connection::productNameContains gives (Connection::Predicate): the
// comparison and its value, and the indexed form of the same match.
struct NamePredicate
{
    QString sql;
    QVariant value;
    QString matches;
    QVariant matchValue;
    bool walksNames() const { return matches != sql; }
};

} // namespace nopalia::data
