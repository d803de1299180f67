#pragma once

#include <QString>

#include <stdexcept>

namespace nopalia::data {

// The one exception the data layer throws: the engine's own message, plus
// the statement that failed (for developers; screens show only message()).
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& message, const QString& statement = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement)
    {}
    const QString& message() const { return m_message; }
    const QString& statement() const { return m_statement; }

private:
    QString m_message;
    QString m_statement;
};

} // namespace nopalia::data
