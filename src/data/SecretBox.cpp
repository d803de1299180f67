/*
 * Seals and opens strings with libsodium's secretbox. key() reads the key file on every call, or
 * creates it if it is missing, so the first seal() or open() lays the key. A sealed value is the
 * prefix followed by base64 of the nonce and then the MAC plus ciphertext. open() reverses seal()
 * and passes unprefixed text through unchanged.
 */
#include "data/SecretBox.h"

#include "core/LocalFiles.h"
#include "data/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace nopalia::data {

namespace {
// The prefix is how isSealed() and open() tell a sealed value from clear text stored earlier.
const QString Prefix = QStringLiteral("sbx1:");
}

bool SecretBox::isSealed(const QString& stored)
{
    return stored.startsWith(Prefix);
}

QByteArray SecretBox::key() const
{
    // sodium_init() reports success again on repeated calls; only a negative result means failure.
    if (sodium_init() < 0)
        throw DbError(QStringLiteral("No se pudo iniciar la biblioteca de cifrado"));
    QFile file(m_keyFile);
    if (file.exists()) {
        // The read is capped at 4096 bytes, and any length other than the key size counts as
        // damage.
        const core::LocalFiles::Read read = core::LocalFiles::readRegular(m_keyFile, 4096);
        if (!read.ok())
            throw DbError(read.error);
        const QByteArray k = read.data;
        if (k.size() != crypto_secretbox_KEYBYTES)
            throw DbError(QStringLiteral("La llave de cifrado está dañada: %1").arg(m_keyFile));
        return k;
    }
    const QString folder = QFileInfo(m_keyFile).absolutePath();
    if (!QFileInfo(folder).isDir())
        core::LocalFiles::makePrivateFolder(folder);
    QByteArray k(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(k.data()));
    // NewOnly fails if the file appeared meanwhile, so an existing key is never overwritten. The
    // file is readable and writable by its owner only.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(k) != k.size())
        throw DbError(file.errorString() + QStringLiteral(": ") + m_keyFile);
    return k;
}

QString SecretBox::seal(const QString& plain) const
{
    const QByteArray k = key();
    const QByteArray message = plain.toUtf8();
    // For "abc" the buffer is 24 nonce bytes plus 16 MAC bytes plus 3, which is 43 bytes.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A fresh random nonce on every call makes two seals of the same text differ.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          quint64(message.size()), nonce,
                          reinterpret_cast<const unsigned char*>(k.constData()));
    return Prefix + QString::fromLatin1(out.toBase64());
}

QString SecretBox::open(const QString& stored) const
{
    if (!isSealed(stored))
        return stored;
    const QByteArray k = key();
    const QByteArray box = QByteArray::fromBase64(stored.mid(Prefix.size()).toLatin1());
    // Anything shorter than a nonce plus a MAC cannot hold a box. This check also keeps the plain
    // size below from going negative.
    if (box.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        throw DbError(QStringLiteral("El valor cifrado está dañado"));
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    // cipherLen counts the MAC, so the plain text is MACBYTES shorter than it.
    const qsizetype cipherLen = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // This fails when the key differs or the bytes were altered.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, quint64(cipherLen), nonce,
                                   reinterpret_cast<const unsigned char*>(k.constData())) != 0)
        throw DbError(
            QStringLiteral("El valor cifrado no corresponde a la llave de esta instalación"));
    return QString::fromUtf8(plain);
}

} // namespace nopalia::data
