#include "data/core/TdfCodec.h"

#include "data/core/DetailBreathLoad.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/TdfFormat.h"
#include "device/core/ModelIdentification.h"

#include <QFile>
#include <QFileInfo>

#include "platform/core/FileAccess.h"
#include "platform/core/LargeBuffer.h"
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

namespace data {

namespace {

// n bytes about to be written whole (a file's contents, a block copied out of them), their
// pages in place: a fresh page the copy meets one at a time costs many times more than the
// same pages brought in together. A megabyte or more starts on a large page and lies on whole
// large pages (where the system offers them: a few faults instead of one a 4 KiB page); the
// array's room before that start and after those pages is never written and costs no memory.
QByteArray bytesToFill(qsizetype n)
{
    constexpr qsizetype kLargePage = qsizetype(2) << 20, kLargeFrom = qsizetype(1) << 20;
    if (n < kLargeFrom || n > std::numeric_limits<qsizetype>::max() - 2 * kLargePage) {
        QByteArray bytes(n, Qt::Uninitialized);
        platform::prepareLargeWrite(bytes.data(), size_t(n));
        return bytes;
    }
    QByteArray bytes(n + 2 * kLargePage, Qt::Uninitialized);
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.constData());
    const qsizetype offset = qsizetype((kLargePage - start % kLargePage) % kLargePage);
    // The pages first: the end mark the cut below writes would otherwise bring in a small page
    // where a large one goes.
    platform::prepareLargeWrite(bytes.data() + offset, size_t((n + kLargePage - 1) / kLargePage * kLargePage));
    // Taking bytes off the front moves the array's start and copies nothing.
    bytes.remove(0, offset);
    bytes.truncate(n);
    return bytes;
}

quint16 headerWord(QByteArrayView bytes, qsizetype index)
{
    return qFromBigEndian<quint16>(bytes.data() + 2 * index);
}

// Little-endian reading of the body with a cursor that never passes the end. A cursor that
// only walks the body (keep false) moves over values and blocks without copying them.
class BodyCursor {
public:
    BodyCursor(QByteArrayView bytes, qsizetype pos, bool keep = true) : m_bytes(bytes), m_pos(pos), m_keep(keep) {}

    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    qsizetype pos() const { return m_pos; }
    void seek(qsizetype pos) { m_pos = pos; }

    std::optional<quint16> u16()
    {
        if (remaining() < 2)
            return std::nullopt;
        const quint16 v = qFromLittleEndian<quint16>(m_bytes.data() + m_pos);
        m_pos += 2;
        return v;
    }
    std::optional<qint32> i32()
    {
        if (remaining() < 4)
            return std::nullopt;
        const qint32 v = qFromLittleEndian<qint32>(m_bytes.data() + m_pos);
        m_pos += 4;
        return v;
    }
    // Up to count 32-bit values, as many as the bytes still hold.
    template <typename V>
    QList<V> values(qint64 count)
    {
        const qsizetype n = qsizetype(std::clamp<qint64>(count, 0, remaining() / 4));
        QList<V> out;
        if (m_keep && n > 0) {
            out.resize(n);
            qFromLittleEndian<V>(m_bytes.data() + m_pos, n, out.data());
        }
        m_pos += 4 * n;
        return out;
    }
    // Passes up to count bytes, as many as remain; how many it passed.
    qsizetype skip(qsizetype count)
    {
        const qsizetype n = std::clamp<qsizetype>(count, 0, remaining());
        m_pos += n;
        return n;
    }
    QByteArray bytesAt(qsizetype at, qsizetype n) const
    {
        QByteArray bytes = bytesToFill(n);
        std::copy_n(m_bytes.data() + at, n, bytes.data());
        return bytes;
    }
    bool keeps() const { return m_keep; }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos;
    bool m_keep;
};

// Where a length-prefixed block lies, as much of it as the bytes hold (at -1 and no count when
// its length is negative or missing); false when that length is negative or passes the end.
// The cursor moves past it.
bool findBlock(BodyCursor &cursor, qsizetype &at, qint32 &count)
{
    const std::optional<qint32> length = cursor.i32();
    at = -1;
    count = 0;
    if (!length || *length < 0)
        return false;
    const bool whole = *length <= cursor.remaining();
    at = cursor.pos();
    count = qint32(cursor.skip(*length));
    return whole;
}

// A length-prefixed block, copied when the cursor keeps the body; false as findBlock.
bool readBlock(BodyCursor &cursor, QByteArray &bytes, qint32 &count)
{
    qsizetype at = -1;
    const bool whole = findBlock(cursor, at, count);
    if (at >= 0 && cursor.keeps())
        bytes = cursor.bytesAt(at, count);
    return whole;
}

void appendWord(QByteArray &out, quint16 word)
{
    char b[2];
    qToBigEndian(word, b);
    out.append(b, 2);
}

template <typename V>
void appendLittle(QByteArray &out, V value)
{
    char b[sizeof(V)];
    qToLittleEndian(value, b);
    out.append(b, sizeof(V));
}

} // namespace

const char *tdfMessageId(TdfStatus status, bool write)
{
    switch (status) {
    case TdfStatus::Ok: return write ? "W2" : "";
    case TdfStatus::CannotOpen: return "R1";
    case TdfStatus::BadMagic: return "R2";
    case TdfStatus::OlderVersion: return "R3";
    case TdfStatus::UnknownVersion: return "R4";
    case TdfStatus::DetailLengthBad: return "R6";
    case TdfStatus::BreathLengthBad: return "R7";
    case TdfStatus::NoEndOfData:
    case TdfStatus::CountPastEnd: return "R8";
    case TdfStatus::WriteFailed: return "W1";
    }
    return "";
}

TdfHeaderRead readTdfHeader(QByteArrayView bytes)
{
    TdfHeaderRead h;
    const qsizetype fileWords = bytes.size() / 2;
    if (fileWords < 3 || headerWord(bytes, 0) != kTdfMagic)
        return h; // BadMagic
    h.version = headerWord(bytes, 1);
    if (h.version <= 2) {
        h.status = TdfStatus::OlderVersion;
        return h;
    }
    if (h.version != kTdfVersion) {
        h.status = TdfStatus::UnknownVersion;
        return h;
    }
    h.headerWords = headerWord(bytes, 2);
    // A header too short for its end word, or longer than the file, is no TDF header.
    if (h.headerWords < kTdfMinHeaderWords || h.headerWords > fileWords) {
        h.status = TdfStatus::BadMagic;
        return h;
    }

    int index = kTdfFirstFieldWord;
    bool fieldOpen = false;
    quint16 tag = 0;
    QString text;
    auto closeField = [&] {
        if (fieldOpen)
            h.lines << QString::number(tag) + QLatin1Char('=') + text;
    };
    for (; index < h.headerWords; ++index) {
        const quint16 word = headerWord(bytes, index);
        if (word == kTdfHeaderEnd)
            break;
        if (isTdfTagWord(word)) {
            closeField();
            fieldOpen = true;
            tag = word;
            text.clear();
        } else if (fieldOpen) {
            text += QChar(word);
        }
    }
    closeField();
    h.endWordMisplaced = index != h.headerWords - 1;
    h.header = PatientHeader::fromLines(h.lines);
    h.status = TdfStatus::Ok;
    return h;
}

namespace {

// Bytes at..at + n of a buffer no one else holds, without copying them: the buffer is cut at
// both ends in place.
QByteArray partOf(QByteArray &&buffer, qsizetype at, qsizetype n)
{
    buffer.truncate(at + n);
    buffer.remove(0, at);
    return std::move(buffer);
}

// The reader; keepBody false walks the body's structure without copying words or blocks. With
// `file` (the same bytes) the detail block, most of a large file, becomes a part of that buffer
// instead of a copy.
TdfReadResult readTdfBody(QByteArrayView bytes, bool loadedModelHasDetailLog, bool keepBody, QByteArray *file)
{
    TdfReadResult r;
    TdfHeaderRead h = readTdfHeader(bytes);
    r.status = h.status;
    r.version = h.version;
    if (h.status != TdfStatus::Ok)
        return r;
    r.headerWords = h.headerWords;
    r.endWordMisplaced = h.endWordMisplaced;
    r.headerLines = std::move(h.lines);
    r.header = std::move(h.header);
    // The firmware field names the model whose rules read the body; without it the loaded model stays.
    r.detailModel = r.header.firmware.isEmpty()
        ? loadedModelHasDetailLog
        : device::getWhichMachine(r.header.firmware, false).capabilityFlags.hasDetailLog;

    const qsizetype fileWords = bytes.size() / 2;
    BodyCursor cursor(bytes, 2 * qsizetype(r.headerWords), keepBody);
    const qsizetype bodyStart = cursor.pos();
    qint64 count = 0;
    bool emptyIndexBlock = false;
    if (cursor.u16() == std::optional<quint16>(kTdfEventIndexMarker)) {
        const std::optional<qint32> n = cursor.i32();
        count = n.value_or(0);
        // One index value and one word per count: a count beyond the file is no count of it.
        if (count < 0 || count > cursor.remaining() / 8) {
            r.claimedCount = quint32(count);
            r.status = TdfStatus::CountPastEnd;
            return r;
        }
        r.eventIndexValues = cursor.values<quint32>(count);
        if (count == 0) {
            // An empty log followed at once by the next block holds no words.
            const qsizetype after = cursor.pos();
            const std::optional<quint16> next = cursor.u16();
            emptyIndexBlock = next == kTdfDetailMarker || next == kTdfBreathMarker || next == kTdfEndOfData;
            cursor.seek(after);
        }
    } else {
        cursor.seek(bodyStart);
    }
    if (count == 0 && !emptyIndexBlock)
        count = (fileWords - r.headerWords) / 2;
    const qsizetype wordsAt = cursor.pos();
    r.complianceWords = cursor.values<qint32>(count);
    r.complianceByteCount = qint32(cursor.pos() - wordsAt);

    if (r.detailModel) {
        qsizetype detailAt = -1;
        // The detail block is taken last: the cut of the file's buffer writes past its end.
        const auto done = [&](TdfStatus status) {
            if (detailAt >= 0 && keepBody)
                r.detailBytes = file ? partOf(std::move(*file), detailAt, r.detailByteCount)
                                     : cursor.bytesAt(detailAt, r.detailByteCount);
            r.status = status;
            return std::move(r);
        };
        std::optional<quint16> marker = cursor.u16();
        if (marker == kTdfDetailMarker) {
            if (!findBlock(cursor, detailAt, r.detailByteCount))
                return done(TdfStatus::DetailLengthBad);
            marker = cursor.u16();
        }
        if (marker == kTdfBreathMarker) {
            if (!readBlock(cursor, r.breathBytes, r.breathByteCount))
                return done(TdfStatus::BreathLengthBad);
            marker = cursor.u16();
        }
        if (marker != kTdfEndOfData)
            return done(TdfStatus::NoEndOfData);
        return done(TdfStatus::Ok);
    }
    r.status = TdfStatus::Ok;
    return r;
}

} // namespace

TdfReadResult readTdf(QByteArrayView bytes, bool loadedModelHasDetailLog)
{
    return readTdfBody(bytes, loadedModelHasDetailLog, true, nullptr);
}

namespace {

// At most maxBytes of a file (whole = it must fit); CannotOpen, its cause noted on the path, when
// it cannot be read.
TdfStatus readFileBytes(const QString &path, qint64 maxBytes, bool whole, QByteArray &bytes)
{
    QFile file;
    if (platform::openForReading(file, path, whole ? maxBytes : -1))
        return TdfStatus::CannotOpen;
    const qint64 size = file.size();
    const qint64 wanted = qMin(size, maxBytes);
    bytes = bytesToFill(qsizetype(wanted));
    qint64 done = 0;
    errno = 0;
    while (done < wanted) {
        const qint64 n = file.read(bytes.data() + done, wanted - done);
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(qsizetype(done));
    if (file.error() == QFileDevice::NoError && done == wanted)
        return TdfStatus::Ok;
    platform::noteFileFailure(path, errno ? platform::FileFailure::ofError(errno, path)
                                          : platform::FileFailure::of(platform::FileFault::System), true);
    return TdfStatus::CannotOpen;
}

} // namespace

TdfReadResult readTdfFile(const QString &path, bool loadedModelHasDetailLog, FileStamp *stamp)
{
    QByteArray bytes;
    TdfReadResult r;
    r.status = readFileBytes(path, kTdfMaxFileBytes, true, bytes);
    if (r.status != TdfStatus::Ok)
        return r; // nothing is stamped of a file not read: a refused one is never read to stamp it
    if (stamp)
        *stamp = FileStamp::of(path, bytes);
    return readTdfBody(bytes, loadedModelHasDetailLog, true, &bytes);
}

TdfHeaderRead readTdfHeaderFile(const QString &path)
{
    QByteArray bytes;
    if (readFileBytes(path, 2 * 0xFFFF, false, bytes) != TdfStatus::Ok) {
        TdfHeaderRead h;
        h.status = TdfStatus::CannotOpen;
        return h;
    }
    return readTdfHeader(bytes);
}

bool isHeaderOnlyTdfFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return false;
    QByteArray bytes;
    constexpr qint64 longestHeaderOnly = 2 * 0xFFFF + 2;
    if (readFileBytes(path, longestHeaderOnly, true, bytes) != TdfStatus::Ok)
        return false;
    const TdfHeaderRead h = readTdfHeader(bytes);
    if (h.status != TdfStatus::Ok)
        return false;
    const QByteArrayView body = QByteArrayView(bytes).sliced(2 * qsizetype(h.headerWords));
    return body.isEmpty() || (body.size() == 2 && qFromLittleEndian<quint16>(body.data()) == kTdfEndOfData);
}

bool isWholeTdf(QByteArrayView bytes, bool loadedModelHasDetailLog)
{
    const TdfReadResult r = readTdfBody(bytes, loadedModelHasDetailLog, false, nullptr);
    switch (r.status) {
    case TdfStatus::Ok:
        // The word count of a log without an index block comes from the file size: only the
        // last word shows whether the file was cut.
        return bytes.size() >= 2 && qFromLittleEndian<quint16>(bytes.data() + bytes.size() - 2) == kTdfEndOfData;
    case TdfStatus::OlderVersion:
        return true;
    default:
        // A version no program wrote is a damaged file, not one of another kind.
        return false;
    }
}

bool TdfReadResult::needsLoadingBox() const
{
    return data::needsLoadingBox(detailByteCount, breathByteCount);
}

void TdfReadResult::moveBodyInto(LoadedDataSet &set)
{
    set.complianceWordsAsRead = complianceWords;
    set.complianceWords = std::move(complianceWords);
    set.complianceByteCount = complianceByteCount;
    set.eventIndexValues = std::move(eventIndexValues);
    set.detailBytes = std::move(detailBytes);
    set.detailByteCount = detailByteCount;
    set.breathBytes = std::move(breathBytes);
    set.breathByteCount = breathByteCount;
    complianceByteCount = detailByteCount = breathByteCount = 0;
}

std::optional<QByteArray> encodeTdf(const PatientHeader &header, const LoadedDataSet &set)
{
    QByteArray out;
    appendWord(out, kTdfMagic);
    appendWord(out, kTdfVersion);
    appendWord(out, 0); // length, set below
    for (PatientHeaderTag tag : kPatientHeaderWriteOrder) {
        appendWord(out, quint16(tag));
        if (const QString *f = header.field(quint16(tag)))
            for (QChar c : headerSafeText(*f))
                appendWord(out, c.unicode());
        if (out.size() / 2 >= kTdfMaxHeaderWords)
            return std::nullopt;
    }
    appendWord(out, kTdfHeaderEnd);
    const qsizetype headerWords = out.size() / 2;
    qToBigEndian(quint16(headerWords), out.data() + 4);

    // Never more words or index values than the data set holds.
    const qsizetype n = std::clamp<qsizetype>(set.complianceByteCount / 4, 0, set.complianceWordsAsRead.size());
    if (set.eventIndexValues) {
        appendLittle<quint16>(out, kTdfEventIndexMarker);
        appendLittle<qint32>(out, qint32(n));
        const QList<quint32> &values = *set.eventIndexValues;
        for (qsizetype i = 0; i < n; ++i)
            appendLittle<quint32>(out, i < values.size() ? values[i] : 0u);
    }
    const qsizetype wordsAt = out.size();
    if (n > 0) {
        out.resize(wordsAt + 4 * n);
        qToLittleEndian<qint32>(set.complianceWordsAsRead.constData(), n, out.data() + wordsAt);
    }
    if (detailLogToRead(set)) {
        const qsizetype l = qMin<qsizetype>(set.detailByteCount, set.detailBytes.size());
        appendLittle<quint16>(out, kTdfDetailMarker);
        appendLittle<qint32>(out, qint32(l));
        out.append(set.detailBytes.constData(), l);
    }
    if (breathLogToRead(set)) {
        const qsizetype l = qMin<qsizetype>(set.breathByteCount, set.breathBytes.size());
        appendLittle<quint16>(out, kTdfBreathMarker);
        appendLittle<qint32>(out, qint32(l));
        out.append(set.breathBytes.constData(), l);
    }
    appendLittle<quint16>(out, kTdfEndOfData);
    return out;
}

TdfStatus writeBytesAtomically(const QString &path, QByteArrayView bytes, const platform::WriteOptions &options)
{
    return platform::writeFileAtomically(path, bytes, options) ? TdfStatus::WriteFailed : TdfStatus::Ok;
}

TdfStatus writeTdfFile(const QString &path, const PatientHeader &header, const LoadedDataSet &set)
{
    const std::optional<QByteArray> bytes = encodeTdf(header, set);
    if (!bytes)
        return TdfStatus::WriteFailed;
    return writeBytesAtomically(path, *bytes);
}

} // namespace data
