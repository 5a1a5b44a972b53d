#pragma once
// What the two halves of the remote window share, kept for the whole run of the program as
// the remote unit keeps its globals: one instance of each, reached through the functions below.
#include <QString>

#include "device/core/DeviceModel.h"

namespace therapy {

// State the two halves of the remote window share.
struct RemoteShared {
    device::DeviceModel deviceModel = device::DeviceModel::Unknown;
    QString modelCaption;
    int measurePointCount = 0;
    int deviceMode = 0; // 1 bi-level, 2 CPAP, 3 Q-mode; 0 not read
    bool k2RunningFlag = false;
    int k2RunningWriteCount = 0;
    bool onlineSessionActive = false;
};

// The Q-mode values a K5 switched into Q-mode while running gets back after its ramp; kept
// for the whole run of the program.
struct QmodeRestore {
    bool pending = false;
    qint32 savedMinPressure = 4;
    qint32 savedRampStart = 4;
    // The maximum raised with the minimum to a CPAP pressure above it, and its own value.
    bool maxCarried = false;
    qint32 savedMaxPressure = 0;
    // The values the switch carried into the device: a point is given back only while the
    // device still holds its carried value, so a change made on its keys since stands.
    qint32 carriedMinPressure = 0;
    qint32 carriedRampStart = 0;
    qint32 carriedMaxPressure = 0;
};

// The program's one instance of each.
RemoteShared &remoteUnitState();
QmodeRestore &qmodeRestoreState();

} // namespace therapy
