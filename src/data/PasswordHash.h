#pragma once

#include <QString>

namespace nopalia::data {

// Sign-in passwords at rest: Argon2id strings from libsodium. A stored value
// that is not such a string was left by an earlier installation and is
// compared as plain text, exactly and with case.
namespace PasswordHash {
QString hash(const QString& password);
bool isHashed(const QString& stored);
bool matches(const QString& stored, const QString& typed);
} // namespace PasswordHash

} // namespace nopalia::data
