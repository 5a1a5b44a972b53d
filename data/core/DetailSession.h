#pragma once
#include "data/core/SessionRecord.h"

#include <QList>
#include <QtGlobal>

namespace data {

// One session of the detail log (16-byte records, one per second of therapy). Date-times are
// days since 30 Dec 1899 (local time); pressures in 0.1 cmH2O.
struct DetailSession {
    double startTime = 0;
    double endTime = 0;
    qint32 durationSeconds = 0;   // whole seconds from start to end (0 when equal, 1 when the end came first)
    qint32 sessionNumber = 0;     // 1-based position among the decoded sessions
    qint32 dayIndex = 0;          // 1-based number of the DetailDay it starts in; 0 before the grouping
    qint32 meanPressure = 0;      // on a K7 session in mode 1 the tidal volume in 10 ml instead
    qint32 meanLeak = 0;          // l/min
    qint32 mode = 0;              // 1 bilevel, 2 CPAP, 3 Q-mode, 0 other
    qint32 ipapPressure = 0;
    qint32 epapPressure = 0;
    qint32 cpapPressure = 0;
    qint32 qmodeMaxPressure = 0;
    qint32 qmodeMinPressure = 0;
    qint32 rampMinutes = 0;
    qint32 rampStartCpap = 0;
    qint32 rampStartBilevel = 0;
    qint32 rampStartQmode = 0;
    qint32 rampCount = 0;         // of the first compliance session with the same start; 0 = none
    float ahi = kNoAhi;           // 255 = none
    qint32 backupRate = 0;
    qint32 riseTime = 0;
    qint32 inspTrigger = 0;       // 0 = automatic
    qint32 expTrigger = 0;        // 0 = automatic
    bool reportSelected = false;  // chosen for the report; false after decoding
    qint32 velviLevel = 0;
    qint32 velviSetting = 0;
    bool hasSpO2 = false;         // at least one valid SpO2 sample (41 to 100 %)
    // Oximetry of the session's valid samples; -1 when it has none, 0 on data without oximetry.
    float odi = 0;                // desaturations per hour
    float meanDesaturationSeconds = 0;
    qint32 spo2Min = 0;           // %
    float spo2Mean = 0;           // %
    qint32 meanHeartRate = 0;     // per minute
    qint32 patientBreathsPercent = 0; // K7: share of patient-triggered breaths in %
    bool incomplete = false;      // no end record: it ends at its last record, means from its own seconds
};

// The part of a session that lies in one therapy day.
struct DaySessionPart {
    qint32 session = 0;           // index into the sessions
    bool ownDay = true;           // the session starts in this day (else it continues from before)
    qint32 seconds = 0;           // seconds of the session inside the day

    bool operator==(const DaySessionPart &) const = default;
};

// One therapy day of the detail log: [dayStart, dayEnd), from the settings' day start to the
// same time next day. Only days that hold detail data have one.
struct DetailDay {
    double dayStart = 0;
    double dayEnd = 0;
    qint32 detailSeconds = 0;     // seconds of detail data inside the day
    qint32 sessionCount = 0;      // sessions with a part in the day (a continued one counts 1)
    qint32 dayNumber = 0;         // 1-based position in the days
    bool reportSelected = false;  // chosen for the report
    QList<DaySessionPart> parts;  // the sessions of the day in list order, as the tree shows them
};

} // namespace data
