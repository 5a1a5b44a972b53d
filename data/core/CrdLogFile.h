#pragma once
// One log file of a device's memory card (EVENT.CRD, DETAIL.CRD, BREATH.CRD): a 512-byte
// header and a ring buffer that the device writes from its write position on.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace data {

inline constexpr int kCrdHeaderBytes = 512;
inline constexpr int kCrdTextBytes = 24;
inline constexpr int kCrdSerialOffset = 24;
inline constexpr int kCrdWritePositionOffset = 48;

// Record sizes of the three logs.
inline constexpr int kCrdEventRecordBytes = 4;
inline constexpr int kCrdDetailRecordBytes = 16;
inline constexpr int kCrdBreathRecordBytes = 8;

struct CrdLog {
    bool opened = false;     // false: the file could not be read (and everything else is empty)
    bool headerWhole = false; // the file holds its whole header: one shorter is empty or was cut
    QString identification;  // model code and firmware version
    QString serial;
    quint32 writePosition = 0;
    qsizetype areaBytes = 0; // the bytes of the data area the file holds after its header
    // The log in time order: the older part after the erased run, then the newer part.
    QByteArray records;
};

// The header texts and the log of a file image. Words only (record size 4) keep whole
// records in both parts; the other logs keep a trailing partial record for their decoders.
CrdLog readCrdLog(QByteArrayView file, int recordBytes, bool wholeRecordsOnly);
// The same for a file; a file that cannot be read, or that is larger than maxBytes (more
// than a card log can be), gives opened = false and is not read.
CrdLog readCrdLogFile(const QString &path, int recordBytes, bool wholeRecordsOnly, qint64 maxBytes);

} // namespace data
