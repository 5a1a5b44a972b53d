/*
 * Turns the flat session lists of a loaded data set into therapy days. Both entry points reduce
 * their sessions to plain spans, let walkTherapyDays split them at the day boundary, and write the
 * result back into the same set. Both also write recordingStart and recordingEnd, so the later
 * call decides the recording span. The breath side further sums the settings per day and derives
 * the AHI of the days and of the recording.
 */
#include "data/core/SessionDays.h"

#include "data/core/LoadedDataSet.h"
#include "data/core/TherapyDays.h"

namespace data {

namespace {

constexpr qint32 kMinWeightedSeconds = 1800; // AHI of shorter parts and days is not weighed

template <typename Session>
DayWalk walk(const QList<Session> &sessions, QTime dayStart, double now)
{
    // Spans are appended in session order, because the walk's results are used as indexes into the
    // original list.
    QList<DaySpan> spans;
    spans.reserve(sessions.size());
    for (const Session &s : sessions)
        spans.append({s.startTime, s.endTime, s.durationSeconds});
    return walkTherapyDays(spans, dayStart, now);
}

template <typename Session>
void takeSpan(const DayWalk &w, QList<Session> &sessions, qint32 &first, qint32 &last, LoadedDataSet &set)
{
    first = w.firstSession;
    last = w.lastSession;
    set.recordingStart = w.recordingStart;
    set.recordingEnd = w.recordingEnd;
    // Day indexes are 1-based in the session: own day 2 of the walk becomes 3, and a negative one
    // becomes 0.
    for (qsizetype i = 0; i < sessions.size(); ++i)
        sessions[i].dayIndex = w.ownDay[i] < 0 ? 0 : w.ownDay[i] + 1;
}

} // namespace

void detailedDays(LoadedDataSet &set, QTime dayStart, double now)
{
    const DayWalk w = walk(set.detailSessions, dayStart, now);
    takeSpan(w, set.detailSessions, set.firstDetailSession, set.lastDetailSession, set);
    set.detailCarryOver = w.carryOver;
    set.detailDays.clear();
    for (const DayWalk::Day &d : w.days) {
        DetailDay day;
        day.dayStart = d.dayStart;
        day.dayEnd = d.dayEnd;
        day.dayNumber = qint32(set.detailDays.size() + 1);
        day.sessionCount = qint32(d.parts.size());
        for (const DaySessionPart &p : d.parts)
            day.detailSeconds += p.seconds;
        day.parts = d.parts;
        set.detailDays.append(day);
    }
}

void breathDays(LoadedDataSet &set, QTime dayStart, double now)
{
    const DayWalk w = walk(set.breathSessions, dayStart, now);
    takeSpan(w, set.breathSessions, set.firstBreathSession, set.lastBreathSession, set);
    set.breathCarryOver = w.carryOver;
    // This return comes after takeSpan, so the recording span and carry-over are updated even
    // without sessions.
    if (set.breathSessions.isEmpty())
        return; // the days and the recording's AHI stay as they are
    set.breathDays.clear();
    double recordingSum = 0;
    qint64 recordingWeight = 0;
    for (const DayWalk::Day &d : w.days) {
        BreathDay day;
        day.dayStart = d.dayStart;
        day.dayEnd = d.dayEnd;
        day.dayNumber = qint32(set.breathDays.size() + 1);
        qint64 ahiSum = 0, weight = 0;
        for (const DaySessionPart &p : d.parts) {
            const BreathSession &s = set.breathSessions[p.session];
            day.breathSeconds += p.seconds;
            ++day.sessionCount;
            if (s.mode == 3) {
                ++day.qmodeSessionCount;
                day.mode = 3;
                day.qmodeMinPressureSum += s.qmodeMinPressure;
                day.qmodeMaxPressureSum += s.qmodeMaxPressure;
                // A negative value means no pressure was taken yet; std::min alone would keep it.
                day.lowestQmodeMinPressure = day.lowestQmodeMinPressure < 0 ? s.qmodeMinPressure
                                                                             : std::min(day.lowestQmodeMinPressure, s.qmodeMinPressure);
                day.highestQmodeMaxPressure = std::max(day.highestQmodeMaxPressure, s.qmodeMaxPressure);
                day.rampStartQmodeSum += s.rampStartQmode;
                day.qmodeRampMinutesSum += s.rampMinutes;
            } else {
                ++day.otherSessionCount;
                day.cpapPressureSum += s.cpapPressure;
                day.rampStartCpapSum += s.rampStartCpap;
                day.rampMinutesSum += s.rampMinutes;
            }
            // A ramp as long as the use leaves nothing to weigh.
            const qint64 w = qint64(p.seconds) - s.rampTotalSeconds;
            if (s.ahi != kNoAhi && p.seconds > kMinWeightedSeconds && w > 0) {
                // Each AHI counts by its seconds. A part of 7200 s with 600 s of ramp and AHI 5
                // adds 6600 * 5 = 33000 to the sum and 6600 to the weight.
                ahiSum = qint64(double(ahiSum) + double(w) * s.ahi);
                weight += w;
            }
        }
        // The weights of a day's parts together must exceed 1800 s before an AHI is set.
        if (weight > kMinWeightedSeconds)
            day.ahi = float(double(ahiSum) / double(weight));
        day.parts = d.parts;
        if (day.ahi != kNoAhi) {
            recordingSum += double(ahiSum);
            recordingWeight += weight;
        }
        set.breathDays.append(day);
    }
    // Long days count for more: sums 33000 over 6600 s and 3600 over 3600 s give 36600 / 10200,
    // about 3.59.
    if (recordingSum > 0 && recordingWeight > 0)
        set.recordingAhi = float(recordingSum / double(recordingWeight));
}

} // namespace data
