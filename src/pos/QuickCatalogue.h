#pragma once

#include "core/Money.h"
#include "core/Quantity.h"
#include "data/ConnectionFwd.h"
#include "pos/ProductSearch.h"

#include <QString>

#include <functional>
#include <optional>

namespace nopalia::pos {

// The quick product catalogue: products with their family and supplier
// names for fast corrections of names, stock, prices and codes. Lists hold
// at most MaxListed rows; the code and name boxes narrow them.
class QuickCatalogue
{
public:
    static constexpr int MaxListed = 2000;

    // How the full list is ordered (the column titles).
    enum class Order
    {
        Familia, // family name, then Id (on opening)
        Codigo,
        Producto,
        Existencia,
        Precio,
        Proveedor // supplier name, then Id
    };

    // Columns changed in the grid; the rest are left as stored.
    struct Changes
    {
        std::optional<QString> nombre;
        std::optional<core::Quantity> existencia;
        std::optional<core::Money> precio1;
        std::optional<core::Money> costo;
        std::optional<QString> codigoDeBarras;
        std::optional<QString> codigoProveedor;
        bool isEmpty() const
        {
            return !nombre && !existencia && !precio1 && !costo && !codigoDeBarras &&
                   !codigoProveedor;
        }
    };

    // Below this many matches a name filter gathers and sorts them all;
    // from it on, the walk by family stops sooner.
    static constexpr int GatherMatches = 15000;

    // The list length and the gathering bound can be made small, for tests.
    explicit QuickCatalogue(data::Connection& db, int maxListed = MaxListed,
                            int gatherMatches = GatherMatches)
        : m_db(db), m_search(ProductSearch::of(db)), m_maxListed(maxListed),
          m_gatherMatches(gatherMatches)
    {}

    // Columns Id, Nombre, Existencia, Precio1, Familia, Proveedor, Costo,
    // CodigoDeBarras, CodigoProveedor.
    data::Rows list(Order order) const;
    // Id equal to the code, or bar code or supplier code equal to it.
    data::Rows listByCode(const QString& code) const;
    // Name containing the text (case and accents ignored).
    data::Rows listByName(const QString& name) const;
    // Writes the changed columns of one product, its stock through the stock
    // batch, and records the merchandise value of its family, in one
    // transaction; false when nothing was written.
    bool save(qint64 id, const Changes& changes) const;

private:
    // By family name then Id, optionally only the rows meeting `condition`
    // (with its one value).
    data::Rows listByFamily(const QString& condition = {}, const QVariant& value = {}) const;
    // The walk itself: `fetch` gives at most `left` rows by Id of the
    // families the condition names (its %1 stands for the family column).
    using Fetch =
        std::function<data::Rows(const QString& families, const data::Params& params, int left)>;
    data::Rows walkFamilies(const Fetch& fetch) const;
    data::Rows walkWords(const QStringList& words, const QString& name) const;
    data::Rows walkWordsLaterally(const QStringList& words, const QString& name) const;
    data::Rows gatherListed(const QStringList& words, const QString& name) const;
    data::Connection& m_db;
    const ProductSearch& m_search;
    int m_maxListed;
    int m_gatherMatches;
};

} // namespace nopalia::pos
