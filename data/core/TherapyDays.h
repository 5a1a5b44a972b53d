#pragma once
#include "data/core/DetailSession.h"

#include <QList>
#include <QTime>
#include <QtGlobal>

namespace data {

// A session as the day grouping sees it.
struct DaySpan {
    double startTime = 0;
    double endTime = 0;
    qint32 durationSeconds = 0;
};

// Where the sessions of one log fall in therapy days. A therapy day is [d, d + 1 day) with d
// at the settings' day start; a session belongs to the day it starts in and continues into
// the following days by its duration.
struct DayWalk {
    struct Day {
        double dayStart = 0;
        double dayEnd = 0;
        QList<DaySessionPart> parts; // in session list order
    };
    QList<Day> days;         // only days with a part of a session, in date order
    QList<qint32> ownDay;    // per session: index into days of its first day; -1 when not walked
    QList<qint32> carryOver; // per session: seconds in its last day when it runs past its first, else 0
    qint32 firstSession = -1; // the first session with the earliest start; -1 without sessions
    qint32 lastSession = -1;  // the session with the latest start (the last of several, else the first)
    double recordingStart = 0; // start of firstSession; `now` without sessions
    double recordingEnd = 0;   // end of lastSession; `now` without sessions
};

// Walks the days from the day of the earliest start to the day of the end of the session that
// starts last. Sessions that start outside those days are left out.
DayWalk walkTherapyDays(const QList<DaySpan> &sessions, QTime dayStart, double now);

} // namespace data
