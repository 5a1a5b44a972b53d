#pragma once
#include "device/core/MachineModelFlags.h"

namespace device {

// Model facts derived from the model flags and the K2 hardware number, each from those above it.
// The letters are the short names the data-file side uses for them.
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

    static CapabilityFlags derive(const MachineModelFlags &m, int hardwareNumber)
    {
        CapabilityFlags c;
        c.isCpapGroup = m.isPeloraK3 || m.isPeloraK4;
        c.isBilevelGroup = m.isPeloraK6 || m.isPeloraK7;
        c.isCpapOrBilevelGroup = c.isCpapGroup || c.isBilevelGroup;
        c.hasDetailLog = c.isCpapOrBilevelGroup || m.isPeloraK5;
        c.hasPressureAndLeak = c.isCpapGroup || m.isPeloraK5;
        c.hasAhiSingleValue = m.isPeloraK7 || (m.isPeloraK2 && hardwareNumber >= 50);
        c.hasSingleValueNoAhi = m.isPeloraK6 || (m.isPeloraK2 && hardwareNumber < 50);
        c.hasAhi = c.hasPressureAndLeak || c.hasAhiSingleValue;
        c.hasOximetry = m.isPeloraK4 || m.isPeloraK5 || m.isPeloraK7;
        return c;
    }

    bool operator==(const CapabilityFlags &) const = default;
};

} // namespace device
