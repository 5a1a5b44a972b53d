#pragma once
#include "device/core/DeviceModel.h"
#include "device/core/ModelTable.h"

namespace device {

// Model facts derived from the model's descriptor and the K2 hardware number, each from those
// above it. The letters are the short names the data-file side uses for them.
struct CapabilityFlags {
    bool isCpapGroup = false;          // A: K3, K4
    bool isBilevelGroup = false;       // B: K6, K7
    bool isCpapOrBilevelGroup = false; // C: A or B
    bool hasDetailLog = false;         // D: C or K5
    bool hasPressureAndLeak = false;   // E: A or K5
    bool hasAhiSingleValue = false;    // F: K7, or K2 with hardware number >= 50
    bool hasSingleValueNoAhi = false;  // G: K6, or K2 with hardware number < 50
    bool hasAhi = false;               // H: E or F
    bool hasOximetry = false;          // I: K4, K5, K7
    // The descriptor they were derived from, for the questions the letters do not answer.
    const ModelDescriptor *descriptor = &kUnknownModel;

    const ModelDescriptor &model() const { return *descriptor; }

    static CapabilityFlags derive(const ModelDescriptor &d, int hardwareNumber)
    {
        const bool byHardware = d.usageValues == UsageValues::ByHardwareNumber;
        CapabilityFlags c;
        c.isCpapGroup = d.isCpapGroup;
        c.isBilevelGroup = d.isBilevel;
        c.isCpapOrBilevelGroup = c.isCpapGroup || c.isBilevelGroup;
        c.hasDetailLog = d.hasDetailLog;
        c.hasPressureAndLeak = d.hasPressureAndLeak();
        c.hasAhiSingleValue =
            d.usageValues == UsageValues::SingleValueWithAhi || (byHardware && hardwareNumber >= kK2AhiHardwareNumber);
        c.hasSingleValueNoAhi =
            d.usageValues == UsageValues::SingleValueNoAhi || (byHardware && hardwareNumber < kK2AhiHardwareNumber);
        c.hasAhi = c.hasPressureAndLeak || c.hasAhiSingleValue;
        c.hasOximetry = d.hasOximetry;
        c.descriptor = &d;
        return c;
    }
    static CapabilityFlags derive(DeviceModel m, int hardwareNumber)
    {
        return derive(modelDescriptor(m), hardwareNumber);
    }

    bool operator==(const CapabilityFlags &) const = default;
};

} // namespace device
