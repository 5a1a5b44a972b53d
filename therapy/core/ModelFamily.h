#pragma once
// The points the settings half uses, by their meaning, as the measure-point catalogue of the
// device sessions numbers them for each model family.
#include "device/core/MachineModelFlags.h"
#include "device/core/MeasurePointCatalogue.h"
#include "device/core/ModelTable.h"

namespace therapy {

using device::DeviceModel;
using device::ModelFamily;

inline constexpr int kNoPoint = -1;

// The settings measure points of one family; kNoPoint where the family has no such point.
struct SettingsPoints {
    int runningState;     // 0 stopped, other running
    int startStop;        // K2: 1 start, 0 stop; others: kStartStopCommand toggles
    int lock;             // 2 unlocked, any other value locked
    int rampState;
    int remainingRampTime;
    int mode;             // 1 bi-level, 2 CPAP, 3 Q-mode
    int cpapPressureRead;
    int cpapPressureWrite;
    int ipap;
    int epap;
    int qmodeMinPressure;
    int qmodeMaxPressure;
    int cpapRampStartRead;
    int cpapRampStartWrite;
    int bilevelRampStart;
    int qmodeRampStart;
    int rampTimeRead;
    int rampTimeWrite;
    int apply;            // K2: written 1 last, or nothing takes effect
    int inspTrigger;
    int expTrigger;
    int backupRate;
    int riseTime;
    int velviLevel;
    int velviSetting;
    int humidifierOnOff;  // -1 none connected, 0 off, other on
    int humidifierLevel;
    int onlineSample;
    int onlineLeak;
    int tidalVolume;
    int breathRate;
};

// The value that starts or stops a K3..K7 device through startStop.
inline constexpr int kStartStopCommand = 33;
inline constexpr int kUnlocked = 2;

const SettingsPoints &settingsPoints(ModelFamily family);
// The numbering of the model's row; a device the program does not know takes the K2's, as the
// K1 and K2 do.
inline const SettingsPoints &settingsPoints(const device::ModelDescriptor &row)
{
    return settingsPoints(row.family.value_or(ModelFamily::K2));
}
inline const SettingsPoints &settingsPoints(DeviceModel model) { return settingsPoints(device::modelDescriptor(model)); }

} // namespace therapy
