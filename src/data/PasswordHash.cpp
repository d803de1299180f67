#include "data/PasswordHash.h"

#include "data/DbError.h"

#include <sodium.h>

namespace nopalia::data::PasswordHash {

namespace {
void ensureSodium()
{
    if (sodium_init() < 0)
        throw DbError(QStringLiteral("No se pudo iniciar la biblioteca de cifrado"));
}
} // namespace

QString hash(const QString& password)
{
    ensureSodium();
    const QByteArray p = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, p.constData(), quint64(p.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw DbError(QStringLiteral("No hay memoria suficiente para proteger la contraseña"));
    return QString::fromLatin1(out);
}

bool isHashed(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool matches(const QString& stored, const QString& typed)
{
    if (!isHashed(stored))
        return stored == typed;
    ensureSodium();
    const QByteArray s = stored.toLatin1();
    const QByteArray p = typed.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), p.constData(), quint64(p.size())) == 0;
}

} // namespace nopalia::data::PasswordHash
