#pragma once

#include "core/Rate.h"
#include "data/Rows.h"

#include "core/Expected.h"
#include <QLocale>

#include <QString>

#include <optional>

namespace nopalia::data {
class Connection;
}

namespace nopalia::reports {

// The label list: the working list of products and how many labels each
// wants (tbl_Tmp_etiquetas, kept between sessions until cleared), and the
// label rows built from it at each printing (tbl_App_etiquetas), one row
// per label, that the label templates read as their only data.
class Labels
{
public:
    enum class Kind
    {
        Productos,
        Cabezera
    };
    enum class Sheet
    {
        Thirty,
        Eighty
    };
    enum class Code
    {
        Id,
        CodigoDeBarras,
        CodigoProveedor
    };
    struct Options
    {
        Kind kind = Kind::Productos;
        Sheet sheet = Sheet::Thirty;
        Code code = Code::Id;
        int price = 1; // "Precio 1" to "Precio 5"; 0 is "NINGUNO"
        bool withoutIva = false;
    };
    struct Product
    {
        qint64 id = 0;
        QString nombre;
    };

    static const QString NoSuchProduct; // "No existe el producto"

    // The product whose Id is `code` (when it is a whole number) or whose
    // CodigoDeBarras is `code`.
    static std::optional<Product> find(data::Connection& db, const QString& code);

    // Adds `product` with `quantity` labels, its family and supplier names and
    // its two codes. Returns the labels added (0 when the product is gone).
    static int add(data::Connection& db, qint64 product, int quantity);
    // Every product of the family (supplier) with one label each; returns
    // how many were added.
    static int addFamily(data::Connection& db, qint64 family);
    static int addSupplier(data::Connection& db, qint64 supplier);
    static void setQuantity(data::Connection& db, qint64 identificador, int quantity);
    static void remove(data::Connection& db, qint64 identificador);
    static void clear(data::Connection& db);
    // The working list in the order it was made.
    static data::Rows list(data::Connection& db);
    static QString listSql();

    // Empties tbl_App_etiquetas and writes one row per label, in list order,
    // in one transaction. `iva` is the IVA setting; prices are formatted with
    // `locale`'s currency. Returns the number of label rows.
    static int build(data::Connection& db, const Options& options, core::Rate iva,
                     const QLocale& locale);
    // Refuses, naming the product, a list whose bar codes would print wrong
    // (an EAN-13 with a wrong check digit); run before `build`.
    static core::Expected<void> checkCodes(data::Connection& db, const Options& options);
    // The label rows as the templates read them.
    static data::Rows rows(data::Connection& db);
    static QString templateFor(const Options& options);
};

} // namespace nopalia::reports
