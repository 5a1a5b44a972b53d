#pragma once
#include <QTime>
#include <QtGlobal>

namespace data {

struct LoadedDataSet;

// Detail data are read on models that keep them (capability D) when the set holds some.
bool detailLogToRead(const LoadedDataSet &set);
// Breath data are read on models that keep them when the set holds some.
bool breathLogToRead(const LoadedDataSet &set);

// What the load follow-up makes of the detail and breath logs, without a window: the detail
// sessions and days, then the breath sessions and days. Returns the records without a valid
// date (for invalidDateCount).
qint32 decodeDetailAndBreath(LoadedDataSet &set, QTime dayStart, double now);

} // namespace data
