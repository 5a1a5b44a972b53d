#pragma once
#include "device/core/CapabilityFlags.h"
#include "device/core/DeviceModel.h"
#include "device/core/ModelTable.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace device {

// A usage log of at most this many bytes counts as empty until an identification changes it.
inline constexpr int kInitialMinUsageLogBytes = 8;
inline constexpr int kMinUsageLogBytesAfterIdentification = 20;
inline constexpr int kMinUsageLogBytesErasedK2 = 32;

// What one identification of the main window decides. Empty messagePrefix and absent
// minUsageLogBytes mean: keep the value held before.
struct ModelIdentification {
    DeviceModel model = DeviceModel::Unknown;
    int codeLength = 0; // length of the matched model code, 0 when unknown
    CapabilityFlags capabilityFlags;
    int hardwareNumber = 0;
    QString messagePrefix;
    std::optional<int> minUsageLogBytes;
};

// Identification of the main window from a device identification text (device, card or
// the firmware field of a data file). k2LogErased: a K2's usage log was erased in this run.
ModelIdentification getWhichMachine(QStringView text, bool k2LogErased);

// Version characters L+2..L+5 of the text on a K6 or K3 (those that exist), else empty.
QString getFWversion(QStringView text, DeviceModel model);

// Caption prefix of a model ("PeloraK5:"), "Pelora:" for Unknown.
QString captionPrefixOf(DeviceModel model);

// One device: the same model and serial number. Every session of a work asks it.
bool sameDevice(const ModelDescriptor &a, const QString &serialA, const ModelDescriptor &b, const QString &serialB);
// "PeloraK5 A12345": the model without its colon, then the serial number when there is one.
QString deviceName(const ModelDescriptor &row, const QString &serial);

} // namespace device
