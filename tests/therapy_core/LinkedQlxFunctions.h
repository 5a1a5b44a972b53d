#pragma once
// The device-link library linked into a test or benchmark, bound as the program binds the one it
// loads, and the program's settings link over a device session on it: what the settings half
// hears of the device (an identification unanswered, another device) is decided where the
// program decides it.
#include "device/core/DeviceLinkTable.h"
#include "device/core/DeviceSession.h"
#include "devicelink/QlxLink.h"
#include "therapy/core/DeviceSessionSettingsLink.h"

namespace therapy::testing {

// The exports of the linked library, in the program's table of bound entries.
inline device::DeviceLinkTable linkedDeviceLinkTable()
{
    device::DeviceLinkTable t;
    t.QLXGetDLLVersion = &QLXGetDLLVersion;
    t.QLXInit = &QLXInit;
    t.QLXClose = &QLXClose;
    t.QLXChangeBauderate = &QLXChangeBauderate;
    t.QLXClearLogInfo = &QLXClearLogInfo;
    t.QLXGetMeasurePointValue = &QLXGetMeasurePointValue;
    t.QLXSetMeasurePointValue = &QLXSetMeasurePointValue;
    t.QLXGetStringValue = &QLXGetStringValue;
    t.QLXGetMeasurePointsInfo = &QLXGetMeasurePointsInfo;
    t.QLXGetGenericLogInfo = &QLXGetGenericLogInfo;
    t.QLXGetGenericLogData = &QLXGetGenericLogData;
    t.deviceLinkReady = true;
    return t;
}

// The program's device session on the linked library, and its settings link.
class LinkedDeviceSession {
public:
    LinkedDeviceSession() = default;
    explicit LinkedDeviceSession(const device::DeviceLinkTable &table) : m_table(table) {}
    LinkedDeviceSession(const LinkedDeviceSession &) = delete;
    LinkedDeviceSession &operator=(const LinkedDeviceSession &) = delete;

    device::DeviceSession &session() { return m_session; }
    SettingsLink &link() { return m_link; }

private:
    const device::DeviceLinkTable m_table = linkedDeviceLinkTable();
    device::DeviceSession m_session{m_table};
    DeviceSessionSettingsLink m_link{m_session};
};

} // namespace therapy::testing
