/*
 * Reads times and lengths out of raw log records and works out leak limits. LogSessionClock takes
 * start and end records in log order, both dated by logRecordDateTime, and sessionSeconds turns
 * such a pair of times into a length.
 */
#include "data/core/LogRecords.h"

#include "data/core/SessionRecord.h"
#include "platform/core/DateTime.h"

#include <array>
#include <cmath>

namespace data {

std::optional<double> logRecordDateTime(const char *record)
{
    // The byte is signed: 24 gives 2024, while 0xFF is -1 and gives 1999. The record must hold at
    // least seven bytes.
    const int year = 2000 + qint8(record[1]);
    const int month = qint8(record[2]);
    const int day = qint8(record[3]);
    const int hour = qint8(record[4]);
    const int minute = qint8(record[5]);
    const int second = qint8(record[6]);
    if (!platform::DateTime::isValidEncode(year, month, day, hour, minute, second))
        return std::nullopt;
    return platform::DateTime::encode(year, month, day, hour, minute, second);
}

qsizetype wholeRecordBytes(QByteArrayView block, qint32 countedBytes, int recordBytes)
{
    // With 100 bytes counted, 90 in the block and 16-byte records, 80 remain; a negative count
    // gives 0.
    const qsizetype n = std::clamp<qsizetype>(countedBytes, 0, block.size());
    return n - n % recordBytes;
}

LogSessionClock::LogSessionClock(double now)
    : m_startMs(platform::DateTime::toMs(now))
    , m_endMs(m_startMs)
{
}

bool LogSessionClock::takeStart(const char *record, const QList<SessionRecord> &compliance)
{
    if (const std::optional<double> start = logRecordDateTime(record))
        m_startMs = platform::DateTime::toMs(*start);
    else
        ++m_invalidDates;
    if (m_firstStartChecked)
        return true;
    // Set before the verdict, so after a refused first start the next one passes untested.
    m_firstStartChecked = true;
    // Records from before the compliance log are not shown; later starts are trusted.
    return !compliance.isEmpty() && platform::DateTime::compare(start(), compliance.first().startTime) >= 0;
}

double LogSessionClock::start() const
{
    return platform::DateTime::fromMs(m_startMs);
}

double LogSessionClock::takeEnd(const char *record)
{
    if (const std::optional<double> end = logRecordDateTime(record))
        m_endMs = platform::DateTime::toMs(*end);
    else
        ++m_invalidDates;
    // After an invalid date this is the previous end, or the initial now if there was none, so it
    // may lie before the start.
    return platform::DateTime::fromMs(m_endMs);
}

qint32 sessionSeconds(double start, double end, qint32 current)
{
    if (platform::DateTime::equal(start, end))
        return 0;
    if (end < start)
        return current;
    return qint32(std::min<qint64>(platform::DateTime::wholeSecondsBetween(start, end), INT32_MAX));
}

double leakLimit(float pressure)
{
    // A pressure of 10 gives about 63.5 l/min. It must not be negative, since the fractional power
    // would then be NaN.
    return 17.26f * std::pow(pressure, 0.566f);
}

double leakLimitOfByte(quint8 tenths)
{
    // A log has a sample every second but only 256 pressures: the power is taken once each.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = leakLimit(float(i * 0.1));
        return t;
    }();
    return table[tenths];
}

} // namespace data
