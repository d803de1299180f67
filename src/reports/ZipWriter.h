#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace nopalia::reports {

// Writes a zip archive with stored (uncompressed) entries: all the
// spreadsheet export needs, readable by every zip reader.
class ZipWriter
{
public:
    void add(const QString& name, const QByteArray& data);
    QByteArray archive() const;
    static quint32 crc32(const QByteArray& data);

private:
    struct Entry
    {
        QByteArray name;
        QByteArray data;
    };
    QList<Entry> m_entries;
};

} // namespace nopalia::reports
