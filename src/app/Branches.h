#pragma once

#include "data/ConnectionFwd.h"

#include <QList>
#include <QString>

namespace nopalia::app {

struct Branch
{
    int id = 0;
    QString name;   // Sucursal
    QString folder; // NomCarpeta
};

// The branches of tbl_App_Sucursales: the other shops to which goods are
// sent with a transfer note.
class Branches
{
public:
    explicit Branches(data::Connection& db) : m_db(db) {}

    static const QString EmptyName;

    QList<Branch> all() const;
    // Returns the new branch's Id.
    int add(const QString& name, const QString& folder);
    void update(const Branch& branch);
    void remove(int id);

private:
    data::Connection& m_db;
};

} // namespace nopalia::app
