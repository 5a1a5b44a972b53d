#pragma once
// The texts the remote window keeps for the whole run: limit messages of the step editors,
// hint prefixes, the refusals of its maintenance buttons, a number format and the ini section.
#include "TextRecords.h"
#include <QString>
#include <functional>

namespace device {

struct RemoteUnitStatics {
    QString oneDecimalFormat = QStringLiteral("%3.1f");
    QString configSectionName = QStringLiteral("Config");
    QString clearCounterRefusal;
    QString eraseLogsRefusal;
    QString setClockRefusal;
    QString increaseValueText;
    QString decreaseValueText;
    QString pressureAbove20Text;
    QString ipapAbove20Text;
    QString ipapAbove25Text;
    QString minAboveMaxPressureText;
    QString minPressureBelow4Text;
    QString ipapBelowEpapText;
    QString epapAboveIpapText;
    QString maxPressureAbove20Text;
    QString ipapRangeText;
    QString velviLevelAbove5Text;
    QString maxBelowMinPressureText;
    QString epapBelow4Text;
    QString epapMinimumText;
    QString velviLevelBelowOffText;
    QString rampStartAbovePressureText;
    QString rampStartAboveEpapText;
    QString rampStartBelow4Text;
    QString rampTimeAbove60Text;
    QString rampTimeBelow5Text;
    QString inspTriggerAbove9Text;
    QString inspTriggerBelowAutoText;
    QString expTriggerAbove9Text;
    QString expTriggerBelowAutoText;
    QString backupRateAbove30Text;
    QString backupRateBelow4Text;
    QString riseTimeAbove5Text;
    QString riseTimeBelow1Text;
    QString humidifierLevelAbove9Text;
    QString humidifierLevelBelowOffText;
    QString humidifierLevelBelow1Text;

    // Every text but the refusals from the language-table texts T(record).
    void composeLimitTexts(const std::function<QString(txt::Id)> &T);

    // The refusals, rebuilt by every read-out from the captions and hints they name.
    struct RefusalParts {
        QString clearCounterHint;   // hint of ClearPatCounter
        QString patientLabel;       // caption of patientLabel
        QString eraseCaption;       // caption of EraseMembt
        QString serviceLabel;       // caption of serviceLabel
        QString setDateTimeHint;    // hint of SetDateTime
        QString remoteModelCaption;
    };
    void composeRefusals(const std::function<QString(txt::Id)> &T, const RefusalParts &parts);
};

// The program-wide texts of the remote unit.
RemoteUnitStatics &remoteUnitStatics();

} // namespace device
