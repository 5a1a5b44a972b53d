// Small data sets for the statistics tests: sessions given by start and length, days at 12:00.
#pragma once
#include "data/core/LoadedDataSet.h"
#include "data_core/LogBuilder.h"
#include "platform/core/DateTime.h"

namespace stats_fixture {

using log_fixture::at;

// Tests fill this by position in braces, so a new field belongs at the end; put in the middle, it
// would shift the values of existing cases. The defaults describe an ordinary CPAP session.
struct Session {
    double start;
    qint32 seconds;
    qint32 pressure = 100; // 0.1 cmH2O
    float leak = 20;
    float ahi = 5;
    qint32 maskOff = 0;
    qint32 mode = 2;
    qint32 rampSeconds = 0;
};

// Copies the fields given here over a compliance session from the log fixture, which supplies the
// remaining ones.
inline data::LoadedDataSet complianceSet(device::DeviceModel model, const QList<Session> &sessions,
                                         const QList<double> &alarms = {})
{
    QList<data::SessionRecord> records;
    for (const Session &s : sessions) {
        data::SessionRecord r = log_fixture::complianceSession(s.start, s.seconds);
        r.meanPressure = s.pressure;
        r.meanLeak = s.leak;
        r.ahi = s.ahi;
        r.maskOffSeconds = s.maskOff;
        r.mode = s.mode;
        r.rampTotalSeconds = s.rampSeconds;
        records << r;
    }
    data::LoadedDataSet set = log_fixture::dataSet(model, records);
    set.alarmTimes = alarms;
    // Codes and times are parallel lists, so the codes get the same length, each with code 0.
    set.alarmCodes.fill(0, alarms.size());
    set.alarmCount = qint32(alarms.size());
    return set;
}

inline QDate date(int year, int month, int day)
{
    return QDate(year, month, day);
}

} // namespace stats_fixture
