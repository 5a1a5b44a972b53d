// Builders for small detail logs (16-byte records) and breath logs (8-byte records) in tests.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <initializer_list>

#include "data/core/LoadedDataSet.h"
#include "platform/core/DateTime.h"

namespace log_fixture {

inline double at(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return platform::DateTime::encode(year, month, day, hour, minute, second);
}

// A record of `size` bytes: the type, then the given bytes, the rest 0.
inline QByteArray record(int size, int type, std::initializer_list<int> bytes)
{
    QByteArray r(size, '\0');
    r[0] = char(type);
    int i = 1;
    for (int v : bytes)
        r[i++] = char(v);
    return r;
}

class DetailLog {
public:
    DetailLog &start(double t, int version = 33) { return dated(1, t, version, {}); }
    // End: AHI, mean pressure (0.1 cmH2O), mean leak, then bytes 13 (K7 volume), 14 (heart rate), 15 (K7 breaths).
    DetailLog &end(double t, int ahi = 5, int meanPressure = 95, int meanLeak = 12, int b13 = 0, int b14 = 0, int b15 = 0)
    {
        return dated(2, t, ahi, {meanPressure, meanLeak, 0, 0, 0, b13, b14, b15});
    }
    // `seconds` FlowSamples records: flow byte for all ten samples, pressure in bytes 11 and 12,
    // leak, byte 14 and byte 15.
    DetailLog &flow(int seconds, int flowByte = 138, int p11 = 100, int p12 = 110, int leak = 20, int b14 = 96, int b15 = 97)
    {
        for (int s = 0; s < seconds; ++s)
            m_bytes += record(16, 3, {flowByte, flowByte, flowByte, flowByte, flowByte, flowByte, flowByte, flowByte, flowByte,
                                      flowByte, p11, p12, leak, b14, b15});
        return *this;
    }
    DetailLog &pressure(int first)
    {
        m_bytes += record(16, 6, {first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6, first + 7, first + 8, first + 9});
        return *this;
    }
    // Mode, CPAP, Q-mode max and min, IPAP, EPAP, the three ramp starts, ramp minutes, Velvi level and
    // setting, backup rate, rise time.
    DetailLog &settings(std::initializer_list<int> b)
    {
        m_bytes += record(16, 4, b);
        return *this;
    }
    DetailLog &cpap(int pressure) { return settings({2, 0, pressure, 0, 0, 0, 0, 40, 0, 0, 10}); }
    DetailLog &triggers(int insp, int exp)
    {
        m_bytes += record(16, 5, {insp, exp});
        return *this;
    }
    DetailLog &raw(const QByteArray &bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    DetailLog &dated(int type, double t, int b7, std::initializer_list<int> rest)
    {
        const QDateTime d = platform::DateTime::toQDateTime(t);
        QByteArray r = record(16, type, {d.date().year() - 2000, d.date().month(), d.date().day(), d.time().hour(),
                                         d.time().minute(), d.time().second(), b7});
        int i = 8;
        for (int v : rest)
            r[i++] = char(v);
        m_bytes += r;
        return *this;
    }
    QByteArray m_bytes;
};

class BreathLog {
public:
    BreathLog &start(double t) { return dated(1, t, 0); }
    BreathLog &end(double t, int ahi = 4) { return dated(2, t, ahi); }
    // `count` samples of pressure (0.1 cmH2O), leak and breath count.
    BreathLog &samples(int count, int pressure = 90, int leak = 15, int breaths = 120)
    {
        for (int i = 0; i < count; ++i)
            m_bytes += record(8, 4, {0, 0, pressure, leak, breaths >> 8 & 0xFF, breaths & 0xFF});
        return *this;
    }
    // Mode, CPAP, Q-mode max, Q-mode min, CPAP ramp start, ramp minutes.
    BreathLog &settings(int mode, int cpap, int qmax = 0, int qmin = 0, int rampCpap = 40, int rampMinutes = 10)
    {
        m_bytes += record(8, 5, {mode, 0, cpap, qmax, qmin, rampCpap, rampMinutes});
        return *this;
    }
    BreathLog &qmodeRamp(int pressure)
    {
        m_bytes += record(8, 6, {0, 0, 0, pressure});
        return *this;
    }
    BreathLog &raw(const QByteArray &bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    BreathLog &dated(int type, double t, int b7)
    {
        const QDateTime d = platform::DateTime::toQDateTime(t);
        m_bytes += record(8, type, {d.date().year() - 2000, d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                                    d.time().second(), b7});
        return *this;
    }
    QByteArray m_bytes;
};

// A compliance session starting at t, with ramps [start, end) given as pairs.
inline data::SessionRecord complianceSession(double t, int durationSeconds = 8 * 3600,
                                             std::initializer_list<std::pair<double, double>> ramps = {})
{
    data::SessionRecord r;
    r.startTime = t;
    r.durationSeconds = durationSeconds;
    for (const auto &ramp : ramps) {
        r.rampStartTimes << ramp.first;
        r.rampEndTimes << ramp.second;
        r.rampTotalSeconds += qint32(platform::DateTime::wholeSecondsBetween(ramp.first, ramp.second));
    }
    r.rampCount = qint32(r.rampStartTimes.size());
    return r;
}

// A data set of a model ("PK5", "PK3" ...) with the given compliance sessions.
inline data::LoadedDataSet dataSet(device::DeviceModel model, QList<data::SessionRecord> sessions = {})
{
    data::LoadedDataSet set;
    set.deviceModel = device::DeviceModel(model);
    set.capabilityFlags = device::CapabilityFlags::derive(set.deviceModel, 0);
    for (qsizetype i = 0; i < sessions.size(); ++i)
        sessions[i].sessionNumber = qint32(i + 1);
    set.sessionCount = qint32(sessions.size());
    set.sessionRecords = std::move(sessions);
    return set;
}

inline void setDetail(data::LoadedDataSet &set, const QByteArray &log)
{
    set.detailBytes = log;
    set.detailByteCount = qint32(log.size());
}

inline void setBreath(data::LoadedDataSet &set, const QByteArray &log)
{
    set.breathBytes = log;
    set.breathByteCount = qint32(log.size());
}

// The y values of a series.
inline QList<double> ys(const data::GraphLine &line)
{
    QList<double> v;
    for (int i = 0; i < line->count(); ++i)
        v << line->y(i);
    return v;
}

// The x values of a series as milliseconds after `origin`.
inline QList<qint64> msAfter(const data::GraphLine &line, double origin)
{
    QList<qint64> v;
    for (int i = 0; i < line->count(); ++i)
        v << platform::DateTime::toMs(line->x(i)) - platform::DateTime::toMs(origin);
    return v;
}

} // namespace log_fixture
