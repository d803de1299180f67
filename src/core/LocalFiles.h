#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace nopalia::core {

// Files of the program folder that a template, a setting or a shop's own
// hands may name: read only when they are plain files of a bounded size,
// never waiting on a pipe or a device, and only inside the folder they are
// meant to stay in. What the program writes there is kept to its owner.
namespace LocalFiles {

struct Read
{
    QByteArray data;
    QString error; // empty when read
    bool ok() const { return error.isEmpty(); }
};

// Pictures of templates and products.
inline constexpr qint64 MaxPictureBytes = 20 * 1024 * 1024;

// The whole of a regular file of at most `maxBytes`. A pipe, device or
// folder is refused before anything is opened, and the file is opened
// without blocking, so one swapped in meanwhile cannot hang the program.
// A missing file says so in `error` too; `missing` tells it apart.
Read readRegular(const QString& path, qint64 maxBytes, bool* missing = nullptr);

// `path` taken inside `folder`: a relative path without "..", or an absolute
// one that already lies inside it; the result, links followed, must still
// lie inside. nullopt when it would leave the folder. A path that does not
// exist yet is checked as written.
std::optional<QString> inside(const QString& folder, const QString& path);

// Creates `folder` and its missing parents; the folder ends up readable by
// its owner only. False when it cannot be created.
bool makePrivateFolder(const QString& folder);
// Readable and writable by the owner only.
void makePrivateFile(const QString& path);

} // namespace LocalFiles

} // namespace nopalia::core
