#pragma once

#include "exchange/Workbook.h"

#include "data/Workstation.h"

#include <QString>

#include <array>
#include <functional>

namespace nopalia::exchange {

// The product data a sheet column can feed, in the order the screen lists them.
enum class Datum
{
    Nombre,
    Precio1,
    CodigoDeBarras,
    Costo,
    Existencia,
    Familia,
    Proveedor,
    Minimo,
    Maximo,
    CodigoProveedor,
    Precio2,
    Precio3,
    Precio4,
    Precio5,
    Gravable,
    TipoProducto,
    IdInterno,
    Count
};
constexpr int DatumCount = int(Datum::Count);

// For each datum the sheet column that holds it, -1 when none does.
class ColumnMap
{
public:
    ColumnMap() { m_columns.fill(-1); }
    int operator[](Datum d) const { return m_columns[std::size_t(d)]; }
    void set(Datum d, int column) { m_columns[std::size_t(d)] = column; }
    bool has(Datum d) const { return (*this)[d] >= 0; }

private:
    std::array<int, DatumCount> m_columns;
};

// What an import gives back: how many products it wrote, or the message
// that stopped it (nothing of the import is stored then).
struct ImportOutcome
{
    int written = 0;
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};

// Loads the product catalogue from a sheet, replacing it whole or updating
// the products it names and adding the rest. Every cell is checked before
// anything is written, and everything is written in one transaction, so a
// bad cell or a failure leaves the catalogue exactly as it was.
class ProductImport
{
public:
    enum class Mode
    {
        Replace,
        Update
    };

    static const QString MissingColumns;
    static const QString Finished;

    explicit ProductImport(data::Workstation& ws) : m_ws(ws) {}

    // MissingColumns when a datum the mode needs has no column, else empty.
    static QString missingColumns(Mode mode, const ColumnMap& map);

    // Runs the import; `progress` is told the count of products written after
    // each one (the screen's bar). Throws DbError when the database fails.
    ImportOutcome run(const Sheet& sheet, const ColumnMap& map, Mode mode,
                      const std::function<void(int written, int total)>& progress = {});

private:
    data::Workstation& m_ws;
};

} // namespace nopalia::exchange
