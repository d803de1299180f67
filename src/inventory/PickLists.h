#pragma once

#include <QList>
#include <QString>

namespace nopalia::data {
class Connection;
}

namespace nopalia::inventory {

// One entry of a list of choices: the row's Id and the name shown for it.
struct Choice
{
    qint64 id = 0;
    QString name;
};

// The short catalogues that screens offer to choose from (suppliers,
// warehouses, families), each read in one place and in one order: by
// name, equal names by Id.
class PickLists
{
public:
    explicit PickLists(data::Connection& db) : m_db(db) {}

    QList<Choice> suppliers();
    QList<Choice> warehouses();
    QList<Choice> families();

private:
    data::Connection& m_db;
};

} // namespace nopalia::inventory
