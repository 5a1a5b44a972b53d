// Data files of nights in any year, as a device writes them: the compliance log marks each
// change of year, and a K5's breath log holds a session for each night. A clock gone wrong dates
// nights in years no device's clock holds.
#pragma once
#include <QList>

#include "StatisticsFixture.h"

namespace period_fixture {

using log_fixture::at;
using recording_fixture::timeWord;
using recording_fixture::valueWord;

constexpr double kSecond = 1.0 / 86400;

struct Night {
    double start;
    int seconds;
    int ahi = 5;
    int breathSeconds = -1; // seconds of breath data from the start; -1: the whole night
    int maskOffSeconds = 0; // the night's mask-off time; 0: none logged
    int meanPressure = 95;  // the logged mean pressure (0.1 cmH2O; in bi-level its high byte)
    int meanLeak = 12;      // l/min
    int detailSeconds = 0;  // seconds of a detail session from the start; 0: none
};

// Compliance words of the nights in `mode` (pressure setting 9.0 cmH2O, each night's mean
// pressure, leak, AHI and mask-off), a year word before the first night and before each night of
// another year.
inline QList<qint32> complianceWords(const QList<Night> &nights, int mode)
{
    QList<qint32> words{qint32(valueWord(0, 0)), qint32(valueWord(18, mode)), qint32(valueWord(20, 40, 10))};
    int year = 0;
    for (const Night &n : nights) {
        const int y = platform::DateTime::toDate(n.start).year();
        if (y != year)
            words << qint32(valueWord(21, y));
        year = y;
        words << qint32(timeWord(3, n.start)) << qint32(timeWord(4, n.start + n.seconds * kSecond)) << qint32(valueWord(19, 90))
              << qint32(valueWord(27, n.meanPressure, n.meanLeak)) << qint32(valueWord(29, n.ahi));
        if (n.maskOffSeconds > 0)
            words << qint32(valueWord(24, n.maskOffSeconds));
        // A night that ends in the next year: the device marks the new year after it.
        const int endYear = platform::DateTime::toDate(n.start + n.seconds * kSecond).year();
        if (endYear != year)
            words << qint32(valueWord(21, endYear));
        year = endYear;
    }
    return words;
}

// The logs of the model with the nights; a K5 also gets a Q-mode breath log of each night, and
// nights with detail seconds a detail session each (a few flow records, its end at those seconds).
inline data::LoadedDataSet nightsDataSet(device::DeviceModel model, const QList<Night> &nights, int mode = 2)
{
    data::LoadedDataSet set = log_fixture::dataSet(model);
    set.loadComplianceWords(complianceWords(nights, mode), true);
    log_fixture::DetailLog detail;
    for (const Night &n : nights)
        if (n.detailSeconds > 0)
            detail.start(n.start, 33).settings({mode, 0, 90, 120, 40, 0, 0, 40, 40, 45, 15}).flow(30, 138, 100, 110, 20, 0, 0)
                .end(n.start + n.detailSeconds * kSecond, n.ahi, n.meanPressure, n.meanLeak);
    if (!detail.bytes().isEmpty())
        log_fixture::setDetail(set, detail.bytes());
    if (model == device::DeviceModel::PeloraK5) {
        log_fixture::BreathLog breath;
        for (const Night &n : nights) {
            const int seconds = n.breathSeconds < 0 ? n.seconds : n.breathSeconds;
            breath.start(n.start).settings(3, 90, 120, 40, 40, 15).qmodeRamp(45).samples(seconds / 30, 95, 14, 90).end(n.start + seconds * kSecond, n.ahi);
        }
        log_fixture::setBreath(set, breath.bytes());
    }
    return set;
}

// The file of those logs.
inline QByteArray nightsFile(device::DeviceModel model, const QString &firmware, const QList<Night> &nights, int mode = 2)
{
    const data::LoadedDataSet set = nightsDataSet(model, nights, mode);
    data::PatientHeader h;
    h.patientName = QStringLiteral("Vera");
    h.firmware = firmware;
    return *data::encodeTdf(h, set);
}

// A K5 file with nights on 3/1 and 3/2/2024 (8 h each, AHI 5) and one a wrong clock dated 3/3/2100
// (6 h, AHI 9), each with its breath log.
inline QByteArray misdatedK5File()
{
    return nightsFile(device::DeviceModel::PeloraK5, QStringLiteral("PK5 1.20"),
                      {{at(2024, 3, 1, 22), 8 * 3600, 5}, {at(2024, 3, 2, 22), 8 * 3600, 5}, {at(2100, 3, 3, 22), 6 * 3600, 9}});
}

// A K5 file whose last breath day holds 5 minutes of breath data, a day the Data Summary hides.
inline QByteArray shortLastDayK5File()
{
    return nightsFile(device::DeviceModel::PeloraK5, QStringLiteral("PK5 1.20"),
                      {{at(2024, 3, 1, 22), 7 * 3600}, {at(2024, 3, 2, 22), 6 * 3600}, {at(2024, 3, 3, 22), 5 * 60}});
}

} // namespace period_fixture
