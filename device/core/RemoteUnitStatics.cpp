/*
 * Builds the messages of the remote window and keeps them in one program-wide object.
 * composeLimitTexts fills the editor limits and hint prefixes, composeRefusals the messages of the
 * maintenance buttons; these strings are empty until their composer has run. They hold finished
 * text, so a change of language or caption shows only after composing again.
 */
#include "device/core/RemoteUnitStatics.h"
#include "TextRecords.h"

#include "platform/core/Message.h"

namespace device {

// Names such as pressureAbove20Text tell which limit was crossed, while the text states the rule
// that must hold: "<= 20". The numbers are written into the texts, so a limit changed in an editor
// has to be changed here too.
void RemoteUnitStatics::composeLimitTexts(const std::function<QString(txt::Id)> &T)
{
    // The short signs of the maximum and the minimum pressure.
    const QString pMax = QStringLiteral("P\u00AF");
    const QString pMin = QStringLiteral("P_");
    const QString unit = T(txt::unit);
    increaseValueText = T(txt::increaseValue);
    decreaseValueText = T(txt::decreaseValue);
    pressureAbove20Text = T(txt::pressure) + QStringLiteral(" <= 20 ") + unit;
    ipapAbove20Text = T(txt::IPAP) + QStringLiteral(" <= 20 ") + unit;
    ipapAbove25Text = T(txt::IPAP) + QStringLiteral(" <= 25 ");
    // One rule in two wordings: this one for a minimum above the maximum, maxBelowMinPressureText
    // for a maximum below the minimum. With the unit hPa it reads "P_ <= P¯ hPa".
    minAboveMaxPressureText = pMin + QStringLiteral(" <= ") + pMax + QLatin1Char(' ') + unit;
    minPressureBelow4Text = pMin + QStringLiteral(" >= 4 ") + unit;
    ipapBelowEpapText = T(txt::IPAP) + QStringLiteral(" >=") + T(txt::EPAP);
    epapAboveIpapText = T(txt::EPAP) + QStringLiteral(" <= ") + T(txt::IPAP) + QStringLiteral(" >= 4");
    maxPressureAbove20Text = pMax + QStringLiteral(" <= 20 ") + unit;
    ipapRangeText = T(txt::IPAP) + QStringLiteral(" >= ") + T(txt::EPAP) + QStringLiteral(" <= 20");
    velviLevelAbove5Text = T(txt::VelviLevel) + QStringLiteral(" <=5 ");
    maxBelowMinPressureText = pMax + QStringLiteral(" >= ") + pMin + QLatin1Char(' ') + unit;
    epapBelow4Text = T(txt::EPAP) + QStringLiteral(" >= 4 ") + unit;
    epapMinimumText = T(txt::EPAP) + QStringLiteral(" >= 4 ");
    velviLevelBelowOffText = T(txt::VelviLevel) + QStringLiteral(" >= ") + T(txt::stringOff);
    // This text and rampStartAboveEpapText end in an open bracket: they are beginnings, and
    // whoever shows them has to add the rest.
    rampStartAbovePressureText = T(txt::RampPressure) + QStringLiteral(" <= ") + T(txt::pressure) + QStringLiteral(" (");
    rampStartAboveEpapText = T(txt::RampPressure) + QStringLiteral(" <=") + T(txt::EPAP) + QStringLiteral(" (");
    rampStartBelow4Text = T(txt::RampPressure) + QStringLiteral(" >= 4 ") + unit;
    rampTimeAbove60Text = T(txt::RampTime) + QStringLiteral(" <= 60 min");
    rampTimeBelow5Text = T(txt::RampTime) + QStringLiteral(">= 5 min");
    inspTriggerAbove9Text = T(txt::TriggerInsp) + QStringLiteral(" <= 9");
    inspTriggerBelowAutoText = T(txt::TriggerInsp) + QStringLiteral(" >= auto");
    expTriggerAbove9Text = T(txt::TriggerExp) + QStringLiteral(" <= 9");
    expTriggerBelowAutoText = T(txt::TriggerExp) + QStringLiteral(" >= auto");
    backupRateAbove30Text = T(txt::backupRate) + QStringLiteral(" <= 30");
    backupRateBelow4Text = T(txt::backupRate) + QStringLiteral(" >= 4");
    riseTimeAbove5Text = T(txt::riseTime) + QStringLiteral(" <= 5");
    riseTimeBelow1Text = T(txt::riseTime) + QStringLiteral(" >= 1");
    humidifierLevelAbove9Text = T(txt::HumidifierLevel) + QStringLiteral(" <=9 ");
    humidifierLevelBelowOffText = T(txt::HumidifierLevel) + QStringLiteral(" >=off ");
    humidifierLevelBelow1Text = T(txt::HumidifierLevel) + QStringLiteral(" >=1 ");
}

void RemoteUnitStatics::composeRefusals(const std::function<QString(txt::Id)> &T, const RefusalParts &p)
{
    // Holds T by reference, so it must not outlive this call.
    const auto notPossible = [&T](const QString &what) { return platform::colonJoined(T(txt::NotPossibleTo), what); };
    // The ending shared by the three refusals gives their reason: the caption PeloraK5 and the
    // word "on" make "PeloraK5:on." and a line break.
    const QString running = p.remoteModelCaption + QLatin1Char(':') + T(txt::on) + QStringLiteral(".\n");
    clearCounterRefusal = notPossible(p.clearCounterHint + QLatin1Char(' ') + p.patientLabel) + QStringLiteral(". ") + running;
    eraseLogsRefusal = notPossible(p.eraseCaption + QLatin1Char(' ') + p.serviceLabel) + QStringLiteral(". ") + running;
    setClockRefusal = notPossible(p.setDateTimeHint) + QStringLiteral(". ") + running;
}

RemoteUnitStatics &remoteUnitStatics()
{
    // Constructed at the first call and returned by reference, so what one caller composes is seen
    // by all others; a copy would miss later changes.
    static RemoteUnitStatics statics;
    return statics;
}

} // namespace device
