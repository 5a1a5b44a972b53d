#pragma once
#include <QTime>
#include <QtGlobal>

namespace data {

struct LoadedDataSet;

// Detail data are read on models that keep them (capability D) when the set holds some.
bool detailLogToRead(const LoadedDataSet &set);
// Breath data are read on models that keep them when the set holds some.
bool breathLogToRead(const LoadedDataSet &set);

// One log decoded and grouped into therapy days, when the model keeps it and the set holds
// some; returns the records without a valid date (for invalidDateCount). When the set holds a
// breath log, the detail log leaves the leak limit to it: decodeBreathLog is to follow.
qint32 decodeDetailLog(LoadedDataSet &set, QTime dayStart, double now);
qint32 decodeBreathLog(LoadedDataSet &set, QTime dayStart, double now);

// Both logs, the detail log first.
qint32 decodeDetailAndBreath(LoadedDataSet &set, QTime dayStart, double now);

} // namespace data
