#pragma once
#include <QList>
#include <QtGlobal>

namespace data {

inline constexpr float kNoAhi = 255.0f;

// One therapy session decoded from the compliance words; pressures in 0.1 cmH2O,
// date-times in days since 30 Dec 1899.
struct SessionRecord {
    double startTime = 0;
    QList<double> rampStartTimes;
    QList<double> rampEndTimes;   // 0 while the ramp runs
    QList<qint32> rampPressures;
    QList<qint32> rampMinutes;
    qint32 rampCount = 0;         // set when the session ends
    qint32 durationSeconds = 0;
    qint32 maskOffSeconds = 0;
    qint32 sessionNumber = 0;     // 1-based position in the log
    qint32 dayIndex = 0;          // 1-based therapy day
    qint32 meanPressure = 0;
    float meanLeak = 0;           // l/min
    qint32 cpapPressure = 0;
    qint32 mode = 0;              // 1 bilevel, 2 CPAP, 3 Q-mode, 0 unknown
    qint32 ipapPressure = 0;
    qint32 qmodeMinPressure = 0;
    qint32 qmodeMaxPressure = 0;
    qint32 epapPressure = 0;
    qint32 rampTotalSeconds = 0;
    double powerLossTime = 0;     // time of the STOP that ended it, else 0
    qint32 endedByFirmwareUpdate = 0;
    float ahi = kNoAhi;
    qint32 velviLevel = 0;        // K4 only
    qint32 velviSetting = 0;      // K4 only: 0 disabled, 1 ramp only, 2 enabled
};

} // namespace data
