#include "pos/Cancellation.h"

#include "data/Connection.h"
#include "data/Schema.h"
#include "data/StoredCodes.h"
#include "data/Transaction.h"
#include "data/Workstation.h"

#include <QDateTime>
#include <QStringList>

namespace nopalia::pos {

namespace {

constexpr int KitType = int(data::ProductKind::Compuesto);

// The columns of a table as the schema lays them, so the archive copies
// name each column instead of relying on the order of "select *".
QString columnList(const QString& table)
{
    for (const data::TableDef& t : data::Schema::tables()) {
        if (t.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        QStringList names;
        for (const data::ColumnDef& c : t.columns)
            names << c.name;
        return names.join(QStringLiteral(", "));
    }
    return {};
}

} // namespace

Cancellation::Cancellation(data::Workstation& workstation) : m_workstation(workstation)
{}

data::Connection& Cancellation::db() const
{
    return m_workstation.cnn();
}

data::Rows Cancellation::sales() const
{
    return db().query(QStringLiteral("select Id, Total, Fecha, Tipo from tbl_app_saldos "
                                     "where lower(tipo) = 'venta' order by id desc"));
}

data::Rows Cancellation::lines(int saldo) const
{
    return db().query(
        QStringLiteral("select Id, Codigo, Nombre, Cantidad, Precio, Subtotal, Total, Fecha "
                       "from tbl_app_kardex where saldo = ? order by Id"),
        {saldo});
}

QString Cancellation::saleQuestion(int saldo)
{
    return QStringLiteral("Estas seguro de querer eliminar toda la venta de la nota No. ") +
           QString::number(saldo) + QStringLiteral("???");
}

QString Cancellation::lineQuestion(const QString& nombre, int saldo)
{
    return QStringLiteral("Estas seguro de querer cancelar el producto \"") + nombre +
           QStringLiteral("\" de la venta No. \"") + QString::number(saldo) + QStringLiteral("???");
}

void Cancellation::returnStock(qint64 codigo, double cantidad)
{
    data::Connection& c = db();
    const data::Rows product = c.query(
        QStringLiteral("select TipoProducto from tbl_app_productos where id = ?"), {codigo});
    if (!product.isEmpty() && product.first().toInt("TipoProducto") == KitType) {
        const data::Rows components =
            c.query(QStringLiteral("select Componente, Cantidad from tbl_app_componentes "
                                   "where producto = ?"),
                    {codigo});
        for (const data::Row& component : components)
            c.exec(QStringLiteral("update tbl_app_productos set existencia = existencia + ? "
                                  "where id = ?"),
                   {cantidad * component.real("Cantidad"), component.integer("Componente")});
        return;
    }
    c.exec(QStringLiteral("update tbl_app_productos set existencia = existencia + ? where id = ?"),
           {cantidad, codigo});
}

bool Cancellation::cancelSale(int saldo)
{
    data::Connection& c = db();
    {
        data::Transaction tx(c);
        if (c.query(QStringLiteral("select Id from tbl_app_saldos where id = ?"), {saldo})
                .isEmpty())
            return false;
        const data::Rows saleLines = c.query(
            QStringLiteral("select Codigo, Cantidad from tbl_app_kardex where saldo = ?"), {saldo});
        for (const data::Row& line : saleLines)
            returnStock(line.integer("Codigo"), line.real("Cantidad"));

        const QString kardex = columnList(QStringLiteral("Tbl_App_Kardex"));
        c.exec(QStringLiteral("insert into tbl_app_kardexCanceladas (%1) select %1 from "
                              "tbl_app_kardex where saldo = ?")
                   .arg(kardex),
               {saldo});
        const QString saldos = columnList(QStringLiteral("Tbl_App_Saldos"));
        c.exec(QStringLiteral("insert into tbl_app_saldoscanceladas (%1, FechaCancelacion) "
                              "select %1, ? from tbl_app_saldos where id = ?")
                   .arg(saldos),
               {QDateTime::currentDateTime(), saldo});
        c.exec(QStringLiteral("delete from tbl_app_kardex where saldo = ?"), {saldo});
        c.exec(QStringLiteral("delete from tbl_app_saldos where id = ?"), {saldo});
        c.exec(QStringLiteral("delete from tbl_app_Credito where Documento = ?"), {saldo});
        tx.commit();
    }
    m_workstation.RegistraMercancias();
    return true;
}

bool Cancellation::cancelLine(int kardexId)
{
    data::Connection& c = db();
    {
        data::Transaction tx(c);
        const data::Rows found =
            c.query(QStringLiteral("select Codigo, Cantidad, Subtotal, Saldo from tbl_app_kardex "
                                   "where id = ?"),
                    {kardexId});
        if (found.isEmpty())
            return false;
        const data::Row& line = found.first();
        const QVariant subtotal = QVariant::fromValue(line.money("Subtotal"));
        const qint64 saldo = line.integer("Saldo");
        c.exec(QStringLiteral("update tbl_app_saldos set total = total - ? where id = ?"),
               {subtotal, saldo});
        c.exec(QStringLiteral("update tbl_app_kardex set total = total - ? where saldo = ?"),
               {subtotal, saldo});
        returnStock(line.integer("Codigo"), line.real("Cantidad"));
        c.exec(QStringLiteral("delete from tbl_app_kardex where id = ?"), {kardexId});
        tx.commit();
    }
    m_workstation.RegistraMercancias();
    return true;
}

} // namespace nopalia::pos
