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

// What a sheet would do, found by reading every row before anything is
// written: the products it names and, replacing, the products that go.
struct ImportPlan
{
    QString refusal;
    int products = 0;
    int removed = 0;
    bool ok() const { return refusal.isEmpty(); }
};

// Loads the product catalogue from a sheet, replacing it whole or updating
// the products it names and adding the rest. The sheet is read a row at a
// time, never held whole; every cell is checked (its number, its column's
// width) before anything is written, and everything is written in one
// transaction, so a bad cell, a malformed file or a failure leaves the
// catalogue exactly as it was.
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
    static const QString Cancelled;

    // Told the count of products written and the count to write after each
    // one (the screen's bar); returning false cancels the import, leaving
    // the catalogue as it was.
    using Progress = std::function<bool(int written, int total)>;

    explicit ProductImport(data::Workstation& ws) : m_ws(ws) {}

    // MissingColumns when a datum the mode needs has no column, else empty.
    static QString missingColumns(Mode mode, const ColumnMap& map);
    // What a replace removes and adds, for the question before it.
    static QString replaceCounts(const ImportPlan& plan);

    // Reads the whole sheet and checks every row, writing nothing. Throws
    // DbError when the database fails.
    ImportPlan check(const Workbook& book, int sheet, const ColumnMap& map, Mode mode);

    // Runs the import (checking the sheet first unless `checked` is the
    // plan check() gave). Throws DbError when the database fails.
    ImportOutcome run(const Workbook& book, int sheet, const ColumnMap& map, Mode mode,
                      const Progress& progress = {}, const ImportPlan* checked = nullptr);

private:
    data::Workstation& m_ws;
};

} // namespace nopalia::exchange
