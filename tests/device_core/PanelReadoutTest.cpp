// How the control panel shows a read-out, decided from the model's row and the values read:
// what ends it, the mode rows, the values and what a running device offers.
#include <gtest/gtest.h>

#include <QLocale>

#include "NewModelRow.h"
#include "device/core/DevicePackedDateTime.h"
#include "device/core/FamilyReadout.h"

namespace panel_readout_test {

using namespace device;

namespace {

// The words readoutView builds its texts with, given by position: "Off" for a Velvi level of 0,
// "min" after the remaining ramp time, "h" after the hour counters. The expected strings below
// depend on them.
const ReadoutWords kWords{QStringLiteral("Off"), QStringLiteral("min"), QStringLiteral("h")};

// A stopped, unlocked device whose every value came back.
PanelReadout stoppedDevice(std::optional<qint32> mode = std::nullopt)
{
    // The mode and the ramp state are each held twice, as read first and as read again, and both
    // copies agree here. A test that changes one has to set the other too if they are to stay
    // equal. The triggers and the EPAP are not filled in; the tests that look at them set them.
    PanelReadout p;
    p.humidifierOnOff = 1;
    p.humidifierLevel = 4;
    p.mode = mode;
    FamilyReadout &r = p.values;
    r.runningState = 0;
    // Lock 2 stands for the unlocked device; the ramp test sets 0 for the locked one.
    r.lock = 2;
    r.rampState = 0;
    r.pressure = 100;
    r.rampStart = 40;
    r.rampTime = 15;
    r.machineHours = 1520;
    r.patientHours = 830;
    // The encoder's result is dereferenced at once, so the date must be one it can pack. The clock
    // test expects this same minute back from the view.
    r.clock = qint32(*encodeDevicePackedDateTime(QDateTime(QDate(2024, 3, 15), QTime(10, 30))));
    r.modePoint = mode;
    r.usageMemoryBytes = kUsageCapacity;
    r.usageSize = 1180;
    r.detailSize = 20000;
    r.breathSize = 6000;
    p.rampStateAgain = 0;
    return p;
}

const ModelDescriptor &row(DeviceModel model) { return modelDescriptor(model); }

} // namespace

TEST(PanelReadout, ARunningK1EndsTheReadOutAsFailed)
{
    // The running state is the one value varied. A 1 fails the K1 but not the K2 or K7, so the
    // model and the state decide together.
    const struct {
        DeviceModel model;
        std::optional<qint32> running;
        bool failed;
    } cases[] = {
        {DeviceModel::PeloraK1, 1, true},
        {DeviceModel::PeloraK1, std::nullopt, true}, // a running state not read counts as running
        {DeviceModel::PeloraK1, 0, false},
        {DeviceModel::PeloraK2, 1, false},
        {DeviceModel::PeloraK7, 1, false},
    };
    for (const auto &c : cases) {
        PanelReadout p = stoppedDevice();
        p.values.runningState = c.running;
        const ReadoutView v = readoutView(row(c.model), p, kWords);
        // The message prints -1 for a running state that was not read, which keeps that case apart
        // from 0 and 1.
        EXPECT_EQ(v.failed, c.failed) << row(c.model).code << " " << c.running.value_or(-1);
        // Checked for each case, so the K1 must give false in all three running states and the K2
        // true while it runs.
        EXPECT_EQ(v.countsRunningWrites, c.model == DeviceModel::PeloraK2);
    }
}

TEST(PanelReadout, TheModeRowsFollowTheModelAndTheModeItReads)
{
    using R = ModeRows;
    const struct {
        const char *name;
        const ModelDescriptor &row;
        // mode is the first read, modeAgain the one that comes with the values. The K5 and K6
        // cases leave modeAgain empty and still expect the first read as deviceMode, which shows
        // that their family does not depend on the second.
        std::optional<qint32> mode, modeAgain;
        ModeChoices choices;
        // onMode follows the first read and onValues the mode the family settles on. With a K7
        // that reads 1 and then nothing, onMode is still BilevelK7Captions, while onValues is Keep
        // and deviceMode 0.
        R onMode, onValues;
        qint32 deviceMode;
    } cases[] = {
        {"K1", row(DeviceModel::PeloraK1), {}, {}, ModeChoices::None, R::Cpap, R::Keep, 0},
        {"K3", row(DeviceModel::PeloraK3), {}, {}, ModeChoices::None, R::Cpap, R::Keep, 0},
        {"K4", row(DeviceModel::PeloraK4), {}, {}, ModeChoices::Velvi, R::VelviLevelAsChosen, R::VelviLevel, 0},
        {"K5 Q-mode", row(DeviceModel::PeloraK5), 3, {}, ModeChoices::Qmode, R::QmodeCaptions, R::Qmode, 3},
        {"K5 CPAP", row(DeviceModel::PeloraK5), 2, {}, ModeChoices::Qmode, R::Cpap, R::Keep, 2},
        {"K6 bi-level", row(DeviceModel::PeloraK6), 1, {}, ModeChoices::Bilevel, R::BilevelK6Captions, R::BilevelK6, 1},
        {"K7 bi-level", row(DeviceModel::PeloraK7), 1, 1, ModeChoices::Bilevel, R::BilevelK7Captions, R::BilevelK7, 1},
        {"K7 CPAP", row(DeviceModel::PeloraK7), 2, 2, ModeChoices::Bilevel, R::Cpap, R::CpapHidingK7Rows, 2},
        // The K7 reads its mode once more with its values: that read decides the rows.
        {"K7 second mode not read", row(DeviceModel::PeloraK7), 1, {}, ModeChoices::Bilevel, R::BilevelK7Captions, R::Keep, 0},
        {"new K5-family row", new_model::kK5FamilyRow, 3, {}, ModeChoices::Qmode, R::QmodeCaptions, R::Qmode, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PanelReadout p = stoppedDevice(c.mode);
        // stoppedDevice has put the first read into both places, so the second is overwritten
        // afterwards, also with an empty value.
        p.values.modePoint = c.modeAgain;
        const ReadoutView v = readoutView(c.row, p, kWords);
        EXPECT_EQ(v.choices, c.choices);
        EXPECT_EQ(v.rowsOnMode, c.onMode);
        EXPECT_EQ(v.rowsOnValues, c.onValues);
        EXPECT_EQ(v.deviceMode, c.deviceMode);
        // A model without mode choices gets its clock groups decided here from hasClock. For the
        // others the view must leave them undecided, which is an empty optional and not false.
        EXPECT_EQ(v.clockGroupsEnabled, c.choices == ModeChoices::None ? std::optional<bool>(c.row.hasClock) : std::nullopt);
    }
}

TEST(PanelReadout, TheModeRowsShowTheirValuesAsTheModelWritesThem)
{
    using E = ReadoutEdit;
    // Pressures are held in tenths, so 45 is shown as 4.5. The text is built with the default
    // locale because the decimal sign follows it: a fixed "4.5" would not match where a comma is
    // used.
    const QString epap = QLocale().toString(4.5, 'f', 1);
    PanelReadout k7 = stoppedDevice(1);
    k7.values.inspTrigger = 0;
    k7.values.expTrigger = 3;
    k7.values.backupRate = 12;
    k7.values.riseTime = std::nullopt;
    k7.values.epapOrMaximum = 45;
    // The list is compared in order as well as in content. A rise time that was not read keeps its
    // place with an empty text, and an inspiration trigger of 0 reads "auto" on the K7.
    EXPECT_EQ(readoutView(row(DeviceModel::PeloraK7), k7, kWords).modeValues,
              (QList<FilledEdit>{{E::ExpTrigger, "3"}, {E::BackupRate, "12"}, {E::RiseTime, std::nullopt},
                                 {E::InspTrigger, "auto"}, {E::Level, epap}}));
    PanelReadout k6 = stoppedDevice(1);
    k6.values.inspTrigger = 0;
    k6.values.epapOrMaximum = 45;
    // The same trigger value 0 stays "0" on the K6: the wording depends on the model, not on the
    // value alone.
    EXPECT_EQ(readoutView(row(DeviceModel::PeloraK6), k6, kWords).modeValues,
              (QList<FilledEdit>{{E::InspTrigger, "0"}, {E::Level, epap}}));
    PanelReadout k4 = stoppedDevice();
    k4.values.velviLevel = 0;
    k4.values.velviSetting = std::nullopt;
    const ReadoutView velvi = readoutView(row(DeviceModel::PeloraK4), k4, kWords);
    EXPECT_EQ(velvi.modeValues, (QList<FilledEdit>{{E::Level, "Off"}}));
    // A setting that was not read becomes -1, and the level beside it is still filled in.
    EXPECT_EQ(velvi.velviSetting, -1);
    EXPECT_TRUE(readoutView(row(DeviceModel::PeloraK2), stoppedDevice(), kWords).modeValues.isEmpty());
}

TEST(PanelReadout, CountersLogsAndClockAsThePanelShowsThem)
{
    const ReadoutView k2 = readoutView(row(DeviceModel::PeloraK2), stoppedDevice(), kWords);
    EXPECT_EQ(k2.machineHours, "1520 h"); // the K2 family counts hours
    EXPECT_FALSE(k2.detailRowShown);
    EXPECT_FALSE(k2.breathRowShown);
    EXPECT_EQ(k2.clockState, ClockState::Read);
    EXPECT_EQ(k2.clock, QDateTime(QDate(2024, 3, 15), QTime(10, 30)));

    PanelReadout k5 = stoppedDevice(2);
    // 7200 counted in seconds is 7200 / 3600 = 2 hours; a family counting in hours would show
    // "7200 h".
    k5.values.machineHours = 7200;
    // The impossible size costs the breath log its fill text but not its row or its fill field,
    // which stay shown.
    k5.values.breathSize = -1; // a size the log cannot have
    const ReadoutView v = readoutView(row(DeviceModel::PeloraK5), k5, kWords);
    EXPECT_EQ(v.machineHours, "2 h"); // the others seconds
    EXPECT_TRUE(v.detailRowShown);
    EXPECT_TRUE(v.breathRowShown);
    EXPECT_TRUE(v.usageFill.shown);
    EXPECT_EQ(v.usageFill.text, "0.9 %");
    EXPECT_EQ(v.detailFill.text, "1 %");
    EXPECT_TRUE(v.breathFill.shown);
    EXPECT_EQ(v.breathFill.text, std::nullopt);

    // A running device's logs grow: their fill is not shown as read.
    k5.values.runningState = 1;
    // A clock that was read but holds no valid day gives Invalid. None, as on the K1 below, is a
    // different state and is not used for a bad value.
    k5.values.clock = 0; // no such day
    const ReadoutView running = readoutView(row(DeviceModel::PeloraK5), k5, kWords);
    EXPECT_FALSE(running.usageFill.shown);
    EXPECT_FALSE(running.detailFill.shown);
    EXPECT_EQ(running.clockState, ClockState::Invalid);

    // The read-out still carries a clock and a usage size, so what the K1 does not show follows
    // from its model row and not from values that failed to come back.
    const ReadoutView k1 = readoutView(row(DeviceModel::PeloraK1), stoppedDevice(), kWords);
    EXPECT_FALSE(k1.usageFill.shown); // no usage log
    EXPECT_EQ(k1.clockState, ClockState::None);
    EXPECT_FALSE(k1.logsEnabled);
    EXPECT_FALSE(k1.timeSettingEnabled);
}

TEST(PanelReadout, TheRampAndWhatARunningDeviceOffers)
{
    PanelReadout k2 = stoppedDevice();
    k2.values.rampState = 1;
    k2.values.lock = 0;
    const ReadoutView k2RampOn = readoutView(row(DeviceModel::PeloraK2), k2, kWords);
    EXPECT_TRUE(k2RampOn.rampOn);
    EXPECT_FALSE(k2RampOn.cpapButtonsEnabled);
    EXPECT_EQ(k2RampOn.rampTimeEnabled, false);
    EXPECT_FALSE(k2RampOn.switchesShown);
    k2.values.rampState = 0;
    k2.values.lock = 2;
    const ReadoutView k2Free = readoutView(row(DeviceModel::PeloraK2), k2, kWords);
    EXPECT_TRUE(k2Free.cpapButtonsEnabled);
    // Empty and not true: with the ramp off and the device unlocked, the view makes no decision
    // about the ramp time, whereas above it switched it off.
    EXPECT_EQ(k2Free.rampTimeEnabled, std::nullopt);
    // The read-out is reused, so the ramp is still off and the lock still 2 from the step before.
    k2.values.runningState = 1;
    const ReadoutView k2Running = readoutView(row(DeviceModel::PeloraK2), k2, kWords);
    EXPECT_TRUE(k2Running.humidifierLevelEnabled); // the K2's humidifier level follows the running device
    // The K2 shows no switches, so the online view and the ramp switch are left undecided. On the
    // K5 the same fields hold true or false.
    EXPECT_EQ(k2Running.onlineOffered, std::nullopt);
    EXPECT_EQ(k2Running.rampSwitchEnabled, std::nullopt);

    PanelReadout k5 = stoppedDevice(2);
    k5.values.rampState = 1;
    k5.values.remainingRampTime = 7;
    k5.values.runningState = 1;
    // Set together with rampState so that both reads say the ramp is on; the view then reports
    // that it cannot be started again.
    k5.rampStateAgain = 1;
    const ReadoutView running = readoutView(row(DeviceModel::PeloraK5), k5, kWords);
    EXPECT_EQ(running.remainingRampTime, "7 min");
    EXPECT_EQ(running.onlineOffered, true);
    EXPECT_EQ(running.rampSwitchEnabled, true);
    EXPECT_EQ(running.rampCanStart, false);
    EXPECT_EQ(running.humidifierCanSwitchOn, false);
    EXPECT_FALSE(running.logsEnabled);
    EXPECT_FALSE(running.operatingTimeEnabled);
    k5.values.rampState = 2;
    k5.values.lock = 0;
    k5.values.runningState = 0;
    // With 1, as in the running case, the humidifier cannot be switched on; with -1 the view still
    // reports that it can, although its level is disabled.
    k5.humidifierOnOff = -1; // none connected
    const ReadoutView locked = readoutView(row(DeviceModel::PeloraK5), k5, kWords);
    EXPECT_EQ(locked.rampTimeEnabled, false);
    EXPECT_FALSE(locked.humidifierLevelEnabled);
    EXPECT_EQ(locked.onlineOffered, false);
    EXPECT_EQ(locked.humidifierCanSwitchOn, true);
}

} // namespace panel_readout_test
