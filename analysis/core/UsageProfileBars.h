#pragma once
#include <QList>

namespace data {
struct LoadedDataSet;
}

namespace analysis {

// What the 24-hour bar of one usage-profile day shows, as pixel spans of a cell `width`
// pixels wide starting at `left`: x(t) = left + trunc(whole minutes from the day start / 1440 x width).
struct DayBarLayout {
    struct Span {
        int index = 0;  // session, or alert
        int ramp = -1;  // ramp number of a ramp mark (from 0)
        int left = 0;
        int right = 0;
    };
    QList<Span> bars;     // the session bars as drawn, one per bar slot in session order
    QList<Span> sessions; // what each slot's session answers to: its bar, or the piece after a ramp mark at its end
    QList<Span> pieces;   // session pieces drawn after ramp marks that cover a bar's end
    QList<Span> ramps;    // ramp marks that start in the day
    QList<Span> alerts;   // alert marks of the day, side by side
    QList<int> hourLines; // 6, 12 and 18 hours after the day start
};

// The bar of the day [dayStart, dayStart + 1 day): sessions that run in it (a session ending
// exactly at the day start is not), their ramps and the day's alerts; marks at least 5 pixels wide.
DayBarLayout layoutDayBar(const data::LoadedDataSet &set, double dayStart, int left, int width);

} // namespace analysis
