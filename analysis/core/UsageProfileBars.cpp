/*
 * Turns the sessions, ramps and alerts of a data set into pixel spans for the bar of one day.
 * Times become integer milliseconds first, are tested against the day's limits and are then scaled
 * to the cell. Each session is laid out together with its ramps, because a ramp mark can change
 * the span its session answers to. The alerts follow in a pass of their own.
 */
#include "analysis/core/UsageProfileBars.h"

#include "data/core/LoadedDataSet.h"
#include "platform/core/DateTime.h"

#include <algorithm>

namespace analysis {

namespace {

using platform::DateTime;

constexpr int kMarkWidth = 5;
constexpr qint64 kMsPerDay = 86400000;

} // namespace

DayBarLayout layoutDayBar(const data::LoadedDataSet &set, double dayStart, int left, int width)
{
    DayBarLayout out;
    const int right = left + width;
    const qint64 h = DateTime::toMs(dayStart), e = h + kMsPerDay;
    // Integer division drops the seconds before scaling: with left 10 and width 720, 06:00:59 is
    // minute 360 and lands on pixel 190.
    const auto x = [&](qint64 t) { return left + int(double((t - h) / 60000) / 1440.0 * width); };
    const int sessionCount = std::min<int>(set.sessionCount, int(set.sessionRecords.size()));
    for (int i = 0; i < sessionCount; ++i) {
        const data::SessionRecord &s = set.sessionRecords[i];
        const qint64 start = DateTime::toMs(s.startTime);
        // Only whole minutes count, so a session of 59 seconds ends where it starts and gets its
        // width from the minimum below.
        const qint64 minuteEnd = start + qint64(s.durationSeconds / 60) * 60000;
        if (start >= e || minuteEnd <= h)
            continue;
        DayBarLayout::Span bar{i, -1, start > h ? x(start) : left, minuteEnd <= e ? x(minuteEnd) : right};
        // The cap at the cell's right edge wins over the minimum width, so a bar starting just
        // before midnight can be narrower than 5 pixels.
        if (bar.right - bar.left < kMarkWidth)
            bar.right = std::min(bar.left + kMarkWidth, right);
        out.bars << bar;
        int previousRampRight = left;
        const int ramps = std::min<int>(s.rampCount, int(s.rampStartTimes.size()));
        for (int k = 0; k < ramps; ++k) {
            const qint64 t = DateTime::toMs(s.rampStartTimes[k]);
            if (t < h || t >= e)
                continue;
            // A ramp whose pixel lies under the previous mark of its session moves right to that
            // mark's edge.
            DayBarLayout::Span mark{i, k, std::max(x(t), previousRampRight), 0};
            mark.right = std::min(mark.left + kMarkWidth, right);
            previousRampRight = mark.right;
            out.ramps << mark;
            // The session stays visible after a mark at its end.
            if (out.bars.last().right < mark.right + kMarkWidth) {
                // The drawn bar in out.bars stays as it was; only the copy for out.sessions
                // changes. With a bar from 100 to 112 and a mark from 105 to 110, 112 is below
                // 115, so the session answers to 110 to 115.
                bar = {i, -1, mark.right, std::min(mark.right + kMarkWidth, right)};
                out.pieces << bar;
            }
        }
        out.sessions << bar;
    }
    const int alarmCount = std::min<int>(set.alarmCount, int(set.alarmTimes.size()));
    int previousAlertRight = left;
    bool firstAlert = true;
    for (int j = 0; j < alarmCount; ++j) {
        const qint64 t = DateTime::toMs(set.alarmTimes[j]);
        if (t < h || t >= e)
            continue;
        DayBarLayout::Span mark{j, -1, firstAlert ? x(t) : std::max(x(t), previousAlertRight), 0};
        mark.right = std::min(mark.left + kMarkWidth, right);
        previousAlertRight = mark.right;
        firstAlert = false;
        out.alerts << mark;
    }
    out.hourLines = {left + width / 4, left + width / 2, left + 3 * (width / 4)};
    return out;
}

} // namespace analysis
