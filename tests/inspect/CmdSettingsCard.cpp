// settings-card OUT_FOLDER --model Kn NAME=VALUE...
// Writes OUT_FOLDER/SETTINGS.CRD as the offline settings window writes it: the device type
// and serial number chosen, the mode picked, "Delivery settings" pressed, then each named
// setting stepped to its value. Pressures in cmH2O, switches 0 or 1.
#include "InspectCommands.h"
#include "TextRecords.h"
#include "InspectContext.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <cmath>
#include <functional>

#include "therapy/core/OfflineSettings.h"

namespace inspect {

namespace {

using therapy::OfflineChoice;
using therapy::OfflineSettings;
using E = therapy::SettingEdit;

// The modes a setting is accepted in, and for K7Bilevel the model as well; appliesTo turns each
// value into a yes or no.
enum class Applies { Cpap, Bilevel, Qmode, Velvi, K7Bilevel, BilevelOrK7, Any };

// One setting name of the command line. Without an edit, the value is not stepped in a row:
// chooseDevice, chooseMode or setSwitches picks it up by name.
struct Field {
    const char *name;
    std::optional<E> edit; // the setting row the value goes to
    Applies applies;
};

// Several names share one row: cpapPressure, epap and qmodeMinPressure all go to PMin. The last
// column keeps them apart, so in a given mode at most one name per row is accepted. setValues and
// checkRanges both rely on that when a name is added.
const Field kFields[] = {
    {"cpapPressure", E::PMin, Applies::Cpap},
    {"cpapRampStartPressure", E::PStart, Applies::Cpap},
    {"epap", E::PMin, Applies::Bilevel},
    {"ipap", E::PMax, Applies::Bilevel},
    {"bilevelRampStartPressure", E::PStart, Applies::Bilevel},
    {"qmodeMinPressure", E::PMin, Applies::Qmode},
    {"qmodeMaxPressure", E::PMax, Applies::Qmode},
    {"qmodeRampStartPressure", E::PStart, Applies::Qmode},
    {"velviLevel", E::PMax, Applies::Velvi},
    {"inspTrigger", E::TrigI, Applies::Bilevel},
    {"expTrigger", E::TrigE, Applies::K7Bilevel},
    {"backupRate", E::BackUp, Applies::K7Bilevel},
    {"riseTime", E::RiseTime, Applies::K7Bilevel},
    {"rampTime", E::TStart, Applies::Any},
    {"humidifierLevel", E::humidifier, Applies::Any},
    {"velviSetting", std::nullopt, Applies::Any},
    {"rampDisabled", std::nullopt, Applies::Any},
    {"rampActive", std::nullopt, Applies::Any},
    {"humidifierActive", std::nullopt, Applies::Any},
    {"therapyMode", std::nullopt, Applies::Any},
    {"serialNumber", std::nullopt, Applies::Any},
};

// Null for an unknown name. settingValues refuses such names, which is why setValues can
// dereference the result without a test.
const Field *findField(const QString &name)
{
    for (const Field &f : kFields)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

// Throws through InspectContext::fail and never returns, so the code after a failed check may take
// the checked condition as met.
[[noreturn]] void fail(const QString &message) { InspectContext::fail(QStringLiteral("settings-card: ") + message); }

int deviceModel(const QString &text)
{
    static const QStringList models{"K3", "K4", "K5", "K6", "K7"};
    const qsizetype i = models.indexOf(text.toUpper());
    if (i < 0)
        fail(QStringLiteral("--model must be one of K3, K4, K5, K6, K7"));
    // The list starts at K3, so the index plus 3 is the number: K6 is at index 3 and gives 6.
    // Lower case is accepted too.
    return int(i) + 3;
}

float number(const QString &name, const QString &value)
{
    bool ok = false;
    // The C locale fixes the decimal point whatever the user's locale is. The finite test below is
    // separate because "inf" and "nan" parse as floats.
    const float v = QLocale::c().toFloat(value, &ok);
    if (!ok || !std::isfinite(v))
        fail(QStringLiteral("%1=%2 is not a number").arg(name, value));
    return v;
}

// Only the exact texts 0 and 1 pass; "true", "01" or an empty value fails.
bool tick(const QString &name, const QString &value)
{
    if (value != QLatin1String("0") && value != QLatin1String("1"))
        fail(QStringLiteral("%1=%2: a switch is 0 or 1").arg(name, value));
    return value == QLatin1String("1");
}

QString modelName(int model) { return QStringLiteral("Pelora K%1").arg(model); }

// The NAME=VALUE arguments, each a known setting given once, in the order given.
struct SettingValues {
    // The hash answers lookups but has no order of its own, so order keeps the names as typed for
    // setValues.
    QHash<QString, QString> values;
    QStringList order;
    bool has(const char *name) const { return values.contains(QLatin1String(name)); }
    // Empty both for an absent name and for "NAME="; use has() where the two must differ.
    QString value(const char *name) const { return values.value(QLatin1String(name)); }
};

SettingValues settingValues(const QStringList &arguments)
{
    SettingValues s;
    for (const QString &a : arguments) {
        // The split is at the first '=', so a later one belongs to the value. No '=' at all (-1)
        // and an empty name (0) both fail.
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? a : a.left(eq);
        if (eq <= 0)
            fail(QStringLiteral("%1: settings are given as NAME=VALUE").arg(a));
        if (!findField(name))
            fail(QStringLiteral("unknown setting %1").arg(name));
        if (s.values.contains(name))
            fail(QStringLiteral("%1 is given twice").arg(name));
        // The value is stored unchecked and may be empty; the step that uses it decides whether it
        // is acceptable.
        s.values.insert(name, a.mid(eq + 1));
        s.order << name;
    }
    return s;
}

// The model a number names on the command line: the row whose code is PK and the number.
device::DeviceModel modelNamed(int number)
{
    // Builds the table's code from the number, 4 giving "PK4"; a number without a row ends as
    // Unknown.
    const QByteArray code = "PK" + QByteArray::number(number);
    for (const device::ModelDescriptor &row : device::kModelTable)
        if (code == row.code)
            return row.model;
    return device::DeviceModel::Unknown;
}

// Device type and serial number, as the window wants them.
void chooseDevice(OfflineSettings &o, int model, const SettingValues &s)
{
    o.chooseDeviceType(OfflineSettings::deviceTypeOf(modelNamed(model)));
    // A serial number is compulsory. An absent one stops here, while an empty or malformed one
    // goes to serialValid, and both report the same text.
    if (!s.has("serialNumber"))
        fail(therapy::kSerialRequiredText);
    o.setSerialText(s.value("serialNumber"));
    if (!o.serialValid())
        fail(therapy::kSerialRequiredText);
    // The serial number also tells whether the device is of the Velvi series. A K4 must be in it
    // and a K3 must not, so each contradiction is refused; for the other models the series is not
    // tested.
    if (model == 4 && !o.velviSeries())
        fail(QStringLiteral("serial number %1 is not one of a Pelora K4 (Velvi series)").arg(o.serialText()));
    if (model == 3 && o.velviSeries())
        fail(QStringLiteral("serial number %1 is one of a Pelora K4 (Velvi series)").arg(o.serialText()));
}

// The mode, then the delivery settings of that mode.
OfflineChoice chooseMode(OfflineSettings &o, int model, const SettingValues &s)
{
    // Starts from the choice the window state holds after chooseDevice, which must therefore have
    // run. It stays when neither therapyMode nor velviSetting is given.
    OfflineChoice choice = *o.checkedChoice();
    const QString modeText = s.value("therapyMode");
    // An empty therapyMode counts as not given.
    if (!modeText.isEmpty()) {
        const int mode = int(number(QStringLiteral("therapyMode"), modeText));
        const bool bilevelModel = model == 6 || model == 7;
        // Mode 2 is CPAP on all models but the K4, mode 1 needs a K6 or K7, and mode 3 needs a K5.
        // On a K4, mode 2 passes without changing the choice, because velviSetting below decides
        // between CPAP and Velvi. For example, therapyMode=1 with K5 matches no branch and fails.
        if (mode == 2 && model != 4)
            choice = OfflineChoice::ChkCPAP;
        else if (mode == 1 && bilevelModel)
            choice = OfflineChoice::ChkBilevel;
        else if (mode == 3 && model == 5)
            choice = OfflineChoice::ChkQMode;
        else if (!(mode == 2 && model == 4))
            fail(QStringLiteral("therapyMode=%1 is not a mode of %2").arg(modeText, modelName(model)));
    }
    bool velviRampOnly = false;
    if (s.has("velviSetting")) {
        if (model != 4)
            fail(QStringLiteral("velviSetting does not apply to %1").arg(modelName(model)));
        const QString v = s.value("velviSetting");
        if (v != QLatin1String("0") && v != QLatin1String("1") && v != QLatin1String("2"))
            fail(QStringLiteral("velviSetting=%1: 0 disabled, 1 ramp only, 2 enabled").arg(v));
        // Values 1 and 2 both choose Velvi and differ only in the ramp-only flag; 0 falls back to
        // plain CPAP.
        choice = v == QLatin1String("0") ? OfflineChoice::ChkCPAP : OfflineChoice::ChkVelvi;
        velviRampOnly = v == QLatin1String("1");
    }
    // The reset has to come before setValues, which cmdSettingsCard calls next, so that the named
    // values are put on top of it. The ramp-only flag is set after the reset for the same reason.
    o.chooseMode(choice);
    o.resetDefaults();
    o.setVelviRampOnly(velviRampOnly);
    return choice;
}

// CPAP settings also count in Velvi mode, so a K4 can take cpapPressure and velviLevel together.
// K7Bilevel needs both the mode and the model: backupRate is refused on a K6 in bilevel mode and
// accepted on a K7. Values without a case of their own apply everywhere.
bool appliesTo(Applies a, OfflineChoice choice, int model)
{
    switch (a) {
    case Applies::Cpap: return choice == OfflineChoice::ChkCPAP || choice == OfflineChoice::ChkVelvi;
    case Applies::Bilevel: return choice == OfflineChoice::ChkBilevel;
    case Applies::Qmode: return choice == OfflineChoice::ChkQMode;
    case Applies::Velvi: return choice == OfflineChoice::ChkVelvi;
    case Applies::K7Bilevel: return choice == OfflineChoice::ChkBilevel && model == 7;
    default: return true;
    }
}

// Each named setting of the mode set to its value, in the order given.
void setValues(OfflineSettings &o, OfflineChoice choice, int model, const SettingValues &s)
{
    for (const QString &name : s.order) {
        const Field &f = *findField(name);
        // Tested against the final choice, so the place of therapyMode or velviSetting among the
        // arguments does not matter.
        if (!appliesTo(f.applies, choice, model))
            fail(QStringLiteral("%1 does not apply to %2 in mode %3").arg(name, modelName(model)).arg(o.therapyMode()));
        // Limits and steps are not tested here but in checkRanges, once all values and switches
        // are in.
        if (f.edit)
            o.setValue(*f.edit, number(name, s.values.value(name)));
    }
}

// The switches: the ramp can be disabled or always started, not both; Q-mode always starts it.
void setSwitches(OfflineSettings &o, const SettingValues &s)
{
    // An absent rampDisabled means not disabled, while an absent rampActive keeps the state the
    // window already holds.
    const bool disabled = s.has("rampDisabled") && tick(QStringLiteral("rampDisabled"), s.value("rampDisabled"));
    const bool active = s.has("rampActive") ? tick(QStringLiteral("rampActive"), s.value("rampActive")) : o.rampActive();
    if (disabled && !o.rampDisabledEnabled())
        fail(QStringLiteral("rampDisabled=1: the ramp of Q-mode cannot be disabled"));
    // A disabled ramp is left out of this test, since rampActive=0 is then the right companion.
    if (!active && !o.rampActiveEnabled() && !disabled)
        fail(QStringLiteral("rampActive=0: the ramp of Q-mode always starts"));
    if (disabled && active)
        fail(QStringLiteral("rampActive=1 and rampDisabled=1: a disabled ramp does not start"));
    o.setRampDisabled(disabled);
    o.setRampActive(active);
    if (s.has("humidifierActive"))
        o.setHumidifierActive(tick(QStringLiteral("humidifierActive"), s.value("humidifierActive")));
}

// Every value must be one the window's steps reach within its limits.
void checkRanges(const OfflineSettings &o, OfflineChoice choice, int model, const SettingValues &s)
{
    // Walks the rows rather than the arguments, so values that were not named on the command line
    // are checked as well.
    for (int i = 0; i < therapy::kSettingEditCount; ++i) {
        const E edit = E(i);
        const therapy::SettingRange &r = o.range(edit);
        // These four rows are checked even when rowVisible says no; other hidden rows are skipped,
        // whatever they hold.
        const bool shown = o.rowVisible(edit) || edit == E::PMin || edit == E::PStart || edit == E::TStart
            || edit == E::humidifier;
        if (!shown)
            continue;
        // The value must be a whole number of steps counted from zero, not from the minimum. With
        // a step of 0.5, 12.5 gives 25 and passes, while 12.3 gives about 24.6 and fails. A step
        // of 0 gives 0, which leaves only the limits to test.
        const float grid = r.step > 0 ? r.value / r.step : 0;
        if (r.value < r.min || r.value > r.max || grid != std::floor(grid)) {
            // The row's own name serves when the user did not name the setting. Otherwise the
            // message uses the name typed: in bilevel mode a bad PMin is reported as epap, not
            // cpapPressure.
            QString name = QString::fromLatin1(therapy::editName(edit));
            for (const Field &f : kFields)
                if (f.edit == edit && appliesTo(f.applies, choice, model) && s.has(f.name))
                    name = QLatin1String(f.name);
            fail(QStringLiteral("%1=%2 is out of range: %3 to %4 in steps of %5")
                     .arg(name, o.editText(edit), therapy::formatPressure(r.min), therapy::formatPressure(r.max),
                          therapy::formatPressure(r.step)));
        }
    }
}

} // namespace

// The order of the calls matters: device, mode, values, switches, update, range check. Each step
// works on the state the one before left in the same OfflineSettings, and the file is written
// last, so a refused argument leaves the folder as it was.
void cmdSettingsCard(InspectContext &context, const QStringList &args)
{
    // A copy, because takeOption and takeFirst remove what they read; what remains at the end is
    // only the NAME=VALUE list.
    QStringList arguments = args;
    bool hasModel = false;
    const QString modelText = InspectContext::takeOption(arguments, QStringLiteral("--model"), &hasModel);
    if (!hasModel || arguments.isEmpty())
        fail(QStringLiteral("usage: pelora-inspect settings-card OUT_FOLDER --model Kn NAME=VALUE..."));
    const int model = deviceModel(modelText);
    const QString folder = arguments.takeFirst();
    if (!QFileInfo(folder).isDir())
        fail(QStringLiteral("no folder %1").arg(folder));
    const SettingValues values = settingValues(arguments);

    OfflineSettings o;
    chooseDevice(o, model, values);
    const OfflineChoice choice = chooseMode(o, model, values);
    setValues(o, choice, model, values);
    setSwitches(o, values);
    o.updateSettings();
    checkRanges(o, choice, model, values);

    // The message is printed after the write, so it appears only if the card was stored.
    context.writeFile(QDir(folder).filePath(therapy::kSettingsCardFileName), o.record().toBytes());
    context.print(context.texts().text(txt::saveSettingsOnCardMsg));
}

} // namespace inspect
