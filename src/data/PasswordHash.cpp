/*
 * Hashes and checks sign-in passwords in libsodium's Argon2id string format, and each entry point
 * calls sodium_init first. matches() verifies a stored hash directly. For a plain stored value it
 * first runs a check against a fixed dummy hash, then compares digests of the two texts, so both
 * paths do one Argon2id verification.
 */
#include "data/PasswordHash.h"

#include "data/DbError.h"

#include <sodium.h>

namespace nopalia::data::PasswordHash {

namespace {

void ensureSodium()
{
    // sodium_init returns 0 or 1 once the library is ready, so calling it before every operation
    // keeps working.
    if (sodium_init() < 0)
        throw DbError(QStringLiteral("No se pudo iniciar la biblioteca de cifrado"));
}

bool verify(const QByteArray& stored, const QString& typed)
{
    const QByteArray p = typed.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), p.constData(), quint64(p.size())) == 0;
}

// A hash of no one's password, made once, for checks with nothing to check.
const QByteArray& dummy()
{
    // Hashed on first use and kept for the rest of the run.
    static const QByteArray value = hash(QStringLiteral("nopalia-sin-usuario")).toLatin1();
    return value;
}

// Equal-length digests, so the comparison takes the same time wherever the
// texts differ and whatever their lengths.
bool sameText(const QString& a, const QString& b)
{
    unsigned char da[crypto_generichash_BYTES];
    unsigned char db[crypto_generichash_BYTES];
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char*>(x.constData()),
                       quint64(x.size()), nullptr, 0);
    crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char*>(y.constData()),
                       quint64(y.size()), nullptr, 0);
    // Both digests are crypto_generichash_BYTES long and sodium_memcmp compares them in constant
    // time.
    return sodium_memcmp(da, db, sizeof da) == 0;
}

} // namespace

QString hash(const QString& password)
{
    ensureSodium();
    const QByteArray p = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // These are the same interactive limits needsRehash compares against. A failure is reported as
    // a lack of memory.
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
    ensureSodium();
    if (!isHashed(stored)) {
        checkAgainstNothing(typed);
        return sameText(stored, typed);
    }
    return verify(stored.toLatin1(), typed);
}

void checkAgainstNothing(const QString& typed)
{
    ensureSodium();
    verify(dummy(), typed);
}

bool needsRehash(const QString& stored)
{
    // A plain value always needs hashing, which is decided without calling libsodium.
    if (!isHashed(stored))
        return true;
    ensureSodium();
    const QByteArray s = stored.toLatin1();
    return crypto_pwhash_str_needs_rehash(s.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

} // namespace nopalia::data::PasswordHash
