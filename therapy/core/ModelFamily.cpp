/*
 * Translates the measure-point catalogue into one flat table of point numbers per model family, so
 * that the settings code can address a point by its meaning. The first lookup fills the catalogue
 * and builds all three tables; later lookups only index into them. The tables are never changed
 * afterwards, so the returned reference stays good until the program ends.
 */
#include "therapy/core/ModelFamily.h"

#include <array>

namespace therapy {

namespace {

using P = device::MeasurePoint;

SettingsPoints pointsOf(const device::MeasurePointCatalogue &c, ModelFamily f)
{
    // A meaning the family's numbering lacks becomes kNoPoint, so test for it before using a
    // number.
    auto n = [&](P meaning) { return int(c.number(f, meaning).value_or(kNoPoint)); };
    SettingsPoints s{};
    s.runningState = n(P::RunningState);
    s.startStop = n(P::StartStop);
    s.lock = n(P::KeypadLock);
    s.rampState = n(P::RampState);
    s.remainingRampTime = n(P::RemainingRampTime);
    s.mode = n(P::Mode);
    s.cpapPressureRead = n(P::CpapPressure);
    s.cpapPressureWrite = n(P::CpapPressureWrite);
    s.ipap = n(P::Ipap);
    s.epap = n(P::Epap);
    s.qmodeMinPressure = n(P::QmodeMinimum);
    s.qmodeMaxPressure = n(P::QmodeMaximum);
    s.cpapRampStartRead = n(P::RampStart);
    s.cpapRampStartWrite = n(P::RampStartWrite);
    s.bilevelRampStart = n(P::IpapRampStart);
    s.qmodeRampStart = n(P::QmodeRampStart);
    s.rampTimeRead = n(P::RampTime);
    s.rampTimeWrite = n(P::RampTimeWrite);
    s.apply = n(P::ApplySettings);
    s.inspTrigger = n(P::InspTrigger);
    s.expTrigger = n(P::ExpTrigger);
    s.backupRate = n(P::BackupRate);
    s.riseTime = n(P::RiseTime);
    s.velviLevel = n(P::VelviLevel);
    s.velviSetting = n(P::VelviSetting);
    s.humidifierOnOff = n(P::HumidifierOnOff);
    s.humidifierLevel = n(P::HumidifierLevel);
    s.onlineSample = n(P::OnlineSample);
    s.onlineLeak = n(P::OnlineLeak);
    s.tidalVolume = n(P::TidalVolume);
    s.breathRate = n(P::BreathRate);
    return s;
}

} // namespace

const SettingsPoints &settingsPoints(ModelFamily family)
{
    // Built once, on first use. The order of the three entries must match the values of the
    // ModelFamily enumerators, since the family is cast straight to the index.
    static const std::array<SettingsPoints, 3> tables = [] {
        const device::MeasurePointCatalogue c = device::MeasurePointCatalogue::filled();
        return std::array<SettingsPoints, 3>{pointsOf(c, ModelFamily::K2), pointsOf(c, ModelFamily::K3K5K6),
                                             pointsOf(c, ModelFamily::K4K7)};
    }();
    return tables[std::size_t(family)];
}

} // namespace therapy
