/*
 * Fills one SettingsTexts from a translation, so that the code composing labels, limits and
 * messages works on plain QString fields and needs no table keys. The result holds its own strings
 * and no link to the translation: after a change of language it has to be built again.
 */
#include "therapy/core/SettingsTexts.h"
#include "TextRecords.h"

#include "shell/core/TranslatedTexts.h"

namespace therapy {

SettingsTexts SettingsTexts::from(const TranslatedTexts &t)
{
    // Every field starts as an empty string. A field added to the struct without a line here stays
    // empty, and the messages composed from it lose that part without any error.
    SettingsTexts s;
    s.pressure = t.text(txt::pressure);
    s.unit = t.text(txt::unit);
    s.ipap = t.text(txt::IPAP);
    s.epap = t.text(txt::EPAP);
    s.rampPressure = t.text(txt::RampPressure);
    s.rampTime = t.text(txt::RampTime);
    s.velviLevel = t.text(txt::VelviLevel);
    // Stands in for a level of 0: the step rules hand it to levelText and end the lower limit of
    // the Velvi level with it.
    s.stringOff = t.text(txt::stringOff);
    s.triggerInsp = t.text(txt::TriggerInsp);
    s.triggerExp = t.text(txt::TriggerExp);
    s.backupRate = t.text(txt::backupRate);
    s.riseTime = t.text(txt::riseTime);
    s.humidifierLevel = t.text(txt::HumidifierLevel);
    s.humidifier = t.text(txt::Humidifier);
    s.cpap = t.text(txt::CPAP);
    s.psv = t.text(txt::PSV);
    s.qmode = t.text(txt::QMode);
    s.velvi = t.text(txt::Velvi);
    s.velviDisabled = t.text(txt::VelviDisabled);
    s.velviRampOnly = t.text(txt::VelviRampOnly);
    s.velviEnabled = t.text(txt::VelviEnabled);
    s.ramp = t.text(txt::Ramp);
    s.rampOn = t.text(txt::RampOn);
    s.rampOff = t.text(txt::RampOff);
    // The key is named differently from the field here, as with refresh and update further down;
    // search for both names when changing a text.
    s.offlineAlways = t.text(txt::OfflineRemote);
    s.humidifierOn = t.text(txt::HumidifierOn);
    s.humidifierOff = t.text(txt::HumidifierOff);
    s.noHumidifier = t.text(txt::NoHumidifier);
    s.increaseValue = t.text(txt::increaseValue);
    s.decreaseValue = t.text(txt::decreaseValue);
    s.resetCpapValues = t.text(txt::ResetCPAPvalues);
    s.deliverySettings = t.text(txt::delivery_settings);
    s.saveSettingsBtn = t.text(txt::saveSettingsBtn);
    s.saveSettingsBtnHint = t.text(txt::saveSettingsBtnHint);
    s.productVersion = t.text(txt::product_version);
    s.serialNo = t.text(txt::serial_no);
    s.fileExists = t.text(txt::file_exists);
    s.couldNotSaveSettings = t.text(txt::couldNotSaveSettings);
    s.saveSettingsOnCardMsg = t.text(txt::saveSettingsOnCardMsg);
    s.couldNotCreateFileMsg = t.text(txt::couldNotCreateFileMsg);
    s.memoryCardDrive = t.text(txt::MemoryCardDrive);
    s.noCard = t.text(txt::nocard);
    s.cardDriver = t.text(txt::cardriver);
    // The one text altered on its way in; the others are taken as the table gives them.
    s.settingsMenu = withoutAmpersands(t.text(txt::SettingsMenu));
    s.lockedStatus = t.text(txt::LockedStatus);
    s.lock = t.text(txt::LOCK);
    s.mode = t.text(txt::MODE);
    s.cannotChangeMode = t.text(txt::CannotChangeMODE);
    s.modeChanged = t.text(txt::ModeChanged);
    s.rampActivation = t.text(txt::Main_RampActivation);
    s.stopChanges = t.text(txt::stopchanges);
    s.confirm = t.text(txt::confirm);
    s.refresh = t.text(txt::update);
    s.startDeviceForOnline = t.text(txt::StartPeloraOnline);
    s.remoteDisconnected = t.text(txt::RemoteDisconnected);
    s.communicationError = t.text(txt::commError);
    s.valueNotRead = t.text(txt::ValueNotRead);
    s.valueNotWritten = t.text(txt::ValueNotWritten);
    // Texts with a "%s" are copied with the placeholder still in them; whoever shows one has to
    // fill it first.
    s.notWrittenList = t.text(txt::NotWrittenList);
    s.valueUnconfirmed = t.text(txt::ValueUnconfirmed);
    s.qmodeKept = t.text(txt::QmodeKept);
    s.qmodeCarried = t.text(txt::QmodeCarried);
    s.qmodeNotGivenBack = t.text(txt::QmodeNotGivenBack);
    s.deliveryQuestion = t.text(txt::DeliveryQuestion);
    s.changedOnDevice = t.text(txt::ChangedOnDevice);
    s.cardValueOutOfRange = t.text(txt::CardValueOutOfRange);
    s.runningChanged = t.text(txt::runningChangedOnDevice);
    s.deliveryAlreadyHeld = t.text(txt::DeliveryAlreadyHeld);
    return s;
}

} // namespace therapy
