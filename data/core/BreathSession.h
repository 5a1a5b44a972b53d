#pragma once
#include "data/core/DetailSession.h"
#include "data/core/SessionRecord.h"

#include <QList>
#include <QtGlobal>

namespace data {

// One session of a K5's breath log (8-byte records, one sample every 30 s). Date-times are
// days since 30 Dec 1899 (local time); pressures in 0.1 cmH2O.
struct BreathSession {
    double startTime = 0;
    double endTime = 0;
    qint32 durationSeconds = 0;   // whole seconds from start to end (0 when equal, 1 when the end came first)
    qint32 sessionNumber = 0;     // 1-based position among the decoded sessions
    qint32 dayIndex = 0;          // 1-based number of the BreathDay it starts in; 0 before the grouping
    float ahi = kNoAhi;           // 255 = none
    qint32 cpapPressure = 0;
    qint32 qmodeMaxPressure = 0;
    qint32 qmodeMinPressure = 0;
    qint32 rampStartCpap = 0;
    qint32 rampMinutes = 0;
    qint32 rampStartQmode = 0;
    qint32 mode = 0;              // 1 bilevel, 2 CPAP, 3 Q-mode, 0 unknown
    qint32 rampCount = 0;         // ramps of the linked compliance session; 0 = none
    qint32 rampTotalSeconds = 0;  // ramp time of the linked compliance session in s; 0 = none
    qint32 therapySessionNumber = 0; // 1-based number of the linked compliance session; 0 = none
    bool hasDetailData = false;   // a detail session starts at the same time
    bool reportSelected = false;  // chosen for the report; false after decoding
    bool incomplete = false;      // no end record: it ends at its last sample
};

// One therapy day of the breath log: [dayStart, dayEnd). Settings are summed over the sessions
// with a part in the day; readers divide by the matching count.
struct BreathDay {
    double dayStart = 0;
    double dayEnd = 0;
    qint32 breathSeconds = 0;     // seconds of breath sessions inside the day
    qint32 sessionCount = 0;      // sessions with a part in the day (a continued one counts 1)
    qint32 qmodeSessionCount = 0; // of these, sessions in mode 3
    qint32 otherSessionCount = 0; // of these, sessions in any other mode
    qint32 dayNumber = 0;         // 1-based position in the days
    float ahi = kNoAhi;           // duration-weighted AHI; 255 = none
    qint32 cpapPressureSum = 0;       // over the sessions not in mode 3
    qint32 qmodeMaxPressureSum = 0;   // over the sessions in mode 3
    qint32 qmodeMinPressureSum = 0;   // over the sessions in mode 3
    qint32 highestQmodeMaxPressure = -1; // -1 = no session in mode 3
    qint32 lowestQmodeMinPressure = -1;  // -1 = no session in mode 3
    qint32 rampStartCpapSum = 0;      // over the sessions not in mode 3
    qint32 rampMinutesSum = 0;        // over the sessions not in mode 3
    qint32 qmodeRampMinutesSum = 0;   // over the sessions in mode 3
    qint32 rampStartQmodeSum = 0;     // over the sessions in mode 3
    qint32 mode = 2;              // 3 when a session of the day is in mode 3, else 2
    bool reportSelected = false;  // chosen for the report
    QList<DaySessionPart> parts;  // the sessions of the day in list order, as the tree shows them
};

} // namespace data
