#pragma once

#include "data/DbError.h"

namespace nopalia::data {

// A failure the engine or its library words in English (a full disk, a
// damaged or foreign file, a newer database, an unreachable server), thrown
// as a DbError whose message() is a Spanish sentence that says what to do,
// with the engine's words beneath it for support; detail() keeps those
// words alone. Caught as any DbError; kindOf() tells which it was.
class EngineError final : public DbError
{
public:
    enum class Kind
    {
        // Not an EngineError: a refusal or a message of its own.
        Other,
        // The file or its disk.
        DiskFull,
        ReadOnly,
        Damaged,
        NotADatabase,
        NewerDatabase,
        MissingDatabase,
        CannotOpen,
        DiskFailure,
        // A table or column this program needs is not there.
        MissingTable,
        // The PostgreSQL server.
        Unreachable,
        Encryption,
        SignInRefused,
    };

    EngineError(Kind kind, const QString& engineText, const QString& statement = {});

    Kind engineKind() const { return m_engineKind; }
    // The same failure with more told of it (the file it concerns).
    EngineError withDetail(const QString& more) const;

    // What the cashier reads for each kind.
    static QString sentence(Kind kind);
    static inline const QString DetailHeading = QStringLiteral("Detalle para soporte: ");

private:
    Kind m_engineKind;
};

// The kind of any database failure; Other for one that is not an EngineError.
EngineError::Kind kindOf(const DbError& error);
// A problem of the database file itself or of the disk it is on, which no
// network setting mends.
bool isLocalFileProblem(const DbError& error);
// A database nobody may sign in to: it would only fail or do harm (newer,
// foreign or damaged).
bool refusesUse(const DbError& error);

} // namespace nopalia::data
