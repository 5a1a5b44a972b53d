#pragma once
#include <QtGlobal>

namespace data {

// SpO2 values from 41 to 100 % are valid; others mean the sensor gave none.
inline bool isValidSpO2(int value) { return value >= 41 && value <= 100; }

// Oxygen desaturation index of consecutive SpO2 samples (one a second, in %): falls of 4 % or
// more that recover within 200 samples, per hour of samples. meanDesaturationSeconds gets the
// mean length of the counted falls; both results are 0 without one (also below 31 samples).
float calcODI(const quint8 *samples, int count, float &meanDesaturationSeconds);

} // namespace data
