#pragma once
// The settings link bound to the device-link library linked into a test or benchmark.
#include "devicelink/QlxLink.h"
#include "therapy/core/SettingsLink.h"

namespace therapy::testing {

inline QlxFunctions linkedQlxFunctions()
{
    QlxFunctions f;
    f.init = &QLXInit;
    f.close = &QLXClose;
    f.getMeasurePointValue = &QLXGetMeasurePointValue;
    f.setMeasurePointValue = &QLXSetMeasurePointValue;
    f.getMeasurePointsInfo = &QLXGetMeasurePointsInfo;
    return f;
}

} // namespace therapy::testing
