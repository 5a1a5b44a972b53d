#include "data/core/DetailDecoder.h"

#include "data/core/LoadedDataSet.h"
#include "data/core/LogRecords.h"
#include "data/core/Oximetry.h"
#include "data/core/SessionModes.h"
#include "platform/core/DateTime.h"

#include <QHash>
#include <cstring>
#include <limits>
#include <vector>

namespace data {

namespace {

using platform::DateTime;
using T = DetailRecordType;

constexpr qint64 kMsPerSecond = 1000;
constexpr qint64 kMsPerSample = 100; // ten samples a second
// Full-rate flow points made ahead of a view at most (16 MiB): 27 nights of eight hours.
constexpr qint64 kFlowAheadPoints = qint64(8) << 20;

// The therapy settings in force, with the values a log starts from.
struct Settings {
    qint32 mode = 0;
    qint32 cpap = 100, ipap = 100, epap = 50, qmodeMax = 100, qmodeMin = 50;
    qint32 rampMinutes = 10, rampStartCpap = 40, rampStartBilevel = 40, rampStartQmode = 40;
    qint32 backupRate = 4, riseTime = 2, inspTrigger = 0, expTrigger = 0, velviLevel = 0, velviSetting = 0;

    // Lower and upper reference pressures in whole cmH2O (-1 outside bilevel and Q-mode).
    int minLine() const { return (mode == 1 ? epap : mode == 3 ? qmodeMin : -10) / 10; }
    int maxLine() const { return (mode == 1 ? ipap : mode == 3 ? qmodeMax : -10) / 10; }
    int leakLimitPressure() const { return (mode == 1 ? ipap : mode == 2 ? cpap : mode == 3 ? qmodeMax : 0) / 10; }
};

// Points one session appended to the series that a surplus of seconds may trim.
struct SessionAppends {
    int flow = 0, flow2 = 0, press = 0, leak = 0, volume = 0, response = 0;
};

quint8 b(const char *r, int i) { return quint8(r[i]); }

// The sum of a FlowSamples record's ten flow bytes (1 to 10): the first eight added in pairs
// within one word (their order does not change the sum), the pairs' sums by one multiplication.
int flowByteSum(const char *r)
{
    quint64 eight;
    std::memcpy(&eight, r + 1, sizeof eight);
    constexpr quint64 kLowBytes = 0x00FF00FF00FF00FFull;
    const quint64 pairs = (eight & kLowBytes) + (eight >> 8 & kLowBytes); // four sums of at most 510
    return int(pairs * 0x0001000100010001ull >> 48) + b(r, 9) + b(r, 10);
}

// The ten flow samples of a FlowSamples record whose last sample lies at lastMs.
void appendFlowSamples(platform::SeriesData &series, const char *r, qint64 lastMs)
{
    series.appendMsStepsRun(lastMs - 9 * kMsPerSample, kMsPerSample, 10, [r](std::size_t i) { return (int(b(r, 1 + int(i))) - 128) * 2; });
}

// What a session gives the full-rate flow series: its start point, ten points for every
// FlowSamples record from `first` to `end`, the surplus dropped again and its end point.
struct FlowSpan {
    double start = 0;
    qint64 startMs = 0;
    qsizetype first = 0, end = 0; // record offsets in the log
    bool ended = false;
    int drop = 0;
    double endTime = 0;
};

// The full-rate flow series (ten points a second) of the detail log, as the decoder planned it.
// It is made only when a view reads it, or ahead of that a part at a time while the program
// waits: at ten points a second it is the largest series by far.
struct FullRateFlow {
    QByteArray log;
    QList<FlowSpan> spans;
    // Where the making stands: the span, its next record (-1 before its start point), the time
    // of the last second made.
    qsizetype span = 0;
    qsizetype at = -1;
    qint64 sampleMs = 0;
    bool sized = false;

    qint64 points() const
    {
        const char *bytes = log.constData();
        qint64 n = 0;
        for (const FlowSpan &s : spans) {
            for (qsizetype r = s.first; r < s.end; r += kDetailRecordBytes)
                n += T(qint8(bytes[r])) == T::FlowSamples ? 10 : 0;
            n += 2;
        }
        return n;
    }

    // Makes about `budget` more points; true when every span is made.
    bool operator()(platform::SeriesData &series, std::size_t budget)
    {
        if (!sized) {
            series.setCapacity(int(std::min<qint64>(points(), INT32_MAX)));
            sized = true;
        }
        const char *bytes = log.constData();
        std::size_t made = 0;
        for (; span < spans.size(); ++span, at = -1) {
            const FlowSpan &s = spans[span];
            if (at < 0) {
                series.append(s.start, 0);
                sampleMs = s.startMs;
                at = s.first;
            }
            for (; at < s.end; at += kDetailRecordBytes) {
                if (made >= budget)
                    return false;
                if (T(qint8(bytes[at])) != T::FlowSamples)
                    continue;
                sampleMs += kMsPerSecond;
                appendFlowSamples(series, bytes + at, sampleMs);
                made += 10;
            }
            if (s.ended) {
                series.deleteLast(s.drop);
                series.append(s.endTime, 0);
            }
        }
        return true;
    }
};

class DetailDecoder {
public:
    DetailDecoder(LoadedDataSet &set, double now, bool leakLimit)
        : m_set(set), m_series(set.graphSeries), m_model(set.model()), m_clock(now),
          m_leakLimit(leakLimit ? set.graphSeries.LeakLimitLine.points.get() : nullptr)
    {
        m_settings.mode = getLoadedDataKind(set.deviceModel, set.capabilityFlags);
        const QString &fw = set.firmwareVersionText;
        const bool byte12 = fw == QLatin1String("1.15") || fw == QLatin1String("1.18") || fw == QLatin1String("1.24")
            || fw == QLatin1String("1.35") || m_model.detailPressureInByte12;
        m_pressureByte = byte12 ? 12 : 11;
        const QList<SessionRecord> &compliance = set.sessionRecords;
        for (qsizetype i = compliance.size() - 1; i >= 0; --i)
            m_rampCountByStart.insert(DateTime::toMs(compliance[i].startTime), compliance[i].rampCount);
        m_oximetry = set.hasOximetryData();
    }

    qint32 run()
    {
        const QByteArrayView log(m_set.detailBytes);
        const qsizetype bytes = wholeRecordBytes(log, m_set.detailByteCount, kDetailRecordBytes);
        prepare(log.data(), bytes);
        for (qsizetype at = 0; at < bytes; at += kDetailRecordBytes) {
            const char *r = log.data() + at;
            m_at = at;
            switch (T(qint8(r[0]))) {
            case T::SessionStart: sessionStart(r); break;
            case T::SessionEnd: if (m_inSession) sessionEnd(r); break;
            case T::FlowSamples: if (m_inSession) at = flowRecords(log.data(), at, bytes); break;
            case T::SettingsSnapshot: if (m_inSession) settingsSnapshot(r); break;
            case T::TriggerSettings:
                m_settings.inspTrigger = b(r, 1);
                m_settings.expTrigger = b(r, 2);
                break;
            case T::PressureSamples: if (m_inSession) pressureSamples(r); break;
            default: break;
            }
        }
        finish(bytes);
        return m_clock.invalidDates();
    }

private:
    // The data version that allows SpO2 changes only with a session's start.
    bool oximetry() const { return m_oximetry; }

    double sampleX(qint64 offsetMs = 0) const { return DateTime::fromMs(m_sampleMs + offsetMs); }

    void prepare(const char *log, qsizetype bytes)
    {
        m_set.detailSessions.clear();
        qint64 starts = 0, ends = 0, flows = 0, pressures = 0, snapshots = 0;
        for (qsizetype at = 0; at < bytes; at += kDetailRecordBytes) {
            switch (T(qint8(log[at]))) {
            case T::SessionStart: ++starts; break;
            case T::SessionEnd: ++ends; break;
            case T::FlowSamples: ++flows; break;
            case T::PressureSamples: ++pressures; break;
            case T::SettingsSnapshot: ++snapshots; break;
            default: break;
            }
        }
        // Room for every point the records can give: a series that outgrows its room is copied.
        const auto cap = [](qint64 n) { return int(std::min<qint64>(n, INT32_MAX)); };
        // The values are whole numbers of each series' step: tenths of l/min and of cmH2O for the
        // reduced flow and the pressure, whole units elsewhere.
        const auto reset = [](GraphLine &line, int capacity, double step = 1.0) {
            line.active = false;
            line->clear();
            line->setYStep(step);
            line->setCapacity(capacity);
        };
        const qint64 perSecond = starts + ends + flows;
        reset(m_series.FlowLine, 0);
        reset(m_series.FlowLine2, cap(perSecond), 0.1);
        reset(m_series.PressLine, cap(perSecond + 10 * pressures), 0.1);
        reset(m_series.PMaxLine, cap(starts + 2 * snapshots + 4 * ends));
        reset(m_series.PMinLine, cap(starts + 2 * snapshots + 4 * ends));
        reset(m_series.LeakLine, cap(perSecond));
        // Left to the breath log's decoding, which may run meanwhile, it is not touched here.
        if (m_leakLimit)
            reset(m_series.LeakLimitLine, cap(perSecond + 2 * snapshots + ends));
        if (m_model.hasTidalVolume)
            reset(m_series.Volume, cap(perSecond));
        if (m_model.hasQmode)
            reset(m_series.Response, cap(perSecond));
        // The SpO2 points of an earlier load never stay behind; the data version that allows
        // them is read with the first session, so room is made whenever the model has them.
        reset(m_series.SpO2Line, m_set.capabilityFlags.hasOximetry ? cap(perSecond) : 0);
        m_spo2.reserve(size_t(std::min<qint64>(perSecond, bytes / kDetailRecordBytes)));
        m_flow.log = m_set.detailBytes;
        m_flow.spans.clear();
    }

    DetailSession &current() { return m_set.detailSessions.last(); }

    void sessionStart(const char *r)
    {
        // A start inside a session means the device lost that session's end: the next one still begins.
        if (m_inSession)
            closeUnended();
        if (!m_clock.takeStart(r, m_set.sessionRecords))
            return;
        const double start = m_clock.start();
        m_inSession = true;
        DetailSession s;
        s.sessionNumber = qint32(m_set.detailSessions.size() + 1);
        s.startTime = s.endTime = start;
        s.durationSeconds = 1;
        s.mode = m_settings.mode;
        m_sessionMode = s.mode;
        s.rampCount = m_rampCountByStart.value(m_clock.startMs(), 0);
        m_set.detailSessions.append(s);
        m_sampleMs = m_clock.startMs();
        m_appends = {};
        m_recorded = {};
        m_sessionPoints = 0;

        FlowSpan span;
        span.start = start;
        span.startMs = m_sampleMs;
        span.first = m_at + kDetailRecordBytes;
        m_flow.spans.append(span);
        for (GraphLine *line : {&m_series.FlowLine2, &m_series.LeakLine})
            (*line)->append(start, 0);
        if (m_leakLimit)
            m_leakLimit->append(start, 0);
        if (m_model.hasTidalVolume)
            m_series.Volume->append(start, 0);
        if (m_model.hasQmode)
            m_series.Response->append(start, 0);
        for (GraphLine *line : {&m_series.PressLine, &m_series.PMinLine, &m_series.PMaxLine})
            (*line)->append(start, -1);
        ++m_sessionPoints;

        m_set.detailDataVersion = b(r, 7);
        m_oximetry = m_set.hasOximetryData();
        if (oximetry()) {
            m_spo2.clear();
            m_spo2Sum = 0;
            m_spo2Min = 100;
            m_series.SpO2Line->append(start, 0);
        }
    }

    // The FlowSamples records from `at` on, up to the next record of another type, decoded
    // together; returns the offset of the last of them.
    qsizetype flowRecords(const char *log, qsizetype at, qsizetype bytes)
    {
        qsizetype end = at + kDetailRecordBytes;
        while (end < bytes && T(qint8(log[end])) == T::FlowSamples)
            end += kDetailRecordBytes;
        const bool pressureNext = end < bytes && T(qint8(log[end])) == T::PressureSamples;
        flowSamples(log + at, std::size_t((end - at) / kDetailRecordBytes), pressureNext);
        return end - kDetailRecordBytes;
    }

    // n FlowSamples records, one second each, the pressure samples of the last one's second
    // following when pressureNext. Each series takes the records' points in one run; the order
    // of points within each series is the records' order.
    void flowSamples(const char *first, std::size_t n, bool pressureNext)
    {
        const auto byte = [first](std::size_t k, int i) { return int(b(first + k * kDetailRecordBytes, i)); };
        const qint64 t = m_sampleMs + kMsPerSecond; // the first record's second
        const qint64 step = kMsPerSecond;
        const int records = int(n);
        m_sampleMs += records * kMsPerSecond;
        m_fullRatePoints += 10 * records;
        m_appends.flow += 10 * records;
        // Tenths of l/min and of cmH2O: the series' steps (set in prepare).
        m_series.FlowLine2->appendMsStepsRun(t - 5 * kMsPerSample, step, n, [first](std::size_t k) {
            return 2 * flowByteSum(first + k * kDetailRecordBytes) - 10 * 2 * 128; // the ten samples' (byte - 128) x 2
        });
        m_appends.flow2 += records;
        // The last second's single pressure gives way to its pressure samples.
        const std::size_t pressures = pressureNext ? n - 1 : n;
        if (pressures > 0) {
            m_series.PressLine->appendMsStepsRun(t, step, pressures, [&](std::size_t k) { return byte(k, m_pressureByte); });
            m_appends.press += int(pressures);
            m_pressureFromSamples = false;
        }
        m_series.LeakLine->appendMsStepsRun(t, step, n, [&](std::size_t k) { return byte(k, 13); });
        m_appends.leak += records;
        qint64 pressure = 0, leak = 0, volume = 0;
        for (std::size_t k = 0; k < n; ++k) {
            pressure += byte(k, m_pressureByte);
            leak += byte(k, 13);
            volume += byte(k, 15);
        }
        m_recorded.seconds += records;
        m_recorded.pressure += pressure;
        m_recorded.leak += leak;
        m_recorded.volume += volume;
        if (m_model.hasTidalVolume) {
            m_series.Volume->appendMsStepsRun(t, step, n, [&](std::size_t k) { return byte(k, 15) * 10; });
            m_appends.volume += records;
        }
        if (m_model.hasQmode && (m_sessionMode == 3 || m_sessionMode == 2)) {
            const bool qmode = m_sessionMode == 3;
            m_series.Response->appendMsStepsRun(t, step, n, [&](std::size_t k) { return qmode ? byte(k, 14) * 5 : -1; });
            m_appends.response += records;
        }
        if (m_settings.mode == 3 && m_leakLimit) {
            for (std::size_t k = 0; k < n; ++k)
                m_leakLimit->appendMs(t + qint64(k) * step, leakLimitOfByte(quint8(byte(k, 11))));
        }
        if (oximetry())
            spo2Samples(first, n, t);
    }

    void spo2Samples(const char *first, std::size_t n, qint64 t)
    {
        // The Q-mode response takes byte 14.
        const int at = m_model.hasQmode ? 15 : 14;
        const auto value = [first, at](std::size_t k) { return int(b(first + k * kDetailRecordBytes, at)); };
        for (std::size_t k = 0; k < n; ++k) {
            const int v = value(k);
            if (isValidSpO2(v)) {
                m_spo2.push_back(quint8(v));
                m_spo2Sum += v;
                m_spo2Min = std::min(m_spo2Min, v);
            }
        }
        m_series.SpO2Line->appendMsStepsRun(t, kMsPerSecond, n, [&](std::size_t k) {
            const int v = value(k);
            return isValidSpO2(v) ? v : 0;
        });
    }

    void pressureSamples(const char *r)
    {
        m_pressureFromSamples = true;
        for (int i = 0; i < 10; ++i)
            m_series.PressLine->appendMsSteps(m_sampleMs + (i - 9) * kMsPerSample, b(r, 1 + i));
        m_appends.press += 10;
    }

    // The step points of the reference pressures and the leak limit at the sample time.
    void stepPoints(double t)
    {
        m_series.PMinLine->append(t, m_settings.minLine());
        m_series.PMaxLine->append(t, m_settings.maxLine());
        if (m_leakLimit)
            m_leakLimit->append(t, leakLimit(float(m_settings.leakLimitPressure())));
    }

    void settingsSnapshot(const char *r)
    {
        const double t = sampleX();
        stepPoints(t);
        Settings &s = m_settings;
        s.mode = b(r, 1);
        s.cpap = b(r, 3);
        s.qmodeMax = b(r, 4);
        s.qmodeMin = b(r, 5);
        s.ipap = b(r, 6);
        s.epap = b(r, 7);
        s.rampStartCpap = b(r, 8);
        s.rampStartBilevel = b(r, 9);
        s.rampStartQmode = b(r, 10);
        s.rampMinutes = b(r, 11);
        s.velviLevel = b(r, 12);
        s.velviSetting = b(r, 13);
        s.backupRate = b(r, 14);
        s.riseTime = b(r, 15);
        stepPoints(t);
    }

    void sessionEnd(const char *r)
    {
        m_inSession = false;
        const double end = m_clock.takeEnd(r);
        DetailSession &s = current();
        s.endTime = end;
        s.durationSeconds = sessionSeconds(s.startTime, end, s.durationSeconds);
        s.ahi = b(r, 7);
        s.meanPressure = m_model.hasTidalVolume && m_settings.mode == 1 ? b(r, 13) : b(r, 8);
        s.meanLeak = b(r, 9);
        takeSettings(s);
        trimSurplus(end);
        closeSeries(end);
        if (m_model.hasTidalVolume)
            s.patientBreathsPercent = b(r, 15);
        if (oximetry())
            closeOximetry(s, b(r, 14));
    }

    // The session the log does not end ends at its last second, with the settings in force and
    // the means of the seconds it recorded; what only the end record says stays unknown.
    void closeUnended()
    {
        m_inSession = false;
        const double end = sampleX();
        DetailSession &s = current();
        s.endTime = end;
        s.durationSeconds = sessionSeconds(s.startTime, end, s.durationSeconds);
        s.incomplete = true;
        s.ahi = kNoAhi;
        takeSettings(s);
        if (m_recorded.seconds > 0) {
            const auto mean = [&](qint64 sum) { return qint32((sum + m_recorded.seconds / 2) / m_recorded.seconds); };
            s.meanPressure = mean(m_model.hasTidalVolume && m_settings.mode == 1 ? m_recorded.volume : m_recorded.pressure);
            s.meanLeak = mean(m_recorded.leak);
        }
        closeSeries(end);
        if (oximetry())
            closeOximetry(s, 0);
    }

    void takeSettings(DetailSession &s) const
    {
        const Settings &c = m_settings;
        s.mode = c.mode;
        s.ipapPressure = c.ipap;
        s.epapPressure = c.epap;
        s.cpapPressure = c.cpap;
        s.qmodeMaxPressure = c.qmodeMax;
        s.qmodeMinPressure = c.qmodeMin;
        s.rampMinutes = c.rampMinutes;
        s.rampStartCpap = c.rampStartCpap;
        s.rampStartBilevel = c.rampStartBilevel;
        s.rampStartQmode = c.rampStartQmode;
        s.backupRate = c.backupRate;
        s.riseTime = c.riseTime;
        s.inspTrigger = c.inspTrigger;
        s.expTrigger = c.expTrigger;
        s.velviLevel = c.velviLevel;
        s.velviSetting = c.velviSetting;
    }

    // The session-end points of every series at the end.
    void closeSeries(double end)
    {
        const Settings &c = m_settings;
        FlowSpan &span = m_flow.spans.last();
        span.end = m_at;
        span.ended = true;
        span.endTime = end;
        m_series.FlowLine2->append(end, 0);
        m_series.PressLine->append(end, -1);
        m_series.PMinLine->append(end, c.minLine());
        m_series.PMaxLine->append(end, c.maxLine());
        m_series.PMinLine->append(end, -1);
        m_series.PMaxLine->append(end, -1);
        if (m_leakLimit) {
            m_leakLimit->append(end, leakLimit(float(c.leakLimitPressure())));
            m_leakLimit->append(end, 0);
        }
        m_series.LeakLine->append(end, 0);
        if (m_model.hasTidalVolume)
            m_series.Volume->append(end, 0);
        if (m_model.hasQmode)
            m_series.Response->append(end, 0);
    }

    void closeOximetry(DetailSession &s, int heartRate)
    {
        m_series.SpO2Line->append(s.endTime, 0);
        s.hasSpO2 = !m_spo2.empty();
        s.meanHeartRate = heartRate;
        if (m_spo2.empty()) {
            s.odi = s.meanDesaturationSeconds = s.spo2Mean = -1.0f;
            s.spo2Min = -1;
        } else {
            s.odi = calcODI(m_spo2.data(), int(m_spo2.size()), s.meanDesaturationSeconds);
            s.spo2Min = m_spo2Min;
            s.spo2Mean = float(double(m_spo2Sum) / double(m_spo2.size()));
        }
    }

    // Seconds recorded beyond the session's end are dropped again, never more than it added.
    void trimSurplus(double end)
    {
        const qint64 n = DateTime::wholeSecondsBetween(end, DateTime::fromMs(m_sampleMs));
        if (n < 1)
            return;
        const auto drop = [&](GraphLine &line, qint64 points, int appended) {
            line->deleteLast(int(std::min<qint64>(points, appended + m_sessionPoints)));
        };
        m_flow.spans.last().drop = int(std::min<qint64>(10 * n, m_appends.flow + m_sessionPoints));
        drop(m_series.FlowLine2, n, m_appends.flow2);
        drop(m_series.PressLine, m_pressureFromSamples ? 10 * n : n, m_appends.press);
        drop(m_series.LeakLine, n, m_appends.leak);
        if (m_model.hasTidalVolume)
            drop(m_series.Volume, n, m_appends.volume);
        if (m_model.hasQmode)
            drop(m_series.Response, n, m_appends.response);
    }

    void finish(qsizetype bytes)
    {
        // A session the log does not end ends at its last record.
        if (m_inSession) {
            m_at = bytes;
            closeUnended();
        }
        // A recording of up to kFlowAheadPoints full-rate points may be made ahead of a view
        // that shows them; a longer one is made only for a view, lest it take memory unasked.
        if (!m_flow.spans.isEmpty()) {
            if (m_fullRatePoints <= kFlowAheadPoints)
                m_series.FlowLine->setDeferredInSteps(std::move(m_flow));
            else
                m_series.FlowLine->setDeferred([flow = std::move(m_flow)](platform::SeriesData &series) mutable {
                    flow(series, std::numeric_limits<std::size_t>::max());
                });
        }
        m_series.FlowLine.active = false;
        for (GraphLine *line : {&m_series.FlowLine2, &m_series.PressLine, &m_series.PMaxLine, &m_series.PMinLine,
                                &m_series.LeakLine})
            line->active = true;
        if (m_leakLimit)
            m_series.LeakLimitLine.active = true;
        if (m_model.hasTidalVolume)
            m_series.Volume.active = true;
        if (m_model.hasQmode)
            m_series.Response.active = true;
        m_series.SpO2Line.active = oximetry();
    }

    LoadedDataSet &m_set;
    GraphSeries &m_series;
    const device::ModelDescriptor &m_model;
    Settings m_settings;
    int m_pressureByte = 11; // the FlowSamples byte of the single pressure: 11, or 12 by firmware and model
    bool m_oximetry = false;
    QHash<qint64, qint32> m_rampCountByStart; // first compliance session per start (ms)
    LogSessionClock m_clock;
    bool m_inSession = false;
    qint32 m_sessionMode = 0; // the mode the session opened in
    bool m_pressureFromSamples = false;
    qint64 m_sampleMs = 0;
    SessionAppends m_appends;
    struct {
        qint64 seconds = 0, pressure = 0, leak = 0, volume = 0;
    } m_recorded;                // sums over the session's FlowSamples records
    qsizetype m_at = 0;          // offset of the record being decoded
    FullRateFlow m_flow;
    qint64 m_fullRatePoints = 0; // ten for every second recorded in a session
    platform::SeriesData *m_leakLimit; // null while the breath log's decoding makes the leak limit
    int m_sessionPoints = 0;     // the session's own start point in each series
    std::vector<quint8> m_spo2;  // valid SpO2 samples of the session
    qint64 m_spo2Sum = 0;
    int m_spo2Min = 100;
};

} // namespace

qint32 readDetailed(LoadedDataSet &set, double now, DetailLeakLimit leakLimit)
{
    return DetailDecoder(set, now, leakLimit == DetailLeakLimit::Decoded).run();
}

} // namespace data
