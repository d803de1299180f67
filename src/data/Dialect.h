#pragma once

#include <QString>
#include <QStringList>

namespace nopalia::data {

enum class Engine
{
    Sqlite,
    Postgres
};

// The differences between the two engines in statement text, kept in one
// place. Everything returned here is fixed SQL text; values always travel as
// bound parameters.
class Dialect
{
public:
    explicit Dialect(Engine engine) : m_engine(engine) {}
    Engine engine() const { return m_engine; }

    QString trueLiteral() const { return m_engine == Engine::Sqlite ? "1" : "true"; }
    QString falseLiteral() const { return m_engine == Engine::Sqlite ? "0" : "false"; }
    QString boolLiteral(bool b) const { return b ? trueLiteral() : falseLiteral(); }

    // Appended to a SELECT inside a write transaction to hold the rows it
    // reads until the transaction ends, so another register waits for them.
    // SQLite holds the whole database from the transaction's start
    // (BEGIN IMMEDIATE) and needs nothing.
    QString forUpdate() const
    {
        return m_engine == Engine::Postgres ? QStringLiteral(" for update") : QString();
    }

    // The current local date-time, to whole seconds.
    QString now() const;
    // Integer year / month / day / hour of a date-time column or expression.
    QString year(const QString& expr) const { return datePart("year", "%Y", expr); }
    QString month(const QString& expr) const { return datePart("month", "%m", expr); }
    QString day(const QString& expr) const { return datePart("day", "%d", expr); }
    QString hour(const QString& expr) const { return datePart("hour", "%H", expr); }
    // The date part of a date-time as text "yyyy-MM-dd".
    QString dateText(const QString& expr) const;
    // Keys to group date-times by, as text "yyyy-MM" and "MM-dd", and the
    // hour as an integer. On SQLite they cut the stored text instead of
    // parsing every date, which is what grouping a long history costs.
    QString yearMonthKey(const QString& expr) const;
    QString monthDayKey(const QString& expr) const;
    QString hourKey(const QString& expr) const;

    // A predicate that is true when `expr` contains the bound parameter,
    // ignoring case and Spanish accents. Bind containsPattern(text) to it.
    QString contains(const QString& expr) const;
    // `expr` in lower case without accents, as contains() compares it; an
    // index on this expression serves those searches.
    QString folded(const QString& expr) const;
    static QString containsPattern(const QString& text);

    // Column types for the schema.
    QString identityType() const;
    QString moneyType() const { return m_engine == Engine::Sqlite ? "BIGINT" : "bigint"; }
    QString boolType() const { return m_engine == Engine::Sqlite ? "BOOLEAN" : "boolean"; }
    QString dateTimeType() const
    {
        return m_engine == Engine::Sqlite ? "DATETIME" : "timestamp(0)";
    }
    QString realType() const { return m_engine == Engine::Sqlite ? "REAL" : "double precision"; }

    // Folds case and accents the way contains() does, for code that filters
    // in memory.
    static QString fold(const QString& text);
    // The words of a folded text: its runs of characters other than ASCII
    // punctuation, spaces and controls (ASCII letters and digits and every
    // other character belong to words). A text that is one such run lies
    // within one word of any name that contains it.
    static bool isWordChar(QChar c) { return c.unicode() >= 0x80 || c.isLetterOrNumber(); }
    static QStringList words(const QString& folded);
    static bool isOneWord(const QString& folded);

private:
    QString datePart(const char* pgField, const char* sqliteFormat, const QString& expr) const;
    Engine m_engine;
};

} // namespace nopalia::data
