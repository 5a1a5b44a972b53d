#pragma once
// One sample of the online view: the packed breathing values of measure point 7, the leak
// and, on a Pelora K7, tidal volume and breath rate.
#include <QtGlobal>

#include <optional>

#include "therapy/core/SettingsPoints.h"
#include "therapy/core/SettingsLink.h"

namespace therapy {

struct OnlineSample {
    float pressure = 0; // cmH2O
    float flow = 0;     // l/min
    float leak = 0;     // l/min
    int volume = 0;     // ml, Pelora K7
    qint32 tidalVolume = 0; // ml, Pelora K7
    int breathRate = 0;     // per minute, Pelora K7
};

// Fields of the packed value: pressure bits 31..24, flow 23..14, volume 13..4.
OnlineSample decodeOnlineSample(qint32 packed, qint32 leakPoint);
// Breath rate from its measure point: floor of the point x 0.1.
int decodeBreathRate(qint32 point);
float decodeLeak(qint32 point);

// The models the online view serves: every model of the table outside the K1/K2 family.
bool hasOnlineView(const device::ModelDescriptor &row);
inline bool hasOnlineView(DeviceModel model) { return hasOnlineView(device::modelDescriptor(model)); }

// Reads one sample over the open link: points 7 and 6, and 23 and 83 on a Pelora K7.
// Nothing when a read fails; the view then keeps what it shows.
std::optional<OnlineSample> readOnlineSample(SettingsLink &link, const device::ModelDescriptor &row);
inline std::optional<OnlineSample> readOnlineSample(SettingsLink &link, DeviceModel model)
{
    return readOnlineSample(link, device::modelDescriptor(model));
}

} // namespace therapy
