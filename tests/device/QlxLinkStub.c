/* A device-link library that lacks QLXGetStringValue: the binding must name the missing export. */
#include <stdint.h>

#define STUB(name) __attribute__((visibility("default"))) int16_t name(void) { return 0; }

STUB(QLXGetDLLVersion)
STUB(QLXInit)
STUB(QLXClose)
STUB(QLXChangeBauderate)
STUB(QLXGetModel)
STUB(QLXGetLogInfo)
STUB(QLXGetBLogInfo)
STUB(QLXClearLogInfo)
STUB(QLXClearBLogInfo)
STUB(QLXGetMeasurePointValue)
STUB(QLXSetMeasurePointValue)
STUB(QLXGetMeasurePointsInfo)
STUB(QLXGetMeasurePointInfo)
STUB(QLXGetStringListInfo)
STUB(QLXGetLogedData)
STUB(QLXGetBLogedData)
STUB(QLXDisableStatusbar)
STUB(QLXGetGenericLogInfo)
STUB(QLXGetGenericLogData)
STUB(QLXClearGenericLog)
STUB(QLXGetStatusbarPosition)
