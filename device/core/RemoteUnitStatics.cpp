#include "device/core/RemoteUnitStatics.h"

namespace device {

void RemoteUnitStatics::composeLimitTexts(const std::function<QString(int)> &T)
{
    // The short signs of the maximum and the minimum pressure.
    const QString pMax = QStringLiteral("P\u00AF");
    const QString pMin = QStringLiteral("P_");
    const QString unit = T(48);
    increaseValueText = T(143);
    decreaseValueText = T(144);
    pressureAbove20Text = T(18) + QStringLiteral(" <= 20 ") + unit;
    ipapAbove20Text = T(150) + QStringLiteral(" <= 20 ") + unit;
    ipapAbove25Text = T(150) + QStringLiteral(" <= 25 ");
    minAboveMaxPressureText = pMin + QStringLiteral(" <= ") + pMax + QLatin1Char(' ') + unit;
    minPressureBelow4Text = pMin + QStringLiteral(" >= 4 ") + unit;
    ipapBelowEpapText = T(150) + QStringLiteral(" >=") + T(151);
    epapAboveIpapText = T(151) + QStringLiteral(" <= ") + T(150) + QStringLiteral(" >= 4");
    maxPressureAbove20Text = pMax + QStringLiteral(" <= 20 ") + unit;
    ipapRangeText = T(150) + QStringLiteral(" >= ") + T(151) + QStringLiteral(" <= 20");
    velviLevelAbove5Text = T(378) + QStringLiteral(" <=5 ");
    maxBelowMinPressureText = pMax + QStringLiteral(" >= ") + pMin + QLatin1Char(' ') + unit;
    epapBelow4Text = T(151) + QStringLiteral(" >= 4 ") + unit;
    epapMinimumText = T(151) + QStringLiteral(" >= 4 ");
    velviLevelBelowOffText = T(378) + QStringLiteral(" >= ") + T(382);
    rampStartAbovePressureText = T(86) + QStringLiteral(" <= ") + T(18) + QStringLiteral(" (");
    rampStartAboveEpapText = T(86) + QStringLiteral(" <=") + T(151) + QStringLiteral(" (");
    rampStartBelow4Text = T(86) + QStringLiteral(" >= 4 ") + unit;
    rampTimeAbove60Text = T(87) + QStringLiteral(" <= 60 min");
    rampTimeBelow5Text = T(87) + QStringLiteral(">= 5 min");
    inspTriggerAbove9Text = T(163) + QStringLiteral(" <= 9");
    inspTriggerBelowAutoText = T(163) + QStringLiteral(" >= auto");
    expTriggerAbove9Text = T(164) + QStringLiteral(" <= 9");
    expTriggerBelowAutoText = T(164) + QStringLiteral(" >= auto");
    backupRateAbove30Text = T(360) + QStringLiteral(" <= 30");
    backupRateBelow4Text = T(360) + QStringLiteral(" >= 4");
    riseTimeAbove5Text = T(361) + QStringLiteral(" <= 5");
    riseTimeBelow1Text = T(361) + QStringLiteral(" >= 1");
    humidifierLevelAbove9Text = T(386) + QStringLiteral(" <=9 ");
    humidifierLevelBelowOffText = T(386) + QStringLiteral(" >=off ");
    humidifierLevelBelow1Text = T(386) + QStringLiteral(" >=1 ");
}

void RemoteUnitStatics::composeRefusals(const std::function<QString(int)> &T, const RefusalParts &p)
{
    const QString notPossible = T(99) + QStringLiteral(": ");
    const QString running = p.remoteModelCaption + QLatin1Char(':') + T(196) + QStringLiteral(".\n");
    clearCounterRefusal = notPossible + p.clearCounterHint + QLatin1Char(' ') + p.patientLabel + QStringLiteral(". ") + running;
    eraseLogsRefusal = notPossible + p.eraseCaption + QLatin1Char(' ') + p.serviceLabel + QStringLiteral(". ") + running;
    setClockRefusal = notPossible + p.setDateTimeHint + QStringLiteral(". ") + running;
}

RemoteUnitStatics &remoteUnitStatics()
{
    static RemoteUnitStatics statics;
    return statics;
}

} // namespace device
