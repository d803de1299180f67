/*
 * Imports products from one spreadsheet sheet into the catalogue. check reads every row without
 * writing, counting products and stopping at the first bad cell or file error. run then reads the
 * sheet again inside one transaction, either replacing the whole catalogue or updating products
 * matched by internal Id or bar code. RowReader turns cells into checked values and throws
 * BadCell, which eachProduct turns into a refusal that stops reading. NamedList maps supplier and
 * family names to Ids, creating missing ones.
 */
#include "exchange/ProductImport.h"

#include "core/Money.h"
#include "core/Quantity.h"
#include "data/BulkCatalogueWrite.h"
#include "data/ColumnWidths.h"
#include "data/DbError.h"
#include "data/MerchandiseValue.h"
#include "data/Transaction.h"

#include <QHash>

#include <cmath>
#include <optional>

namespace nopalia::exchange {

const QString ProductImport::MissingColumns =
    QStringLiteral("Por favor captura los nombres de las columnas obligatorias");
const QString ProductImport::Finished = QStringLiteral("Proceso Terminado Exitósamente!");
const QString ProductImport::Cancelled =
    QStringLiteral("Importación cancelada; el catálogo quedó como estaba.");

namespace {

using core::Money;
using core::Quantity;

// Used when the Minimo or Maximo column is unmapped or its cell is empty.
constexpr int DefaultMinimo = 5;
constexpr int DefaultMaximo = 10;
// The Porcentaje each family created by the import receives.
constexpr int NewFamilyPercentage = 50;

// Appended to every cell refusal.
const QString NothingImported = QStringLiteral(" No se importó nada.");

// One sheet row read and checked, before anything is written.
struct ProductRow
{
    int sheetRow = 0;
    QString nombre;
    QString codigoDeBarras;
    QString codigoProveedor;
    // An empty cell stays empty: an update keeps the stored price through coalesce, and an insert
    // stores null.
    std::optional<Money> precios[5];
    Money costo;
    Quantity existencia;
    QString familia;
    QString proveedor;
    int minimo = DefaultMinimo;
    int maximo = DefaultMaximo;
    bool grabable = false;
    int tipoProducto = 1;
    // Filled only when updating with the IdInterno column mapped.
    qint64 idInterno = 0;
};

// A cell that does not hold what its column should: the import stops.
struct BadCell
{
    QString message;
};

QString textOf(const QVariant& cell)
{
    if (cell.isNull())
        return {};
    if (cell.typeId() == QMetaType::Double) {
        const double d = cell.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return cell.toString();
}

// Reads one sheet row into a product, checking each cell as it goes.
class RowReader
{
public:
    // The reader keeps references to the sheet name, column names, map and locale, so these must
    // outlive it.
    RowReader(const QString& sheet, const QStringList& columns, const ColumnMap& map,
              const QLocale& locale, ProductImport::Mode mode)
        : m_sheet(sheet), m_columns(columns), m_map(map), m_locale(locale),
          m_update(mode == ProductImport::Mode::Update),
          m_byId(m_update && map.has(Datum::IdInterno))
    {}

    // The product of sheet row `row` (0-based as Sheet::rows), or nothing
    // when the row names none (or, updating, no key). Throws BadCell.
    std::optional<ProductRow> read(int row, const QVariantList& cells)
    {
        // Points at the caller's cells only for this call.
        m_cells = &cells;
        m_row = row;
        ProductRow r;
        r.sheetRow = Sheet::sheetRow(row);
        r.nombre = text(Datum::Nombre);
        // A row without a name is skipped, not refused.
        if (r.nombre.isEmpty())
            return std::nullopt;
        r.codigoDeBarras = text(Datum::CodigoDeBarras);
        // When updating by Id, a row with an empty Id cell is skipped. A non-numeric Id cell
        // throws.
        if (m_byId) {
            const auto id = whole(Datum::IdInterno);
            if (!id)
                return std::nullopt;
            r.idInterno = *id;
        } else if (m_update && r.codigoDeBarras.isEmpty()) {
            return std::nullopt;
        }
        r.codigoProveedor = text(Datum::CodigoProveedor);
        const Datum prices[5] = {Datum::Precio1, Datum::Precio2, Datum::Precio3, Datum::Precio4,
                                 Datum::Precio5};
        for (int p = 0; p < 5; ++p)
            r.precios[p] = money(prices[p]);
        // A missing or empty cost becomes a zero Money.
        r.costo = money(Datum::Costo).value_or(Money());
        r.existencia = quantity(Datum::Existencia);
        r.familia = text(Datum::Familia);
        r.proveedor = text(Datum::Proveedor);
        r.minimo = int(whole(Datum::Minimo).value_or(DefaultMinimo));
        r.maximo = int(whole(Datum::Maximo).value_or(DefaultMaximo));
        // Only the exact trimmed text "Si" sets grabable; "si" does not.
        r.grabable = text(Datum::Gravable) == u"Si";
        const QString tipo = text(Datum::TipoProducto);
        r.tipoProducto = tipo == u"F" ? 2 : tipo == u"C" ? 3 : tipo == u"I" ? 4 : 1;
        return r;
    }

private:
    QVariant cell(Datum d) const
    {
        const int column = m_map[d];
        // A row shorter than the mapped column reads as a null cell, that is empty.
        return column >= 0 && column < m_cells->size() ? m_cells->at(column) : QVariant();
    }

    // The trimmed text, held to the width of the column that stores it.
    QString text(Datum d) const
    {
        if (!m_map.has(d))
            return {};
        const QString t = textOf(cell(d)).trimmed();
        const auto [table, column] = storedIn(d);
        // Data that storedIn does not list skip the width check.
        if (!table.isEmpty() && !data::ColumnWidths::fits(table, column, t))
            throw BadCell{placeOf(d) +
                          data::ColumnWidths::tooLong(column, data::ColumnWidths::of(table, column),
                                                      t.size()) +
                          NothingImported};
        return t;
    }

    // Empty when the column is not mapped or the cell is empty.
    std::optional<Money> money(Datum d) const
    {
        if (!m_map.has(d))
            return std::nullopt;
        const QVariant c = cell(d);
        // A numeric cell goes through fromText as fixed text with six decimals. A non-finite
        // value, a magnitude of 1e14 or more, or a rejected text throws.
        if (c.typeId() == QMetaType::Double) {
            const double v = c.toDouble();
            if (std::isfinite(v) && std::fabs(v) < 1e14)
                if (auto m = Money::fromText(QString::number(v, 'f', 6)))
                    return m;
            throw bad(d, c);
        }
        const QString t = textOf(c).trimmed();
        if (t.isEmpty())
            return std::nullopt;
        // The text is tried in the plain form first, then in the workstation's locale; if neither
        // parses, it throws.
        if (auto m = Money::fromText(t))
            return m;
        if (auto m = Money::fromText(t, m_locale))
            return m;
        throw bad(d, c);
    }

    std::optional<qint64> whole(Datum d) const
    {
        if (!m_map.has(d))
            return std::nullopt;
        const QVariant c = cell(d);
        const QString t = textOf(c).trimmed();
        if (t.isEmpty())
            return std::nullopt;
        bool ok = false;
        const double v = c.typeId() == QMetaType::Double ? c.toDouble() : t.toDouble(&ok);
        if (c.typeId() == QMetaType::Double)
            ok = true;
        if (!ok || !std::isfinite(v) || std::fabs(v) > 2e9)
            throw bad(d, c);
        return qint64(std::llround(v));
    }

    Quantity quantity(Datum d) const
    {
        if (!m_map.has(d))
            return {};
        const QVariant c = cell(d);
        if (c.typeId() == QMetaType::Double) {
            const double v = c.toDouble();
            // Numeric quantities are limited to a magnitude of 1e12; text goes through
            // Quantity::fromText, and any failure throws.
            if (!std::isfinite(v) || std::fabs(v) > 1e12)
                throw bad(d, c);
            return Quantity::fromDouble(v);
        }
        const QString t = textOf(c).trimmed();
        if (t.isEmpty())
            return {};
        if (auto q = Quantity::fromText(t))
            return *q;
        throw bad(d, c);
    }

    // "La fila 4, columna C («Nombre») de la hoja «Hoja1»: "
    QString placeOf(Datum d) const
    {
        const int column = m_map[d];
        return QStringLiteral("La fila %1, columna %2 («%3») de la hoja «%4»: ")
            .arg(Sheet::sheetRow(m_row))
            .arg(Sheet::columnLetters(column), m_columns.value(column), m_sheet);
    }

    BadCell bad(Datum d, const QVariant& c) const
    {
        const int column = m_map[d];
        // Quotes at most the first 40 characters of the cell's text.
        return {QStringLiteral("La fila %1, columna %2 («%3») de la hoja «%4» no tiene un número: "
                               "«%5».")
                    .arg(Sheet::sheetRow(m_row))
                    .arg(Sheet::columnLetters(column), m_columns.value(column), m_sheet,
                         textOf(c).left(40)) +
                NothingImported};
    }

    // The table and column that store a text datum; empty for the others.
    static std::pair<QString, QString> storedIn(Datum d)
    {
        const QString products = QStringLiteral("Tbl_App_Productos");
        switch (d) {
        case Datum::Nombre:
            return {products, QStringLiteral("Nombre")};
        case Datum::CodigoDeBarras:
            return {products, QStringLiteral("CodigoDeBarras")};
        case Datum::CodigoProveedor:
            return {products, QStringLiteral("CodigoProveedor")};
        case Datum::Familia:
            return {QStringLiteral("Tbl_App_Familias"), QStringLiteral("Nombre")};
        case Datum::Proveedor:
            return {QStringLiteral("Tbl_App_Proveedores"), QStringLiteral("Nombre")};
        default:
            return {};
        }
    }

    const QString& m_sheet;
    const QStringList& m_columns;
    const ColumnMap& m_map;
    const QLocale& m_locale;
    const bool m_update;
    const bool m_byId;
    const QVariantList* m_cells = nullptr;
    int m_row = 0;
};

// Reads every row of a sheet that names a product, handing each on.
// Gives the refusal that stopped the reading (a cell, the file), empty when
// the whole sheet was read or `take` stopped it.
QString eachProduct(const Workbook& book, int sheet, const ColumnMap& map, ProductImport::Mode mode,
                    const QLocale& locale, const std::function<bool(const ProductRow&)>& take)
{
    // A sheet index out of range gives an empty name.
    const QString name = book.sheetNames().value(sheet);
    QStringList columns;
    std::optional<RowReader> reader;
    QString refusal;
    const QString fileRefusal = book.read(
        sheet,
        [&](const QStringList& names) {
            columns = names;
            // Each header rebuilds the reader. The row callback dereferences it, so the header
            // callback must have run first.
            reader.emplace(name, columns, map, locale, mode);
        },
        [&](int row, const QVariantList& cells) {
            try {
                const std::optional<ProductRow> r = reader->read(row, cells);
                // Rows naming no product keep the reading going; otherwise take's answer decides.
                return !r || take(*r);
            } catch (const BadCell& bad) {
                refusal = bad.message;
                return false;
            }
        });
    // A cell refusal wins over whatever the file read reported.
    return refusal.isEmpty() ? fileRefusal : refusal;
}

// Suppliers or families by name, trimmed and without regard to case; a name
// not yet there is created once.
class NamedList
{
public:
    // load is called only when updating. In replace mode the tables have just been emptied, so the
    // map starts empty.
    NamedList(data::Connection& db, QString table, QString defaultName, bool isFamily)
        : m_db(db), m_table(std::move(table)), m_defaultName(std::move(defaultName)),
          m_isFamily(isFamily)
    {}

    void load()
    {
        const data::Rows rows =
            m_db.query(QStringLiteral("select Id, Nombre from %1 order by Id").arg(m_table));
        for (const data::Row& r : rows) {
            const QString key = keyOf(r.text("Nombre"));
            // Names equal after trimming and case folding map to the lowest Id, since rows come
            // ordered by Id.
            if (!m_ids.contains(key))
                m_ids.insert(key, r.integer("Id"));
            if (!m_first)
                m_first = r.integer("Id");
        }
    }

    qint64 idOf(const QString& name)
    {
        const QString key = keyOf(name);
        if (auto it = m_ids.constFind(key); it != m_ids.constEnd())
            return *it;
        // The stored name is trimmed but keeps its case. " familia a " and "Familia A" share one
        // entry.
        data::Fields fields = {{"Nombre", name.trimmed()}};
        if (m_isFamily)
            fields << qMakePair(QStringLiteral("Porcentaje"), QVariant(NewFamilyPercentage));
        const qint64 id = m_db.insertRow(m_table, fields);
        m_ids.insert(key, id);
        if (!m_first)
            m_first = id;
        return id;
    }

    // The entry of a product whose row names none: the first of the table
    // when `useFirst`, else the default name (created once).
    qint64 fallback(bool useFirst)
    {
        // In update mode a product without a name gets the table's first entry, or the default
        // name when the table is empty. In replace mode it always gets the default name, created
        // once.
        if (useFirst && m_first)
            return *m_first;
        return idOf(m_defaultName);
    }

private:
    static QString keyOf(const QString& name) { return name.trimmed().toCaseFolded(); }

    data::Connection& m_db;
    QString m_table;
    QString m_defaultName;
    bool m_isFamily;
    QHash<QString, qint64> m_ids;
    std::optional<qint64> m_first;
};

QVariant orNull(const QString& text)
{
    // Empty text is stored as null.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant orNull(const std::optional<Money>& m)
{
    return m ? QVariant::fromValue(*m) : QVariant();
}

} // namespace

QString ProductImport::missingColumns(Mode mode, const ColumnMap& map)
{
    // Name and Precio1 are required in both modes. Updating also needs the bar code column, even
    // when IdInterno is mapped.
    if (!map.has(Datum::Nombre) || !map.has(Datum::Precio1))
        return MissingColumns;
    if (mode == Mode::Update && !map.has(Datum::CodigoDeBarras))
        return MissingColumns;
    return {};
}

QString ProductImport::replaceCounts(const ImportPlan& plan)
{
    // Counts are grouped in the Mexican Spanish format.
    const QLocale mx(QLocale::Spanish, QLocale::Mexico);
    return QStringLiteral("Se borrarán %1 productos (con sus familias y proveedores) y se "
                          "agregarán %2.")
        .arg(mx.toString(plan.removed), mx.toString(plan.products));
}

ImportPlan ProductImport::check(const Workbook& book, int sheet, const ColumnMap& map, Mode mode)
{
    ImportPlan plan;
    if (const QString refusal = m_ws.refusedWithout({data::Right::ImportarDatosDesdeExcel});
        !refusal.isEmpty())
        return {refusal};
    if (const QString missing = missingColumns(mode, map); !missing.isEmpty())
        return {missing};
    // Counts only rows that produced a product. The refusal is the first bad cell or the file's
    // error.
    plan.refusal = eachProduct(book, sheet, map, mode, m_ws.locale(), [&](const ProductRow&) {
        ++plan.products;
        return true;
    });
    if (plan.ok() && mode == Mode::Replace)
        plan.removed = m_ws.cnn().scalar("select count(*) from Tbl_App_Productos").toInt();
    return plan;
}

ImportOutcome ProductImport::run(const Workbook& book, int sheet, const ColumnMap& map, Mode mode,
                                 const Progress& progress, const ImportPlan* checked)
{
    ImportPlan plan;
    // A plan passed in is trusted for its counts, but the rows are read again and any refusal
    // found then still stops the run.
    if (checked)
        plan = *checked;
    else
        plan = check(book, sheet, map, mode);
    if (!plan.ok())
        return {0, plan.refusal};
    // Checked again, here and now: the rights may have gone meanwhile.
    if (const QString refusal = m_ws.refusedWithout({data::Right::ImportarDatosDesdeExcel});
        !refusal.isEmpty())
        return {0, refusal};

    data::Connection& db = m_ws.cnn();
    const bool update = mode == Mode::Update;
    data::Transaction tx(db);
    // Hold the product counter first: a register adding a product meanwhile
    // waits for the import instead of taking a number the import uses.
    db.exec("update tbl_app_consecutivos set Productos = Productos");
    // The search tables and the merchandise values are laid once at the
    // end instead of row by row when much of the catalogue changes.
    std::optional<data::BulkCatalogueWrite> bulk;
    // Replacing always writes in bulk; updating does so only when worthIt judges the change large.
    if (!update ||
        data::BulkCatalogueWrite::worthIt(
            plan.products, db.scalar("select count(*) from Tbl_App_Productos").toLongLong()))
        bulk.emplace(db);

    NamedList suppliers(db, QStringLiteral("Tbl_App_Proveedores"), QStringLiteral("Proveedor 1"),
                        false);
    NamedList families(db, QStringLiteral("Tbl_App_Familias"), QStringLiteral("Familia 1"), true);
    // Replace mode numbers from 1, since every product is deleted first.
    qint64 next = 1;
    if (update) {
        suppliers.load();
        families.load();
        // The counter names the next number; a product numbered past it
        // elsewhere must not be collided with.
        next = std::max(
            db.scalar("select Productos from tbl_app_consecutivos").toLongLong(),
            db.scalar("select coalesce(max(Id), 0) + 1 from Tbl_App_Productos").toLongLong());
    } else {
        db.exec("delete from Tbl_App_Productos");
        db.exec("delete from Tbl_App_Familias");
        db.exec("delete from Tbl_App_Proveedores");
        // Without a column every product shares one supplier and one family.
        if (!map.has(Datum::Proveedor))
            suppliers.fallback(false);
        if (!map.has(Datum::Familia))
            families.fallback(false);
    }

    // New products take prices from non-empty cells only: an empty
    // "Precio 1" stays empty, as the other four do.
    const QString insertSql =
        QStringLiteral(
            "insert into Tbl_App_Productos (Id, Nombre, Costo, Precio1, Precio2, Precio3, Precio4, "
            "Precio5, Proveedor, Existencia, CodigoDeBarras, Familia, Minimo, Maximo, Fraccional, "
            "TipoProducto, Unidad, Grabable, CodigoProveedor) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, %1, ?, 1, ?, ?)")
            .arg(db.dialect().falseLiteral());
    const QString updateSql = QStringLiteral(
        "update Tbl_App_Productos set Costo = ?, Precio1 = coalesce(?, Precio1), "
        "Precio2 = coalesce(?, Precio2), Precio3 = coalesce(?, Precio3), "
        "Precio4 = coalesce(?, Precio4), Precio5 = coalesce(?, Precio5), Minimo = ?, Maximo = ? "
        "where Id = ?");

    // Each row looks its product up by key (the lowest Id holding the bar
    // code, as the counter finds it), rows added earlier in the sheet included.
    const auto existingOf = [&](const ProductRow& r) -> std::optional<qint64> {
        // With IdInterno mapped, the lookup is by Id. Otherwise it is by bar code, ignoring case.
        // min() over no rows still returns one row, holding null, hence the null check below.
        data::Rows found;
        if (map.has(Datum::IdInterno))
            found = db.query("select Id from Tbl_App_Productos where Id = ?", {r.idInterno});
        else if (!r.codigoDeBarras.isEmpty())
            found = db.query("select min(Id) as Id from Tbl_App_Productos "
                             "where lower(CodigoDeBarras) = lower(?)",
                             {r.codigoDeBarras});
        if (found.isEmpty() || found.first().value("Id").isNull())
            return std::nullopt;
        return found.first().integer("Id");
    };
    int written = 0;
    bool cancelled = false;
    const QString refusal =
        eachProduct(book, sheet, map, mode, m_ws.locale(), [&](const ProductRow& r) {
            // In replace mode no lookup happens, and every row is inserted.
            const std::optional<qint64> existing = update ? existingOf(r) : std::nullopt;
            if (existing) {
                // An update changes only cost, prices, Minimo and Maximo. Name, stock, family and
                // supplier keep their stored values.
                db.exec(updateSql,
                        {QVariant::fromValue(r.costo), orNull(r.precios[0]), orNull(r.precios[1]),
                         orNull(r.precios[2]), orNull(r.precios[3]), orNull(r.precios[4]), r.minimo,
                         r.maximo, *existing});
            } else {
                // New products take consecutive Ids starting at next.
                const qint64 id = next++;
                const qint64 proveedor = r.proveedor.isEmpty() ? suppliers.fallback(update)
                                                               : suppliers.idOf(r.proveedor);
                const qint64 familia =
                    r.familia.isEmpty() ? families.fallback(update) : families.idOf(r.familia);
                db.exec(insertSql,
                        {id, r.nombre, QVariant::fromValue(r.costo), orNull(r.precios[0]),
                         orNull(r.precios[1]), orNull(r.precios[2]), orNull(r.precios[3]),
                         orNull(r.precios[4]), proveedor, r.existencia.toDouble(),
                         orNull(r.codigoDeBarras), familia, r.minimo, r.maximo, r.tipoProducto,
                         r.grabable, orNull(r.codigoProveedor)});
            }
            ++written;
            // The bar's end is never below the count done, even when the sheet gained rows since
            // check.
            if (progress && !progress(written, std::max(plan.products, written))) {
                cancelled = true;
                return false;
            }
            return true;
        });
    // This return and the one for cancelling both leave before commit.
    if (!refusal.isEmpty())
        return {0, refusal}; // the file changed since it was checked
    if (cancelled)
        return {0, Cancelled};

    const qint64 counter =
        db.scalar("select coalesce(max(Id), 0) + 1 from Tbl_App_Productos").toLongLong();
    // With no counter row yet, one is inserted with Factureya and OrdenesProduccion set to 1.
    if (db.exec("update tbl_app_consecutivos set Productos = ?", {counter}) == 0)
        db.exec("insert into tbl_app_consecutivos (Productos, Factureya, OrdenesProduccion) "
                "values (?, 1, 1)",
                {counter});
    if (bulk)
        bulk->restore();
    data::MerchandiseValue::recordAll(db);
    tx.commit();
    return {written, {}};
}

} // namespace nopalia::exchange
