// The settings half reads its texts from the right records of the language table.
#include <gtest/gtest.h>

#include "shell/core/TranslatedTexts.h"
#include "therapy/core/SettingsTexts.h"
#include "therapy_core/TherapyTestSupport.h"

// Builds the settings texts twice, once from a TranslatedTexts table and once from the expected
// English set, and compares them field by field. InitMainTexts has to fill the table before
// SettingsTexts::from reads it. A field is compared only if it is listed with SAME, so a new one
// has to be added by hand.
TEST(SettingsTexts, EnglishRecordsAreTheTextsTheWindowsUse)
{
    TranslatedTexts translated;
    InitMainTexts(translated);
    const therapy::SettingsTexts fromTable = therapy::SettingsTexts::from(translated);
    const therapy::SettingsTexts expected = therapy::testing::englishTexts();
// The field's name goes into the failure message, and EXPECT lets the rest run, so one run shows
// all the listed fields that differ.
#define SAME(field) EXPECT_EQ(fromTable.field, expected.field) << #field
    SAME(pressure); SAME(unit); SAME(ipap); SAME(epap); SAME(rampPressure); SAME(rampTime); SAME(velviLevel);
    SAME(stringOff); SAME(triggerInsp); SAME(triggerExp); SAME(backupRate); SAME(riseTime); SAME(humidifierLevel);
    SAME(humidifier); SAME(cpap); SAME(psv); SAME(qmode); SAME(velvi); SAME(velviDisabled); SAME(velviRampOnly);
    SAME(velviEnabled); SAME(ramp); SAME(rampOn); SAME(rampOff); SAME(offlineAlways); SAME(humidifierOn);
    SAME(humidifierOff); SAME(noHumidifier); SAME(increaseValue); SAME(decreaseValue); SAME(resetCpapValues);
    SAME(deliverySettings); SAME(saveSettingsBtn); SAME(saveSettingsBtnHint); SAME(productVersion); SAME(serialNo);
    SAME(fileExists); SAME(couldNotSaveSettings); SAME(saveSettingsOnCardMsg); SAME(couldNotCreateFileMsg);
    SAME(memoryCardDrive); SAME(noCard); SAME(cardDriver); SAME(settingsMenu); SAME(lockedStatus); SAME(lock); SAME(mode); SAME(cannotChangeMode);
    SAME(modeChanged); SAME(rampActivation); SAME(stopChanges); SAME(confirm); SAME(refresh);
    SAME(startDeviceForOnline); SAME(remoteDisconnected);
#undef SAME
}
