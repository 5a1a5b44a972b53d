// A K5 recording of several nights as a device writes it: compliance words, a detail log and
// a breath log whose sessions start with the compliance sessions.
#pragma once
#include <QList>

#include "LogBuilder.h"
#include "data/core/PatientHeader.h"
#include "data/core/TdfCodec.h"

namespace recording_fixture {

struct Night {
    double start;          // session start
    int hours;             // compliance session length
    int detailSeconds;     // seconds of detail data from the start
    int breathMinutes;     // minutes of breath data from the start
    int mode = 3;          // therapy mode of the night's detail and breath sessions (2 CPAP, 3 Q-mode)
    bool spo2 = true;      // the night's detail records carry oximetry
};

// Nights from 1 March 2024 at 22:00: the first 7 h, one with only 20 minutes of breath data,
// and one that runs past the next day start.
inline QList<Night> defaultNights()
{
    using log_fixture::at;
    return {{at(2024, 3, 1, 22), 7, 600, 420},
            {at(2024, 3, 2, 23, 30), 1, 300, 20},
            {at(2024, 3, 4, 3), 11, 900, 600}};
}

inline quint32 timeWord(int type, double t)
{
    const QDateTime d = platform::DateTime::toQDateTime(t);
    return quint32(type) << 27 | quint32(d.date().year() & 1) << 26 | quint32(d.date().month()) << 22
        | quint32(d.date().day()) << 17 | quint32(d.time().hour()) << 12 | quint32(d.time().minute()) << 6
        | quint32(d.time().second());
}

inline quint32 valueWord(int type, int value, int value2 = 0)
{
    return quint32(type) << 27 | quint32(value2 & 0x7FF) << 16 | quint32(value & 0xFFFF);
}

inline data::LoadedDataSet k5Recording(const QList<Night> &nights = defaultNights())
{
    constexpr double kSecond = 1.0 / 86400;
    data::LoadedDataSet set = log_fixture::dataSet(device::DeviceModel::PeloraK5);
    QList<qint32> words{qint32(valueWord(0, 0)), qint32(valueWord(21, 2024)), qint32(valueWord(18, 3)),
                        qint32(valueWord(20, 40, 10))};
    log_fixture::DetailLog detail;
    log_fixture::BreathLog breath;
    for (qsizetype n = 0; n < nights.size(); ++n) {
        const Night &night = nights[n];
        words << qint32(timeWord(3, night.start));
        if (n == 0) // a ten-minute ramp in the first night
            words << qint32(timeWord(7, night.start + 5 * kSecond)) << qint32(timeWord(8, night.start + 605 * kSecond));
        words << qint32(timeWord(4, night.start + night.hours / 24.0))
              << qint32(valueWord(19, 90)) << qint32(valueWord(27, 95, 12)) << qint32(valueWord(29, 3 + int(n % 8)));
        // A night without detail seconds has no detail session.
        if (night.detailSeconds > 0) {
            detail.start(night.start, 33).settings({night.mode, 0, 90, 120, 40, 0, 0, 40, 40, 45, 15});
            for (int s = 0; s < night.detailSeconds; ++s) {
                // SpO2 around 96 % with a fall to 90 % in the third minute.
                const int spo2 = !night.spo2 ? 0 : s >= 130 && s < 160 ? 90 : 96 + s % 2;
                detail.flow(1, 128 + (s % 4) * 8, 90 + s % 20, 95, 10 + s % 15, 6, spo2);
            }
            detail.end(night.start + night.detailSeconds * kSecond, 3 + int(n % 8), 95, 12, 0, 62);
        }
        breath.start(night.start).settings(night.mode, 90, 120, 40, 40, 15).qmodeRamp(45).samples(night.breathMinutes * 2, 95, 14, 90)
            .end(night.start + night.breathMinutes * 60 * kSecond, 4 + int(n % 8));
    }
    set.loadComplianceWords(words, true);
    log_fixture::setDetail(set, detail.bytes());
    log_fixture::setBreath(set, breath.bytes());
    return set;
}

inline data::PatientHeader k5Header()
{
    data::PatientHeader h;
    h.patientName = QStringLiteral("Bert");
    h.firmware = QStringLiteral("PK5 1.20");
    return h;
}

// The TDF file of the recording.
inline QByteArray k5File(const QList<Night> &nights = defaultNights())
{
    return *data::encodeTdf(k5Header(), k5Recording(nights));
}

} // namespace recording_fixture
