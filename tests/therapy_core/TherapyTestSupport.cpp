/*
 * Provides fixed inputs for the core tests and turns their results into short texts that can be
 * compared. The language texts and id texts go into the controller and the message functions; the
 * effects that come back pass through effectText, on which both list functions rest. showValue
 * works the other way and puts an edit into the state a test starts from. The name and id tables
 * are indexed by enum value, so their order has to follow the enums. Nothing is kept between
 * calls, and no order of calls is needed.
 */
#include "TherapyTestSupport.h"

namespace therapy::testing {

// Builds a new set on each call, so a test may alter its copy without touching others. Expected
// messages are compared with these words literally: changing "Start Pressure" here breaks the ramp
// rows of the step tests.
SettingsTexts englishTexts()
{
    SettingsTexts t;
    t.pressure = QStringLiteral("Pressure");
    t.unit = QStringLiteral("cmH2O");
    t.ipap = QStringLiteral("IPAP");
    t.epap = QStringLiteral("EPAP");
    t.rampPressure = QStringLiteral("Start Pressure");
    t.rampTime = QStringLiteral("Ramp Time");
    t.velviLevel = QStringLiteral("Velvi Level");
    // Stands for the value 0 of a level, so a step down from 1 on the K4 or on the K2's humidifier
    // is expected to show exactly this text.
    t.stringOff = QStringLiteral("Off");
    t.triggerInsp = QStringLiteral("Insp Trig");
    t.triggerExp = QStringLiteral("Exp Trig");
    t.backupRate = QStringLiteral("Backup rate");
    t.riseTime = QStringLiteral("Rise time");
    t.humidifierLevel = QStringLiteral("Humidifier level");
    t.humidifier = QStringLiteral("Humidifier");
    t.cpap = QStringLiteral("CPAP");
    t.psv = QStringLiteral("Bi-level");
    t.qmode = QStringLiteral("Q-mode");
    t.velvi = QStringLiteral("Velvi");
    t.velviDisabled = QStringLiteral("Disabled");
    t.velviRampOnly = QStringLiteral("Ramp Only");
    t.velviEnabled = QStringLiteral("Enabled");
    t.ramp = QStringLiteral("Ramp");
    t.rampOn = QStringLiteral("Start Ramp");
    t.rampOff = QStringLiteral("Stop Ramp");
    t.offlineAlways = QStringLiteral("Always");
    t.humidifierOn = QStringLiteral("Set Humidifier on");
    t.humidifierOff = QStringLiteral("Set Humidifier off");
    t.noHumidifier = QStringLiteral("There is no humidifier connected");
    t.increaseValue = QStringLiteral("Increase value");
    t.decreaseValue = QStringLiteral("Decrease value");
    t.resetCpapValues = QStringLiteral("Restore the default values.");
    t.deliverySettings = QStringLiteral("Delivery settings");
    t.saveSettingsBtn = QStringLiteral("Save on card");
    t.saveSettingsBtnHint = QStringLiteral("Save current settings on card");
    t.productVersion = QStringLiteral("Product version");
    t.serialNo = QStringLiteral("Serial No");
    t.fileExists = QStringLiteral("already exists. Do you want to replace it?");
    t.couldNotSaveSettings = QStringLiteral("Could not save settings on card for this device");
    t.saveSettingsOnCardMsg = QStringLiteral("Settings are saved on card");
    t.couldNotCreateFileMsg = QStringLiteral("Could not create SETTINGS.CRD file");
    t.memoryCardDrive = QStringLiteral("Select the correct memory card drive.");
    t.noCard = QStringLiteral("Connect the memory card driver to the PC and insert the memory card into the driver.");
    t.cardDriver = QStringLiteral("Please, check that the card is correctly inserted in the driver and start again.");
    t.settingsMenu = QStringLiteral("Settings");
    t.lockedStatus = QStringLiteral("The device is locked. You can't change the settings");
    t.lock = QStringLiteral("Locked");
    t.mode = QStringLiteral("Mode");
    t.cannotChangeMode = QStringLiteral("You can't change the mode.");
    t.modeChanged = QStringLiteral("The mode changed.");
    // The leading blank is part of the text and counts wherever it is compared.
    t.rampActivation = QStringLiteral(" You cannot change the settings while ramp is activ! Desactive ramp before.");
    t.stopChanges = QStringLiteral("You should stop to change the settings while the PeloraK2 is running, otherwise, "
                                   "some data could be lost during this session");
    t.confirm = QStringLiteral("Confirm");
    t.refresh = QStringLiteral("Refresh");
    t.startDeviceForOnline = QStringLiteral("Please, Start the device for the Online Mode.");
    t.remoteDisconnected = QStringLiteral("Disconnected");
    t.communicationError = QStringLiteral("Communication error");
    // The %s marks the place of the value's name. It is not a Qt place marker, so QString::arg
    // would leave it as it stands; the texts below that use it have to keep it too.
    t.valueNotRead = QStringLiteral("%s was not read from the device: nothing was written.");
    t.valueNotWritten = QStringLiteral("%s was not written to the device.");
    t.notWrittenList = QStringLiteral("Not written to the device: %s.");
    t.valueUnconfirmed = QStringLiteral("%s may or may not have been written: the device's answer was lost and it could not be read back.");
    t.qmodeKept = QStringLiteral("Changed on the device since Q-mode was switched on, and kept as the device holds it: %s.");
    t.qmodeCarried = QStringLiteral("Q-mode starts at the CPAP pressure while the ramp runs; these values are given back when it ends:\n%s");
    t.qmodeNotGivenBack = QStringLiteral("Not given back, as the Q-mode pressures would then be out of order; the device holds %s.");
    // The line breaks around the mark put the list of values on lines of its own, between the
    // announcement and the question.
    t.deliveryQuestion = QStringLiteral("These values of the device will be replaced:\n%s\nWrite the new values?");
    t.changedOnDevice = QStringLiteral("Changed on the device since it was read: %s. Nothing was written.");
    t.cardValueOutOfRange = QStringLiteral("%s cannot be stored in the card's settings file: the settings were not saved on card.");
    t.runningChanged = QStringLiteral("The device started or stopped since it was read: nothing was written. The window shows whether it runs now.");
    return t;
}

namespace {

// Gives the enumerator's name for the "Msg:" texts, so a failing comparison names the message
// instead of a number.
const char *messageName(MessageKind kind)
{
    // The order is that of MessageKind. A kind inserted in the middle of the enum needs its name
    // at the same place, or each later message would be printed under its neighbour's name.
    static const char *names[] = {"CommunicationError", "LinkFailed",       "ValueNotRead",
                                  "UnitNotConnected",   "NotAnPelora",      "DeviceLocked",
                                  "ModeChanged",        "CannotChangeMode", "RampActivation", "StopChanges",
                                  "Limit",              "NoHumidifier",     "StartDeviceForOnline", "QmodeNotRestored",
                                  "QmodeKept",          "NotPossibleSaveSettingsOnCard", "DeliveryQuestion",
                                  "ChangedOnDevice",    "CardValueOutOfRange", "OtherDevice",   "RunningChanged",
                                  "DeliveryAlreadyHeld", "QmodeCarried"};
    // There is no range check: a kind added at the end of the enum without a name here would read
    // past the table.
    return names[int(kind)];
}

const char *layoutName(ModeLayout l)
{
    // Follows the order of ModeLayout in the same way, and is also read without a range check.
    static const char *names[] = {"Cpap", "BilevelK6", "QmodeK5", "BilevelK7"};
    return names[int(l)];
}

} // namespace

// Keeps only the fields that matter for the kind of effect, so tests can compare whole sequences
// as plain strings. Switches are printed as 1 or 0, for example "Running=1".
QString effectText(const Effect &e)
{
    switch (e.kind) {
    case EffectKind::Message: {
        QString s = QStringLiteral("Msg:") + QLatin1String(messageName(e.message.kind));
        // The order of these tests decides the format. A mode change prints both fields even when
        // one is empty, as in "Msg:ModeChanged(Bi-level|)"; next comes a message with unconfirmed
        // values; a plain text is put in brackets only if there is one, so "Msg:DeviceLocked" has
        // none.
        if (e.message.kind == MessageKind::ModeChanged)
            s += QStringLiteral("(%1|%2)").arg(e.message.text, e.message.second);
        else if (!e.message.third.isEmpty())
            s += QStringLiteral("(%1|unconfirmed %2)").arg(e.message.text, e.message.third);
        else if (!e.message.text.isEmpty())
            s += QStringLiteral("(%1)").arg(e.message.text);
        return s;
    }
    case EffectKind::SetTitle: return QStringLiteral("Title:") + e.text;
    case EffectKind::ShowDisconnected: return QStringLiteral("Disconnected");
    case EffectKind::StartClock: return QStringLiteral("Clock");
    case EffectKind::Enable:
        return QStringLiteral("Enable:%1=%2").arg(QLatin1String(groupName(e.group))).arg(int(e.on));
    case EffectKind::ApplyModeLayout: return QStringLiteral("Layout:") + QLatin1String(layoutName(e.layout));
    case EffectKind::RunningShown: return QStringLiteral("Running=%1").arg(int(e.on));
    case EffectKind::OnOffButtonActive: return QStringLiteral("OnOffActive=%1").arg(int(e.on));
    case EffectKind::RampButtonState: return QStringLiteral("RampCanStart=%1").arg(int(e.on));
    case EffectKind::HumidifierButtonState: return QStringLiteral("HumidifierCanSwitchOn=%1").arg(int(e.on));
    case EffectKind::StartLockOut: return QStringLiteral("LockOut");
    case EffectKind::CloseWindow: return QStringLiteral("Close");
    case EffectKind::ReadOut: return QStringLiteral("ReadOut");
    }
    // Reached only for a value without a case above. As the switch has no default label, a
    // compiler can warn when a new kind is not handled.
    return QStringLiteral("?");
}

// Keeps the order of the effects, so a comparison also checks their sequence; no effects give an
// empty list.
QStringList effectTexts(const Effects &effects)
{
    QStringList out;
    for (const Effect &e : effects)
        out << effectText(e);
    return out;
}

// Filters before formatting, for tests that care about what the user is told and not about titles,
// layouts or enabled groups.
QStringList messages(const Effects &effects)
{
    QStringList out;
    for (const Effect &e : effects)
        if (e.kind == EffectKind::Message)
            out << effectText(e);
    return out;
}

// The text a fake device of the model identifies itself with; Rig hands it to the link.
const char *idTextOf(DeviceModel model)
{
    static const char *ids[] = {"XYZ 0.00", "PK1 1.05", "PK2 1.50", "PK3 1.24", "PK4 2.10", "PK5 1.30", "PK6 1.35", "PK7 1.02"};
    // The enum value is the index, so PeloraK6 gives "PK6 1.35" only while the table keeps the
    // order of DeviceModel.
    return ids[int(model)];
}

// The prefix brings its own colon, so messages can be put straight after it.
QString captionOf(DeviceModel model) { return QString::fromLatin1(device::modelDescriptor(model).captionPrefix); }

void showValue(SettingsEdits &edits, SettingEdit edit, const QString &text, DeviceModel model)
{
    // PMax has two meanings: on a model with Velvi it holds the level, elsewhere a pressure.
    // Without this test a level of 5 would be stored as 50.
    const bool level = edit == SettingEdit::PMax && device::modelDescriptor(model).hasVelvi;
    const bool tenths = !level && (edit == SettingEdit::PMin || edit == SettingEdit::PMax || edit == SettingEdit::PStart);
    // Rounds instead of cutting off, since a float product can land just below the whole number
    // and would lose a tenth: "19.5" has to give 195. The other edits go through readTrigger,
    // which also takes words such as "auto".
    const qint32 value = tenths ? qint32(qRound(readNumber(text) * 10.0f)) : readTrigger(text);
    // Number and text are set together, so the edit never shows one value while holding another.
    edits.set(edit, value, text);
}

} // namespace therapy::testing
