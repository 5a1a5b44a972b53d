// Mode choices, the keypad lock, delivery settings, therapy on/off, the Q-mode switch of the
// Pelora K5 and the ramp and humidifier switches, against a journalling device.
#include <gtest/gtest.h>

#include "TherapyTestSupport.h"

using namespace therapy;
using namespace therapy::testing;
using M = DeviceModel;

namespace {

// Points of a simulated device for the tests below, with pressures in tenths of a cmH2O, so 80 at
// point 10 is 8.0. Mode 1 is bi-level, 2 is CPAP and 3 is the K5's Q-mode; a lock of 2 is unlocked
// and 1 is locked. A K2 has its own point numbers, so its tests build their own map.
std::map<int, qint32> device(int mode, int lock, int running = 0)
{
    // Each mode has its own ordered pressures: 39 up to 10 for CPAP (40, 80), 40 up to 9 up to 8
    // for bi-level (40, 60, 120), and 41 up to 17 up to 18 for Q-mode (40, 50, 100). Keep them in
    // this order when changing a value, because the write orders expected below start from it.
    return {{19, mode}, {20, lock}, {86, running}, {36, 0}, {27, 0}, {10, 80}, {39, 40}, {21, 10}, {28, 3},
            {8, 120}, {9, 60}, {40, 40}, {17, 50}, {18, 100}, {41, 40}};
}

// ---- mode choices ----

TEST(ModeGate, LockedDeviceRefusesTheChoiceAndWritesNothing)
{
    // Mode 2 with lock 1: the device runs CPAP with its keypad locked, so choosing bi-level has to
    // be refused.
    Rig rig(M::PeloraK7, device(2, 1));
    rig.view.selectedChoice = ModeChoice::Cpap;
    const Effects fx = rig.controller.modeMouseDown(rig.view, ModeChoice::Bilevel);
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_EQ(rig.view.selectedChoice, ModeChoice::Cpap);
    // The filter keeps just the effects on the choice buttons. The clicked choice is disabled for
    // the time of the lock check and must be enabled again after a refusal, or the user could not
    // try it later.
    const QStringList texts = effectTexts(fx);
    EXPECT_EQ(texts.filter("Choice"), (QStringList{"Enable:ChoiceBilevel=0", "Enable:ChoiceBilevel=1"}));
    EXPECT_EQ(messages(fx), QStringList{"Msg:CannotChangeMode"});
}

// The mouse press checks the lock first and moves the selection only when the device is unlocked.
// Selecting then leads to the write, 19=1 for bi-level, followed by a new read-out.
TEST(ModeGate, UnlockedDeviceSelectsTheChoiceWhichWritesTheMode)
{
    Rig rig(M::PeloraK6, device(2, 2));
    rig.readOut();
    rig.view.selectedChoice = ModeChoice::Cpap;
    const Effects fx = rig.controller.modeMouseDown(rig.view, ModeChoice::Bilevel);
    EXPECT_EQ(rig.link.writes(), QStringList{"19=1"});
    EXPECT_EQ(rig.view.selectedChoice, ModeChoice::Bilevel);
    const QStringList texts = effectTexts(fx);
    EXPECT_TRUE(texts.contains("LockOut"));
    EXPECT_TRUE(texts.contains("ReadOut"));
}

// A lock that could not be read counts neither as locked nor as unlocked: nothing is written, the
// selection stays, and the message is the link failure instead of the refusal for a locked keypad.
TEST(ModeGate, UnreadLockKeepsTheChoice)
{
    Rig rig(M::PeloraK5, device(2, 2));
    rig.link.failReads = {20};
    rig.view.selectedChoice = ModeChoice::Cpap;
    const Effects fx = rig.controller.modeMouseDown(rig.view, ModeChoice::Bilevel);
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_EQ(rig.view.selectedChoice, ModeChoice::Cpap);
    EXPECT_EQ(messages(fx), QStringList{"Msg:LinkFailed"});
}

// One click on a mode choice, starting from a device in mode 2 with the given lock. The writes
// list is the complete expected journal of writes, in order, and lockOut tells whether the effects
// must contain LockOut.
struct ModeClickCase {
    const char *name;
    M model;
    ModeChoice choice;
    int lock;
    QStringList writes;
    bool lockOut;
};

class ModeClick : public ::testing::TestWithParam<ModeClickCase> {};

// Calls modeClick directly, past the gate of the mouse press. Even so a locked device is not
// written, but here that happens without a message, and the read-out is still asked for.
TEST_P(ModeClick, WritesTheModeOfTheModelWhenUnlocked)
{
    const ModeClickCase &c = GetParam();
    Rig rig(c.model, device(2, c.lock));
    rig.readOut();
    const Effects fx = rig.controller.modeClick(rig.view, c.choice);
    EXPECT_EQ(rig.link.writes(), c.writes);
    EXPECT_EQ(effectTexts(fx).contains("LockOut"), c.lockOut);
    EXPECT_TRUE(effectTexts(fx).contains("ReadOut"));
    EXPECT_TRUE(messages(fx).isEmpty());
}

// The K6, K5 and K7 take the mode at point 19, while a K4 maps the three choices to 0, 1 and 2 at
// point 148. The CPAP rows expect 19=2 although the device already holds 2, so a mode click is
// written without comparing. LockOut differs by model for the same choice: the K7 has it for CPAP,
// the K5 and K6 do not.
INSTANTIATE_TEST_SUITE_P(
    Choices, ModeClick,
    ::testing::Values(ModeClickCase{"K6Cpap", M::PeloraK6, ModeChoice::Cpap, 2, {"19=2"}, false},
                      ModeClickCase{"K5Cpap", M::PeloraK5, ModeChoice::Cpap, 2, {"19=2"}, false},
                      ModeClickCase{"K7Cpap", M::PeloraK7, ModeChoice::Cpap, 2, {"19=2"}, true},
                      ModeClickCase{"K7Bilevel", M::PeloraK7, ModeChoice::Bilevel, 2, {"19=1"}, true},
                      ModeClickCase{"K4Disabled", M::PeloraK4, ModeChoice::Cpap, 2, {"148=0"}, true},
                      ModeClickCase{"K4RampOnly", M::PeloraK4, ModeChoice::Bilevel, 2, {"148=1"}, true},
                      ModeClickCase{"K4Enabled", M::PeloraK4, ModeChoice::Velvi, 2, {"148=2"}, true},
                      ModeClickCase{"K6Locked", M::PeloraK6, ModeChoice::Bilevel, 1, {}, false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the K5's switch into Q-mode while it runs ----

TEST(QmodeSwitch, RunningK5EntersQmodeAtItsCpapPressureAndGetsItsValuesBackAfterTheRamp)
{
    // The device runs CPAP at 9.0 with a Q-mode minimum of 5.0, a Q-mode ramp start of 4.0 and
    // ramp time left at point 38. Without a running device the pressure would not be carried over
    // and nothing would be pending.
    auto points = device(2, 2, 1);
    points[10] = 90;
    points[17] = 50;
    points[41] = 40;
    points[38] = 5;
    Rig rig(M::PeloraK5, points);
    rig.shared.deviceMode = 2;
    rig.view.shownRunning = true;
    rig.controller.modeClick(rig.view, ModeChoice::Bilevel);
    // The minimum goes up from 50 to 90 before the ramp start follows from 40 to 90, which keeps
    // the ramp start at or below the minimum. The maximum of 100 already lies above 90 and is not
    // written. The mode changes only once the pressures are in place, and the ramp starts last.
    EXPECT_EQ(rig.link.writes(), (QStringList{"17=90", "41=90", "19=3", "36=1"}));
    ASSERT_TRUE(rig.qmode.pending);
    // The device's own values from before the switch are the only copy left once 17 and 41 are
    // overwritten, so they must be saved before the first write.
    EXPECT_EQ(rig.qmode.savedMinPressure, 50);
    EXPECT_EQ(rig.qmode.savedRampStart, 40);

    // The read-out finds Q-mode; the ramp still runs, so nothing is restored yet.
    rig.shared.deviceMode = 3;
    // Clearing the journal drops the four writes of the switch, so the checks below see only what
    // the restore sends.
    rig.link.clearJournal();
    rig.controller.changeQmodeSettings();
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_TRUE(rig.qmode.pending);

    // Zero at point 38 means the ramp is over, which is the condition for the restore to go ahead.
    rig.link.setPoint(38, 0);
    rig.controller.changeQmodeSettings();
    // The ramp start goes down first, so it never stands above the minimum.
    EXPECT_EQ(rig.link.writes(), (QStringList{"41=40", "17=50"}));
    EXPECT_FALSE(rig.qmode.pending);
}

// With therapy off there is no running pressure to carry over, so the Q-mode values stay as they
// are, and no restore is left pending.
TEST(QmodeSwitch, StoppedK5OnlyChangesModeAndStartsTheRamp)
{
    Rig rig(M::PeloraK5, device(2, 2, 0));
    rig.shared.deviceMode = 2;
    rig.controller.modeClick(rig.view, ModeChoice::Bilevel);
    EXPECT_EQ(rig.link.writes(), (QStringList{"19=3", "36=1"}));
    EXPECT_FALSE(rig.qmode.pending);
}

// The values to be saved are read before anything is written. If one of them fails, here the ramp
// start at 41, the whole switch is dropped, mode change included, because a later restore would
// have nothing true to write back.
TEST(QmodeSwitch, UnreadQmodeValuesChangeNothing)
{
    auto points = device(2, 2, 1);
    points[10] = 90;
    Rig rig(M::PeloraK5, points);
    rig.shared.deviceMode = 2;
    rig.view.shownRunning = true;
    rig.link.failReads = {41};
    const Effects fx = rig.controller.modeClick(rig.view, ModeChoice::Bilevel);
    // No pending restore of values that were never read.
    EXPECT_FALSE(rig.qmode.pending);
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_EQ(messages(fx), QStringList{"Msg:LinkFailed"});
}

// Closing cannot wait for the ramp: point 38 still shows 7, which would hold back
// changeQmodeSettings, yet the saved values are written at once and in the same order, ramp start
// before minimum.
TEST(QmodeRestoreOnClose, ReachableK5GetsItsValuesAtOnce)
{
    auto points = device(3, 2, 1);
    points[38] = 7;
    points[17] = points[41] = 90; // carried in at the CPAP pressure
    Rig rig(M::PeloraK5, points);
    // The braces fill the pending flag, the saved minimum and the saved ramp start, in that order.
    // Swapping the two numbers would expect a ramp start above the minimum. The carried values on
    // the next line match the 90 that the device holds at 17 and 41.
    rig.qmode = {true, 50, 40};
    rig.qmode.carriedMinPressure = rig.qmode.carriedRampStart = 90;
    const Effects fx = rig.controller.restoreQmodeBeforeClose();
    EXPECT_EQ(rig.link.writes(), (QStringList{"41=40", "17=50"}));
    EXPECT_FALSE(rig.qmode.pending);
    EXPECT_TRUE(fx.isEmpty());
}

// Covers both ways the restore can fail: the port does not open, or it opens and the first write,
// the ramp start at 41, fails. Either way the user is told and the pending flag stays set, so the
// saved values are not lost.
TEST(QmodeRestoreOnClose, UnreachableDeviceIsReportedAndTheRestoreStaysPending)
{
    for (const bool portFails : {true, false}) {
        auto points = device(3, 2, 1);
        points[17] = points[41] = 90;
        Rig rig(M::PeloraK5, points);
        rig.qmode = {true, 50, 40};
        rig.qmode.carriedMinPressure = rig.qmode.carriedRampStart = 90;
        rig.link.failOpen = portFails;
        if (!portFails)
            rig.link.failWrites = {41};
        const Effects fx = rig.controller.restoreQmodeBeforeClose();
        EXPECT_EQ(messages(fx), QStringList{"Msg:QmodeNotRestored"}) << portFails;
        EXPECT_TRUE(rig.qmode.pending);
    }
}

// The empty journal is stricter than an empty list of writes: with nothing pending, the close must
// not even open the port.
TEST(QmodeRestoreOnClose, NothingPendingSendsNothing)
{
    Rig rig(M::PeloraK5, device(3, 2, 1));
    EXPECT_TRUE(rig.controller.restoreQmodeBeforeClose().isEmpty());
    EXPECT_TRUE(rig.link.journal().isEmpty());
}

// ---- delivery settings ----

struct DeliveryCase {
    // The writes list every value the delivery settings hold for this model and mode, in sending
    // order. Values the device already has are taken out by the test, so a row may name more than
    // is sent.
    const char *name;
    M model;
    int mode;
    int lock;
    QStringList writes;
};

class Delivery : public ::testing::TestWithParam<DeliveryCase> {};

// Starts from a stopped device, lets the window read it, and then compares the journal with the
// row's values less those already held. Order counts as well as content, since the pressures have
// to stay in order on the device after each write.
TEST_P(Delivery, StoppedDeviceGetsTheValuesOfItsModelAndMode)
{
    const DeliveryCase &c = GetParam();
    std::map<int, qint32> points = device(c.mode, c.lock);
    points[21] = 20; // a ramp time the delivery settings replace: a device holding them all gets nothing
    // A K2 keeps its running state at 10 and its lock at 11, so the common map is replaced as a
    // whole; there, point 10 is the CPAP pressure.
    if (c.model == M::PeloraK2)
        points = {{10, 0}, {11, c.lock}, {13, 0}};
    // The two points only the K4 rows use. Both start at 1, which differs from the delivery values
    // 147=0 and 148=2, so neither write is left out as already held.
    if (c.model == M::PeloraK4)
        points.insert({{147, 1}, {148, 1}});
    // The lock box is set to agree with the device, ticked for anything but 2.
    Rig rig(c.model, points);
    rig.shared.deviceMode = c.mode;
    rig.view.lockTicked = c.lock != 2;
    // The window read the device: its settings, and (the read-out's) the K4's Velvi setting.
    rig.readOut();
    // Takes what the read-out stored and lays the device's points over it, so that the controller
    // also knows values the read-out alone did not bring, such as the K4's 147 and 148. The same
    // model then decides below which writes to expect.
    SettingsModel shown = rig.controller.settingsModel();
    for (const auto &[point, value] : points)
        shown.set(point, value);
    rig.controller.takeReadout(shown);
    const Effects fx = rig.controller.deliverySettings(rig.view);
    // A K3..K7 is not written a value it holds already; a K1 or K2 takes its three together.
    QStringList expected;
    // Splits an entry such as 17=40 into point and value and keeps it only if the device holds
    // something else. For K5Qmode, 41=40 and 18=100 are already held and drop out, while 17=40
    // replaces 50 and 21=15 replaces 20, so two of the four writes remain.
    for (const QString &w : c.writes) {
        const int point = w.section(QLatin1Char('='), 0, 0).toInt();
        const qint32 value = w.section(QLatin1Char('='), 1).toInt();
        if (c.model == M::PeloraK2 || shown.value(point) != value)
            expected << w;
    }
    EXPECT_EQ(rig.link.writes(), expected) << effectTexts(fx).join(' ').toStdString();
    // The locked message is expected even where something was written: a locked K5 takes its ramp
    // time and still reports the lock.
    EXPECT_EQ(messages(fx).contains("Msg:DeviceLocked"), c.lock != 2);
}

// The ramp start is listed before the pressures it must stay below. The K5 gets a ramp time of 15
// where the other models get 10. Point 26 closes the K2's group, after its three values have been
// sent. In bi-level a K7 takes four further points that are absent from its CPAP row.
INSTANTIATE_TEST_SUITE_P(
    Models, Delivery,
    ::testing::Values(
        DeliveryCase{"K2", M::PeloraK2, 0, 2, {"13=0", "22=80", "25=40", "24=10", "26=1"}},
        DeliveryCase{"K3", M::PeloraK3, 2, 2, {"39=40", "10=80", "21=10"}},
        DeliveryCase{"K5Cpap", M::PeloraK5, 2, 2, {"39=40", "10=80", "21=15"}},
        DeliveryCase{"K5Qmode", M::PeloraK5, 3, 2, {"41=40", "17=40", "18=100", "21=15"}},
        DeliveryCase{"K6Bilevel", M::PeloraK6, 1, 2, {"40=40", "8=100", "9=60", "21=10", "15=3"}},
        DeliveryCase{"K7Bilevel", M::PeloraK7, 1, 2,
                     {"40=40", "8=100", "9=60", "21=10", "15=0", "16=0", "11=2", "13=4"}},
        DeliveryCase{"K7Cpap", M::PeloraK7, 2, 2, {"39=40", "10=80", "21=10"}},
        DeliveryCase{"K4", M::PeloraK4, 2, 2, {"39=40", "10=80", "147=0", "21=10", "148=2"}},
        // A locked device still takes the ramp time (and a K4 its Velvi level).
        DeliveryCase{"K5Locked", M::PeloraK5, 2, 1, {"21=15"}},
        DeliveryCase{"K4Locked", M::PeloraK4, 2, 1, {"21=10", "147=0"}},
        DeliveryCase{"K2Locked", M::PeloraK2, 0, 1, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The running state is read from the device at 86, not taken from the window, which still believes
// the device stopped. Finding it running is not an error: the display is corrected and no message
// appears.
TEST(DeliverySettings, RunningDeviceGetsNothingButTheRunningDisplay)
{
    Rig rig(M::PeloraK6, device(2, 2, 1));
    rig.shared.deviceMode = 2;
    const Effects fx = rig.controller.deliverySettings(rig.view);
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_TRUE(effectTexts(fx).contains("Running=1"));
    EXPECT_TRUE(messages(fx).isEmpty());
}

// The device is in fact stopped here, but a failed read of 86 must not be taken for that, so no
// value is sent.
TEST(DeliverySettings, UnreadRunningStateWritesNothing)
{
    Rig rig(M::PeloraK6, device(2, 2, 0));
    rig.shared.deviceMode = 2;
    rig.link.failReads = {86};
    const Effects fx = rig.controller.deliverySettings(rig.view);
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_EQ(messages(fx), QStringList{"Msg:LinkFailed"});
}

// ---- keypad lock ----

struct LockCase {
    // One click on the lock box. The tick is the state of the box after the click, and lockRead is
    // the value the device holds at that moment.
    const char *name;
    M model;
    bool tick;
    int lockRead;
    QStringList writes;
};

class LockBox : public ::testing::TestWithParam<LockCase> {};

// The controller reads the lock first and writes only if the tick asks for a change. After a
// successful click the box keeps the state the user gave it.
TEST_P(LockBox, WritesOnlyWhatChangesTheLock)
{
    const LockCase &c = GetParam();
    std::map<int, qint32> points = device(2, c.lockRead);
    if (c.model == M::PeloraK2)
        points = {{11, c.lockRead}, {13, 0}};
    Rig rig(c.model, points);
    rig.view.lockTicked = c.tick;
    rig.controller.lockClick(rig.view);
    EXPECT_EQ(rig.link.writes(), c.writes);
    EXPECT_EQ(rig.view.lockTicked, c.tick);
}

// Unlocking depends on the value read: 1 becomes 3 and 0 becomes 2, while a 2 needs no write.
// Locking writes 1. The K2 uses point 11 and goes straight between 1 and 2.
INSTANTIATE_TEST_SUITE_P(Values, LockBox,
                         ::testing::Values(LockCase{"UnlockFrom1", M::PeloraK6, false, 1, {"20=3"}},
                                           LockCase{"UnlockFrom0", M::PeloraK6, false, 0, {"20=2"}},
                                           LockCase{"UnlockUnlocked", M::PeloraK6, false, 2, {}},
                                           LockCase{"LockUnlocked", M::PeloraK7, true, 2, {"20=1"}},
                                           LockCase{"LockLocked", M::PeloraK7, true, 1, {}},
                                           LockCase{"K2Unlock", M::PeloraK2, false, 1, {"11=2"}},
                                           LockCase{"K2Lock", M::PeloraK2, true, 2, {"11=1"}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Locking disables the pressure buttons in every case tried, but the ramp time buttons stay usable
// when point 36 reads 1.
TEST(LockBoxRamp, LockingDuringTheRampDisablesTheRampTimeButtonsOnlyForStates2And5)
{
    for (const int ramp : {1, 2, 5}) {
        auto points = device(2, 2);
        points[36] = ramp;
        Rig rig(M::PeloraK5, points);
        rig.shared.deviceMode = 2;
        rig.view.lockTicked = true;
        const Effects fx = rig.controller.lockClick(rig.view);
        EXPECT_EQ(effectTexts(fx).contains("Enable:RampTimeButtons=0"), ramp != 1) << ramp;
        EXPECT_TRUE(effectTexts(fx).contains("Enable:CpapButtons=0"));
    }
}

// The box has already changed when the click is handled, so the controller must undo it when the
// port does not open; otherwise the window would show an unlocked device that is still locked.
TEST(LockBoxFailure, BoxGoesBackWhenTheDeviceCannotBeReached)
{
    Rig rig(M::PeloraK6, device(2, 1));
    rig.link.failOpen = true;
    rig.view.lockTicked = false; // the user cleared it
    const Effects fx = rig.controller.lockClick(rig.view);
    EXPECT_TRUE(rig.view.lockTicked);
    EXPECT_EQ(messages(fx), QStringList{"Msg:CommunicationError"});
}

// ---- therapy on/off ----

TEST(OnOff, StoppingARunningK3StopsRampAndHumidifierToo)
{
    // Ramp and humidifier are both on, so each has to be switched off after therapy itself has
    // stopped.
    auto points = device(2, 2, 1);
    points[36] = 1;
    points[27] = 1;
    Rig rig(M::PeloraK3, points);
    rig.view.shownRunning = true;
    // The callback is the question put to the user before therapy stops; returning true confirms
    // it.
    const Effects fx = rig.controller.onOffClick(rig.view, [] { return true; });
    EXPECT_EQ(rig.link.writes(), (QStringList{"132=33", "36=0", "27=0"}));
    EXPECT_TRUE(effectTexts(fx).contains("Running=0"));
    EXPECT_FALSE(rig.view.shownRunning);
}

// The answer no leaves the device running. Running=1 is still sent, so that the display shows the
// running state again.
TEST(OnOff, CancelledStopWritesNothing)
{
    Rig rig(M::PeloraK3, device(2, 2, 1));
    rig.view.shownRunning = true;
    bool asked = false;
    const Effects fx = rig.controller.onOffClick(rig.view, [&] {
        asked = true;
        return false;
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_TRUE(effectTexts(fx).contains("Running=1"));
}

// A reading of -1 at point 27 stands for no humidifier, and the stop then leaves out 27=0. The
// ramp gets its 36=0 even though it already reads 0.
TEST(OnOff, StoppedK3WithoutHumidifierLeavesItsPointAlone)
{
    auto points = device(2, 2, 1);
    points[27] = -1;
    Rig rig(M::PeloraK3, points);
    rig.view.shownRunning = true;
    rig.controller.onOffClick(rig.view, [] { return true; });
    EXPECT_EQ(rig.link.writes(), (QStringList{"132=33", "36=0"}));
}

// Whether the writes made while the device runs are counted is the row's own fact, whatever
// usage log it keeps: starting the device begins the count only where the row counts them.
TEST(OnOff, StartingTheDeviceBeginsTheCountOfRunningWritesWhereTheRowCountsThem)
{
    // Both rows are copies of the K2's with a model number above the K7's. This one changes the
    // usage log and keeps the counting, the other keeps the log and turns the counting off, so a
    // decision taken from the log kind or the model number would fail one of the cases.
    device::ModelDescriptor counting = device::modelDescriptor(M::PeloraK2);
    counting.model = DeviceModel(int(M::PeloraK7) + 3);
    counting.usageLogKind = device::kGenericUsageLog;
    device::ModelDescriptor notCounting = device::modelDescriptor(M::PeloraK2);
    notCounting.model = DeviceModel(int(M::PeloraK7) + 4);
    notCounting.countsRunningWrites = false;
    const struct {
        const char *name;
        const device::ModelDescriptor *row;
        bool counted;
    } cases[] = {{"counted, another usage log", &counting, true}, {"not counted, the same usage log", &notCounting, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(M::PeloraK2, {{10, 0}, {11, 2}, {43, 3}});
        // The link hands out this row in place of the K2's own. It is held by pointer, so the
        // descriptors above have to outlive the rig.
        rig.link.row = c.row;
        // A count left from an earlier run: starting resets 4 to 0 where writes are counted and
        // must leave the 4 alone where they are not.
        rig.shared.k2RunningWriteCount = 4;
        rig.controller.onOffClick(rig.view, [] { return true; });
        EXPECT_EQ(rig.link.writes(), QStringList{"10=1"});
        EXPECT_EQ(rig.shared.k2RunningFlag, c.counted);
        EXPECT_EQ(rig.shared.k2RunningWriteCount, c.counted ? 0 : 4);
    }
}

// Only stopping needs the user's consent, so the callback must not be called here. The new count
// starts at zero, and the humidifier level becomes adjustable.
TEST(OnOff, StartingAStoppedK2MarksItRunning)
{
    Rig rig(M::PeloraK2, {{10, 0}, {11, 2}, {43, 3}});
    rig.shared.k2RunningWriteCount = 4;
    bool asked = false;
    const Effects fx = rig.controller.onOffClick(rig.view, [&] {
        asked = true;
        return true;
    });
    EXPECT_FALSE(asked);
    EXPECT_EQ(rig.link.writes(), QStringList{"10=1"});
    EXPECT_TRUE(rig.shared.k2RunningFlag);
    EXPECT_EQ(rig.shared.k2RunningWriteCount, 0);
    EXPECT_TRUE(effectTexts(fx).contains("Enable:HumidifierLevel=1"));
}

// ---- ramp and humidifier switches ----

TEST(RampSwitch, StartsAStartableRampAndStopsARunningOne)
{
    const struct {
        int state;
        QString written;
        bool canStartAfter;
    } cases[] = {{0, "36=1", false}, {2, "36=1", false}, {3, "36=1", false}, {5, "36=1", false},
                 {1, "36=0", true},  {4, "36=0", true},  {7, "36=0", true}};
    for (const auto &c : cases) {
        auto points = device(2, 1, 1); // the keypad lock does not stop the switch
        points[36] = c.state;
        Rig rig(M::PeloraK6, points);
        const Effects fx = rig.controller.rampSwitchClick(rig.view);
        EXPECT_EQ(rig.link.writes(), QStringList{c.written}) << c.state;
        EXPECT_TRUE(effectTexts(fx).contains(QStringLiteral("RampCanStart=%1").arg(int(c.canStartAfter)))) << c.state;
    }
}

// Any value but 0 counts as on, so 7 is switched off just like 1. With -1 the switch still sends
// 27=0 and adds the message that there is no humidifier, unlike stopping therapy, which skips the
// point.
TEST(HumidifierSwitch, SwitchesOnWhatIsOffAndOffWhatIsOn)
{
    const struct {
        int value;
        QString written;
        bool canSwitchOnAfter;
        QStringList messages;
    } cases[] = {{0, "27=1", false, {}},
                 {1, "27=0", true, {}},
                 {7, "27=0", true, {}},
                 {-1, "27=0", true, {"Msg:NoHumidifier"}}};
    for (const auto &c : cases) {
        auto points = device(2, 2, 1);
        points[27] = c.value;
        Rig rig(M::PeloraK7, points);
        const Effects fx = rig.controller.humidifierSwitchClick(rig.view);
        EXPECT_EQ(rig.link.writes(), QStringList{c.written}) << c.value;
        EXPECT_TRUE(effectTexts(fx).contains(QStringLiteral("HumidifierCanSwitchOn=%1").arg(int(c.canSwitchOnAfter))));
        EXPECT_EQ(messages(fx), c.messages);
    }
}

// A switch toggles, so it has to know the present state; after a failed read it could turn on what
// should go off. It therefore reports the link failure and leaves the device alone.
TEST(Switches, UnreadStateWritesNothing)
{
    Rig ramp(M::PeloraK6, device(2, 2, 1));
    ramp.link.failReads = {36};
    EXPECT_EQ(messages(ramp.controller.rampSwitchClick(ramp.view)), QStringList{"Msg:LinkFailed"});
    EXPECT_TRUE(ramp.link.writes().isEmpty());

    Rig humidifier(M::PeloraK6, device(2, 2, 1));
    humidifier.link.failReads = {27};
    EXPECT_EQ(messages(humidifier.controller.humidifierSwitchClick(humidifier.view)),
              QStringList{"Msg:LinkFailed"});
    EXPECT_TRUE(humidifier.link.writes().isEmpty());

    // Stopping therapy switches the humidifier off only from a state it read.
    Rig onOff(M::PeloraK6, device(2, 2, 1));
    onOff.link.failReads = {27};
    onOff.view.shownRunning = true;
    onOff.controller.onOffClick(onOff.view, [] { return true; });
    // Failing to read the humidifier does not hold up the stop: therapy and ramp are still
    // switched off, and only 27=0 is left out.
    EXPECT_EQ(onOff.link.writes(), (QStringList{"132=33", "36=0"}));
}

// While the online view is active its open link is shared, so a controller session must neither
// open nor close it. Closing it at the end of a read-out would cut the view off.
TEST(OnlineLink, SessionsUseTheOpenLinkOfTheOnlineView)
{
    Rig rig(M::PeloraK6, device(2, 2, 1));
    rig.shared.onlineSessionActive = true;
    rig.link.open(QStringLiteral("COM1:")); // the view's link
    // Removes the entry made by opening the link just above, which would otherwise fail the check
    // for open.
    rig.link.clearJournal();
    rig.controller.getProgram(rig.view);
    EXPECT_FALSE(rig.link.journal().contains("close"));
    EXPECT_FALSE(rig.link.journal().join(' ').contains("open"));
    EXPECT_TRUE(rig.link.isOpen());
}

} // namespace
