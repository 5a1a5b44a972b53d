/*
 * Holds what the family backends share: the settings points each one numbers from the
 * measure-point catalogue at construction, and the value written to start or stop a device. The
 * settingsPoints overloads lead from a model row, a model or a family to the points kept in the
 * matching backend, and return references into it, not copies.
 */
#include "device/core/family/FamilyBackend.h"

#include "device/core/ModelTable.h"

namespace device {

namespace {

using P = MeasurePoint;

} // namespace

FamilyBackend::FamilyBackend(ModelFamily numbering, const FamilyRules &rules)
    : m_numbering(numbering), m_rules(rules), m_points(settingsPointsOf(MeasurePointCatalogue::filled(), numbering))
{
}

qint32 FamilyBackend::startStopValue(bool running) const
{
    // A staging family is written the state itself, 1 or 0; the others get the same command, 33,
    // whichever state is wanted.
    return m_rules.stagesSettings ? qint32(running ? 1 : 0) : qint32(kStartStopCommand);
}

SettingsPoints settingsPointsOf(const MeasurePointCatalogue &c, ModelFamily f)
{
    // A meaning the catalogue does not number for this family becomes kNoPoint (-1), so a point
    // has to be compared with kNoPoint before it is used.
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

const SettingsPoints &settingsPoints(const ModelDescriptor &row) { return row.backend().points(); }

const SettingsPoints &settingsPoints(DeviceModel model) { return settingsPoints(modelDescriptor(model)); }

const SettingsPoints &settingsPoints(ModelFamily family)
{
    // The first row of the family answers for all its rows; a family without a row falls back to
    // the unknown model's backend.
    for (const ModelDescriptor &row : kModelTable)
        if (row.family == family)
            return row.backend().points();
    return kUnknownModel.backend().points();
}

} // namespace device
