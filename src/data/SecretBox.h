#pragma once

#include <QByteArray>
#include <QString>

namespace nopalia::data {

// Secrets kept in a database row (the stamping-service password): sealed
// with libsodium's secretbox under a per-installation key that lives in a
// file outside every database, readable by its owner only.
class SecretBox
{
public:
    // The key file is created with a fresh random key on first use.
    explicit SecretBox(QString keyFile) : m_keyFile(std::move(keyFile)) {}

    // "sbx1:" followed by base64 of nonce and ciphertext.
    QString seal(const QString& plain) const;
    // A sealed value opened; any other value (left in clear by an earlier
    // installation) comes back unchanged. Throws DbError when a sealed value
    // cannot be opened with this installation's key.
    QString open(const QString& stored) const;
    static bool isSealed(const QString& stored);

private:
    QByteArray key() const;
    QString m_keyFile;
};

} // namespace nopalia::data
