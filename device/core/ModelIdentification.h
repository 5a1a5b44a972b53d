#pragma once
#include "device/core/CapabilityFlags.h"
#include "device/core/MachineModelFlags.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace device {

// A usage log of at most this many bytes counts as empty until an identification changes it.
inline constexpr int kInitialMinUsageLogBytes = 8;
inline constexpr int kMinUsageLogBytesAfterIdentification = 20;
inline constexpr int kMinUsageLogBytesErasedK2 = 32;
// The hardware number from which a K2 reports an AHI value.
inline constexpr int kK2AhiHardwareNumber = 50;

struct ModelCode {
    const char *code;
    DeviceModel model;
    const char *captionPrefix;
};

// Tested in this order; the first code that begins the identification text decides.
inline constexpr ModelCode kModelCodeTable[] = {
    {"PK4", DeviceModel::PeloraK4, "PeloraK4:"},
    {"PK3", DeviceModel::PeloraK3, "PeloraK3:"},
    {"PK5", DeviceModel::PeloraK5, "PeloraK5:"},
    {"PK2", DeviceModel::PeloraK2, "PeloraK2:"},
    {"PK1", DeviceModel::PeloraK1, "PeloraK1:"},
    {"PK6", DeviceModel::PeloraK6, "PeloraK6:"},
    {"PK7", DeviceModel::PeloraK7, "PeloraK7:"},
};

// What one identification of the main window decides. Empty messagePrefix and absent
// minUsageLogBytes mean: keep the value held before.
struct ModelIdentification {
    DeviceModel model = DeviceModel::Unknown;
    int codeLength = 0; // length of the matched model code, 0 when unknown
    MachineModelFlags machineModelFlags;
    CapabilityFlags capabilityFlags;
    int hardwareNumber = 0;
    QString messagePrefix;
    std::optional<int> minUsageLogBytes;
};

// The entry of kModelCodeTable whose code begins text (case-sensitive), or nullptr.
const ModelCode *matchModelCode(QStringView text);

// Identification of the main window from a device identification text (device, card or
// the firmware field of a data file). k2LogErased: a K2's usage log was erased in this run.
ModelIdentification getWhichMachine(QStringView text, bool k2LogErased);

// Version characters L+2..L+5 of the text on a K6 or K3 (those that exist), else empty.
QString getFWversion(QStringView text, const MachineModelFlags &flags);

// Caption prefix of a model ("PeloraK5:"), "Pelora:" for Unknown.
QString captionPrefixOf(DeviceModel model);

} // namespace device
