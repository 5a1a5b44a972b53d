#include "therapy/core/ModelFamily.h"

namespace therapy {

namespace {

constexpr int N = kNoPoint;

// K1 and K2 read and write the CPAP pressure, ramp start and ramp time under different numbers.
constexpr SettingsPoints kK2Points{
    .runningState = 10, .startStop = 10, .lock = 11, .rampState = 13, .remainingRampTime = N, .mode = N,
    .cpapPressureRead = 12, .cpapPressureWrite = 22, .ipap = N, .epap = N, .qmodeMinPressure = N,
    .qmodeMaxPressure = N, .cpapRampStartRead = 15, .cpapRampStartWrite = 25, .bilevelRampStart = N,
    .qmodeRampStart = N, .rampTimeRead = 14, .rampTimeWrite = 24, .apply = 26, .inspTrigger = N,
    .expTrigger = N, .backupRate = N, .riseTime = N, .velviLevel = N, .velviSetting = N,
    .humidifierOnOff = 43, .humidifierLevel = 43, .onlineSample = N, .onlineLeak = N, .tidalVolume = N,
    .breathRate = N};

constexpr SettingsPoints kK3K5K6Points{
    .runningState = 86, .startStop = 132, .lock = 20, .rampState = 36, .remainingRampTime = 38, .mode = 19,
    .cpapPressureRead = 10, .cpapPressureWrite = 10, .ipap = 8, .epap = 9, .qmodeMinPressure = 17,
    .qmodeMaxPressure = 18, .cpapRampStartRead = 39, .cpapRampStartWrite = 39, .bilevelRampStart = 40,
    .qmodeRampStart = 41, .rampTimeRead = 21, .rampTimeWrite = 21, .apply = N, .inspTrigger = 15,
    .expTrigger = 16, .backupRate = N, .riseTime = N, .velviLevel = N, .velviSetting = N,
    .humidifierOnOff = 27, .humidifierLevel = 28, .onlineSample = 7, .onlineLeak = 6, .tidalVolume = N,
    .breathRate = N};

constexpr SettingsPoints kK4K7Points{
    .runningState = 86, .startStop = 132, .lock = 20, .rampState = 36, .remainingRampTime = 38, .mode = 19,
    .cpapPressureRead = 10, .cpapPressureWrite = 10, .ipap = 8, .epap = 9, .qmodeMinPressure = N,
    .qmodeMaxPressure = N, .cpapRampStartRead = 39, .cpapRampStartWrite = 39, .bilevelRampStart = 40,
    .qmodeRampStart = N, .rampTimeRead = 21, .rampTimeWrite = 21, .apply = N, .inspTrigger = 15,
    .expTrigger = 16, .backupRate = 13, .riseTime = 11, .velviLevel = 147, .velviSetting = 148,
    .humidifierOnOff = 27, .humidifierLevel = 28, .onlineSample = 7, .onlineLeak = 6, .tidalVolume = 23,
    .breathRate = 83};

} // namespace

ModelFamily familyOf(DeviceModel model)
{
    switch (model) {
    case DeviceModel::PeloraK3:
    case DeviceModel::PeloraK5:
    case DeviceModel::PeloraK6: return ModelFamily::K3K5K6;
    case DeviceModel::PeloraK4:
    case DeviceModel::PeloraK7: return ModelFamily::K4K7;
    default: return ModelFamily::K2;
    }
}

int modelNumber(DeviceModel model) { return int(model); }

DeviceModel modelFromNumber(int number)
{
    return number >= 1 && number <= 7 ? DeviceModel(number) : DeviceModel::Unknown;
}

const SettingsPoints &settingsPoints(ModelFamily family)
{
    switch (family) {
    case ModelFamily::K3K5K6: return kK3K5K6Points;
    case ModelFamily::K4K7: return kK4K7Points;
    default: return kK2Points;
    }
}

} // namespace therapy
