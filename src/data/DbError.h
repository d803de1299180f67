#pragma once

#include <QString>

#include <stdexcept>

namespace nopalia::data {

// The one exception the data layer throws: the engine's own message, plus
// the statement that failed (for developers; screens show only message()).
// A conflict with another register (a deadlock, a serialization failure, a
// database held too long by another writer) carries a Spanish message the
// cashier can act on instead; the engine's text stays in detail().
class DbError : public std::runtime_error
{
public:
    enum class Kind
    {
        Failure,
        Conflict
    };

    explicit DbError(const QString& message, const QString& statement = {},
                     Kind kind = Kind::Failure, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement),
          m_detail(detail), m_kind(kind)
    {}
    // A conflict with another register, worded for the cashier.
    static DbError conflict(const QString& engineText, const QString& statement)
    {
        return DbError(ConflictMessage, statement, Kind::Conflict, engineText);
    }

    const QString& message() const { return m_message; }
    const QString& statement() const { return m_statement; }
    // The engine's own text when message() was reworded.
    const QString& detail() const { return m_detail; }
    Kind kind() const { return m_kind; }
    // Worth trying the whole unit of work again.
    bool isConflict() const { return m_kind == Kind::Conflict; }

    static inline const QString ConflictMessage =
        QStringLiteral("Otra caja estaba modificando los mismos datos y la operación no se pudo "
                       "completar, por favor intenta de nuevo, gracias!");

private:
    QString m_message;
    QString m_statement;
    QString m_detail;
    Kind m_kind;
};

} // namespace nopalia::data
