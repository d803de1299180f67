/*
 * Builds a zip archive in memory from entries added in order. archive writes each entry's local
 * header, name and data unchanged (method 0, so the compressed and uncompressed sizes are equal),
 * then a central directory that repeats each header and points back to its recorded offset, then
 * the end record. Every entry gets the same fixed timestamp and the UTF-8 name flag.
 */
#include "reports/ZipWriter.h"

#include <QDataStream>
#include <QIODevice>

#include <array>

namespace nopalia::reports {

namespace {

// 1 January 2024, 00:00, in the archive's date format.
constexpr quint16 DosTime = 0;
constexpr quint16 DosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
constexpr quint16 Utf8Names = 0x0800;

} // namespace

quint32 ZipWriter::crc32(const QByteArray& data)
{
    // The lookup table is built once, on first call, from the reflected CRC-32 polynomial.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The register starts at all ones and is inverted at the end, so empty data gives 0.
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void ZipWriter::add(const QString& name, const QByteArray& data)
{
    // The name is stored as UTF-8 bytes. Adding a name twice keeps both entries.
    m_entries.append({name.toUtf8(), data});
}

QByteArray ZipWriter::archive() const
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    QList<quint32> offsets;
    for (const Entry& e : m_entries) {
        // Offsets are taken before each local header so the central directory can point back to
        // it.
        offsets << quint32(out.size());
        s << quint32(0x04034b50) << quint16(20) << Utf8Names << quint16(0) << DosTime << DosDate
          << crc32(e.data) << quint32(e.data.size()) << quint32(e.data.size())
          << quint16(e.name.size()) << quint16(0);
        s.writeRawData(e.name.constData(), int(e.name.size()));
        s.writeRawData(e.data.constData(), int(e.data.size()));
    }
    const quint32 directory = quint32(out.size());
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        s << quint32(0x02014b50) << quint16(20) << quint16(20) << Utf8Names << quint16(0) << DosTime
          << DosDate << crc32(e.data) << quint32(e.data.size()) << quint32(e.data.size())
          << quint16(e.name.size()) << quint16(0) << quint16(0) << quint16(0) << quint16(0)
          << quint32(0) << offsets[i];
        s.writeRawData(e.name.constData(), int(e.name.size()));
    }
    const quint32 directorySize = quint32(out.size()) - directory;
    // The entry count is written twice, once for this disk and once in total, followed by the
    // directory's size and offset.
    s << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(m_entries.size())
      << quint16(m_entries.size()) << directorySize << directory << quint16(0);
    return out;
}

} // namespace nopalia::reports
