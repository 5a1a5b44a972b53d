/*
 * Decodes the fixed-size records of the breath log into sessions and graph points 30 seconds
 * apart, in two steps. The decoder writes the sample series straight into the set, but keeps
 * sessions and reference points in a BreathLogApart. joinBreathLog then moves those into the set
 * and marks the sessions that have detail data, so the detail sessions must be decoded before it
 * runs. Within the decoder a start record opens a session, samples move the sample clock on, and
 * an end record, the next start or the end of the log closes it.
 */
#include "data/core/BreathDecoder.h"

#include "data/core/LoadedDataSet.h"
#include "data/core/LogRecords.h"
#include "data/core/SessionModes.h"
#include "platform/core/DateTime.h"

#include <QHash>
#include <QSet>

namespace data {

namespace {

using platform::DateTime;
using T = BreathRecordType;

constexpr qint64 kMsPerSample = 30000; // one sample every 30 s

// char may be signed: without the cast a byte of 0xC8 would read as -56 instead of 200.
quint8 b(const char *r, int i) { return quint8(r[i]); }

// Lower and upper reference pressures of a session in whole cmH2O (-1 outside Q-mode).
int minLine(const BreathSession &s) { return (s.mode == 3 ? s.qmodeMinPressure : -10) / 10; }
// The limits are held in tenths and cut to whole units: 125 gives 12. Outside mode 3 the -10 gives
// -1.
int maxLine(const BreathSession &s) { return (s.mode == 3 ? s.qmodeMaxPressure : -10) / 10; }

class BreathDecoder {
public:
    BreathDecoder(LoadedDataSet &set, double now, BreathLogApart &apart)
        : m_set(set), m_series(set.graphSeries), m_apart(apart), m_sessions(apart.sessions), m_clock(now)
    {
        m_initial.startTime = m_initial.endTime = now;
        m_initial.mode = getLoadedDataKind(set.deviceModel, set.capabilityFlags);
        m_sampleMs = DateTime::toMs(now);
        const QList<SessionRecord> &compliance = set.sessionRecords;
        // Going from last to first lets the earliest entry win where several sessions share a
        // start, since insert replaces the value of an equal key.
        for (qsizetype i = compliance.size() - 1; i >= 0; --i)
            m_complianceByStart.insert(DateTime::toMs(compliance[i].startTime), qint32(i));
    }

    qint32 run()
    {
        const QByteArrayView log(m_set.breathBytes);
        const qsizetype bytes = wholeRecordBytes(log, m_set.breathByteCount, kBreathRecordBytes);
        prepare(log.data(), bytes);
        // Padding to a session's end never adds more points than the log has records.
        m_paddingLeft = bytes / kBreathRecordBytes;
        for (qsizetype at = 0; at < bytes; at += kBreathRecordBytes) {
            const char *r = log.data() + at;
            switch (T(qint8(r[0]))) {
            case T::BreathStart: breathStart(r); break;
            case T::BreathEnd: if (m_inSession) breathEnd(r); break;
            // sampleRecords returns the offset of the last sample it took, so the loop's own step
            // lands on the record behind the run.
            case T::BreathSample: if (m_inSession) at = sampleRecords(log.data(), at, bytes); break;
            case T::BreathSettings: if (m_inSession) breathSettings(r); break;
            case T::BreathQmodeRamp:
                // This record needs no open session: it also reaches the last session after its
                // end, and is ignored before the first one.
                if (!m_sessions.isEmpty())
                    m_sessions.last().rampStartQmode = b(r, 4);
                break;
            default: break;
            }
        }
        if (m_inSession)
            closeUnended();
        for (GraphLine *line : {&m_series.Pres, &m_series.Brea, &m_series.sessevt, &m_series.SsTiEvt, &m_series.Leak,
                                &m_series.LeakLimitLine})
            line->active = true;
        m_series.EventLog.active = false;
        return m_clock.invalidDates();
    }

private:
    // Empties the series and reserves room by a count of start, end and sample records. A session
    // of one start, three samples and one end counts 5, which is what Pres receives when nothing
    // is padded: -1, three pressures, -1.
    void prepare(const char *log, qsizetype bytes)
    {
        qint64 n = 0;
        for (qsizetype at = 0; at < bytes; at += kBreathRecordBytes) {
            const T type = T(qint8(log[at]));
            n += type == T::BreathStart || type == T::BreathEnd || type == T::BreathSample;
        }
        for (GraphLine *line : {&m_series.Pres, &m_series.Leak, &m_series.LeakLimitLine, &m_series.Brea, &m_series.sessevt,
                                &m_series.SsTiEvt, &m_series.EventLog}) {
            line->active = false;
            (*line)->clear();
            (*line)->setYStep(1.0); // whole units: the samples' bytes and counts
            (*line)->setCapacity(int(std::min<qint64>(n, INT32_MAX)));
        }
    }

    BreathSession &current() { return m_sessions.last(); }

    // Points this session appended to the series its end may trim.
    struct Appended {
        // The points breathStart adds are not counted here, so trimming in alignToEnd leaves them
        // in place.
        int pres = 0, leak = 0, limit = 0, brea = 0, sessevt = 0;
    };

    void breathStart(const char *r)
    {
        // A start inside a session means the device lost that session's end: the next one still begins.
        if (m_inSession)
            closeUnended();
        // When the start is refused no session opens, and the samples, settings and end that
        // follow are skipped until the next accepted start.
        if (!m_clock.takeStart(r, m_set.sessionRecords))
            return;
        const double start = m_clock.start();
        m_inSession = true;
        BreathSession s = m_initial;
        s.sessionNumber = qint32(m_sessions.size() + 1);
        s.startTime = s.endTime = start;
        s.durationSeconds = 1;
        s.ahi = kNoAhi;
        // Cleared before the lookup, or a session without a match would be marked with the ramps
        // of the one before.
        m_compliance = nullptr;
        const qint32 linked = m_complianceByStart.value(m_clock.startMs(), -1);
        if (linked >= 0) {
            // as_const keeps the shared list from detaching. The pointer stays good as long as
            // sessionRecords is not changed during the run.
            m_compliance = &std::as_const(m_set.sessionRecords)[linked];
            s.therapySessionNumber = linked + 1;
            s.rampCount = m_compliance->rampCount;
            s.rampTotalSeconds = m_compliance->rampTotalSeconds;
        }
        m_sessions.append(s);
        m_apart.sessionStartsMs.append(m_clock.startMs());
        // The first sample falls on the start itself, the one with index k on start plus k times
        // 30 s.
        m_sampleMs = m_clock.startMs();
        m_appended = {};

        for (GraphLine *line : {&m_series.Pres, &m_series.Brea})
            (*line)->append(start, -1);
        m_apart.referencePoints.push_back({start, -1, -1});
        m_series.Leak->append(start, 0);
        m_series.LeakLimitLine->append(start, 0);
    }

    // The BreathSample records from `at` on, up to the next record of another type; returns the
    // offset of the last of them. Where no ramp can mark them, they are decoded together.
    qsizetype sampleRecords(const char *log, qsizetype at, qsizetype bytes)
    {
        qsizetype end = at + kBreathRecordBytes;
        while (end < bytes && T(qint8(log[end])) == T::BreathSample)
            end += kBreathRecordBytes;
        if (current().rampCount > 0 && m_compliance) {
            for (qsizetype r = at; r < end; r += kBreathRecordBytes)
                breathSample(log + r);
        } else {
            breathSamples(log + at, std::size_t((end - at) / kBreathRecordBytes));
        }
        return end - kBreathRecordBytes;
    }

    // n samples, each series taking their points in one run in the records' order (the sample
    // time in milliseconds: the date-time fromMs gives, with no conversion a point); a session
    // with ramps takes them one by one (breathSample), its ramp marks between them.
    void breathSamples(const char *first, std::size_t n)
    {
        const auto byte = [first](std::size_t k, int i) { return b(first + k * kBreathRecordBytes, i); };
        const qint64 ms = m_sampleMs;
        const int mode = current().mode;
        const int records = int(n);
        m_series.Pres->appendMsRun(ms, kMsPerSample, n, [&](std::size_t k) { return double(float(byte(k, 3) * 0.1)); });
        m_series.Leak->appendMsStepsRun(ms, kMsPerSample, n, [&](std::size_t k) { return int(byte(k, 4)); });
        m_series.LeakLimitLine->appendMsRun(ms, kMsPerSample, n, [&](std::size_t k) { return leakLimitOfByte(byte(k, 3)); });
        m_appended.pres += records;
        m_appended.leak += records;
        m_appended.limit += records;
        // Mode 3 takes its index from bytes 5 and 6, high byte first (0x01, 0x2C is 300), and mode
        // 2 gets -1. Other modes add no sample points to Brea, so its count stays 0 and alignToEnd
        // drops none from it.
        if (mode == 3 || mode == 2) {
            m_series.Brea->appendMsStepsRun(ms, kMsPerSample, n, [&](std::size_t k) {
                return mode == 3 ? breathIndex(quint16(byte(k, 5) << 8 | byte(k, 6))) : -1;
            });
            m_appended.brea += records;
        }
        const auto ten = [](std::size_t) { return 10; };
        m_series.sessevt->appendMsStepsRun(ms, kMsPerSample, n, ten);
        m_appended.sessevt += records;
        m_series.EventLog->appendMsStepsRun(ms, kMsPerSample, n, ten);
        m_sampleMs += records * kMsPerSample;
    }

    // One sample: its points as breathSamples makes them, and the ramp marks at its time.
    void breathSample(const char *r)
    {
        const BreathSession &s = current();
        // Read before breathSamples, which moves m_sampleMs on to the next sample.
        const double t = DateTime::fromMs(m_sampleMs);
        breathSamples(r, 1);
        if (s.rampCount > 0 && m_compliance) {
            const SessionRecord &c = *m_compliance;
            // The count and the two lists may differ in length, so the shortest decides. Both ends
            // of a ramp belong to it: a sample exactly on the ramp's end is still marked.
            const qsizetype ramps = std::min({qsizetype(s.rampCount), c.rampStartTimes.size(), c.rampEndTimes.size()});
            for (qsizetype k = 0; k < ramps; ++k) {
                if (DateTime::compare(c.rampStartTimes[k], t) <= 0 && DateTime::compare(t, c.rampEndTimes[k]) <= 0) {
                    m_series.SsTiEvt->append(t, 10);
                    m_series.EventLog->append(t, -10);
                }
            }
        }
    }

    void stepPoints(const BreathSession &s, double t) { m_apart.referencePoints.push_back({t, minLine(s), maxLine(s)}); }

    // Adds a reference point with the old limits and one with the new at the same time, that of
    // the next sample, so the lines step instead of sloping. Going from 40 and 120 to 50 and 150
    // in mode 3 gives 4 and 12, then 5 and 15.
    void breathSettings(const char *r)
    {
        BreathSession &s = current();
        const double t = DateTime::fromMs(m_sampleMs);
        stepPoints(s, t);
        s.mode = b(r, 1);
        s.cpapPressure = b(r, 3);
        s.qmodeMaxPressure = b(r, 4);
        s.qmodeMinPressure = b(r, 5);
        s.rampStartCpap = b(r, 6);
        s.rampMinutes = b(r, 7);
        stepPoints(s, t);
    }

    void breathEnd(const char *r)
    {
        m_inSession = false;
        const double end = m_clock.takeEnd(r);
        BreathSession &s = current();
        s.endTime = end;
        s.durationSeconds = sessionSeconds(s.startTime, end, s.durationSeconds);
        s.ahi = b(r, 7);
        // Must come before closeSeries: the closing points would otherwise be trimmed in place of
        // samples, or be followed by padding.
        alignToEnd(end);
        closeSeries(s, end);
    }

    // The session the log does not end ends at its last sample; its AHI stays unknown.
    void closeUnended()
    {
        m_inSession = false;
        BreathSession &s = current();
        // m_sampleMs is already one step past the last sample. After three samples at 0, 30 and 60
        // s it stands at 90 s, and the session ends at 60 s; without samples it ends at its start.
        const double end = m_appended.pres > 0 ? DateTime::fromMs(m_sampleMs - kMsPerSample) : s.startTime;
        s.endTime = end;
        s.durationSeconds = sessionSeconds(s.startTime, end, s.durationSeconds);
        s.incomplete = true;
        closeSeries(s, end);
    }

    void closeSeries(const BreathSession &s, double end)
    {
        m_series.sessevt->append(end, 10);
        m_series.Pres->append(end, -1);
        m_series.Leak->append(end, 0);
        m_series.LeakLimitLine->append(end, 0);
        m_series.Brea->append(end, -1);
        // The limits are held up to the end, then the -1 pair at the same time closes the lines
        // before the next session.
        stepPoints(s, end);
        m_apart.referencePoints.push_back({end, -1, -1});
    }

    // The series reach the session's end: the last values repeated every 30 s up to it, or the
    // samples recorded beyond it dropped (never points of an earlier session).
    void alignToEnd(double end)
    {
        const qint64 endMs = DateTime::toMs(end);
        if (endMs > m_sampleMs) {
            qint64 d = m_sampleMs;
            // The budget is shared by the sessions of the run, so an end date far off cannot make
            // the series grow without bound.
            while (d < endMs && m_paddingLeft > 0) {
                d += kMsPerSample;
                --m_paddingLeft;
                const double t = DateTime::fromMs(d);
                for (GraphLine *line : {&m_series.Pres, &m_series.Leak, &m_series.LeakLimitLine, &m_series.Brea})
                    (*line)->append(t, (*line)->lastY());
                m_series.sessevt->append(t, 10);
            }
            return;
        }
        // With samples at 0, 30, 60 and 90 s the clock stands at 120 s. An end at 25 s is 95 s
        // earlier, and 95 / 30 gives 3 samples to drop, leaving the one at 0 s.
        const qint64 q = DateTime::wholeSecondsBetween(end, DateTime::fromMs(m_sampleMs)) / 30;
        if (q <= 0)
            return;
        const auto drop = [q](GraphLine &line, int appended) { line->deleteLast(int(std::min<qint64>(q, appended))); };
        drop(m_series.Pres, m_appended.pres);
        drop(m_series.Leak, m_appended.leak);
        drop(m_series.LeakLimitLine, m_appended.limit);
        drop(m_series.Brea, m_appended.brea);
        drop(m_series.sessevt, m_appended.sessevt);
    }

    LoadedDataSet &m_set;
    GraphSeries &m_series;
    BreathLogApart &m_apart;
    QList<BreathSession> &m_sessions;
    BreathSession m_initial;
    QHash<qint64, qint32> m_complianceByStart; // first compliance session per start (ms)
    const SessionRecord *m_compliance = nullptr;
    LogSessionClock m_clock;
    bool m_inSession = false;
    // Time of the next sample, not of the last one taken.
    qint64 m_sampleMs = 0;
    qsizetype m_paddingLeft = 0;
    Appended m_appended;
};

} // namespace

BreathLogApart readBreathLogApart(LoadedDataSet &set, double now)
{
    BreathLogApart apart;
    apart.invalidDates = BreathDecoder(set, now, apart).run();
    return apart;
}

// Second step, on the set the first one filled. Sessions match detail sessions when their starts
// agree to the millisecond; with no detail bytes the marks stay as decoded.
qint32 joinBreathLog(LoadedDataSet &set, BreathLogApart apart)
{
    if (set.detailByteCount > 0) {
        QSet<qint64> detailStarts;
        for (const DetailSession &d : std::as_const(set.detailSessions))
            detailStarts.insert(DateTime::toMs(d.startTime));
        for (qsizetype i = 0; i < apart.sessions.size() && i < apart.sessionStartsMs.size(); ++i)
            apart.sessions[i].hasDetailData = detailStarts.contains(apart.sessionStartsMs[i]);
    }
    set.breathSessions = std::move(apart.sessions);
    set.breathDays.clear();
    set.breathCarryOver.clear();
    GraphSeries &g = set.graphSeries;
    // The bound keeps the sum with the points already in a line within int, as long as that line
    // holds no more than half the range itself.
    const int added = int(std::min<size_t>(apart.referencePoints.size(), INT32_MAX / 2));
    g.PMinLine->setCapacity(g.PMinLine->count() + added);
    g.PMaxLine->setCapacity(g.PMaxLine->count() + added);
    for (const BreathLogApart::ReferencePoint &p : apart.referencePoints) {
        g.PMinLine->append(p.x, p.min);
        g.PMaxLine->append(p.x, p.max);
    }
    g.PMinLine.active = g.PMaxLine.active = true;
    return apart.invalidDates;
}

// Runs both steps at once, for a set whose detail sessions are already decoded.
qint32 readBreathLog(LoadedDataSet &set, double now)
{
    return joinBreathLog(set, readBreathLogApart(set, now));
}

} // namespace data
