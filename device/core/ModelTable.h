#pragma once
// One descriptor per device model: every fact the program derives from a model, so that the
// rest of the code asks a descriptor instead of testing a model by name. A new model of a known
// family is one more row of kModelTable.
#include "device/core/LogDownload.h"
#include "device/core/DeviceModel.h"
#include "device/core/MeasurePointCatalogue.h"

#include <QtGlobal>
#include <optional>

namespace device {

// What the usage log keeps beside the times of use (capabilities E, F and G).
enum class UsageValues {
    TimesOnly,          // no pressure, leak or AHI value
    PressureLeakAndAhi, // capability E: mean pressure, mean leak and AHI
    SingleValueWithAhi, // capability F: one value and the AHI
    SingleValueNoAhi,   // capability G: one value and no AHI
    ByHardwareNumber,   // F from hardware number 50 on, G below it
};

class FamilyBackend;
// The backends of the families; each row points to its own. A new family is one more backend.
const FamilyBackend &k2FamilyBackend();
const FamilyBackend &k3k5k6FamilyBackend();
const FamilyBackend &k4k7FamilyBackend();

// The hardware number from which a K2 reports an AHI value.
inline constexpr int kK2AhiHardwareNumber = 50;

// The settings record a memory card carries: A 112 bytes, B 110, C 108.
enum class CardVariant { A, B, C };

struct ModelDescriptor {
    DeviceModel model;
    const char *code;          // the identification text begins with it
    const char *captionPrefix; // the model's label in messages
    std::optional<ModelFamily> family; // measure-point numbering and settings family
    const FamilyBackend &(*familyBackend)(); // what the family does its own way; nullptr: unknown

    // Therapy.
    bool isCpapGroup;    // capability A: CPAP only, with a detail log
    bool isBilevel;      // capability B: bi-level sessions (mode 1)
    bool cpapInEveryMode; // every mode value of a session counts as CPAP
    bool hasQmode;       // Q-mode sessions (mode 3) and the response channel of the detail log
    bool hasVelvi;       // Velvi level and setting beside the CPAP pressure
    bool hasBackupRate;  // backup rate, rise time and both triggers in bi-level
    bool hasTidalVolume; // tidal volume (detail and online) and patient breaths
    bool hasHumidifierLevel; // a humidifier level on the K2 family's panel

    // Logs.
    bool hasUsageLog;    // a usage log the panel reads and erases
    quint8 usageLogKind;
    qint32 usageLogBytes;
    bool hasDetailLog;   // capability D
    bool hasBreathLog;
    bool hasClock;       // the device keeps a date and time
    // The detail pressure stands in byte 12 instead of byte 11 whatever the firmware.
    bool detailPressureInByte12;

    UsageValues usageValues;
    bool hasOximetry;    // capability I
    // Characters after the code of the identification text carry the firmware version.
    bool versionInIdentification;
    std::optional<CardVariant> card; // the settings card the model takes
    int offlineDeviceType;           // row of the offline settings' device list, -1 none
    bool readOnlyStopped;     // a running device cannot be looked at: its read-out fails
    bool countsRunningWrites; // the writes to the device while it runs are counted

    // The family's backend; a model the program does not know takes the K1's and K2's, as it
    // takes their numbering.
    const FamilyBackend &backend() const { return familyBackend ? familyBackend() : k2FamilyBackend(); }

    // A model of the table: only the unknown model has no family.
    bool known() const { return family.has_value(); }
    // The K2's usage log: its events carry the pressure setting and a power loss closes the ramps.
    bool hasK2UsageLog() const { return usageLogKind == kGenericUsageLogK2; }
    // A choice of therapy mode on the panel: CPAP beside Velvi, Q-mode or bi-level.
    bool hasModeChoice() const { return hasVelvi || hasQmode || isBilevel; }
    // The detail view's flow plot carries the leak too: the third plot shows the Q-mode
    // response or the tidal volume instead.
    bool leakOnFlowPlot() const { return hasQmode || hasTidalVolume; }
    bool hasPressureAndLeak() const { return usageValues == UsageValues::PressureLeakAndAhi; }
    // The bi-level model that records no AHI: no AHI is shown for it.
    bool recordsNoAhi() const { return usageValues == UsageValues::SingleValueNoAhi; }
    // K1 and K2: a usage log only, and the settings numbering of the K2.
    bool inK2Family() const { return family == ModelFamily::K2; }
    // The model's therapy mode when nothing says otherwise: 1 bi-level, 2 CPAP, 3 Q-mode, 0 none.
    int defaultMode() const { return isBilevel ? 1 : isCpapGroup ? 2 : hasQmode ? 3 : 0; }
};

// clang-format off
inline constexpr ModelDescriptor kUnknownModel{
    DeviceModel::Unknown, "", "Pelora:", std::nullopt, nullptr,
    false, false, false, false, false, false, false, false,
    false, kGenericUsageLog, kUsageCapacity, false, false, false, false,
    UsageValues::TimesOnly, false, false, std::nullopt, -1, false, false};

inline constexpr ModelDescriptor kModelTable[] = {
    // model, code, caption prefix, family, its backend
    // cpap group, bi-level, CPAP in every mode, Q-mode, Velvi, backup rate, tidal volume, humidifier level
    // usage log, its kind and bytes, detail log, breath log, clock, detail pressure in byte 12
    // usage values, oximetry, version in identification, card, offline device type
    // read only when stopped, writes while running counted
    {DeviceModel::PeloraK1, "PK1", "PeloraK1:", ModelFamily::K2, k2FamilyBackend,
     false, false, false, false, false, false, false, false,
     false, kGenericUsageLog, kUsageCapacity, false, false, false, false,
     UsageValues::TimesOnly, false, false, std::nullopt, -1, true, false},
    {DeviceModel::PeloraK2, "PK2", "PeloraK2:", ModelFamily::K2, k2FamilyBackend,
     false, false, true, false, false, false, false, true,
     true, kGenericUsageLogK2, kUsageCapacityK2, false, false, true, false,
     UsageValues::ByHardwareNumber, false, false, std::nullopt, -1, false, true},
    {DeviceModel::PeloraK3, "PK3", "PeloraK3:", ModelFamily::K3K5K6, k3k5k6FamilyBackend,
     true, false, true, false, false, false, false, false,
     true, kGenericUsageLog, kUsageCapacity, true, false, true, false,
     UsageValues::PressureLeakAndAhi, false, true, CardVariant::C, 0, false, false},
    {DeviceModel::PeloraK4, "PK4", "PeloraK4:", ModelFamily::K4K7, k4k7FamilyBackend,
     true, false, true, false, true, false, false, false,
     true, kGenericUsageLog, kUsageCapacity, true, false, true, true,
     UsageValues::PressureLeakAndAhi, true, false, CardVariant::A, 0, false, false},
    {DeviceModel::PeloraK5, "PK5", "PeloraK5:", ModelFamily::K3K5K6, k3k5k6FamilyBackend,
     false, false, false, true, false, false, false, false,
     true, kGenericUsageLog, kUsageCapacity, true, true, true, false,
     UsageValues::PressureLeakAndAhi, true, false, CardVariant::B, 1, false, false},
    {DeviceModel::PeloraK6, "PK6", "PeloraK6:", ModelFamily::K3K5K6, k3k5k6FamilyBackend,
     false, true, false, false, false, false, false, false,
     true, kGenericUsageLog, kUsageCapacity, true, false, true, false,
     UsageValues::SingleValueNoAhi, false, true, CardVariant::C, 2, false, false},
    {DeviceModel::PeloraK7, "PK7", "PeloraK7:", ModelFamily::K4K7, k4k7FamilyBackend,
     false, true, false, false, false, true, true, false,
     true, kGenericUsageLog, kUsageCapacity, true, false, true, false,
     UsageValues::SingleValueWithAhi, true, false, CardVariant::A, 3, false, false},
};
// clang-format on

// The row of a model; kUnknownModel for Unknown.
constexpr const ModelDescriptor &modelDescriptor(DeviceModel model)
{
    for (const ModelDescriptor &row : kModelTable)
        if (row.model == model)
            return row;
    return kUnknownModel;
}

// The row whose code begins text (case-sensitive), or nullptr.
const ModelDescriptor *matchModelCode(QStringView text);

} // namespace device
