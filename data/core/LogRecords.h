#pragma once
#include <QByteArrayView>
#include <QList>
#include <QtGlobal>
#include <optional>

namespace data {

// The detail log: 16-byte records, byte 0 the type (signed), bytes 1 to 15 data.
inline constexpr int kDetailRecordBytes = 16;
enum class DetailRecordType : qint8 {
    SessionStart = 1,     // 1-6 start date-time, 7 data version
    SessionEnd = 2,       // 1-6 end date-time, 7 AHI, 8 mean pressure, 9 mean leak, 13 K7 volume, 14 heart rate, 15 K7 patient breaths
    FlowSamples = 3,      // 1-10 flow, 11/12 pressure, 13 leak, 14 and 15 by model (SpO2, response, volume)
    SettingsSnapshot = 4, // the therapy settings in force from here on
    TriggerSettings = 5,  // 1 inspiration trigger, 2 expiration trigger
    PressureSamples = 6,  // 1-10 pressure samples of the second of the FlowSamples before
};

// A K5's breath log: 8-byte records, byte 0 the type (signed), bytes 1 to 7 data.
inline constexpr int kBreathRecordBytes = 8;
enum class BreathRecordType : qint8 {
    BreathStart = 1,     // 1-6 start date-time
    BreathEnd = 2,       // 1-6 end date-time, 7 AHI
    BreathSample = 4,    // 3 pressure, 4 leak, 5-6 breath count (big-endian)
    BreathSettings = 5,  // 1 mode, 3 CPAP, 4 Q-mode max, 5 Q-mode min, 6 CPAP ramp start, 7 ramp minutes
    BreathQmodeRamp = 6, // 4 Q-mode ramp start pressure
};

// The date-time in bytes 1 to 6 of a log record (year - 2000, month, day, hour, minute,
// second, each a signed byte); nothing when it makes no valid date and time.
std::optional<double> logRecordDateTime(const char *record);

// The whole records of a block: the counted length, never more than the block holds, cut to
// whole records.
qsizetype wholeRecordBytes(QByteArrayView block, qint32 countedBytes, int recordBytes);

struct SessionRecord;

// The start and end times of a log's sessions as its records give them. A record whose date is
// invalid keeps the time before (at first the decoding's `now`) and is counted.
class LogSessionClock {
public:
    explicit LogSessionClock(double now);

    // The start of a start record; false when it is the log's first start and lies before the
    // first compliance session (or there is none): such a session is left out.
    bool takeStart(const char *record, const QList<SessionRecord> &compliance);
    double start() const;
    qint64 startMs() const { return m_startMs; }
    // The end of an end record.
    double takeEnd(const char *record);
    qint32 invalidDates() const { return m_invalidDates; }

private:
    qint64 m_startMs = 0;
    qint64 m_endMs = 0;
    bool m_firstStartChecked = false;
    qint32 m_invalidDates = 0;
};

// A session's whole seconds once its end is known: 0 when end equals start, the seconds when it
// is later, else `current` (the end came first).
qint32 sessionSeconds(double start, double end, qint32 current);

// Leak limit in l/min for a pressure in cmH2O.
double leakLimit(float pressure);
// The same for a pressure byte of a log record (0.1 cmH2O), from a table made once.
double leakLimitOfByte(quint8 tenths);

} // namespace data
