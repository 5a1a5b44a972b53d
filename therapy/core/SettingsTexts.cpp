#include "therapy/core/SettingsTexts.h"

#include "shell/core/TranslatedTexts.h"

namespace therapy {

SettingsTexts SettingsTexts::from(const TranslatedTexts &t)
{
    SettingsTexts s;
    s.pressure = t.text(rec::pressure);
    s.unit = t.text(rec::unit);
    s.ipap = t.text(rec::IPAP);
    s.epap = t.text(rec::EPAP);
    s.rampPressure = t.text(rec::RampPressure);
    s.rampTime = t.text(rec::RampTime);
    s.velviLevel = t.text(rec::VelviLevel);
    s.stringOff = t.text(rec::stringOff);
    s.triggerInsp = t.text(rec::TriggerInsp);
    s.triggerExp = t.text(rec::TriggerExp);
    s.backupRate = t.text(rec::backupRate);
    s.riseTime = t.text(rec::riseTime);
    s.humidifierLevel = t.text(rec::HumidifierLevel);
    s.humidifier = t.text(rec::Humidifier);
    s.cpap = t.text(rec::CPAP);
    s.psv = t.text(rec::PSV);
    s.qmode = t.text(rec::QMode);
    s.velvi = t.text(rec::Velvi);
    s.velviDisabled = t.text(rec::VelviDisabled);
    s.velviRampOnly = t.text(rec::VelviRampOnly);
    s.velviEnabled = t.text(rec::VelviEnabled);
    s.ramp = t.text(rec::Ramp);
    s.rampOn = t.text(rec::RampOn);
    s.rampOff = t.text(rec::RampOff);
    s.offlineAlways = t.text(rec::OfflineRemote);
    s.humidifierOn = t.text(rec::HumidifierOn);
    s.humidifierOff = t.text(rec::HumidifierOff);
    s.noHumidifier = t.text(rec::NoHumidifier);
    s.increaseValue = t.text(rec::increaseValue);
    s.decreaseValue = t.text(rec::decreaseValue);
    s.resetCpapValues = t.text(rec::ResetCPAPvalues);
    s.deliverySettings = t.text(rec::delivery_settings);
    s.saveSettingsBtn = t.text(rec::saveSettingsBtn);
    s.saveSettingsBtnHint = t.text(rec::saveSettingsBtnHint);
    s.productVersion = t.text(rec::product_version);
    s.serialNo = t.text(rec::serial_no);
    s.fileExists = t.text(rec::file_exists);
    s.couldNotSaveSettings = t.text(rec::couldNotSaveSettings);
    s.saveSettingsOnCardMsg = t.text(rec::saveSettingsOnCardMsg);
    s.couldNotCreateFileMsg = t.text(rec::couldNotCreateFileMsg);
    s.memoryCardDrive = t.text(rec::MemoryCardDrive);
    s.noCard = t.text(rec::nocard);
    s.cardDriver = t.text(rec::cardriver);
    s.settingsMenu = withoutAmpersands(t.text(rec::SettingsMenu));
    s.lockedStatus = t.text(rec::LockedStatus);
    s.lock = t.text(rec::LOCK);
    s.mode = t.text(rec::MODE);
    s.cannotChangeMode = t.text(rec::CannotChangeMODE);
    s.modeChanged = t.text(rec::ModeChanged);
    s.rampActivation = t.text(rec::RampActivation);
    s.stopChanges = t.text(rec::stopchanges);
    s.confirm = t.text(rec::confirm);
    s.refresh = t.text(rec::update);
    s.startDeviceForOnline = t.text(rec::StartPeloraOnline);
    s.remoteDisconnected = t.text(rec::RemoteDisconnected);
    s.communicationError = t.text(rec::commError);
    s.valueNotRead = t.text(rec::kRecValueNotRead);
    s.valueNotWritten = t.text(rec::kRecValueNotWritten);
    return s;
}

} // namespace therapy
