/*
 * Reads, checks, writes and deletes rows of one small table, driven by a list of column
 * descriptions. Each row is keyed by an Id column that is never edited. families and suppliers
 * each build one with a fixed table name and fixed columns. save checks the cells in column order
 * and stops at the first refusal. After that it inserts or updates with bound values, while table
 * and column names go into the SQL text.
 */
#include "inventory/ListTable.h"

#include "inventory/CatalogueTexts.h"

namespace nopalia::inventory {

ListTable::ListTable(data::Connection& db, QString table, std::vector<Column> columns)
    : m_db(db), m_table(std::move(table)), m_columns(std::move(columns))
{}

ListTable ListTable::families(data::Connection& db)
{
    return ListTable(
        db, QStringLiteral("tbl_app_familias"),
        {{"Nombre", "Nombre", false, 50, true}, {"Porcentaje", "Porcentaje", true, 0, false}});
}

ListTable ListTable::suppliers(data::Connection& db)
{
    return ListTable(db, QStringLiteral("tbl_app_proveedores"),
                     {{"Nombre", "Nombre", false, 250, true},
                      {"Telefono", "Teléfono", false, 50, false},
                      {"Correo", "Correo", false, 50, false},
                      {"Direccion", "Dirección", false, 255, false},
                      {"Ciudad", "Ciudad", false, 50, false},
                      {"Estado", "Estado", false, 50, false},
                      {"Contacto_Nombre", "Contacto", false, 250, false},
                      {"Contacto_Telefono", "Teléfono Contacto", false, 50, false},
                      {"Contacto_Celular", "Celular Contacto", false, 50, false},
                      {"Dias_Credito", "Días de Crédito", true, 0, false}});
}

data::Rows ListTable::rows()
{
    QStringList names{QStringLiteral("Id")};
    for (const Column& c : m_columns)
        names << c.name;
    // For families this runs "select Id, Nombre, Porcentaje from tbl_app_familias order by Id".
    return m_db.query(QStringLiteral("select %1 from %2 order by Id")
                          .arg(names.join(QStringLiteral(", ")), m_table));
}

ListTable::Outcome ListTable::save(qint64 id, const QStringList& cells)
{
    data::Fields fields;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        // A missing cell reads as an empty string, so a short list counts as blank cells;
        // surrounding spaces are trimmed before any check.
        const QString text = cells.value(qsizetype(i)).trimmed();
        if (c.required && text.isEmpty())
            return {0, texts::missing(c.caption)};
        if (!c.whole) {
            // Length counts the UTF-16 units of the trimmed text; a blank optional text column is
            // saved as an empty string.
            if (text.size() > c.length)
                return {0, texts::tooLong(c.caption, c.length)};
            fields.append({c.name, text});
            continue;
        }
        if (text.isEmpty()) {
            // A blank whole-number cell is stored as NULL, not as 0.
            fields.append({c.name, QVariant()});
            continue;
        }
        bool ok = false;
        const int v = text.toInt(&ok);
        // "12" is stored as 12; "-3", "1.5" and "12a" are each refused.
        if (!ok || v < 0)
            return {0, texts::notAWholeNumber(c.caption)};
        fields.append({c.name, v});
    }
    if (id == 0)
        return {m_db.insertRow(m_table, fields), {}};
    // Builds "Nombre = ?, Porcentaje = ?"; the Id goes last in the parameters to match the
    // trailing "where Id = ?".
    QStringList assignments;
    data::Params params;
    for (const auto& [name, value] : fields) {
        assignments << name + QStringLiteral(" = ?");
        params << value;
    }
    params << id;
    m_db.exec(QStringLiteral("update %1 set %2 where Id = ?")
                  .arg(m_table, assignments.join(QStringLiteral(", "))),
              params);
    return {id, {}};
}

void ListTable::remove(qint64 id)
{
    m_db.exec(QStringLiteral("delete from %1 where Id = ?").arg(m_table), {id});
}

} // namespace nopalia::inventory
