#pragma once
// The translated texts the settings half composes its labels, limits and messages from.
#include <QString>

struct TranslatedTexts;

namespace therapy {

// Records of the language table the settings half reads.
namespace rec {
inline constexpr int confirm = 17;
inline constexpr int pressure = 18;
inline constexpr int unit = 48;
inline constexpr int LockedStatus = 51;
inline constexpr int Ramp = 75;
inline constexpr int RampPressure = 86;
inline constexpr int RampTime = 87;
inline constexpr int RampActivation = 98;
inline constexpr int RemoteDisconnected = 116;
inline constexpr int update = 135;
inline constexpr int SettingsMenu = 138;
inline constexpr int increaseValue = 143;
inline constexpr int decreaseValue = 144;
inline constexpr int IPAP = 150;
inline constexpr int EPAP = 151;
inline constexpr int ResetCPAPvalues = 152;
inline constexpr int LOCK = 153;
inline constexpr int MODE = 154;
inline constexpr int CPAP = 155;
inline constexpr int PSV = 156;
inline constexpr int leakage = 157;
inline constexpr int StartPeloraOnline = 158;
inline constexpr int ModeChanged = 159;
inline constexpr int CannotChangeMODE = 160;
inline constexpr int TriggerInsp = 163;
inline constexpr int TriggerExp = 164;
inline constexpr int Flow = 166;
inline constexpr int StartOnline = 167;
inline constexpr int StopOnline = 168;
inline constexpr int loaddatafromcard = 173;
inline constexpr int MemoryCardDrive = 174;
inline constexpr int cardriver = 175;
inline constexpr int nocard = 176;
inline constexpr int file_exists = 181;
inline constexpr int control_panel = 184;
inline constexpr int product_version = 224;
inline constexpr int serial_no = 225;
inline constexpr int stopchanges = 281;
inline constexpr int QMode = 310;
inline constexpr int delivery_settings = 322;
inline constexpr int ramp_on = 323;
inline constexpr int minutesUnit = 326;
inline constexpr int backupRate = 360;
inline constexpr int riseTime = 361;
inline constexpr int volume = 362;
inline constexpr int saveSettingsOnCardMsg = 372;
inline constexpr int couldNotCreateFileMsg = 373;
inline constexpr int couldNotSaveSettings = 374;
inline constexpr int saveSettingsBtnHint = 375;
inline constexpr int saveSettingsBtn = 376;
inline constexpr int Velvi = 377;
inline constexpr int VelviLevel = 378;
inline constexpr int VelviDisabled = 379;
inline constexpr int VelviRampOnly = 380;
inline constexpr int VelviEnabled = 381;
inline constexpr int stringOff = 382;
inline constexpr int Humidifier = 385;
inline constexpr int HumidifierLevel = 386;
inline constexpr int HumidifierOn = 387;
inline constexpr int HumidifierOff = 388;
inline constexpr int RampOn = 389;
inline constexpr int RampOff = 390;
inline constexpr int RemainingRampTime = 391;
inline constexpr int NoHumidifier = 392;
inline constexpr int OfflineRemote = 394;
inline constexpr int QmodeNotRestored = 405;
inline constexpr int commError = 356;
inline constexpr int kRecValueNotRead = 408;    // "%s was not read from the device: nothing was written."
inline constexpr int kRecValueNotWritten = 409; // "%s was not written to the device."
} // namespace rec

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

    static SettingsTexts from(const TranslatedTexts &texts);
};

} // namespace therapy
