#pragma once
// The measure-point numbers of each model family, addressed by fixed slots.
#include "device/core/DeviceModel.h"

#include <QtGlobal>
#include <array>
#include <optional>

namespace device {

enum class ModelFamily { K2, K3K5K6, K4K7 };

// K1 and K2; K3, K5 and K6; K4 and K7. Nothing for an unknown model.
std::optional<ModelFamily> modelFamilyOf(DeviceModel model);

// What a measure point means; not every family has every point.
enum class MeasurePoint {
    SettingsVersion,
    RunningState,
    StartStop,
    KeypadLock,
    Mode,
    CpapPressure,      // read
    CpapPressureWrite, // K2 writes the setting to another point
    Ipap,
    Epap,
    QmodeMinimum,
    QmodeMaximum,
    QmodeRampStart,
    RampTime,
    RampTimeWrite,
    RampStart,
    RampStartWrite,
    IpapRampStart,
    ApplySettings,
    RampState,
    RemainingRampTime,
    InspTrigger,
    ExpTrigger,
    BackupRate,
    RiseTime,
    VelviLevel,
    VelviSetting,
    HumidifierOnOff,
    HumidifierLevel,
    Clock,
    MachineHours,
    PatientHours,
    EraseLogs,
    OnlineSample, // pressure, flow and volume packed in one value
    OnlineLeak,
    TidalVolume,
    BreathRate,
};

struct MeasurePointCatalogue {
    std::array<qint32, 46> measurePointIdsK2{};
    std::array<qint32, 69> measurePointIdsK3K5K6{};
    std::array<qint32, 85> measurePointIdsK4K7{};

    // The three tables as the device generations number their points.
    static MeasurePointCatalogue filled();

    // The slot of a meaning in a family's table; nothing when the family has no such point.
    static std::optional<int> slotOf(ModelFamily family, MeasurePoint meaning);
    // The number found in that slot.
    std::optional<qint32> number(ModelFamily family, MeasurePoint meaning) const;
    // number() for a family that has the point; -1 otherwise (no device has point -1).
    qint32 operator()(ModelFamily family, MeasurePoint meaning) const { return number(family, meaning).value_or(-1); }
};

} // namespace device
