/*
 * Reads the values a device panel shows over the link and turns them into the state of the view:
 * texts, rows, and which controls are offered. readPanel does the link traffic and leaves each
 * value it could not read as an empty optional. The family's backend behind readFamilyValues fills
 * the part that differs between models. readoutView then works from that readout alone, without
 * touching the link. Its helpers share one ReadoutView and depend on fields set before them, so
 * the order of its steps matters.
 */
#include "device/core/FamilyReadout.h"

#include "device/core/DevicePackedDateTime.h"
#include "device/core/LogDownload.h"
#include "device/core/ModelTable.h"
#include "device/core/family/FamilyBackend.h"
#include "platform/core/LanguageLocale.h"

#include <QLocale>
#include <cmath>

namespace device {

namespace {

constexpr qint32 kRampRunning = 1;
constexpr qint32 kModeBilevel = 1;
constexpr qint32 kModeCpap = 2;
constexpr qint32 kModeQ = 3;
constexpr qint32 kNoHumidifier = -1;
constexpr qint32 kSecondsPerHour = 3600;

} // namespace

// Empty means the query did not return 1, while a size of 0 is a real answer. The version is asked
// for only because the call fills both.
std::optional<qint32> readLogSize(DeviceLink &link, quint8 kind)
{
    qint32 version = 0, size = 0;
    if (link.getGenericLogInfo(kind, version, size) != 1)
        return std::nullopt;
    return size;
}

FamilyReadout readFamilyValues(DeviceLink &link, const MeasurePointCatalogue &catalogue, DeviceModel model,
                               qint32 deviceMode)
{
    return readFamilyValues(link, catalogue, modelDescriptor(model), deviceMode);
}

// An unknown model has no backend to ask, so its readout comes back as constructed and nothing is
// sent.
FamilyReadout readFamilyValues(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row,
                               qint32 deviceMode)
{
    FamilyReadout r;
    if (row.known())
        row.backend().readValues(link, catalogue, row, deviceMode, r);
    return r;
}

// The caller supplies the read function, so these steps need neither a link nor a family of their
// own. The usage log's kind and capacity are set even when every read fails.
void readRampLockAndRunning(const std::function<std::optional<qint32>(MeasurePoint)> &read, FamilyReadout &r)
{
    r.rampState = read(MeasurePoint::RampState);
    r.lock = read(MeasurePoint::KeypadLock);
    r.runningState = read(MeasurePoint::RunningState);
    // An empty optional never equals a value, so a ramp state that could not be read also skips
    // this query.
    if (r.rampState == kRampRunning)
        r.remainingRampTime = read(MeasurePoint::RemainingRampTime);
    r.usageKind = kGenericUsageLog;
    r.usageMemoryBytes = kUsageCapacity;
}

// ---- the panel's read-out ----

PanelReadout readPanel(DeviceLink &link, const MeasurePointCatalogue &catalogue, const ModelDescriptor &row)
{
    PanelReadout p;
    // Must stay ahead of the lambda below, which dereferences the family on each read.
    if (!row.family)
        return p;
    auto read = [&](MeasurePoint meaning) { return link.readPoint(catalogue(*row.family, meaning)); };
    p.humidifierOnOff = read(MeasurePoint::HumidifierOnOff);
    // A humidifier level of the K2 family follows the running state.
    if (p.humidifierOnOff.value_or(kNoHumidifier) != kNoHumidifier && row.hasHumidifierLevel)
        p.humidifierRunning = read(MeasurePoint::RunningState);
    p.humidifierLevel = read(MeasurePoint::HumidifierLevel);
    // The mode is asked only of models that offer a choice of it; for the others it stays empty.
    if (!row.hasVelvi && (row.isBilevel || row.hasQmode))
        p.mode = read(MeasurePoint::Mode);
    // A mode not asked or not read goes on as 0, which is none of the three mode constants.
    p.values = readFamilyValues(link, catalogue, row, p.mode.value_or(0));
    // The K3 to K7 show their ramp switch as the device has it now.
    if (row.backend().hasSwitchesAndOnlineView())
        p.rampStateAgain = read(MeasurePoint::RampState);
    return p;
}

ReadoutStart readoutStart(const ModelDescriptor &row, std::optional<qint32> settingsVersion)
{
    ReadoutStart s;
    if (row.hasDetailLog) {
        // An unread version counts as 0, so it does not mark the program as too old, whereas the
        // download ends with SettingsVersionUnread there. The limit of 1 equals
        // kNewestSettingsVersion in the planner, and the two have to change together.
        s.programTooOld = settingsVersion.value_or(0) > 1;
        s.breathRowShown = row.hasBreathLog;
        s.rampCaptions = row.hasQmode;
    } else if (row.known() && !row.backend().hasSwitchesAndOnlineView()) {
        s.breathRowShown = false;
        s.cardButtonHidden = true;
    }
    return s;
}

namespace {

// Tenths as the shortest decimal: 85 gives 8.5, 100 gives 10.
QString tenthsText(qint32 tenths)
{
    // The decimal sign follows the default locale, unlike the whole numbers below, which
    // QString::number writes the same way everywhere.
    return QLocale().toString(double(tenths) / 10.0, 'f', tenths % 10 == 0 ? 0 : 1);
}

std::optional<QString> tenths(const std::optional<qint32> &v)
{
    return v ? std::optional<QString>(tenthsText(*v)) : std::nullopt;
}

// The suffix is joined directly to the number, so the caller brings the blank. An unread value
// stays empty rather than turning into "0".
std::optional<QString> whole(const std::optional<qint32> &v, const QString &suffix = QString())
{
    return v ? std::optional<QString>(QString::number(*v) + suffix) : std::nullopt;
}

// A trigger of 0 adapts itself to the breath.
std::optional<QString> trigger(const std::optional<qint32> &v)
{
    if (!v)
        return std::nullopt;
    return *v == 0 ? QStringLiteral("auto") : QString::number(*v);
}

// A log's fill rounded up to a whole percent.
QString roundedUpPercent(qint32 size, qint32 capacity)
{
    // Going to double first keeps size * 100 from overflowing 32 bits. Rounding up lets even a
    // nearly empty log show: 1 byte of 1000 is 0.1 and gives "1 %".
    return QString::number(qint64(std::ceil(double(size) * 100.0 / capacity))) + QStringLiteral(" %");
}

// The ramp switch offers to start the ramp unless the ramp runs (or its state is not known).
bool rampCanStart(qint32 rampState)
{
    // Callers pass -1 for an unread state, which is not in the list and so gives false.
    return rampState == 0 || rampState == 2 || rampState == 3 || rampState == 5;
}

// A missing humidifier also gives true; while the device runs, the caller rules that case out
// first.
bool humidifierCanSwitchOn(qint32 humidifierValue)
{
    return humidifierValue == kNoHumidifier || humidifierValue == 0;
}

// The first match wins: a bilevel model that also has the Q mode gets the bilevel choices.
ModeChoices modeChoicesOf(const ModelDescriptor &row)
{
    if (row.hasVelvi)
        return ModeChoices::Velvi;
    if (row.isBilevel)
        return ModeChoices::Bilevel;
    if (row.hasQmode)
        return ModeChoices::Qmode;
    return ModeChoices::None;
}

// The captions for the mode as first read; a mode the model does not offer keeps the rows.
ModeRows rowsOnMode(const ModelDescriptor &row, qint32 mode)
{
    if (row.hasVelvi)
        return ModeRows::VelviLevelAsChosen;
    // Mode 0, which also stands for an unread mode, ends here with the CPAP rows.
    if (mode != kModeBilevel && mode != kModeQ)
        return ModeRows::Cpap;
    // Mode 3 on a bilevel model and mode 1 on a model with only the Q mode both end in Keep.
    if (row.isBilevel)
        return mode == kModeBilevel ? (row.hasBackupRate ? ModeRows::BilevelK7Captions : ModeRows::BilevelK6Captions)
                                    : ModeRows::Keep;
    return row.hasQmode && mode == kModeQ ? ModeRows::QmodeCaptions : ModeRows::Keep;
}

// The mode rows and their values with the family's points (K3 to K7).
void showModeValues(const ModelDescriptor &row, const FamilyReadout &r, const ReadoutWords &words, ReadoutView &v)
{
    using E = ReadoutEdit;
    if (row.hasVelvi) {
        v.rowsOnValues = ModeRows::VelviLevel;
        v.velviSetting = r.velviSetting.value_or(-1);
        v.modeValues << FilledEdit{E::Level, r.velviLevel ? std::optional<QString>(*r.velviLevel == 0 ? words.off
                                                                                                    : QString::number(*r.velviLevel))
                                                          : std::nullopt};
    } else if (v.deviceMode == kModeBilevel) {
        if (row.hasBackupRate) {
            v.rowsOnValues = ModeRows::BilevelK7;
            v.modeValues << FilledEdit{E::ExpTrigger, trigger(r.expTrigger)} << FilledEdit{E::BackupRate, whole(r.backupRate)}
                         << FilledEdit{E::RiseTime, whole(r.riseTime)} << FilledEdit{E::InspTrigger, trigger(r.inspTrigger)};
        } else {
            v.rowsOnValues = ModeRows::BilevelK6;
            // Here a trigger of 0 is shown as "0"; only the branch with a backup rate writes it as
            // "auto".
            v.modeValues << FilledEdit{E::InspTrigger, whole(r.inspTrigger)};
        }
        // One readout field serves the level in both bilevel and Q mode, in tenths: 85 is shown as
        // 8.5.
        v.modeValues << FilledEdit{E::Level, tenths(r.epapOrMaximum)};
    } else if (row.hasQmode && v.deviceMode == kModeQ) {
        v.rowsOnValues = ModeRows::Qmode;
        v.modeValues << FilledEdit{E::Level, tenths(r.epapOrMaximum)};
    } else if (row.hasBackupRate && v.deviceMode == kModeCpap) {
        v.rowsOnValues = ModeRows::CpapHidingK7Rows;
    }
}

// Needs v.running and v.unlocked already set. Models without switches are finished at the early
// return and keep the defaults of the fields below it.
void showRampAndHumidifier(const ModelDescriptor &row, const PanelReadout &p, const ReadoutWords &words, ReadoutView &v)
{
    const std::optional<qint32> ramp = p.values.rampState;
    v.rampOn = ramp == kRampRunning;
    v.humidifierValue = p.humidifierOnOff.value_or(kNoHumidifier);
    if (p.humidifierLevel) {
        const QString level = row.hasHumidifierLevel && *p.humidifierLevel == 0 ? words.off
                                                                                : QString::number(*p.humidifierLevel);
        if (!level.isEmpty())
            v.humidifierLevel = level;
    }
    const bool humidifier = v.humidifierValue != kNoHumidifier;
    if (row.known() && !row.backend().hasSwitchesAndOnlineView()) {
        v.humidifierLevelShown = row.hasHumidifierLevel;
        v.humidifierLevelEnabled = row.hasHumidifierLevel && v.running;
        v.cpapButtonsEnabled = ramp == 0 && v.unlocked;
        // Reached with ramp 0 only when the device is locked, and then the ramp time stays
        // enabled. A ramp in another state, or unread, disables it.
        if (!v.cpapButtonsEnabled)
            v.rampTimeEnabled = ramp == 0;
        return;
    }
    v.switchesShown = true;
    v.humidifierLevelShown = true;
    // A model with its own humidifier level also has to be running, by either of the two reads of
    // that state; for other models a humidifier being there is enough.
    v.humidifierLevelEnabled =
        humidifier && (!row.hasHumidifierLevel || v.running || p.humidifierRunning.value_or(0) != 0);
    // The dashes tell a running ramp whose remaining time could not be read from one that is not
    // running, which gets no text.
    if (ramp == kRampRunning)
        v.remainingRampTime = p.values.remainingRampTime
            ? QString::number(*p.values.remainingRampTime) + QLatin1Char(' ') + words.minutes
            : QStringLiteral("--");
    v.cpapButtonsEnabled = v.unlocked;
    // A locked device whose ramp waits or ends keeps its ramp time.
    v.rampTimeEnabled = !((ramp == 2 || ramp == 5) && !v.unlocked);
}

// Log fill: shown only from a stopped device. The detail log's in whole percent rounded up, the
// others with two figures: each as the download's and the erase's questions give it.
LogFill fillOf(bool used, bool running, std::optional<qint32> size, qint32 capacity, bool wholePercent)
{
    if (!used || running)
        return {};
    // From here the fill is shown in any case; a size that is unread or not acceptable for the
    // capacity leaves it without text.
    LogFill f{true, std::nullopt};
    if (size && logSizeAcceptable(*size, capacity))
        f.text = wholePercent ? roundedUpPercent(*size, capacity) : usageFillText(*size, capacity);
    return f;
}

void showLogsAndClock(const ModelDescriptor &row, const FamilyReadout &r, ReadoutView &v)
{
    v.detailRowShown = !row.known() || row.backend().hasSwitchesAndOnlineView();
    v.breathRowShown = row.known() && row.backend().showsBreathRow(row);
    // The lower bound of 1 keeps a readout with a capacity of 0 from dividing by zero.
    v.usageFill = fillOf(row.hasUsageLog, v.running, r.usageSize, qMax(r.usageMemoryBytes, 1), false);
    v.detailFill = fillOf(row.hasDetailLog, v.running, r.detailSize, kDetailCapacity, true);
    v.breathFill = fillOf(row.hasBreathLog, v.running, r.breathSize, kBreathCapacity, false);
    // Tells apart a model without a clock, a clock that did not answer, and an answer that does
    // not decode to a date. The last test assigns v.clock as it checks it, so v.clock is empty in
    // the Invalid case.
    if (!row.hasClock) {
        v.clockState = ClockState::None;
    } else if (!r.clock) {
        v.clockState = ClockState::NotRead;
    } else if ((v.clock = decodeDevicePackedDateTime(quint32(*r.clock)))) {
        v.clockState = ClockState::Read;
    } else {
        v.clockState = ClockState::Invalid;
    }
}

void showRunningOrStopped(const ModelDescriptor &row, const PanelReadout &p, ReadoutView &v)
{
    // Since an unread running state counts as running, a model that is readable only when stopped
    // is marked failed in that case too.
    const bool switches = !row.known() || row.backend().hasSwitchesAndOnlineView();
    // The device's own rules: a running K1 cannot be looked at; the writes to a running K2 are counted.
    v.failed = v.running && row.readOnlyStopped;
    v.countsRunningWrites = row.countsRunningWrites;
    if (v.running) {
        // A device that may be stopped is offered nothing that needs it running.
        if (switches && !v.runningKnown) {
            v.onlineOffered = false;
            v.rampSwitchEnabled = false;
            v.humidifierSwitchEnabled = false;
        } else if (switches) {
            v.onlineOffered = true;
            v.rampSwitchEnabled = true;
            v.rampCanStart = rampCanStart(p.rampStateAgain.value_or(-1));
            if (v.humidifierValue != kNoHumidifier) {
                v.humidifierSwitchEnabled = true;
                v.humidifierCanSwitchOn = humidifierCanSwitchOn(v.humidifierValue);
            }
        }
        // Time setting, operating time and logs are left at their defaults here; only a stopped
        // device reaches the lines that set them.
        return;
    }
    v.timeSettingEnabled = row.hasClock;
    v.operatingTimeEnabled = true;
    v.logsEnabled = row.hasUsageLog;
    v.onlineOffered = false;
    v.rampSwitchEnabled = false;
    // Models without switches have no second ramp read, so a fixed 0 stands in and gives true.
    // With switches, an unread state gives false.
    v.rampCanStart = rampCanStart(switches ? p.rampStateAgain.value_or(-1) : 0);
    v.humidifierSwitchEnabled = false;
    v.humidifierCanSwitchOn = humidifierCanSwitchOn(v.humidifierValue);
}

} // namespace

ReadoutView readoutView(const ModelDescriptor &row, const PanelReadout &p, const ReadoutWords &words)
{
    const FamilyReadout &r = p.values;
    ReadoutView v;
    // An unread state counts as running, the cautious choice: log fills stay hidden and the
    // settings for a stopped device are not offered. runningKnown keeps the two cases apart.
    v.running = r.runningState.value_or(1) != 0;
    v.runningKnown = r.runningState.has_value();
    v.lock = r.lock.value_or(0);
    v.lockKnown = r.lock.has_value();
    v.unlocked = v.lock == kUnlocked;
    v.choices = modeChoicesOf(row);
    if (v.choices == ModeChoices::None)
        v.clockGroupsEnabled = row.hasClock;
    const qint32 firstMode = p.mode.value_or(0);
    v.rowsOnMode = rowsOnMode(row, firstMode);
    // The K4/K7 family reads the mode once more with its values.
    v.deviceMode = row.known() ? row.backend().modeOfValues(row, p.mode, r.modePoint) : firstMode;
    // Comes after running and unlocked are set, and before showRunningOrStopped, which reads the
    // humidifier value stored here.
    showRampAndHumidifier(row, p, words, v);
    if (!row.known() || row.backend().hasSwitchesAndOnlineView())
        showModeValues(row, r, words, v);
    v.pressure = tenths(r.pressure);
    v.rampStart = tenths(r.rampStart);
    v.rampTime = whole(r.rampTime);
    v.machineHours = counterHoursText(row, r.machineHours, words.hours);
    v.patientHours = counterHoursText(row, r.patientHours, words.hours);
    showLogsAndClock(row, r, v);
    showRunningOrStopped(row, p, v);
    v.readout = p;
    return v;
}

std::optional<qint32> counterHours(const ModelDescriptor &row, std::optional<qint32> counter)
{
    if (!counter)
        return std::nullopt;
    // Whole-number division drops the started hour: 7199 seconds give 1, 7200 give 2. An unknown
    // model's counter is taken as seconds.
    return row.known() && row.backend().countsWholeHours() ? *counter : *counter / kSecondsPerHour;
}

std::optional<QString> counterHoursText(const ModelDescriptor &row, std::optional<qint32> counter, const QString &hours)
{
    return whole(counterHours(row, counter), QLatin1Char(' ') + hours);
}

QString usageFillText(qint32 size, qint32 capacity)
{
    // Without the conversion to double, size / capacity would be a whole-number division and give
    // 0 for every log that is not full; 500 of 1000 has to reach the formatter as 50.0.
    return fillPercentText(double(size) / capacity * 100.0) + QStringLiteral(" %");
}

QString deviceClockText(const QDateTime &moment, const QString &shortDateFormat)
{
    const QString date = moment.date().toString(shortDateFormat);
    // Midnight shows the date alone.
    if (moment.time() == QTime(0, 0))
        return date;
    // The date uses the format passed in, while the time follows the default locale.
    return date + QLatin1Char(' ') + moment.time().toString(platform::LanguageLocale::longTimeFormat(QLocale()));
}

} // namespace device
