#pragma once
// The translated texts the settings half composes its labels, limits and messages from.
#include <QString>
#include "TextRecords.h"

struct TranslatedTexts;

namespace therapy {

// The symbols of the maximum and minimum pressure: P with a bar above (0xAF in code page
// 1252) and P with a bar below.
inline QString pMaxSymbol() { return QStringLiteral("P\u00AF"); }
inline QString pMinSymbol() { return QStringLiteral("P_"); }

// The texts of one translation by their table keys.
struct SettingsTexts {
    QString pressure, unit, ipap, epap, rampPressure, rampTime, velviLevel, stringOff;
    QString triggerInsp, triggerExp, backupRate, riseTime, humidifierLevel, humidifier;
    QString cpap, psv, qmode, velvi, velviDisabled, velviRampOnly, velviEnabled;
    QString ramp, rampOn, rampOff, offlineAlways, humidifierOn, humidifierOff, noHumidifier;
    QString increaseValue, decreaseValue, resetCpapValues, deliverySettings;
    QString saveSettingsBtn, saveSettingsBtnHint, productVersion, serialNo;
    QString fileExists, couldNotSaveSettings, saveSettingsOnCardMsg, couldNotCreateFileMsg;
    QString memoryCardDrive, noCard, cardDriver, settingsMenu, lockedStatus, lock, mode;
    QString cannotChangeMode, modeChanged, rampActivation, stopChanges, confirm, refresh;
    QString startDeviceForOnline, remoteDisconnected;
    QString communicationError, valueNotRead, valueNotWritten;
    QString notWrittenList; // "Not written to the device: %s.": one or several settings
    QString valueUnconfirmed; // "%s may or may not have been written ...": the answer was lost
    QString qmodeKept;        // the Q-mode values changed on the device, left as it holds them
    QString qmodeCarried;     // the Q-mode values a running switch set to the CPAP pressure, given back later
    QString qmodeNotGivenBack; // Q-mode values the rules did not let back, with what the device holds
    QString deliveryQuestion;  // the delivery settings' question: "%s" the lines of what they replace
    QString changedOnDevice;   // values changed on the device since shown: nothing written
    QString cardValueOutOfRange; // a device value the card's record cannot hold: nothing saved
    QString runningChanged;   // the device started or stopped since it was read: nothing was written
    QString deliveryAlreadyHeld; // the device holds the delivery settings already: nothing was written

    static SettingsTexts from(const TranslatedTexts &texts);
};

} // namespace therapy
