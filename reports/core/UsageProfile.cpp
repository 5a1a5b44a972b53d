/*
 * Turns days, sessions, ramp starts and alarm times into rows of coloured rectangles for the usage
 * profile page. The caller takes the column positions from profileColumns and hands them to
 * layoutUsageProfile, which walks the days from last to first and stacks rows upwards until the
 * page is full. Date-times count in days, so a distance is first made whole minutes, then scaled
 * to the width of the day's time bar.
 */
#include "reports/core/UsageProfile.h"
#include "platform/core/InterfaceNumbers.h"

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

constexpr double kMinutesPerDay = 1440;
constexpr float kBarLeft = 100;

// Whole minutes from a to b (date-times in days), rounded to the millisecond first.
qint64 wholeMinutes(double a, double b)
{
    // Rounding to milliseconds keeps a tiny floating-point error from losing a minute. The result
    // rounds down on both sides of zero: -90000 ms gives -2, not -1.
    const qint64 ms = std::llround((b - a) * 86400000.0);
    return ms >= 0 ? ms / 60000 : -((-ms + 59999) / 60000);
}

float scaled(float barWidth, double minutes)
{
    return float(barWidth * minutes / kMinutesPerDay);
}

} // namespace

ProfileColumns profileColumns(bool capabilityE, bool capabilityF)
{
    // Capability E wins when both are set.
    if (capabilityE)
        return ProfileColumns{250, 350, 400, 475, 225, 525, 210, 310};
    if (capabilityF)
        return ProfileColumns{300, 400, 450, 450, 250, 525, 240, 352};
    return ProfileColumns{};
}

QString profileAhiNumber(float ahi)
{
    return platform::InterfaceNumbers::shown(QString::asprintf("%2.1f", double(ahi)));
}

ProfileLayout layoutUsageProfile(const QList<ProfileDay> &days, const ProfileModel &model, const ProfileColumns &columns, float top)
{
    ProfileLayout layout;
    const int count = static_cast<int>(days.size());
    const float A = columns.barWidth;
    // With top 560 this is 45 rows. 30 days then start at 250 and end at 550; 46 or more start at
    // 100 and lose their earliest days. Hidden days count as full rows here although they take 2
    // points. Without days, bottom and top both stay at top - 10.
    const int fitting = int((top - 10 - kProfileBottom) / 10);
    float y0 = count <= fitting ? top - 10 - 10.0f * float(count) : kProfileBottom;
    layout.bottom = layout.top = y0;
    for (int d = count - 1; d >= 0; --d) {
        const ProfileDay &day = days.at(d);
        const float height = day.hidden ? 2 : 10;
        if (y0 + height >= top)
            break;
        ProfileRow row;
        row.day = d;
        row.y0 = y0;
        row.y1 = y0 + height;
        row.hidden = day.hidden;
        auto bar = [&row](float x, float w, float r, float g, float b) {
            row.bars << ProfileBar{x, row.y0, w, row.y1 - row.y0, r, g, b};
        };
        auto valueBar = [&row](float x, float w, float r, float g, float b) {
            row.bars << ProfileBar{x, row.y0, w, kValueBarHeight, r, g, b};
        };
        const double t0 = day.start;
        const double t1 = day.start + 1.0;
        // Each session is tested against each day, so one that crosses the day start gets a bar in
        // both rows.
        for (const ProfileSession &s : model.sessions) {
            const double end = s.start + s.durationSeconds / 86400.0;
            if (s.start < t0 && end > t0 && end <= t1) {
                bar(kBarLeft, std::ceil(scaled(A, double(wholeMinutes(t0, end)))), 0, 1, 0);
            } else if (s.start < t0 && end > t1) {
                bar(kBarLeft, A, 0, 1, 0);
            } else if (s.start >= t0 && s.start < t1) {
                // Minutes, despite the name. The length is clipped at the day's end: a start at
                // minute 1380 with 7200 seconds leaves 60 minutes, a 15 point bar when the day is
                // 350 wide.
                const qint64 ms = wholeMinutes(t0, s.start);
                const qint64 length = std::min<qint64>(ms + s.durationSeconds / 60, qint64(kMinutesPerDay)) - ms;
                bar(kBarLeft + std::floor(scaled(A, double(ms))), std::ceil(scaled(A, double(length))), 0, 1, 0);
            }
            for (double ramp : s.rampStarts)
                if (ramp >= t0 && ramp < t1)
                    bar(kBarLeft + std::floor(scaled(A, double(wholeMinutes(t0, ramp)))), 1, 0.87f, 0.66f, 0.27f);
        }
        for (double alarm : model.alarmTimes)
            if (alarm >= t0 && alarm < t1)
                bar(kBarLeft + std::floor(scaled(A, double(wholeMinutes(t0, alarm)))), 1, 1, 0, 0);
        if (!day.hidden) {
            // A full day of use is 50 points wide, so 8 hours give 16.7, rounded up to 17.
            valueBar(columns.useTime, std::ceil(day.useSeconds * 50.0f / 86400.0f), 0.2f, 0.6f, 0.4f);
            if (!model.capabilityB)
                valueBar(columns.pressure, std::ceil(day.meanPressure * 2.5f), 1, 0.6f, 0);
            // With capability B there is no pressure bar, and the leak takes its column.
            if (!model.leakNotLogged)
                valueBar(model.capabilityB ? columns.pressure : columns.leak, std::ceil(day.meanLeak * 50.0f / 150.0f), 1, 0, 0);
            if (model.capabilityH) {
                const float ahi = day.ahi == data::kNoAhi ? 0 : day.ahi > 30 ? 30 : std::ceil(day.ahi * 50.0f / 150.0f);
                valueBar(columns.ahi, ahi, 0.58f, 0.28f, 1);
            }
        }
        layout.rows << row;
        layout.top = row.y1;
        y0 = row.y1;
    }
    layout.rulesRight = columns.useTime;
    layout.gridX = {50, 100, columns.useTime, columns.pressure, columns.leak, 560, columns.midDay};
    if (model.capabilityH)
        layout.gridX << columns.ahi;
    return layout;
}

} // namespace reports
