/*
 * Gives engine failures their Spanish face. sentence() holds the advice for each kind. The
 * constructor puts the engine's own text beneath that advice, after DetailHeading, and also keeps
 * the text alone as detail(). withDetail() rebuilds the same kind with more engine text. kindOf()
 * recovers the kind from any DbError by its dynamic type, and isLocalFileProblem() and
 * refusesUse() sort kinds into two groups, the second inside the first.
 */
#include "data/EngineError.h"

namespace nopalia::data {

namespace {

// With engine text "disk I/O error", the result is the sentence, a blank line, then "Detalle para
// soporte: disk I/O error"; with none, only the sentence.
QString beneath(const QString& sentence, const QString& engineText)
{
    if (engineText.isEmpty())
        return sentence;
    return sentence + QStringLiteral("\n\n") + EngineError::DetailHeading + engineText;
}

} // namespace

QString EngineError::sentence(Kind kind)
{
    switch (kind) {
    case Kind::Other:
        // Other has no advice of its own; its sentence is empty.
        return {};
    case Kind::DiskFull:
        return QStringLiteral(
            "El disco donde está la base de datos se llenó y la operación no se guardó; libera "
            "espacio en ese disco (por ejemplo, borra respaldos viejos) e intenta de nuevo, "
            "gracias");
    case Kind::ReadOnly:
        return QStringLiteral(
            "La base de datos sólo se puede leer y la operación no se guardó; revisa que este "
            "usuario pueda escribir en el archivo y en su carpeta (o que el disco no esté "
            "protegido contra escritura) y vuelve a abrir el programa, gracias");
    case Kind::Damaged:
        return QStringLiteral(
            "La base de datos está dañada; no sigas trabajando en ella: cierra el programa, "
            "restaura el último respaldo y llama a soporte, gracias");
    case Kind::NotADatabase:
        return QStringLiteral(
            "El archivo no es una base de datos de NOPALIA Punto de Venta (es de otro programa, "
            "o está dañado); revisa la primera línea de BaseDeDatos.ini o restaura un respaldo, "
            "gracias");
    case Kind::NewerDatabase:
        return QStringLiteral(
            "La base de datos es de una versión más nueva de NOPALIA Punto de Venta; instala esa "
            "versión (o una más nueva) en este equipo antes de usarla, gracias");
    case Kind::MissingDatabase:
        return QStringLiteral(
            "No se encontró la base de datos; revisa la primera línea de BaseDeDatos.ini (y, si "
            "la base de datos está en otro equipo, que ese equipo esté encendido y comparta la "
            "carpeta), gracias");
    case Kind::CannotOpen:
        return QStringLiteral(
            "No se pudo abrir el archivo de la base de datos; revisa que exista y que este "
            "usuario pueda leerlo y escribir en su carpeta, gracias");
    case Kind::DiskFailure:
        return QStringLiteral(
            "No se pudo leer o escribir el archivo de la base de datos (falla del disco o de la "
            "carpeta compartida); revisa el disco e intenta de nuevo; si se repite, restaura un "
            "respaldo y llama a soporte, gracias");
    case Kind::MissingTable:
        return QStringLiteral(
            "A la base de datos le falta una tabla o columna que este programa necesita (es de "
            "otro programa o de una versión incompleta); revisa la primera línea de "
            "BaseDeDatos.ini y llama a soporte, gracias");
    case Kind::Unreachable:
        return QStringLiteral(
            "No ha sido posible conectar con el servidor de la base de datos; revisa que esté "
            "encendido y la configuración de red (el servidor y el puerto de BaseDeDatos.ini), "
            "gracias");
    case Kind::Encryption:
        return QStringLiteral(
            "No se pudo hablar en forma cifrada con el servidor de la base de datos (no ofrece "
            "SSL o su certificado no se pudo verificar); revisa sslmode y sslrootcert en "
            "nopalia.conf o pide a quien administra el servidor que active SSL, gracias");
    case Kind::SignInRefused:
        return QStringLiteral(
            "El servidor de la base de datos rechazó el usuario o la contraseña; revisa el "
            "usuario de BaseDeDatos.ini y la contraseña de nopalia.conf, gracias");
    }
    // Reached only for a value that no enumerator names, such as an integer cast to Kind; it gets
    // an empty sentence like Other.
    return {};
}

// Every EngineError is a Failure, never a Conflict, so isConflict() is false for it; engineText
// goes both into the combined message and, alone, into detail().
EngineError::EngineError(Kind kind, const QString& engineText, const QString& statement)
    : DbError(beneath(sentence(kind), engineText), statement, DbError::Kind::Failure, engineText),
      m_engineKind(kind)
{}

EngineError EngineError::withDetail(const QString& more) const
{
    // Built from detail(), which holds the engine text alone, so the new message is the sentence
    // over the extended text rather than a message nested inside another; the statement carries
    // over.
    return EngineError(m_engineKind, detail() + more, statement());
}

EngineError::Kind kindOf(const DbError& error)
{
    // A plain DbError fails the cast and yields a null pointer, so it counts as Other.
    const auto* engine = dynamic_cast<const EngineError*>(&error);
    return engine ? engine->engineKind() : EngineError::Kind::Other;
}

bool isLocalFileProblem(const DbError& error)
{
    using Kind = EngineError::Kind;
    switch (kindOf(error)) {
    case Kind::DiskFull:
    case Kind::ReadOnly:
    case Kind::Damaged:
    case Kind::NotADatabase:
    case Kind::NewerDatabase:
    case Kind::CannotOpen:
    case Kind::DiskFailure:
    case Kind::MissingTable:
        return true;
    // MissingDatabase, Unreachable, Encryption, SignInRefused and Other land here.
    default:
        return false;
    }
}

bool refusesUse(const DbError& error)
{
    using Kind = EngineError::Kind;
    const Kind kind = kindOf(error);
    // All four are also local file problems; DiskFull, ReadOnly, CannotOpen and DiskFailure are
    // local too, but they do not refuse use.
    return kind == Kind::Damaged || kind == Kind::NotADatabase || kind == Kind::NewerDatabase ||
           kind == Kind::MissingTable;
}

} // namespace nopalia::data
