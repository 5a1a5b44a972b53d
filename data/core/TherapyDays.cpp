/*
 * Splits sessions into 24-hour days that begin at a configured time. It rounds the start of the
 * earliest session and the end of the latest-starting one outward to day boundaries, places each
 * session by its offset from the first boundary and spills its remaining duration into later days.
 * Parts are then sorted and grouped, and only at that point can ownDay index the finished list.
 */
#include "data/core/TherapyDays.h"

#include "platform/core/DateTime.h"

#include <algorithm>
#include <vector>

namespace data {

namespace {

using platform::DateTime;

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kSecondsPerDay = 86400;

// The day start on the date of t, in ms.
qint64 dayBoundaryOf(double t, QTime dayStart)
{
    const QDate d = DateTime::toDate(t);
    return DateTime::toMs(DateTime::encode(d.year(), d.month(), d.day(), dayStart.hour(), dayStart.minute(), dayStart.second()));
}

struct PlacedPart {
    qint64 day;
    DaySessionPart part;
};

} // namespace

DayWalk walkTherapyDays(const QList<DaySpan> &sessions, QTime dayStart, double now)
{
    DayWalk walk;
    walk.recordingStart = walk.recordingEnd = now;
    const qsizetype n = sessions.size();
    walk.ownDay.fill(-1, n);
    walk.carryOver.fill(0, n);
    if (n == 0)
        return walk;

    std::vector<qint64> startMs(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        startMs[size_t(i)] = DateTime::toMs(sessions[i].startTime);
    qsizetype first = 0, last = 0;
    for (qsizetype i = 1; i < n; ++i) {
        if (startMs[size_t(i)] < startMs[size_t(first)])
            first = i;
        if (startMs[size_t(i)] > startMs[size_t(last)])
            last = i;
    }
    if (startMs[size_t(n - 1)] == startMs[size_t(last)])
        last = n - 1;
    walk.firstSession = qint32(first);
    walk.lastSession = qint32(last);
    walk.recordingStart = sessions[first].startTime;
    walk.recordingEnd = sessions[last].endTime;

    qint64 a = dayBoundaryOf(walk.recordingStart, dayStart);
    // With a noon day start, a session starting at 02:00 belongs to the day that began the noon
    // before.
    if (a > startMs[size_t(first)])
        a -= kMsPerDay;
    const qint64 endMs = DateTime::toMs(walk.recordingEnd);
    qint64 b = dayBoundaryOf(walk.recordingEnd, dayStart);
    if (endMs > b)
        b += kMsPerDay;
    // Equal boundaries, as for a zero-length session exactly at the day start, still make one day;
    // an end before the first boundary makes none.
    const qint64 dayCount = b <= a ? (b == a ? 1 : 0) : (b - a) / kMsPerDay;

    std::vector<PlacedPart> placed;
    placed.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 since = startMs[size_t(i)] - a;
        if (since < 0 || since >= dayCount * kMsPerDay)
            continue;
        const qint64 day = since / kMsPerDay;
        const qint64 offset = (since - day * kMsPerDay) / 1000;
        const qint64 total = qint64(sessions[i].durationSeconds) + offset;
        // A 16-hour session from 22:00 with a noon day start has offset 36000 and total 93600:
        // 50400 s fall here and 7200 s in the next day.
        placed.push_back({day, {qint32(i), true, qint32(std::min(total, kSecondsPerDay) - offset)}});
        for (qint64 j = 1; day + j < dayCount; ++j) {
            const qint64 remaining = total - j * kSecondsPerDay;
            if (remaining <= 0)
                break;
            placed.push_back({day + j, {qint32(i), false, qint32(std::min(remaining, kSecondsPerDay))}});
            // Overwritten on each pass, so the last day's seconds remain.
            walk.carryOver[i] = qint32(std::min(remaining, kSecondsPerDay));
        }
    }
    std::stable_sort(placed.begin(), placed.end(), [](const PlacedPart &x, const PlacedPart &y) {
        return x.day != y.day ? x.day < y.day : x.part.session < y.part.session;
    });
    for (const PlacedPart &p : placed) {
        // Parts of one day are adjacent after the sort, so comparing with the last day is enough.
        if (walk.days.isEmpty() || DateTime::toMs(walk.days.last().dayStart) != a + p.day * kMsPerDay) {
            DayWalk::Day day;
            day.dayStart = DateTime::fromMs(a + p.day * kMsPerDay);
            day.dayEnd = DateTime::fromMs(a + (p.day + 1) * kMsPerDay);
            walk.days.append(day);
        }
        walk.days.last().parts.append(p.part);
        if (p.part.ownDay)
            walk.ownDay[p.part.session] = qint32(walk.days.size() - 1);
    }
    return walk;
}

} // namespace data
