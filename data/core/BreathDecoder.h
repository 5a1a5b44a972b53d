#pragma once
#include <QList>
#include <QtGlobal>

#include <vector>

#include "data/core/BreathSession.h"

namespace data {

struct LoadedDataSet;

// Decodes a K5's breath log of the set (breathBytes, breathByteCount) into breathSessions,
// linked to the compliance session and the detail session of the same start, and fills the
// breath series of graphSeries (PMinLine and PMaxLine are appended to, the others replaced).
// The breath days are emptied; `now` stands in for dates not yet read. Returns how many start
// and end records had no valid date (the caller adds them to invalidDateCount).
// It is readBreathLogApart and joinBreathLog in turn.
qint32 readBreathLog(LoadedDataSet &set, double now);

// The breath log's sessions, and what it adds to parts of the set that the detail log's
// decoding writes: the points of the reference pressures (appended after the detail log's) and
// the start of each breath session (which links it to a detail session of the same start).
struct BreathLogApart {
    QList<BreathSession> sessions;
    struct ReferencePoint {
        double x = 0;
        int min = -1; // PMinLine's y
        int max = -1; // PMaxLine's y
    };
    std::vector<ReferencePoint> referencePoints;
    QList<qint64> sessionStartsMs; // one per breath session, in milliseconds
    qint32 invalidDates = 0;
};

// The breath log decoded without reading or writing what readDetailed reads or writes: it reads
// the compliance sessions, the model and the breath log and writes only the breath series other
// than PMinLine and PMaxLine, so it may run on another thread beside readDetailed on the same
// set. Its sessions, not linked to detail sessions yet, and the reference pressures are kept
// apart.
BreathLogApart readBreathLogApart(LoadedDataSet &set, double now);
// After readDetailed (or with no detail log to read): links the breath sessions to the detail
// sessions, puts them into the set (the breath days emptied) and appends the reference
// pressures, exactly as readBreathLog would have; returns the records without a valid date.
qint32 joinBreathLog(LoadedDataSet &set, BreathLogApart apart);

// The breath index of a breath count: the count capped at 600, divided by 6 (0 to 100).
inline int breathIndex(quint16 breathCount) { return (breathCount >= 600 ? 600 : breathCount) / 6; }

} // namespace data
