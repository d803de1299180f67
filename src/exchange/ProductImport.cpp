#include "exchange/ProductImport.h"

#include "core/Money.h"
#include "core/Quantity.h"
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

namespace {

using core::Money;
using core::Quantity;

constexpr int DefaultMinimo = 5;
constexpr int DefaultMaximo = 10;
constexpr int NewFamilyPercentage = 50;

// One sheet row read and checked, before anything is written.
struct ProductRow
{
    int sheetRow = 0;
    QString nombre;
    QString codigoDeBarras;
    QString codigoProveedor;
    std::optional<Money> precios[5];
    Money costo;
    Quantity existencia;
    QString familia;
    QString proveedor;
    int minimo = DefaultMinimo;
    int maximo = DefaultMaximo;
    bool grabable = false;
    int tipoProducto = 1;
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

class RowReader
{
public:
    RowReader(const Sheet& sheet, const ColumnMap& map, const QLocale& locale)
        : m_sheet(sheet), m_map(map), m_locale(locale)
    {}

    QString text(int row, Datum d) const
    {
        return m_map.has(d) ? textOf(m_sheet.cell(row, m_map[d])).trimmed() : QString();
    }

    // Empty when the column is not mapped or the cell is empty.
    std::optional<Money> money(int row, Datum d) const
    {
        if (!m_map.has(d))
            return std::nullopt;
        const QVariant cell = m_sheet.cell(row, m_map[d]);
        if (cell.typeId() == QMetaType::Double) {
            const double v = cell.toDouble();
            if (std::isfinite(v) && std::fabs(v) < 1e14)
                if (auto m = Money::fromText(QString::number(v, 'f', 6)))
                    return m;
            throw bad(row, d, cell);
        }
        const QString t = textOf(cell).trimmed();
        if (t.isEmpty())
            return std::nullopt;
        if (auto m = Money::fromText(t))
            return m;
        if (auto m = Money::fromText(t, m_locale))
            return m;
        throw bad(row, d, cell);
    }

    std::optional<qint64> whole(int row, Datum d) const
    {
        if (!m_map.has(d))
            return std::nullopt;
        const QVariant cell = m_sheet.cell(row, m_map[d]);
        const QString t = textOf(cell).trimmed();
        if (t.isEmpty())
            return std::nullopt;
        bool ok = false;
        const double v = cell.typeId() == QMetaType::Double ? cell.toDouble() : t.toDouble(&ok);
        if (cell.typeId() == QMetaType::Double)
            ok = true;
        if (!ok || !std::isfinite(v) || std::fabs(v) > 2e9)
            throw bad(row, d, cell);
        return qint64(std::llround(v));
    }

    Quantity quantity(int row, Datum d) const
    {
        if (!m_map.has(d))
            return {};
        const QVariant cell = m_sheet.cell(row, m_map[d]);
        if (cell.typeId() == QMetaType::Double) {
            const double v = cell.toDouble();
            if (!std::isfinite(v) || std::fabs(v) > 1e12)
                throw bad(row, d, cell);
            return Quantity::fromDouble(v);
        }
        const QString t = textOf(cell).trimmed();
        if (t.isEmpty())
            return {};
        if (auto q = Quantity::fromText(t))
            return *q;
        throw bad(row, d, cell);
    }

private:
    BadCell bad(int row, Datum d, const QVariant& cell) const
    {
        const int column = m_map[d];
        return {QStringLiteral("La fila %1, columna %2 («%3») de la hoja «%4» no tiene un número: "
                               "«%5». No se importó nada.")
                    .arg(Sheet::sheetRow(row))
                    .arg(Sheet::columnLetters(column), m_sheet.columns.value(column), m_sheet.name,
                         textOf(cell))};
    }

    const Sheet& m_sheet;
    const ColumnMap& m_map;
    const QLocale& m_locale;
};

// Reads every row that names a product (and, updating, its key). Throws
// BadCell at the first cell that cannot be read.
QList<ProductRow> readRows(const Sheet& sheet, const ColumnMap& map, ProductImport::Mode mode,
                           const QLocale& locale)
{
    const RowReader in(sheet, map, locale);
    const bool update = mode == ProductImport::Mode::Update;
    const bool byId = update && map.has(Datum::IdInterno);
    QList<ProductRow> rows;
    for (int i = 0; i < sheet.rows.size(); ++i) {
        ProductRow r;
        r.sheetRow = Sheet::sheetRow(i);
        r.nombre = in.text(i, Datum::Nombre);
        if (r.nombre.isEmpty())
            continue;
        r.codigoDeBarras = in.text(i, Datum::CodigoDeBarras);
        if (byId) {
            const auto id = in.whole(i, Datum::IdInterno);
            if (!id)
                continue;
            r.idInterno = *id;
        } else if (update && r.codigoDeBarras.isEmpty()) {
            continue;
        }
        r.codigoProveedor = in.text(i, Datum::CodigoProveedor);
        const Datum prices[5] = {Datum::Precio1, Datum::Precio2, Datum::Precio3, Datum::Precio4,
                                 Datum::Precio5};
        for (int p = 0; p < 5; ++p)
            r.precios[p] = in.money(i, prices[p]);
        r.costo = in.money(i, Datum::Costo).value_or(Money());
        r.existencia = in.quantity(i, Datum::Existencia);
        r.familia = in.text(i, Datum::Familia);
        r.proveedor = in.text(i, Datum::Proveedor);
        r.minimo = int(in.whole(i, Datum::Minimo).value_or(DefaultMinimo));
        r.maximo = int(in.whole(i, Datum::Maximo).value_or(DefaultMaximo));
        r.grabable = in.text(i, Datum::Gravable) == u"Si";
        const QString tipo = in.text(i, Datum::TipoProducto);
        r.tipoProducto = tipo == u"F" ? 2 : tipo == u"C" ? 3 : tipo == u"I" ? 4 : 1;
        rows << r;
    }
    return rows;
}

// Suppliers or families by name, trimmed and without regard to case; a name
// not yet there is created once.
class NamedList
{
public:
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
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant orNull(const std::optional<Money>& m)
{
    return m ? QVariant::fromValue(*m) : QVariant();
}

} // namespace

QString ProductImport::missingColumns(Mode mode, const ColumnMap& map)
{
    if (!map.has(Datum::Nombre) || !map.has(Datum::Precio1))
        return MissingColumns;
    if (mode == Mode::Update && !map.has(Datum::CodigoDeBarras))
        return MissingColumns;
    return {};
}

ImportOutcome ProductImport::run(const Sheet& sheet, const ColumnMap& map, Mode mode,
                                 const std::function<void(int, int)>& progress)
{
    if (const QString refusal = m_ws.refusedWithout({data::Right::ImportarDatosDesdeExcel});
        !refusal.isEmpty())
        return {0, refusal};
    if (const QString missing = missingColumns(mode, map); !missing.isEmpty())
        return {0, missing};

    QList<ProductRow> rows;
    try {
        rows = readRows(sheet, map, mode, m_ws.locale());
    } catch (const BadCell& bad) {
        return {0, bad.message};
    }

    data::Connection& db = m_ws.cnn();
    const bool update = mode == Mode::Update;
    data::Transaction tx(db);
    // Hold the product counter first: a register adding a product meanwhile
    // waits for the import instead of taking a number the import uses.
    db.exec("update tbl_app_consecutivos set Productos = Productos");

    NamedList suppliers(db, QStringLiteral("Tbl_App_Proveedores"), QStringLiteral("Proveedor 1"),
                        false);
    NamedList families(db, QStringLiteral("Tbl_App_Familias"), QStringLiteral("Familia 1"), true);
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
    for (const ProductRow& r : rows) {
        const std::optional<qint64> existing = update ? existingOf(r) : std::nullopt;
        if (existing) {
            db.exec(updateSql, {QVariant::fromValue(r.costo), orNull(r.precios[0]),
                                orNull(r.precios[1]), orNull(r.precios[2]), orNull(r.precios[3]),
                                orNull(r.precios[4]), r.minimo, r.maximo, *existing});
        } else {
            const qint64 id = next++;
            const qint64 proveedor =
                r.proveedor.isEmpty() ? suppliers.fallback(update) : suppliers.idOf(r.proveedor);
            const qint64 familia =
                r.familia.isEmpty() ? families.fallback(update) : families.idOf(r.familia);
            db.exec(insertSql,
                    {id, r.nombre, QVariant::fromValue(r.costo),
                     QVariant::fromValue(r.precios[0].value_or(Money())), orNull(r.precios[1]),
                     orNull(r.precios[2]), orNull(r.precios[3]), orNull(r.precios[4]), proveedor,
                     r.existencia.toDouble(), orNull(r.codigoDeBarras), familia, r.minimo, r.maximo,
                     r.tipoProducto, r.grabable, orNull(r.codigoProveedor)});
        }
        ++written;
        if (progress)
            progress(written, int(rows.size()));
    }

    const qint64 counter =
        db.scalar("select coalesce(max(Id), 0) + 1 from Tbl_App_Productos").toLongLong();
    if (db.exec("update tbl_app_consecutivos set Productos = ?", {counter}) == 0)
        db.exec("insert into tbl_app_consecutivos (Productos, Factureya, OrdenesProduccion) "
                "values (?, 1, 1)",
                {counter});
    data::MerchandiseValue::recordAll(db);
    tx.commit();
    return {written, {}};
}

} // namespace nopalia::exchange
