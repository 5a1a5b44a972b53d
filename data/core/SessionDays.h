#pragma once
#include <QTime>

namespace data {

struct LoadedDataSet;

// Groups the detail sessions of the set into therapy days starting at dayStart: detailDays,
// detailCarryOver, firstDetailSession, lastDetailSession, recordingStart, recordingEnd and the
// dayIndex of every detail session. `now` is the recording span when there is no session.
void detailedDays(LoadedDataSet &set, QTime dayStart, double now);

// The same for the breath sessions (breathDays, breathCarryOver, firstBreathSession,
// lastBreathSession, the recording span), with the settings summed per day, the day's AHI
// weighted by the time in the day less the ramp time, and recordingAhi over the days.
void breathDays(LoadedDataSet &set, QTime dayStart, double now);

} // namespace data
