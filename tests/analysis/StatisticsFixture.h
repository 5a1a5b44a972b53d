// Data files for the statistics windows: a K5 week with breath data and a K6 fortnight,
// written as a device writes its logs.
#pragma once
#include <QList>

#include "data_core/RecordingFixture.h"

namespace statistics_fixture {

using log_fixture::at;
using recording_fixture::timeWord;
using recording_fixture::valueWord;

constexpr double kSecond = 1.0 / 86400;

struct Session {
    double start;
    int seconds;
};

struct Alarm {
    double time;
    int code;
};

// With the day start at 12:00: a night, a session across the day start, one starting exactly
// at it, 20 minutes on a day of their own, and 30 hours without a break.
inline QList<Session> week()
{
    return {{at(2024, 3, 1, 23), 8 * 3600},
            {at(2024, 3, 3, 10), 4 * 3600},
            {at(2024, 3, 4, 12), 6 * 3600},
            {at(2024, 3, 5, 22), 20 * 60},
            {at(2024, 3, 6, 20), 30 * 3600}};
}

// Compliance words of sessions in `mode` (mean pressure 9.5 cmH2O, leak 12 l/min, AHI 3, 4, ...)
// and alarms with their codes, in time order.
inline QList<qint32> complianceWords(const QList<Session> &sessions, int mode, const QList<Alarm> &alarms = {})
{
    QList<qint32> words{qint32(valueWord(0, 0)), qint32(valueWord(21, 2024)), qint32(valueWord(18, mode)),
                        qint32(valueWord(20, 40, 10))};
    int nextAlarm = 0;
    for (int n = 0; n < sessions.size(); ++n) {
        const Session &s = sessions[n];
        for (; nextAlarm < alarms.size() && alarms[nextAlarm].time < s.start; ++nextAlarm)
            words << qint32(timeWord(14, alarms[nextAlarm].time)) << qint32(valueWord(22, alarms[nextAlarm].code));
        words << qint32(timeWord(3, s.start)) << qint32(timeWord(4, s.start + s.seconds * kSecond)) << qint32(valueWord(19, 90))
              << qint32(valueWord(27, 95, 12)) << qint32(valueWord(29, 3 + n));
    }
    for (; nextAlarm < alarms.size(); ++nextAlarm)
        words << qint32(timeWord(14, alarms[nextAlarm].time)) << qint32(valueWord(22, alarms[nextAlarm].code));
    return words;
}

// A K5 file: the compliance log of the sessions and a Q-mode breath log of each of them.
inline QByteArray k5WeekFile(const QList<Alarm> &alarms = {{at(2024, 3, 4, 14), 66}})
{
    const QList<Session> sessions = week();
    data::LoadedDataSet set = log_fixture::dataSet(device::DeviceModel::PeloraK5);
    log_fixture::BreathLog breath;
    for (int n = 0; n < sessions.size(); ++n) {
        const Session &s = sessions[n];
        breath.start(s.start).settings(3, 90, 120, 40, 40, 15).qmodeRamp(45).samples(s.seconds / 30, 95, 14, 90 + 40 * (n % 2))
            .end(s.start + s.seconds * kSecond, 4 + n);
    }
    set.loadComplianceWords(complianceWords(sessions, 3, alarms), true);
    log_fixture::setBreath(set, breath.bytes());
    data::PatientHeader h = recording_fixture::k5Header();
    h.firstName = QStringLiteral("Anne");
    h.sex = QStringLiteral("F");
    return *data::encodeTdf(h, set);
}

// A K6 file of a patient's bi-level nights, without breath data.
inline QByteArray k6NightsFile(const QList<Session> &nights, const QString &name)
{
    data::LoadedDataSet set = log_fixture::dataSet(device::DeviceModel::PeloraK6);
    set.loadComplianceWords(complianceWords(nights, 1), true);
    data::PatientHeader h;
    h.patientName = name;
    h.firmware = QStringLiteral("PK6 1.10");
    return *data::encodeTdf(h, set);
}

// A K6 file: bi-level nights without breath data.
inline QByteArray k6File()
{
    QList<Session> nights;
    for (int d = 0; d < 14; ++d)
        if (d != 5 && d != 6)
            nights << Session{at(2024, 5, 1 + d, 22, 30), (5 + d % 4) * 3600};
    return k6NightsFile(nights, QStringLiteral("Carl"));
}

// A K6 file of two months: a night every other day in October 2024, every night in November,
// each 22:30 to 04:30, 05:30 or 06:30 by the day of the month.
inline QByteArray twoMonthsFile()
{
    QList<Session> nights;
    for (QDate d(2024, 10, 1); d <= QDate(2024, 11, 29); d = d.addDays(1))
        if (d.month() == 11 || d.day() % 2 == 1)
            nights << Session{at(d.year(), d.month(), d.day(), 22, 30), (6 + d.day() % 3) * 3600};
    return k6NightsFile(nights, QStringLiteral("Emil"));
}

// The week's sessions on another model, named by its firmware text ("PK7 1.02", "PK2 1.20").
inline QByteArray weekFileOf(device::DeviceModel model, const QString &firmware, int mode = 2)
{
    data::LoadedDataSet set = log_fixture::dataSet(model);
    set.loadComplianceWords(complianceWords(week(), mode), true);
    data::PatientHeader h;
    h.patientName = QStringLiteral("Dora");
    h.firmware = firmware;
    return *data::encodeTdf(h, set);
}

} // namespace statistics_fixture
