/*
 * Reads and writes rows of tbl_App_Sucursales through the connection it borrows. all() lists every
 * branch by Id, add inserts a name and folder and returns the new row's Id narrowed to int, and
 * update and remove find their row by Id.
 */
#include "app/Branches.h"

namespace nopalia::app {

const QString Branches::EmptyName = QStringLiteral("Por favor captura el nombre de la sucursal");

QList<Branch> Branches::all() const
{
    QList<Branch> list;
    // Ordering by Id keeps the list in the order the branches were added.
    for (const data::Row& r :
         m_db.query(QStringLiteral("select * from tbl_App_Sucursales order by Id")))
        list.append({r.toInt("Id"), r.text("Sucursal"), r.text("NomCarpeta")});
    return list;
}

int Branches::add(const QString& name, const QString& folder)
{
    return int(m_db.insertRow(
        QStringLiteral("tbl_App_Sucursales"),
        {{QStringLiteral("Sucursal"), name}, {QStringLiteral("NomCarpeta"), folder}}));
}

void Branches::update(const Branch& branch)
{
    m_db.exec(
        QStringLiteral("update tbl_App_Sucursales set Sucursal = ?, NomCarpeta = ? where Id = ?"),
        {branch.name, branch.folder, branch.id});
}

void Branches::remove(int id)
{
    m_db.exec(QStringLiteral("delete from tbl_App_Sucursales where Id = ?"), {id});
}

} // namespace nopalia::app
