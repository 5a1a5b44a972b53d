#include "data/core/CrdLogFile.h"

#include "platform/core/FileAccess.h"

#include <QtEndian>

#include <algorithm>

namespace data {

namespace {

QString headerText(QByteArrayView file, qsizetype offset)
{
    const QByteArrayView field = file.sliced(std::min(offset, file.size())).first(
        std::min<qsizetype>(kCrdTextBytes, std::max<qsizetype>(0, file.size() - offset)));
    const qsizetype end = field.indexOf('\0');
    return QString::fromLatin1(end < 0 ? field : field.first(end));
}

bool allErased(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) == 0xFF; });
}

qsizetype wholeRecords(qsizetype length, int recordBytes)
{
    return length / recordBytes * recordBytes;
}

} // namespace

CrdLog readCrdLog(QByteArrayView file, int recordBytes, bool wholeRecordsOnly)
{
    CrdLog log;
    log.opened = true;
    log.headerWhole = file.size() >= kCrdHeaderBytes;
    log.identification = headerText(file, 0);
    log.serial = headerText(file, kCrdSerialOffset);
    if (file.size() >= kCrdWritePositionOffset + 4)
        log.writePosition = qFromLittleEndian<quint32>(file.data() + kCrdWritePositionOffset);
    if (file.size() <= kCrdHeaderBytes || recordBytes < 1)
        return log;

    const QByteArrayView area = file.sliced(kCrdHeaderBytes);
    log.areaBytes = area.size();
    // A write position beyond the data area: all of it is the newer part.
    const bool positionInside = log.writePosition <= quint64(area.size());
    const qsizetype p = positionInside ? qsizetype(log.writePosition) : area.size();
    qsizetype newerLength = p;
    if (wholeRecordsOnly)
        newerLength = wholeRecords(newerLength, recordBytes);
    const QByteArrayView newer = area.first(newerLength);

    QByteArrayView older;
    if (positionInside) {
        // Records lie at whole multiples of their size: a position inside a record points into
        // the one being written, whose rest is neither old nor new, so the older part starts at
        // the next record. The erased run is counted in whole records, so an oldest record that
        // merely starts with 0xFF is kept and the records after it stay aligned.
        qsizetype start = std::min((p + recordBytes - 1) / recordBytes * recordBytes, area.size());
        while (start + recordBytes <= area.size() && allErased(area.sliced(start, recordBytes)))
            start += recordBytes;
        older = area.sliced(start);
        if (allErased(older))
            older = {};
        if (wholeRecordsOnly)
            older = older.first(wholeRecords(older.size(), recordBytes));
    }
    log.records.reserve(older.size() + newer.size());
    log.records.append(older.data(), older.size());
    log.records.append(newer.data(), newer.size());
    return log;
}

CrdLog readCrdLogFile(const QString &path, int recordBytes, bool wholeRecordsOnly, qint64 maxBytes)
{
    const platform::FileBytes file = platform::readFileBytes(path, maxBytes);
    if (file.failure)
        return {};
    return readCrdLog(file.bytes, recordBytes, wholeRecordsOnly);
}

} // namespace data
