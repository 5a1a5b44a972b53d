#pragma once
// The bound entry points of the device-link library and the module they come from.
#include "devicelink/QlxLink.h"

namespace device {

struct DeviceLinkTable {
    bool deviceLinkReady = false;     // written, loaded and bound
    void *deviceLinkModule = nullptr; // handle of the loaded library
    decltype(&::QLXGetDLLVersion) QLXGetDLLVersion = nullptr;
    decltype(&::QLXInit) QLXInit = nullptr;
    decltype(&::QLXClose) QLXClose = nullptr;
    decltype(&::QLXChangeBauderate) QLXChangeBauderate = nullptr;
    decltype(&::QLXGetModel) QLXGetModel = nullptr;
    decltype(&::QLXGetLogInfo) QLXGetLogInfo = nullptr;
    decltype(&::QLXGetBLogInfo) QLXGetBLogInfo = nullptr;
    decltype(&::QLXClearLogInfo) QLXClearLogInfo = nullptr;
    decltype(&::QLXClearBLogInfo) QLXClearBLogInfo = nullptr;
    decltype(&::QLXGetMeasurePointValue) QLXGetMeasurePointValue = nullptr;
    decltype(&::QLXSetMeasurePointValue) QLXSetMeasurePointValue = nullptr;
    decltype(&::QLXGetStringValue) QLXGetStringValue = nullptr;
    decltype(&::QLXGetMeasurePointsInfo) QLXGetMeasurePointsInfo = nullptr;
    decltype(&::QLXGetMeasurePointInfo) QLXGetMeasurePointInfo = nullptr;
    decltype(&::QLXGetStringListInfo) QLXGetStringListInfo = nullptr;
    decltype(&::QLXDisableStatusbar) QLXDisableStatusbar = nullptr;
    decltype(&::QLXGetLogedData) QLXGetLogedData = nullptr;
    decltype(&::QLXGetBLogedData) QLXGetBLogedData = nullptr;
    decltype(&::QLXGetGenericLogInfo) QLXGetGenericLogInfo = nullptr;
    decltype(&::QLXGetGenericLogData) QLXGetGenericLogData = nullptr;
    // Filled by the download itself before it fetches the detail and breath logs.
    decltype(&::QLXGetGenericLogData) QLXGetGenericLogDataForLogs = nullptr;
    decltype(&::QLXClearGenericLog) QLXClearGenericLog = nullptr;
    decltype(&::QLXGetStatusbarPosition) QLXGetStatusbarPosition = nullptr;
};

} // namespace device
