#include "data/Schema.h"

#include "data/DbError.h"
#include "data/EngineError.h"
#include "data/FixedRows.h"
#include "data/MerchandiseValue.h"
#include "data/PasswordHash.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace nopalia::data {

namespace {

const QString VersionTable = QStringLiteral("Tbl_App_VersionEsquema");

QString columnType(const Dialect& d, ColumnType t)
{
    const bool lite = d.engine() == Engine::Sqlite;
    switch (t) {
    case ColumnType::Identity:
        return d.identityType();
    case ColumnType::Key:
        return lite ? "INTEGER PRIMARY KEY" : "integer PRIMARY KEY";
    case ColumnType::Integer:
        return lite ? "INTEGER" : "integer";
    case ColumnType::Text:
    case ColumnType::Memo:
        return lite ? "TEXT" : "text";
    case ColumnType::Bool:
        return d.boolType();
    case ColumnType::DateTime:
        return d.dateTimeType();
    case ColumnType::Money:
        return d.moneyType();
    case ColumnType::Real:
        return d.realType();
    }
    return {};
}

// Column names that are reserved words are quoted in lower case, so that a
// statement writing "default" reaches them on both engines.
QString columnName(const QString& name)
{
    if (name.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("\"default\"");
    return name;
}

// Value of each family's stock at cost: the main store and every warehouse.
// The sale path records it after every sale, so the view reads each table
// once, straight through, instead of walking products family by family.
QStringList merchandiseViewStatements()
{
    return {QStringLiteral("DROP VIEW IF EXISTS View_App_Mercancias"),
            QStringLiteral(
                "CREATE VIEW View_App_Mercancias AS "
                "SELECT familia, CAST(ROUND(SUM(valor)) AS BIGINT) AS total FROM ("
                "SELECT Familia AS familia, COALESCE(Existencia, 0) * COALESCE(Costo, 0) AS valor "
                "FROM Tbl_App_Productos "
                "UNION ALL "
                "SELECT p.Familia, COALESCE(e.Existencia, 0) * COALESCE(p.Costo, 0) "
                "FROM tbl_app_existencias e JOIN Tbl_App_Productos p ON p.Id = e.Producto"
                ") stock GROUP BY familia")};
}

QStringList viewStatements(const Dialect& d)
{
    const QString yes = d.trueLiteral();
    auto setting = [](Setting id, const char* column) {
        return QStringLiteral("(SELECT Valor FROM Tbl_App_Configuracion WHERE Id = %1) AS %2")
            .arg(int(id))
            .arg(QLatin1String(column));
    };
    using S = Setting;
    const QStringList datos = {
        setting(S::NombreEmpresa, "NombreEmpresa"), setting(S::Direccion1, "Direccion1"),
        setting(S::Direccion2, "Direccion2"),       setting(S::Contacto1, "Contacto1"),
        setting(S::Contacto2, "Contacto2"),         setting(S::Contacto3, "Contacto3"),
        setting(S::Contacto4, "Contacto4"),         setting(S::Contacto5, "Contacto5"),
        setting(S::RazonSocial, "RazonSocial"),     setting(S::RFC, "RFC"),
        setting(S::MensajeTicket1, "Mensaje"),      setting(S::MensajeTicket2, "Mensaje2"),
        setting(S::MensajeTicket3, "Mensaje3"),     setting(S::MensajeCotizacion1, "Mensaje4"),
        setting(S::MensajeCotizacion2, "Mensaje5"), setting(S::Logotipo, "Logotipo"),
    };
    QStringList s;
    s << "DROP VIEW IF EXISTS View_App_Datos"
      << "CREATE VIEW View_App_Datos AS SELECT " + datos.join(", ");

    s << merchandiseViewStatements();

    auto movements = [](const char* table, const char* kind) {
        return QStringLiteral("SELECT Codigo AS CodProd, Nombre AS NomProd, Cantidad AS Cantidad, "
                              "Fecha AS Fecha, Saldo AS NumMovimiento, '%2' AS TipoMovimiento "
                              "FROM %1")
            .arg(QLatin1String(table), QString::fromUtf8(kind));
    };
    s << "DROP VIEW IF EXISTS view_app_Kardexproducto"
      << "CREATE VIEW view_app_Kardexproducto AS " +
             QStringList{
                 movements("Tbl_App_Kardex", "Venta"),
                 movements("Tbl_App_KardexCanceladas", "Venta Cancelada"),
                 movements("Tbl_App_KardexCompras", "Compra"),
                 movements("Tbl_App_KardexTraspasos", "Traspaso a Sucursal"),
                 movements("Tbl_App_KardexApartados", "Apartado"),
                 QStringLiteral(
                     "SELECT Codigo, Producto, Cantidad, Fecha, id, 'Traspaso entre Almacenes' "
                     "FROM tbl_app_KardexTraspasosAlmacenes"),
                 QStringLiteral("SELECT k.Producto, k.NomProducto, k.Entregados, o.FechaFinal, "
                                "k.Saldo, 'Orden de Producción' "
                                "FROM tbl_app_kardexOrdenesDeProduccion k "
                                "JOIN Tbl_App_SaldosOrdenesDeProduccion o ON o.Id = k.Saldo "
                                "WHERE o.Liberado = %1")
                     .arg(yes),
             }
                 .join(" UNION ALL ");
    return s;
}

// The lookups the counter and the cash cut make, so none scans a table.
const QStringList CounterIndexes = {
    "Tbl_App_Productos (CodigoDeBarras)",
    "Tbl_App_Productos (CodigoProveedor)",
    "Tbl_App_Productos (Familia)",
    "Tbl_App_Componentes (Producto)",
    "tbl_app_existencias (Producto, Almacen)",
    "Tbl_App_Usuarios (Usuario)",
    "tbl_app_permisos (Usuario, Modulo)",
    "Tbl_App_Saldos (Usuario, Corte)",
    "Tbl_App_Saldos (Fecha)",
    "Tbl_App_Saldos (Cliente)",
    "Tbl_App_Kardex (Saldo)",
    "Tbl_App_Kardex (Usuario, Corte)",
    "Tbl_App_Kardex (Fecha)",
    "Tbl_App_Kardex (Codigo)",
    "Tbl_App_SaldosCanceladas (Usuario, Corte)",
    "Tbl_App_KardexCanceladas (Saldo)",
    "Tbl_App_Credito (Cliente)",
    "Tbl_App_Credito (Documento)",
    "Tbl_App_Credito (Usuario, Corte)",
    "Tbl_App_SaldosCredito (Usuario, Corte)",
    "Tbl_App_KardexCredito (Saldo)",
    "Tbl_App_KardexCredito (Credito)",
    "Tbl_App_KardexCredito (Usuario, Corte)",
    "Tbl_App_KardexRetiros (Usuario, Corte)",
    "Tbl_App_CorteDeCaja (Usuario, Corte)",
    "Tbl_App_KardexApartados (Saldo)",
    "Tbl_App_KardexCotizaciones (Saldo)",
    "Tbl_App_KardexTraspasos (Saldo)",
    "Tbl_App_KardexCompras (Saldo)",
    "Tbl_App_SaldosCompras (Fecha)",
    "Tbl_App_Kardex_OrdenesDeCompra (Saldo)",
    "tbl_app_kardexOrdenesDeProduccion (Saldo)",
    "TblCtrl_KardexCuentasxPagar (Cuenta)",
};

QString indexName(const QString& index)
{
    // "Tbl_App_Kardex (Usuario, Corte)" -> "ix_tbl_app_kardex_usuario_corte"
    QString n = index.toLower();
    n.remove(u')');
    n.replace(QLatin1String(", "), QLatin1String("_"));
    n.replace(QLatin1String(" ("), QLatin1String("_"));
    return QStringLiteral("ix_") + n;
}

void migration1Tables(Connection& db)
{
    for (const TableDef& t : Schema::tables())
        db.execScript(Schema::createTableSql(db.dialect(), t));
    for (const QString& statement : viewStatements(db.dialect()))
        db.execScript(statement);
}

// Each entry reads "Table (Column, ...)".
void createIndexes(Connection& db, const QStringList& indexes)
{
    for (const QString& index : indexes) {
        const QString table = index.section(u' ', 0, 0);
        const QString columns = index.section(u'(', 1).chopped(1);
        db.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                          .arg(indexName(index), table, columns));
    }
}

void migration2CounterIndexes(Connection& db)
{
    createIndexes(db, CounterIndexes);
}

// A cash cut of one day reads only that day's rows of each table it sums.
const QStringList CutDayIndexes = {
    "Tbl_App_CorteDeCaja (Fecha)",
    "Tbl_App_KardexRetiros (Fecha)",
    "Tbl_App_Credito (Fecha)",
    "Tbl_App_KardexCredito (Fecha)",
};

void migration3CutDayIndexes(Connection& db)
{
    createIndexes(db, CutDayIndexes);
}

// Product names are searched by "contains" at the counter. An index on the
// name serves the list in name order; on PostgreSQL a trigram index on the
// folded name finds the matches without reading every product. A server
// that does not offer pg_trgm keeps working, only slower.
void migration4NameSearch(Connection& db)
{
    db.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_tbl_app_productos_nombre ON Tbl_App_Productos (Nombre)"));
    if (db.engine() != Engine::Postgres)
        return;
    db.exec(QStringLiteral("SAVEPOINT nopalia_trgm"));
    try {
        db.execScript(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        db.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tbl_app_productos_nombre_trgm "
                                     "ON Tbl_App_Productos USING gin ((%1) gin_trgm_ops)")
                          .arg(db.dialect().folded(QStringLiteral("Nombre"))));
        db.exec(QStringLiteral("RELEASE SAVEPOINT nopalia_trgm"));
    } catch (const DbError&) {
        db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT nopalia_trgm"));
        db.exec(QStringLiteral("RELEASE SAVEPOINT nopalia_trgm"));
    }
}

void migration5MerchandiseView(Connection& db)
{
    for (const QString& statement : merchandiseViewStatements())
        db.execScript(statement);
}

// On SQLite "contains" on product names cannot use a B-tree, so a text found
// nowhere read every name. A trigram full-text table over the folded name
// (rowid = product Id) finds the matches instead; the triggers keep it in
// step with the products. A SQLite built without FTS5 or the trigram
// tokenizer keeps working, only slower: the search falls back to the plain
// comparison when the table is missing.
void migration6SqliteNameSearch(Connection& db)
{
    if (db.engine() != Engine::Sqlite)
        return;
    const QString fts = Schema::ProductNameSearchTable;
    const QString fold = db.dialect().folded(QStringLiteral("new.Nombre"));
    db.exec(QStringLiteral("SAVEPOINT nopalia_fts"));
    try {
        db.execScript(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING "
                                     "fts5(Nombre, tokenize = 'trigram')")
                          .arg(fts));
        db.execScript(QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_productos_nombre_alta "
                                     "AFTER INSERT ON Tbl_App_Productos BEGIN "
                                     "INSERT INTO %1 (rowid, Nombre) VALUES (new.Id, %2); END")
                          .arg(fts, fold));
        db.execScript(QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_productos_nombre_cambio "
                                     "AFTER UPDATE OF Id, Nombre ON Tbl_App_Productos BEGIN "
                                     "DELETE FROM %1 WHERE rowid = old.Id; "
                                     "INSERT INTO %1 (rowid, Nombre) VALUES (new.Id, %2); END")
                          .arg(fts, fold));
        db.execScript(QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_productos_nombre_baja "
                                     "AFTER DELETE ON Tbl_App_Productos BEGIN "
                                     "DELETE FROM %1 WHERE rowid = old.Id; END")
                          .arg(fts));
        Schema::refillProductNameSearch(db);
        db.exec(QStringLiteral("RELEASE SAVEPOINT nopalia_fts"));
    } catch (const DbError&) {
        db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT nopalia_fts"));
        db.exec(QStringLiteral("RELEASE SAVEPOINT nopalia_fts"));
    }
}

thread_local QStringList* upgradeNotices = nullptr;
// PostgreSQL tables a migration laid again: vacuumed once the upgrade has
// committed (VACUUM cannot run inside its transaction). Until then their
// visibility map is empty, and an index-only walk reads the table too.
thread_local QStringList* rebuiltTables = nullptr;

// User names are the sign-in key: a second row of the same name could never
// sign in (the first one wins), so a database that has them keeps the first
// and gives each later one its own name, which the administrator is told.
void migration7UniqueUserNames(Connection& db)
{
    const Rows duplicates = db.query(QStringLiteral(
        "SELECT u.Id, u.Usuario FROM Tbl_App_Usuarios u WHERE u.Usuario IS NOT NULL AND EXISTS "
        "(SELECT 1 FROM Tbl_App_Usuarios f WHERE f.Usuario = u.Usuario AND f.Id < u.Id) "
        "ORDER BY u.Id"));
    QStringList renamed;
    for (const Row& row : duplicates) {
        const qint64 id = row.integer("Id");
        const QString old = row.text("Usuario");
        QString name;
        for (int n = 0;; ++n) {
            name = n == 0 ? QStringLiteral("%1_%2").arg(old).arg(id)
                          : QStringLiteral("%1_%2_%3").arg(old).arg(id).arg(n);
            if (db.query(QStringLiteral("SELECT 1 FROM Tbl_App_Usuarios WHERE Usuario = ?"), {name})
                    .isEmpty())
                break;
        }
        db.exec(QStringLiteral("UPDATE Tbl_App_Usuarios SET Usuario = ? WHERE Id = ?"), {name, id});
        renamed << QStringLiteral("\"%1\" (Id %2) ahora es \"%3\"").arg(old).arg(id).arg(name);
    }
    db.execScript(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_tbl_app_usuarios_usuario "
                                 "ON Tbl_App_Usuarios (Usuario)"));
    if (!renamed.isEmpty())
        Schema::notice(QStringLiteral("Había usuarios con el mismo nombre; cada nombre de usuario "
                                      "debe ser único, así que se renombraron: %1. Avisa a cada "
                                      "uno de su nuevo nombre para entrar.")
                           .arg(renamed.join(QStringLiteral("; "))));
}

void migration8MerchandiseValue(Connection& db)
{
    MerchandiseValue::install(db);
}

// Lists over history read a page at a time in (Fecha, Id) order; saving a
// product checks its codes without regard to case; customers are searched
// by name; product lists walk the names (or a family) in (name, Id) order.
void migration9ListAndSearchIndexes(Connection& db)
{
    createIndexes(db, {"Tbl_App_Saldos (Fecha, Id)", "Tbl_App_Clientes (Nombre, Id)",
                       "Tbl_App_Productos (Familia, Id)", "Tbl_App_Productos (Nombre, Id)"});
    db.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tbl_app_productos_lower_codigo "
                                 "ON Tbl_App_Productos (lower(CodigoDeBarras))"));
    db.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tbl_app_productos_lower_proveedor "
                                 "ON Tbl_App_Productos (lower(CodigoProveedor))"));
}

// Codes are searched by "contains" too (the product search's code box). A
// trigram index over the folded codes finds the matches: an FTS5 table kept
// by triggers on SQLite, GIN indexes on PostgreSQL. Without the extension
// or the tokenizer the search keeps working, only slower.
void migration10CodeSearch(Connection& db)
{
    const Dialect& d = db.dialect();
    const QString barras = d.folded(QStringLiteral("CodigoDeBarras"));
    const QString proveedor = d.folded(QStringLiteral("CodigoProveedor"));
    db.exec(QStringLiteral("SAVEPOINT nopalia_codes"));
    try {
        if (db.engine() == Engine::Postgres) {
            db.execScript(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
            db.execScript(
                QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tbl_app_productos_barras_trgm "
                               "ON Tbl_App_Productos USING gin ((%1) gin_trgm_ops)")
                    .arg(barras));
            db.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS "
                                         "ix_tbl_app_productos_proveedor_trgm "
                                         "ON Tbl_App_Productos USING gin ((%1) gin_trgm_ops)")
                              .arg(proveedor));
        } else {
            const QString fts = Schema::ProductCodeSearchTable;
            const QString values = QStringLiteral("(new.Id, %1, %2)")
                                       .arg(d.folded(QStringLiteral("new.CodigoDeBarras")),
                                            d.folded(QStringLiteral("new.CodigoProveedor")));
            db.execScript(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING "
                                         "fts5(CodigoDeBarras, CodigoProveedor, "
                                         "tokenize = 'trigram')")
                              .arg(fts));
            db.execScript(QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_productos_codigos_alta "
                                         "AFTER INSERT ON Tbl_App_Productos BEGIN "
                                         "INSERT INTO %1 (rowid, CodigoDeBarras, CodigoProveedor) "
                                         "VALUES %2; END")
                              .arg(fts, values));
            db.execScript(QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_productos_codigos_cambio "
                                         "AFTER UPDATE OF Id, CodigoDeBarras, CodigoProveedor ON "
                                         "Tbl_App_Productos BEGIN "
                                         "DELETE FROM %1 WHERE rowid = old.Id; "
                                         "INSERT INTO %1 (rowid, CodigoDeBarras, CodigoProveedor) "
                                         "VALUES %2; END")
                              .arg(fts, values));
            db.execScript(QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_productos_codigos_baja "
                                         "AFTER DELETE ON Tbl_App_Productos BEGIN "
                                         "DELETE FROM %1 WHERE rowid = old.Id; END")
                              .arg(fts));
            Schema::refillProductCodeSearch(db);
        }
        db.exec(QStringLiteral("RELEASE SAVEPOINT nopalia_codes"));
    } catch (const DbError&) {
        db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT nopalia_codes"));
        db.exec(QStringLiteral("RELEASE SAVEPOINT nopalia_codes"));
    }
}

// The folded name kept in a column of its own on PostgreSQL, computed by
// the server as the name changes: a search compares the stored text instead
// of folding every candidate again (translate() costs about 8 µs a name),
// and its trigram index takes the place of the one on the expression. A
// server without generated columns or pg_trgm keeps the expression.
void migration11FoldedProductName(Connection& db)
{
    if (db.engine() != Engine::Postgres)
        return;
    db.exec(QStringLiteral("SAVEPOINT nopalia_folded"));
    try {
        db.execScript(QStringLiteral("ALTER TABLE Tbl_App_Productos ADD COLUMN IF NOT EXISTS "
                                     "%1 text GENERATED ALWAYS AS (%2) STORED")
                          .arg(Schema::FoldedProductNameColumn,
                               db.dialect().folded(QStringLiteral("Nombre"))));
        db.execScript(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        db.execScript(
            QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tbl_app_productos_busqueda_trgm "
                           "ON Tbl_App_Productos USING gin (%1 gin_trgm_ops)")
                .arg(Schema::FoldedProductNameColumn));
        db.execScript(QStringLiteral("DROP INDEX IF EXISTS ix_tbl_app_productos_nombre_trgm"));
        db.exec(QStringLiteral("RELEASE SAVEPOINT nopalia_folded"));
    } catch (const DbError&) {
        db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT nopalia_folded"));
        db.exec(QStringLiteral("RELEASE SAVEPOINT nopalia_folded"));
    }
}

// PostgreSQL: the trigger function keeping a product's rows in the word
// index (`words`) and its words in the vocabulary; `carried` columns of the
// word rows beyond Palabra, Nombre, Id and Familia, with their `values`
// from NEW (each list starting with a comma).
QString wordRowsTrigger(const QString& words, const QString& vocabulary,
                        const QString& carried = {}, const QString& values = {})
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION nopalia_palabras_productos() RETURNS "
                          "trigger LANGUAGE plpgsql AS $f$ BEGIN "
                          "IF TG_OP <> 'INSERT' THEN DELETE FROM %1 WHERE Palabra IN (SELECT "
                          "nopalia_palabras(OLD.Nombre)) AND Nombre = OLD.Nombre AND Id = OLD.Id; "
                          "END IF; "
                          "IF TG_OP <> 'DELETE' AND NEW.Nombre IS NOT NULL THEN "
                          "INSERT INTO %1 (Palabra, Nombre, Id, Familia%3) SELECT w, NEW.Nombre, "
                          "NEW.Id, NEW.Familia%4 "
                          "FROM nopalia_palabras(NEW.Nombre) w ON CONFLICT DO NOTHING; "
                          "INSERT INTO %2 (Palabra) SELECT w FROM nopalia_palabras(NEW.Nombre) w "
                          "ON CONFLICT DO NOTHING; END IF; RETURN NULL; END $f$")
        .arg(words, vocabulary, carried, values);
}

// A word's products in name order: the search for a text that lies within
// one word (and the words holding it are few) walks these lists and stops
// at the screenful, wherever in the alphabet the names fall. Triggers keep
// the lists as names come, change and go; the vocabulary keeps every word
// ever seen (a word no longer used only lists nothing).
void migration12ProductWords(Connection& db)
{
    const QString words = Schema::ProductWordsTable;
    const QString vocabulary = Schema::WordsTable;
    if (db.engine() == Engine::Sqlite) {
        db.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Palabra TEXT NOT NULL, "
                                     "Nombre TEXT NOT NULL, Id INTEGER NOT NULL, Familia INTEGER, "
                                     "PRIMARY KEY (Palabra, Nombre, Id)) WITHOUT ROWID")
                          .arg(words));
        db.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Palabra TEXT NOT NULL "
                                     "PRIMARY KEY) WITHOUT ROWID")
                          .arg(vocabulary));
        const auto add = [&](const char* row) {
            const QString r = QString::fromLatin1(row);
            return QStringLiteral(
                       "INSERT OR IGNORE INTO %1 (Palabra, Nombre, Id, Familia) SELECT value, "
                       "%3.Nombre, %3.Id, %3.Familia FROM json_each(nopalia_words(%3.Nombre)) "
                       "WHERE %3.Nombre IS NOT NULL; "
                       "INSERT OR IGNORE INTO %2 (Palabra) SELECT value FROM "
                       "json_each(nopalia_words(%3.Nombre)); ")
                .arg(words, vocabulary, r);
        };
        const QString remove =
            QStringLiteral("DELETE FROM %1 WHERE Palabra IN (SELECT value FROM "
                           "json_each(nopalia_words(old.Nombre))) AND Nombre = old.Nombre "
                           "AND Id = old.Id; ")
                .arg(words);
        db.execScript(QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_productos_palabras_alta "
                                     "AFTER INSERT ON Tbl_App_Productos BEGIN %1END")
                          .arg(add("new")));
        db.execScript(
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_productos_palabras_cambio "
                           "AFTER UPDATE OF Id, Nombre, Familia ON Tbl_App_Productos BEGIN "
                           "%1%2END")
                .arg(remove, add("new")));
        db.execScript(QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_productos_palabras_baja "
                                     "AFTER DELETE ON Tbl_App_Productos BEGIN %1END")
                          .arg(remove));
    } else {
        db.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Palabra text NOT NULL, "
                                     "Nombre text NOT NULL, Id integer NOT NULL, Familia integer, "
                                     "PRIMARY KEY (Palabra, Nombre, Id))")
                          .arg(words));
        db.execScript(
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Palabra text NOT NULL PRIMARY KEY)")
                .arg(vocabulary));
        // Separators: ASCII other than letters and digits, as Dialect::words.
        db.execScript(QStringLiteral("CREATE OR REPLACE FUNCTION nopalia_palabras(text) RETURNS "
                                     "SETOF text LANGUAGE sql IMMUTABLE AS $f$ SELECT DISTINCT w "
                                     "FROM regexp_split_to_table(%1, "
                                     "'[\\x01-\\x2f\\x3a-\\x40\\x5b-\\x60\\x7b-\\x7f]+') w "
                                     "WHERE w <> '' $f$")
                          .arg(db.dialect().folded(QStringLiteral("$1"))));
        db.execScript(wordRowsTrigger(words, vocabulary));
        db.execScript(QStringLiteral("DROP TRIGGER IF EXISTS tr_productos_palabras ON "
                                     "Tbl_App_Productos"));
        db.execScript(
            QStringLiteral("CREATE TRIGGER tr_productos_palabras AFTER INSERT OR "
                           "UPDATE OF Id, Nombre, Familia OR DELETE ON Tbl_App_Productos FOR "
                           "EACH ROW EXECUTE FUNCTION nopalia_palabras_productos()"));
    }
    // The quick catalogue walks a word's products family by family.
    db.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_familia ON %1 (Palabra, "
                                 "Familia, Id)")
                      .arg(words.toLower()));
    // The words holding a text, found through a trigram index of the
    // vocabulary (a shop has about as many words as products, most of
    // them codes). Without FTS5's trigrams or pg_trgm the vocabulary is
    // read whole, only slower.
    db.exec(QStringLiteral("SAVEPOINT nopalia_words"));
    try {
        if (db.engine() == Engine::Sqlite) {
            db.execScript(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING "
                                         "fts5(Palabra, tokenize = 'trigram')")
                              .arg(Schema::WordSearchTable));
            db.execScript(QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_palabras_alta AFTER "
                                         "INSERT ON %1 BEGIN INSERT INTO %2 (Palabra) VALUES "
                                         "(new.Palabra); END")
                              .arg(vocabulary, Schema::WordSearchTable));
        } else {
            db.execScript(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
            db.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_trgm ON %1 USING "
                                         "gin (Palabra gin_trgm_ops)")
                              .arg(vocabulary.toLower()));
        }
        db.exec(QStringLiteral("RELEASE SAVEPOINT nopalia_words"));
    } catch (const DbError&) {
        db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT nopalia_words"));
        db.exec(QStringLiteral("RELEASE SAVEPOINT nopalia_words"));
    }
    Schema::refillProductWords(db);
}

// A purchase remembers the warehouse its goods went to (none: the main
// store), so its cancellation takes them back from there.
void migration13PurchaseDestination(Connection& db)
{
    if (db.engine() == Engine::Postgres) {
        db.execScript(QStringLiteral(
            "ALTER TABLE Tbl_App_SaldosCompras ADD COLUMN IF NOT EXISTS Almacen INTEGER"));
        return;
    }
    // Run again over a database that has it (a version set back): nothing to do.
    if (!db.query(QStringLiteral("SELECT 1 FROM pragma_table_info('Tbl_App_SaldosCompras') "
                                 "WHERE lower(name) = 'almacen'"))
             .isEmpty())
        return;
    db.execScript(QStringLiteral("ALTER TABLE Tbl_App_SaldosCompras ADD COLUMN Almacen INTEGER"));
}

// The reports over finance, purchases, transfers and the balance sheet's
// histories select by day or by the latest row at or before a day.
const QStringList ReportIndexes = {
    "Tbl_App_MovimientosFinanzas (Fecha)",   "TblCtrl_KardexCuentasxPagar (Fecha)",
    "Tbl_App_KardexTraspasos (Fecha)",       "tbl_app_KardexTraspasosAlmacenes (Fecha)",
    "Tbl_Hist_Bancos (cuenta, fecha)",       "Tbl_Hist_Pasivos (pasivo, fecha)",
    "Tbl_Hist_CuentasXPagarXCobrar (Fecha)", "tbl_app_activos (Fecha)",
};

void migration14ReportIndexes(Connection& db)
{
    createIndexes(db, ReportIndexes);
}

bool tableExists(Connection& db, const QString& table)
{
    if (db.engine() == Engine::Sqlite)
        return !db.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = "
                         "lower(?)",
                         {table})
                    .isEmpty();
    return !db.query("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                     "current_schema() AND table_name = lower(?)",
                     {table})
                .isEmpty();
}

// PostgreSQL only: whether `table` of the current schema has `column`.
bool hasPostgresColumn(Connection& db, const QString& table, const QString& column)
{
    return db.engine() == Engine::Postgres &&
           !db.query(QStringLiteral("SELECT 1 FROM pg_attribute WHERE attrelid = "
                                    "to_regclass(lower(?)) AND attname = lower(?) AND "
                                    "NOT attisdropped"),
                     {table, column})
                .isEmpty();
}

void setVersion(Connection& db, int version)
{
    db.execScript(
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Version integer)").arg(VersionTable));
    db.exec("DELETE FROM " + VersionTable);
    db.exec("INSERT INTO " + VersionTable + " (Version) VALUES (?)", {version});
}

void insertFixedRows(Connection& db)
{
    for (const SettingRow& s : defaultSettings())
        db.exec("INSERT INTO Tbl_App_Configuracion (Id, Nombre, Valor) VALUES (?, ?, ?)",
                {int(s.id), QString::fromUtf8(s.name), QString::fromUtf8(s.value)});
    for (const ModuleRow& m : moduleRows())
        db.exec("INSERT INTO tbl_app_modulos (Id, Nombre, Padre) VALUES (?, ?, ?)",
                {int(m.id), m.name, m.parent ? int(*m.parent) : 0});
    if (db.engine() == Engine::Postgres) {
        // Rows laid with fixed numbers: the generator must continue after them.
        for (const char* table : {"tbl_app_configuracion", "tbl_app_modulos"})
            db.query(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), "
                                    "(SELECT max(id) FROM %1))")
                         .arg(QLatin1String(table)));
    }
    db.exec("INSERT INTO Tbl_App_Consecutivos (Productos, Factureya, OrdenesProduccion) "
            "VALUES (1, 1, 1)");
    db.insertRow("Tbl_app_empresas",
                 {{"Empresa", QStringLiteral("Principal")},
                  {"BaseDeDatos", QString::fromLatin1("NOPALIA_PuntoDeVenta.db")}});
}

void checkFirstUser(const FirstUser& user)
{
    if (user.name.trimmed().isEmpty())
        throw DbError(QStringLiteral("Falta el nombre del primer usuario"));
    if (user.password.isEmpty())
        throw DbError(QStringLiteral("Falta la contraseña del primer usuario"));
}

void insertUserWithEveryRight(Connection& db, const FirstUser& user)
{
    const qint64 userId = db.insertRow(
        "Tbl_App_Usuarios", {{"Nombre", user.fullName.isEmpty() ? user.name : user.fullName},
                             {"Usuario", user.name},
                             {"Password", PasswordHash::hash(user.password)},
                             {"Activo", true},
                             {"Fecha", QDateTime::currentDateTime()},
                             {"Estilo", 0},
                             {"FondoPantalla", QString()}});
    db.exec("INSERT INTO tbl_app_permisos (Usuario, Modulo, Opcion) "
            "SELECT ?, Id, 0 FROM tbl_app_modulos",
            {userId});
}

void layEmptySchema(Connection& db)
{
    if (tableExists(db, QStringLiteral("Tbl_App_Configuracion")))
        throw DbError(QStringLiteral("La base de datos ya tiene tablas: %1").arg(db.description()));
    for (const Schema::Migration& m : Schema::migrations())
        m(db);
    setVersion(db, Schema::latestVersion());
    insertFixedRows(db);
}

// The invoicing screen's lists: sales without invoice by date within the
// months offered, and invoiced sales by invoice number.
void migration15InvoicingLists(Connection& db)
{
    createIndexes(db, {"Tbl_App_Saldos (Factura, Fecha, Id)", "Tbl_App_Saldos (Factura, Id)"});
}

// Reports over a range of days read cancelled sales and customer payments
// by date, as they already read sales and lines.
void migration16ReportDayIndexes(Connection& db)
{
    createIndexes(db, {"Tbl_App_SaldosCanceladas (Fecha)", "Tbl_App_SaldosCredito (Fecha)"});
}

// The folded name a word row carries, from the product row `row`: the
// stored column where the server keeps one, else the fold itself.
QString foldedNameOf(Connection& db, const QString& row)
{
    return Schema::hasFoldedProductName(db) ? row + u'.' + Schema::FoldedProductNameColumn
                                            : db.dialect().folded(row + QStringLiteral(".Nombre"));
}

// PostgreSQL: each word row carries the product's folded name, in its key,
// so a text of several words is tested on the rows of its rarest part's
// list (an index-only walk) instead of folding every listed name again
// (about 8 µs each) or intersecting the trigram lists of every part. The
// table is laid again in key order, faster than updating every row, and
// with a word's rows side by side. SQLite tests the name itself.
void migration17FoldedNameInWords(Connection& db)
{
    if (db.engine() != Engine::Postgres || !Schema::hasProductWords(db) ||
        Schema::hasFoldedNameInWords(db))
        return;
    const QString words = Schema::ProductWordsTable;
    const QString fresh = words + QStringLiteral("_nuevo");
    const QString column = Schema::FoldedProductNameColumn;
    db.execScript(QStringLiteral("DROP TABLE IF EXISTS %1").arg(fresh));
    db.execScript(QStringLiteral("CREATE TABLE %1 (Palabra text NOT NULL, Nombre text NOT NULL, "
                                 "Id integer NOT NULL, Familia integer, %2 text)")
                      .arg(fresh, column));
    db.execScript(QStringLiteral("INSERT INTO %1 (Palabra, Nombre, Id, Familia, %2) SELECT "
                                 "w.Palabra, w.Nombre, w.Id, w.Familia, %3 FROM %4 w JOIN "
                                 "Tbl_App_Productos p ON p.Id = w.Id ORDER BY 1, 2, 3")
                      .arg(fresh, column, foldedNameOf(db, QStringLiteral("p")), words));
    db.execScript(QStringLiteral("DROP TABLE %1").arg(words));
    db.execScript(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(fresh, words));
    db.execScript(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2_pkey PRIMARY KEY (Palabra, "
                                 "Nombre, Id) INCLUDE (%3)")
                      .arg(words, words.toLower(), column));
    db.execScript(QStringLiteral("CREATE INDEX ix_%1_familia ON %2 (Palabra, Familia, Id)")
                      .arg(words.toLower(), words));
    db.execScript(wordRowsTrigger(words, Schema::WordsTable, QStringLiteral(", ") + column,
                                  QStringLiteral(", ") + foldedNameOf(db, QStringLiteral("NEW"))));
    db.execScript(QStringLiteral("ANALYZE %1").arg(words));
    if (rebuiltTables != nullptr)
        rebuiltTables->append(words);
}

} // namespace

QString Schema::createTableSql(const Dialect& dialect, const TableDef& table)
{
    QStringList cols;
    for (const ColumnDef& c : table.columns)
        cols << columnName(c.name) + u' ' + columnType(dialect, c.type);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(table.name, cols.join(QStringLiteral(", ")));
}

// Failed sign-ins per typed name, so the wait they cause survives closing
// the program and counts at every register.
void migration18SignInFailures(Connection& db)
{
    const TableDef failures{QStringLiteral("Tbl_App_AccesosFallidos"),
                            {{QStringLiteral("Usuario"), ColumnType::Text, 100},
                             {QStringLiteral("Fallas"), ColumnType::Integer},
                             {QStringLiteral("Fecha"), ColumnType::DateTime}}};
    db.execScript(Schema::createTableSql(db.dialect(), failures));
    db.execScript(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_tbl_app_accesosfallidos "
                                 "ON Tbl_App_AccesosFallidos (Usuario)"));
}

const std::vector<Schema::Migration>& Schema::migrations()
{
    static const std::vector<Migration> list = {
        migration1Tables,
        migration2CounterIndexes,
        migration3CutDayIndexes,
        migration4NameSearch,
        migration5MerchandiseView,
        migration6SqliteNameSearch,
        migration7UniqueUserNames,
        migration8MerchandiseValue,
        migration9ListAndSearchIndexes,
        migration10CodeSearch,
        migration11FoldedProductName,
        migration12ProductWords,
        migration13PurchaseDestination,
        migration14ReportIndexes,
        migration15InvoicingLists,
        migration16ReportDayIndexes,
        migration17FoldedNameInWords,
        migration18SignInFailures,
    };
    return list;
}

const QString Schema::ProductNameSearchTable = QStringLiteral("Tbl_App_ProductosNombreFts");

bool Schema::hasProductNameSearch(Connection& db)
{
    return db.engine() == Engine::Sqlite && db.schemaFact(ProductNameSearchTable, [&db] {
        return tableExists(db, ProductNameSearchTable);
    });
}

const QString Schema::FoldedProductNameColumn = QStringLiteral("NombreBusqueda");

bool Schema::hasFoldedProductName(Connection& db)
{
    return db.engine() == Engine::Postgres &&
           db.schemaFact(QStringLiteral("Tbl_App_Productos.") + FoldedProductNameColumn, [&db] {
               return hasPostgresColumn(db, QStringLiteral("tbl_app_productos"),
                                        FoldedProductNameColumn);
           });
}

const QString Schema::ProductCodeSearchTable = QStringLiteral("Tbl_App_ProductosCodigosFts");

bool Schema::hasProductCodeSearch(Connection& db)
{
    return db.engine() == Engine::Sqlite && db.schemaFact(ProductCodeSearchTable, [&db] {
        return tableExists(db, ProductCodeSearchTable);
    });
}

void Schema::refillProductCodeSearch(Connection& db)
{
    if (!hasProductCodeSearch(db))
        return;
    Transaction tx(db);
    db.execScript(QStringLiteral("DELETE FROM %1").arg(ProductCodeSearchTable));
    db.execScript(QStringLiteral("INSERT INTO %1 (rowid, CodigoDeBarras, CodigoProveedor) "
                                 "SELECT Id, %2, %3 FROM Tbl_App_Productos")
                      .arg(ProductCodeSearchTable,
                           db.dialect().folded(QStringLiteral("CodigoDeBarras")),
                           db.dialect().folded(QStringLiteral("CodigoProveedor"))));
    tx.commit();
}

const QString Schema::ProductWordsTable = QStringLiteral("TblCtrl_PalabrasProductos");
const QString Schema::WordsTable = QStringLiteral("TblCtrl_Palabras");

bool Schema::hasProductWords(Connection& db)
{
    return db.schemaFact(ProductWordsTable, [&db] { return tableExists(db, ProductWordsTable); });
}

const QString Schema::WordSearchTable = QStringLiteral("TblCtrl_PalabrasFts");

bool Schema::hasFoldedNameInWords(Connection& db)
{
    return db.engine() == Engine::Postgres &&
           db.schemaFact(ProductWordsTable + u'.' + FoldedProductNameColumn, [&db] {
               return hasPostgresColumn(db, ProductWordsTable, FoldedProductNameColumn);
           });
}

bool Schema::hasWordSearch(Connection& db)
{
    return db.engine() == Engine::Sqlite &&
           db.schemaFact(WordSearchTable, [&db] { return tableExists(db, WordSearchTable); });
}

void Schema::refillProductWords(Connection& db)
{
    if (!hasProductWords(db))
        return;
    Transaction tx(db);
    db.execScript(QStringLiteral("DELETE FROM %1").arg(ProductWordsTable));
    db.execScript(QStringLiteral("DELETE FROM %1").arg(WordsTable));
    if (hasWordSearch(db))
        db.execScript(QStringLiteral("DELETE FROM %1").arg(WordSearchTable));
    if (db.engine() == Engine::Sqlite)
        db.execScript(
            QStringLiteral("INSERT OR IGNORE INTO %1 (Palabra, Nombre, Id, Familia) SELECT "
                           "w.value, p.Nombre, p.Id, p.Familia FROM Tbl_App_Productos p, "
                           "json_each(nopalia_words(p.Nombre)) w WHERE p.Nombre IS NOT "
                           "NULL ORDER BY 1, 2, 3")
                .arg(ProductWordsTable));
    else if (hasFoldedNameInWords(db))
        db.execScript(QStringLiteral("INSERT INTO %1 (Palabra, Nombre, Id, Familia, %2) SELECT w, "
                                     "p.Nombre, p.Id, p.Familia, %3 FROM Tbl_App_Productos p, "
                                     "nopalia_palabras(p.Nombre) w WHERE p.Nombre IS NOT NULL "
                                     "ORDER BY 1, 2, 3 ON CONFLICT DO NOTHING")
                          .arg(ProductWordsTable, FoldedProductNameColumn,
                               foldedNameOf(db, QStringLiteral("p"))));
    else
        db.execScript(
            QStringLiteral("INSERT INTO %1 (Palabra, Nombre, Id, Familia) SELECT w, p.Nombre, "
                           "p.Id, p.Familia FROM Tbl_App_Productos p, nopalia_palabras(p.Nombre) w "
                           "WHERE p.Nombre IS NOT NULL ON CONFLICT DO NOTHING")
                .arg(ProductWordsTable));
    db.execScript(QStringLiteral("INSERT INTO %1 (Palabra) SELECT DISTINCT Palabra FROM %2")
                      .arg(WordsTable, ProductWordsTable));
    tx.commit();
}

void Schema::refillProductNameSearch(Connection& db)
{
    if (!hasProductNameSearch(db))
        return;
    Transaction tx(db);
    db.execScript(QStringLiteral("DELETE FROM %1").arg(ProductNameSearchTable));
    db.execScript(QStringLiteral("INSERT INTO %1 (rowid, Nombre) SELECT Id, %2 FROM "
                                 "Tbl_App_Productos WHERE Nombre IS NOT NULL")
                      .arg(ProductNameSearchTable, db.dialect().folded(QStringLiteral("Nombre"))));
    tx.commit();
}

int Schema::version(Connection& db)
{
    if (!tableExists(db, VersionTable))
        return 0;
    return db.scalar("SELECT Version FROM " + VersionTable).toInt();
}

void Schema::createAtVersion(Connection& db, int version)
{
    Transaction tx(db);
    for (int i = 0; i < version; ++i)
        migrations()[size_t(i)](db);
    setVersion(db, version);
    tx.commit();
}

void Schema::create(Connection& db, const FirstUser& user)
{
    checkFirstUser(user);
    Transaction tx(db);
    layEmptySchema(db);
    insertUserWithEveryRight(db, user);
    tx.commit();
}

void Schema::createEmpty(Connection& db)
{
    Transaction tx(db);
    layEmptySchema(db);
    tx.commit();
}

bool Schema::hasUsers(Connection& db)
{
    return !db.query(QStringLiteral("SELECT 1 FROM Tbl_App_Usuarios LIMIT 1")).isEmpty();
}

void Schema::addFirstUser(Connection& db, const FirstUser& user)
{
    checkFirstUser(user);
    Transaction tx(db);
    // SQLite writers already hold the whole file from BEGIN; PostgreSQL
    // holds the table against a second first start until the commit.
    if (db.engine() == Engine::Postgres)
        db.exec(QStringLiteral("LOCK TABLE Tbl_App_Usuarios IN EXCLUSIVE MODE"));
    if (hasUsers(db))
        throw DbError(
            QStringLiteral("La base de datos ya tiene usuarios: %1").arg(db.description()));
    insertUserWithEveryRight(db, user);
    tx.commit();
}

void Schema::notice(const QString& text)
{
    if (upgradeNotices != nullptr)
        upgradeNotices->append(text);
}

QStringList Schema::upgrade(Connection& db)
{
    QStringList notices, rebuilt;
    QStringList* const outer = upgradeNotices;
    QStringList* const outerRebuilt = rebuiltTables;
    upgradeNotices = &notices;
    rebuiltTables = &rebuilt;
    try {
        Transaction tx(db);
        // Two registers opening an old database at once upgrade it once:
        // SQLite's write lock is taken by the transaction, PostgreSQL's here.
        if (db.engine() == Engine::Postgres)
            db.query(QStringLiteral("SELECT pg_advisory_xact_lock(7231)"));
        for (int v = version(db); v < latestVersion(); ++v)
            migrations()[size_t(v)](db);
        setVersion(db, latestVersion());
        tx.commit();
    } catch (...) {
        upgradeNotices = outer;
        rebuiltTables = outerRebuilt;
        throw;
    }
    upgradeNotices = outer;
    rebuiltTables = outerRebuilt;
    if (!db.inTransaction()) {
        for (const QString& table : std::as_const(rebuilt)) {
            try {
                db.execScript(QStringLiteral("VACUUM (ANALYZE) %1").arg(table));
            } catch (const DbError&) {
                // The server's own vacuum sets the map later; searches are
                // right meanwhile, only slower.
            }
        }
    }
    return notices;
}

QString Schema::backupPath(const QString& path, int version)
{
    return QStringLiteral("%1.v%2-%3.respaldo")
        .arg(path)
        .arg(version)
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

QStringList Schema::bringUpToDate(Connection& db)
{
    const int found = version(db);
    if (found > latestVersion())
        throw EngineError(EngineError::Kind::NewerDatabase,
                          QStringLiteral("%1: versión %2; este programa conoce hasta la versión %3")
                              .arg(db.description())
                              .arg(found)
                              .arg(latestVersion()));
    if (found == latestVersion())
        return {};
    if (found == 0 && !tableExists(db, QStringLiteral("Tbl_App_Configuracion")))
        throw EngineError(
            EngineError::Kind::NotADatabase,
            QStringLiteral("%1 no tiene las tablas del punto de venta").arg(db.description()));
    QString copy;
    if (auto* lite = dynamic_cast<SqliteConnection*>(&db)) {
        // Owner-only before the engine writes a page into it.
        copy = backupPath(lite->path(), found);
        QFile file(copy);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFile::ReadOwner | QFile::WriteOwner))
            throw DbError(QStringLiteral("No se pudo respaldar la base de datos antes de "
                                         "actualizarla: %1: %2")
                              .arg(file.errorString(), copy));
        file.close();
        try {
            db.exec(QStringLiteral("VACUUM INTO ?"), {copy});
        } catch (const DbError& e) {
            QFile::remove(copy);
            throw DbError(QStringLiteral("No se pudo respaldar la base de datos antes de "
                                         "actualizarla: %1")
                              .arg(e.message()));
        }
    }
    QStringList notices = upgrade(db);
    notices.prepend(
        copy.isEmpty()
            ? QStringLiteral("La base de datos %1 se actualizó a la versión %2 de este programa.")
                  .arg(db.description())
                  .arg(latestVersion())
            : QStringLiteral("La base de datos %1 se actualizó a la versión %2 de este programa. "
                             "La copia de como estaba antes quedó en %3; guárdala hasta "
                             "comprobar que todo está bien.")
                  .arg(db.description())
                  .arg(latestVersion())
                  .arg(copy));
    return notices;
}

} // namespace nopalia::data
