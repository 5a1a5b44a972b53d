#pragma once
#include <QByteArrayView>
#include <QtGlobal>

namespace data {

// Words of the TDF header (big-endian 16-bit) and markers of its body (little-endian).
inline constexpr quint16 kTdfMagic = 0xBBBB;
inline constexpr quint16 kTdfVersion = 3;
inline constexpr quint16 kTdfHeaderEnd = 0xEEEE;
inline constexpr int kTdfFirstFieldWord = 3;
// Magic, version, length and end word.
inline constexpr int kTdfMinHeaderWords = 4;
// The writer's header buffer; longer headers were never written.
inline constexpr int kTdfMaxHeaderWords = 32768;

// Far above the largest log a device keeps (about 4 MB); larger files are not read into memory.
inline constexpr qint64 kTdfMaxFileBytes = 256LL * 1024 * 1024;

// TdfBlockMarker values.
inline constexpr quint16 kTdfEventIndexMarker = 0xABAB;
inline constexpr quint16 kTdfDetailMarker = 0xC011;
inline constexpr quint16 kTdfBreathMarker = 0xDE11;
inline constexpr quint16 kTdfEndOfData = 0x7000;

// Above this many detail and breath bytes the reader shows its loading box.
inline constexpr qint64 kTdfLoadingBoxBytes = 400000;

// True when bytes begin with the magic word of a TDF file (stored big-endian).
inline bool startsWithTdfMagic(QByteArrayView bytes)
{
    return bytes.size() >= 2 && quint8(bytes[0]) == (kTdfMagic >> 8) && quint8(bytes[1]) == (kTdfMagic & 0xFF);
}

// True when a header word is a tag (high byte 0xFF).
inline constexpr bool isTdfTagWord(quint16 word) { return (word & 0xFF00) == 0xFF00; }

// The loading box shows for more than 400,000 bytes of detail and breath data together.
inline constexpr bool needsLoadingBox(qint64 detailByteCount, qint64 breathByteCount)
{
    return detailByteCount + breathByteCount > kTdfLoadingBoxBytes;
}

} // namespace data
