#pragma once
#include "data/core/SessionRecord.h"

#include <QString>
#include <functional>

namespace data {

// How one place writes an AHI value as a number ("%2.1f", the locale's decimal point, ...).
using AhiNumber = std::function<QString(float)>;

// Whether a place writes ">30" for an AHI above 30 or the number itself.
enum class AhiAbove30 { Capped, AsNumber };

// An AHI as the windows and reports show it: "--" for none (kNoAhi), ">30" above 30 where
// capped, else the value as that place writes numbers.
QString ahiText(float ahi, const AhiNumber &number, AhiAbove30 above = AhiAbove30::Capped);

} // namespace data
