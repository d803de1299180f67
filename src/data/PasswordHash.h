#pragma once

#include <QString>

namespace nopalia::data {

// Sign-in passwords at rest: Argon2id strings from libsodium. A stored value
// that is not such a string was left by an earlier installation and is
// compared as plain text, exactly and with case, in constant time. Every
// check does one Argon2id verification, whatever is stored, so the time a
// sign-in takes tells nothing about the user.
namespace PasswordHash {
QString hash(const QString& password);
bool isHashed(const QString& stored);
bool matches(const QString& stored, const QString& typed);
// The work of a check against nothing: for a user name that does not exist.
void checkAgainstNothing(const QString& typed);
// A plain-text value, or a hash made with weaker settings than today's.
bool needsRehash(const QString& stored);
} // namespace PasswordHash

} // namespace nopalia::data
