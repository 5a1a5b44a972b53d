#include "analysis/core/ChosenPeriod.h"

#include <atomic>

namespace analysis {

namespace {

std::atomic<quint64> lastSerial{0};

} // namespace

bool ChosenPeriod::datable(double t) const
{
    return !clockLeftOut || insideDeviceClock(t);
}

bool ChosenPeriod::holdsDay(double dayStart) const
{
    // A day's start may carry the day start's seconds, the period's bounds none: half a day decides.
    return made() && datable(dayStart) && dayStart >= start - 0.5 && dayStart < end - 0.5;
}

ChosenPeriod openPeriod(const data::LoadedDataSet &set, QTime dayStart)
{
    ChosenPeriod p;
    p.serial = ++lastSerial;
    p.dayStart = dayStart;
    p.clock = clockDates(set);
    p.clockLeftOut = p.clock.leftOut();
    return p;
}

} // namespace analysis
