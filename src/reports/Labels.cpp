/*
 * Keeps the label working list in tbl_Tmp_etiquetas and turns it into label rows in
 * tbl_App_etiquetas. find resolves a typed code to a product. add, addFamily and addSupplier copy
 * product rows, with their family and supplier names, into the list through one shared insert
 * loop. setQuantity, remove and clear edit the list by Identificador. checkCodes checks the chosen
 * bar codes, build rereads each listed product's current prices and writes one row per label, and
 * rows returns those rows for the templates.
 */
#include "reports/Labels.h"

#include "reports/Barcode.h"

#include "core/PriceCalc.h"
#include "data/Connection.h"
#include "data/Transaction.h"

namespace nopalia::reports {

const QString Labels::NoSuchProduct = QStringLiteral("No existe el producto");

namespace {

// The product with its family and supplier names, as the working list keeps it.
QString productWithNames(const QString& condition)
{
    // Left joins keep products that have no family or supplier, with null names. Ordering by Id
    // makes a family or supplier add its products in Id order, which becomes their list order.
    return QStringLiteral("select p.Id, p.Nombre, f.Nombre as Familia, v.Nombre as Proveedor, "
                          "p.CodigoDeBarras, p.CodigoProveedor from Tbl_App_Productos p "
                          "left join Tbl_App_Familias f on f.Id = p.Familia "
                          "left join Tbl_App_Proveedores v on v.Id = p.Proveedor where ") +
           condition + QStringLiteral(" order by p.Id");
}

int addRows(data::Connection& db, const data::Rows& products, int quantity)
{
    // All inserts of one add commit together. Every product gets the same quantity, so the result
    // is products × quantity: a family of 3 products added with quantity 1 returns 3, and an empty
    // query returns 0.
    auto tx = db.transaction();
    int added = 0;
    for (const data::Row& p : products) {
        db.insertRow(QStringLiteral("tbl_Tmp_etiquetas"),
                     {{QStringLiteral("Id"), p.value("Id")},
                      {QStringLiteral("Nombre"), p.value("Nombre")},
                      {QStringLiteral("Cantidad"), quantity},
                      {QStringLiteral("Familia"), p.value("Familia")},
                      {QStringLiteral("Proveedor"), p.value("Proveedor")},
                      {QStringLiteral("CodigoBarras"), p.value("CodigoDeBarras")},
                      {QStringLiteral("CodigoProveedor"), p.value("CodigoProveedor")}},
                     QStringLiteral("Identificador"));
        added += quantity;
    }
    tx.commit();
    return added;
}

} // namespace

std::optional<Labels::Product> Labels::find(data::Connection& db, const QString& code)
{
    // Surrounding spaces are ignored, and blank input finds nothing without querying.
    const QString text = code.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A whole number is tried as an Id first and falls back to the bar code only when no product
    // has that Id, so a numeric bar code equal to some product's Id finds that product. Other text
    // goes straight to the bar code, and several products sharing a code give the lowest Id.
    bool whole = false;
    const qint64 id = text.toLongLong(&whole);
    data::Rows rows;
    if (whole)
        rows =
            db.query(QStringLiteral("select Id, Nombre from Tbl_App_Productos where Id = ?"), {id});
    if (rows.isEmpty())
        rows = db.query(
            QStringLiteral(
                "select Id, Nombre from Tbl_App_Productos where CodigoDeBarras = ? order by Id"),
            {text});
    if (rows.isEmpty())
        return std::nullopt;
    return Product{rows.first().value("Id").toLongLong(), rows.first().value("Nombre").toString()};
}

int Labels::add(data::Connection& db, qint64 product, int quantity)
{
    // A quantity of 0 or less touches nothing, and a product that no longer exists yields an empty
    // query and so 0.
    if (quantity <= 0)
        return 0;
    return addRows(db, db.query(productWithNames(QStringLiteral("p.Id = ?")), {product}), quantity);
}

int Labels::addFamily(data::Connection& db, qint64 family)
{
    return addRows(db, db.query(productWithNames(QStringLiteral("p.Familia = ?")), {family}), 1);
}

int Labels::addSupplier(data::Connection& db, qint64 supplier)
{
    return addRows(db, db.query(productWithNames(QStringLiteral("p.Proveedor = ?")), {supplier}),
                   1);
}

// No bound is enforced here: a row set to 0 or less stays in the list, and build writes no labels
// for it.
void Labels::setQuantity(data::Connection& db, qint64 identificador, int quantity)
{
    db.exec(QStringLiteral("update tbl_Tmp_etiquetas set Cantidad = ? where Identificador = ?"),
            {quantity, identificador});
}

void Labels::remove(data::Connection& db, qint64 identificador)
{
    db.exec(QStringLiteral("delete from tbl_Tmp_etiquetas where Identificador = ?"),
            {identificador});
}

void Labels::clear(data::Connection& db)
{
    db.exec(QStringLiteral("delete from tbl_Tmp_etiquetas"));
}

QString Labels::listSql()
{
    return QStringLiteral("select Identificador, Id, Nombre, Cantidad, Familia, Proveedor, "
                          "CodigoBarras, CodigoProveedor from tbl_Tmp_etiquetas "
                          "order by Identificador");
}

data::Rows Labels::list(data::Connection& db)
{
    return db.query(listSql());
}

int Labels::build(data::Connection& db, const Options& options, core::Rate iva,
                  const QLocale& locale)
{
    // The list row's product is read again: a price changed since the
    // product was added prints as it is now. A product deleted since then
    // prints nothing.
    const data::Rows wanted = db.query(QStringLiteral(
        "select t.Cantidad, p.Id, p.Nombre, p.CodigoDeBarras, p.CodigoProveedor, p.Grabable, "
        "p.Precio1, p.Precio2, p.Precio3, p.Precio4, p.Precio5 from tbl_Tmp_etiquetas t "
        "join Tbl_App_Productos p on p.Id = t.Id order by t.Identificador"));
    auto tx = db.transaction();
    db.exec(QStringLiteral("delete from tbl_App_etiquetas"));
    // Price 0, or any value outside 1 to 5, leaves every Precio empty; priceColumn is then built
    // but not read.
    const bool withPrice = options.price >= 1 && options.price <= 5;
    const QString priceColumn = QStringLiteral("Precio%1").arg(options.price);
    int written = 0;
    for (const data::Row& p : wanted) {
        const QString id = QString::number(p.value("Id").toLongLong());
        // Code::Id prints the product Id as the bar code data, so it needs no other column.
        QString codigoB = id;
        if (options.code == Code::CodigoDeBarras)
            codigoB = p.value("CodigoDeBarras").toString();
        else if (options.code == Code::CodigoProveedor)
            codigoB = p.value("CodigoProveedor").toString();
        QString price;
        if (withPrice) {
            core::Money amount = p.money(priceColumn);
            // IVA is added only to products marked Grabable, through linePrice with a default
            // Rate, the given iva and a quantity of one; its precio is the unit price that prints.
            if (!options.withoutIva && p.boolean("Grabable"))
                amount =
                    core::linePrice(amount, core::Rate(), iva, core::Quantity::fromWhole(1)).precio;
            price = amount.format(locale);
        }
        const int count = p.value("Cantidad").toInt();
        // A list row with Cantidad 3 writes three identical label rows, and the returned count
        // totals them.
        for (int i = 0; i < count; ++i) {
            db.insertPlain(QStringLiteral("tbl_App_etiquetas"),
                           {{QStringLiteral("Codigo"), id},
                            {QStringLiteral("Nombre"), p.value("Nombre")},
                            {QStringLiteral("Precio"), price},
                            {QStringLiteral("CodigoB"), codigoB}});
            ++written;
        }
    }
    tx.commit();
    return written;
}

core::Expected<void> Labels::checkCodes(data::Connection& db, const Options& options)
{
    // Only real bar code data is checked, so Id codes always pass.
    if (options.code != Code::CodigoDeBarras && options.code != Code::CodigoProveedor)
        return {};
    const data::Rows wanted =
        db.query(QStringLiteral("select p.Nombre, p.CodigoDeBarras, p.CodigoProveedor from "
                                "tbl_Tmp_etiquetas t join Tbl_App_Productos p on p.Id = t.Id "
                                "order by t.Identificador"));
    for (const data::Row& p : wanted) {
        const QString code =
            p.text(options.code == Code::CodigoDeBarras ? "CodigoDeBarras" : "CodigoProveedor");
        // The first refusal in list order stops the check, so the message names one product even
        // when several are wrong.
        if (const QString refused = Barcode::ean13Refusal(code); !refused.isEmpty())
            return core::Refusal{
                QStringLiteral("Producto \"%1\": %2").arg(p.text("Nombre"), refused)};
    }
    return {};
}

data::Rows Labels::rows(data::Connection& db)
{
    return db.query(
        QStringLiteral("select Codigo, Nombre, Precio, CodigoB from tbl_App_etiquetas"));
}

QString Labels::templateFor(const Options& options)
{
    // Cabezera labels use one template whatever the sheet; product labels choose by sheet size.
    if (options.kind == Kind::Cabezera)
        return QStringLiteral("EtiquetasCabezeras.fr3");
    return options.sheet == Sheet::Eighty ? QStringLiteral("EtiquetasCB80.fr3")
                                          : QStringLiteral("EtiquetasCB.fr3");
}

} // namespace nopalia::reports
