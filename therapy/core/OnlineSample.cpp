/*
 * Turns raw measure points into breathing values for the online view. A sample is all or nothing:
 * readOnlineSample turns away models without the view, then reads point by point, and the first
 * failed read discards what came before it.
 */
#include "therapy/core/OnlineSample.h"

#include "device/core/ModelTable.h"

#include <cmath>

namespace therapy {

OnlineSample decodeOnlineSample(qint32 packed, qint32 leakPoint)
{
    OnlineSample s;
    s.pressure = float((packed >> 24) & 0xFF) * 0.2f;
    // The ten raw bits are unsigned and 511 stands for no flow: raw 611 gives 60 l/min, raw 411
    // gives -60.
    s.flow = float(((packed >> 14) & 0x3FF) - 511) * 0.6f;
    s.volume = ((packed >> 4) & 0x3FF) * 10;
    s.leak = decodeLeak(leakPoint);
    return s;
}

float decodeLeak(qint32 point) { return float(point) * 0.06f; }

int decodeBreathRate(qint32 point) { return int(std::floor(float(point) * 0.1f)); }

bool hasOnlineView(const device::ModelDescriptor &row)
{
    return row.known() && row.backend().hasSwitchesAndOnlineView();
}

std::optional<OnlineSample> readOnlineSample(SettingsLink &link, const device::ModelDescriptor &row)
{
    if (!hasOnlineView(row))
        return std::nullopt;
    const SettingsPoints &pt = settingsPoints(row);
    qint32 packed = 0, leak = 0;
    if (!link.read(pt.onlineSample, packed) || !link.read(pt.onlineLeak, leak))
        return std::nullopt;
    OnlineSample s = decodeOnlineSample(packed, leak);
    if (row.hasTidalVolume) {
        qint32 tidal = 0, rate = 0;
        if (!link.read(pt.tidalVolume, tidal) || !link.read(pt.breathRate, rate))
            return std::nullopt;
        s.tidalVolume = tidal;
        s.breathRate = decodeBreathRate(rate);
    }
    return s;
}

} // namespace therapy
