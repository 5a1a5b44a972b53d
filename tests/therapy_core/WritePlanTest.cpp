// The write plan on its own: from the model as read and the user's change, the ordered point
// writes or the reason nothing is written. No device: each case states what was read.
#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

#include "therapy/core/WritePlan.h"

using namespace therapy;
using M = DeviceModel;
using R = PlanRefusal;

namespace {

// Points by meaning, so each case reads as the setting it is about.
using Pick = std::function<int(const SettingsPoints &)>;
const Pick kMode = [](const SettingsPoints &p) { return p.mode; };
const Pick kRunning = [](const SettingsPoints &p) { return p.runningState; };
const Pick kCpap = [](const SettingsPoints &p) { return p.cpapPressureWrite; };
const Pick kCpapRamp = [](const SettingsPoints &p) { return p.cpapRampStartWrite; };
const Pick kIpap = [](const SettingsPoints &p) { return p.ipap; };
const Pick kEpap = [](const SettingsPoints &p) { return p.epap; };
const Pick kBiRamp = [](const SettingsPoints &p) { return p.bilevelRampStart; };
const Pick kQmin = [](const SettingsPoints &p) { return p.qmodeMinPressure; };
const Pick kQmax = [](const SettingsPoints &p) { return p.qmodeMaxPressure; };
const Pick kQramp = [](const SettingsPoints &p) { return p.qmodeRampStart; };
const Pick kRampTime = [](const SettingsPoints &p) { return p.rampTimeWrite; };

struct Value {
    Pick point;
    qint32 value;
};

SettingsModel modelOf(M model, const QList<Value> &values)
{
    SettingsModel m(model);
    for (const Value &v : values)
        m.set(v.point(m.points()), v.value);
    return m;
}

QList<PointWrite> writesOf(M model, const QList<Value> &values)
{
    QList<PointWrite> writes;
    for (const Value &v : values)
        writes << PointWrite{v.point(settingsPoints(model)), v.value};
    return writes;
}

QString text(const QList<PointWrite> &writes)
{
    QStringList parts;
    for (const PointWrite &w : writes)
        parts << QStringLiteral("%1:=%2").arg(w.point).arg(w.value);
    return parts.join(' ');
}

const QList<Value> kK6Bilevel{{kMode, 1}, {kIpap, 140}, {kEpap, 60}, {kBiRamp, 40}, {kRunning, 0}};
const QList<Value> kK3Cpap{{kMode, 2}, {kCpap, 100}, {kCpapRamp, 80}, {kRunning, 0}};
const QList<Value> kK5Qmode{{kMode, 3}, {kQmin, 50}, {kQmax, 120}, {kQramp, 40}, {kRunning, 0}};

TEST(WritePlan, OrdersTheWritesOrRefusesWithItsReason)
{
    const struct {
        const char *name;
        M model;
        QList<Value> shown, justRead;
        int chainMode;
        std::optional<qint32> expectedMode;
        std::optional<bool> expectedRunning;
        QList<Value> pressures, others;
        R refusal;
        QList<Value> writes; // when not refused
        Pick refusedPoint = nullptr;
        int link = -1;
    } cases[] = {
        {"IPAP up", M::PeloraK6, kK6Bilevel, kK6Bilevel, 1, 1, {}, {{kIpap, 145}}, {}, R::None, {{kIpap, 145}}},
        {"the device went to CPAP on its keys", M::PeloraK6, kK6Bilevel, {{kMode, 2}, {kIpap, 140}, {kEpap, 60}, {kBiRamp, 40}},
         1, 1, {}, {{kIpap, 145}}, {}, R::ModeChanged, {}, kMode},
        {"the mode read just before failed", M::PeloraK7, kK6Bilevel, {{kIpap, 140}, {kEpap, 60}, {kBiRamp, 40}}, 1, 1, {},
         {{kIpap, 145}}, {}, R::Unread, {}, kMode},
        {"EPAP changed on the device since it was shown", M::PeloraK6, kK6Bilevel,
         {{kMode, 1}, {kIpap, 140}, {kEpap, 80}, {kBiRamp, 40}}, 1, 1, {}, {{kIpap, 145}}, {}, R::DeviceChanged, {}, kEpap},
        {"EPAP the IPAP depends on not read", M::PeloraK6, kK6Bilevel, {{kMode, 1}, {kIpap, 140}, {kBiRamp, 40}}, 1, 1, {},
         {{kIpap, 145}}, {}, R::Unread, {}, kEpap},
        {"the value chosen was changed on the device since it was shown", M::PeloraK6, kK6Bilevel,
         {{kMode, 1}, {kIpap, 150}, {kEpap, 60}, {kBiRamp, 40}}, 1, 1, {}, {{kIpap, 145}}, {}, R::DeviceChanged, {}, kIpap},
        {"IPAP below EPAP", M::PeloraK6, kK6Bilevel, kK6Bilevel, 1, 1, {}, {{kIpap, 55}}, {}, R::OutOfOrder, {}, nullptr, 1},
        {"EPAP above IPAP", M::PeloraK7, kK6Bilevel, kK6Bilevel, 1, 1, {}, {{kEpap, 145}}, {}, R::OutOfOrder, {}, nullptr, 1},
        {"K7 IPAP up to 25", M::PeloraK7, kK6Bilevel, kK6Bilevel, 1, 1, {}, {{kIpap, 250}}, {}, R::None, {{kIpap, 250}}},
        {"K6 IPAP above 20", M::PeloraK6, kK6Bilevel, kK6Bilevel, 1, 1, {}, {{kIpap, 205}}, {}, R::OutOfLimits, {}, kIpap},
        {"CPAP below 4", M::PeloraK3, kK3Cpap, kK3Cpap, 2, 2, {}, {{kCpap, 35}, {kCpapRamp, 35}}, {}, R::OutOfLimits, {}, kCpap},
        {"ramp time above 60 min", M::PeloraK3, kK3Cpap, kK3Cpap, 2, 2, {}, {}, {{kRampTime, 61}}, R::OutOfLimits, {}, kRampTime},
        {"CPAP down, ramp start carried down first", M::PeloraK3, kK3Cpap, kK3Cpap, 2, 2, {},
         {{kCpapRamp, 70}, {kCpap, 70}}, {}, R::None, {{kCpapRamp, 70}, {kCpap, 70}}},
        {"CPAP down given first, still written ramp start first", M::PeloraK3, kK3Cpap, kK3Cpap, 2, 2, {},
         {{kCpap, 70}, {kCpapRamp, 70}}, {}, R::None, {{kCpapRamp, 70}, {kCpap, 70}}},
        {"ramp start above the pressure", M::PeloraK3, kK3Cpap, kK3Cpap, 2, 2, {}, {{kCpapRamp, 105}}, {}, R::OutOfOrder, {},
         nullptr, 0},
        {"CPAP with its ramp time after it", M::PeloraK4, kK3Cpap, kK3Cpap, 2, 2, {}, {{kCpap, 105}}, {{kRampTime, 20}},
         R::None, {{kCpap, 105}, {kRampTime, 20}}},
        {"ramp time alone depends on no pressure", M::PeloraK3, {}, {{kMode, 2}}, 2, 2, {}, {}, {{kRampTime, 20}}, R::None,
         {{kRampTime, 20}}},
        {"Q-mode minimum above its maximum", M::PeloraK5, kK5Qmode, kK5Qmode, 3, 3, {}, {{kQmin, 125}}, {}, R::OutOfOrder, {},
         nullptr, 1},
        {"Q-mode maximum down to its minimum", M::PeloraK5, kK5Qmode, kK5Qmode, 3, 3, {}, {{kQmax, 50}}, {}, R::None,
         {{kQmax, 50}}},
        {"Q-mode pressure from another mode's read", M::PeloraK5, kK5Qmode, {{kMode, 2}, {kQmin, 50}, {kQmax, 120}, {kQramp, 40}},
         3, 3, {}, {{kQmin, 55}}, {}, R::ModeChanged, {}, kMode},
        {"shown running, found stopped", M::PeloraK3, kK3Cpap, kK3Cpap, 2, 2, true, {{kCpap, 105}}, {}, R::RunningChanged, {},
         kRunning},
        {"running state not read", M::PeloraK3, kK3Cpap, {{kMode, 2}, {kCpap, 100}, {kCpapRamp, 80}}, 2, 2, false,
         {{kCpap, 105}}, {}, R::Unread, {}, kRunning},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsChange change;
        change.chainMode = c.chainMode;
        change.expectedMode = c.expectedMode;
        change.expectedRunning = c.expectedRunning;
        change.pressures = writesOf(c.model, c.pressures);
        change.others = writesOf(c.model, c.others);
        const WritePlan plan = planSettingsWrite(modelOf(c.model, c.shown), modelOf(c.model, c.justRead), change);
        EXPECT_EQ(planRefusalName(plan.refusal), std::string(planRefusalName(c.refusal)));
        if (c.refusal == R::None) {
            EXPECT_EQ(text(plan.writes), text(writesOf(c.model, c.writes)));
        } else {
            EXPECT_TRUE(plan.writes.isEmpty()) << text(plan.writes).toStdString();
        }
        if (c.refusedPoint) {
            EXPECT_EQ(plan.point, c.refusedPoint(settingsPoints(c.model)));
        }
        EXPECT_EQ(plan.link, c.link);
    }
}

// A K1/K2 write stops the ramp, writes the three values and applies them last; a ramp start
// above the pressure is never staged.
TEST(WritePlan, AK2WriteEndsWithItsApply)
{
    SettingsModel k2(M::PeloraK2);
    const SettingsPoints &pt = k2.points();
    k2.set(pt.cpapPressureRead, 100);
    k2.set(pt.cpapRampStartRead, 40);
    k2.set(pt.rampTimeRead, 10);
    const WritePlan plan = planK2Write(k2, k2, 105, 40, 10);
    ASSERT_FALSE(plan.refused());
    EXPECT_EQ(text(plan.writes), text({{pt.rampState, 0}, {pt.cpapPressureWrite, 105}, {pt.cpapRampStartWrite, 40},
                                       {pt.rampTimeWrite, 10}, {pt.apply, 1}}));
    // An unanswered apply is read back by every value it makes effective.
    EXPECT_EQ(text(plan.confirmation({pt.apply, 1})),
              text({{pt.cpapPressureRead, 105}, {pt.cpapRampStartRead, 40}, {pt.rampTimeRead, 10}}));
    EXPECT_EQ(planK2Write(k2, k2, 100, 105, 10).refusal, R::OutOfOrder);
    EXPECT_EQ(planK2Write(k2, k2, 100, 40, 61).refusal, R::OutOfLimits);
    EXPECT_EQ(planK2Write(k2, k2, 205, 40, 10).refusal, R::OutOfLimits);
    // The three settings as the device holds them are the ones shown, and read.
    SettingsModel changed = k2;
    changed.set(pt.cpapRampStartRead, 45);
    EXPECT_EQ(planK2Write(k2, changed, 105, 40, 10).refusal, R::DeviceChanged);
    EXPECT_EQ(planK2Write(k2, SettingsModel(M::PeloraK2), 105, 40, 10).refusal, R::Unread);
}

// A K5's Q-mode plan from what was read: the writes in order, or the refusal and its point.
struct QmodeCase {
    const char *name;
    QList<Value> justRead;
    R refusal;
    QList<Value> writes;
    Pick refusedPoint = nullptr;
};

void expectPlan(const WritePlan &plan, const QmodeCase &c)
{
    EXPECT_EQ(planRefusalName(plan.refusal), std::string(planRefusalName(c.refusal)));
    EXPECT_EQ(text(plan.writes), text(writesOf(M::PeloraK5, c.writes)));
    if (c.refusedPoint) {
        EXPECT_EQ(plan.point, c.refusedPoint(settingsPoints(M::PeloraK5)));
    }
}

// A running K5 enters Q-mode at its CPAP pressure: the carried bounds in an order that keeps
// minimum <= maximum and ramp start <= minimum at every step, and nothing from an unread value.
TEST(WritePlan, TheQmodeCarryFollowsTheCpapPressureRead)
{
    const QList<Value> qmode{{kQmin, 40}, {kQmax, 100}, {kQramp, 40}};
    const QmodeCase cases[] = {
        {"CPAP inside the bounds", qmode + QList<Value>{{kCpap, 80}}, R::None, {{kQmin, 80}, {kQramp, 80}}},
        {"CPAP above the maximum takes it along", qmode + QList<Value>{{kCpap, 150}}, R::None,
         {{kQmax, 150}, {kQmin, 150}, {kQramp, 150}}},
        {"CPAP pressure not read", qmode, R::Unread, {}, kCpap},
        {"maximum not read", {{kQmin, 40}, {kQramp, 40}, {kCpap, 80}}, R::Unread, {}, kQmax},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const WritePlan plan = planQmodeCarry(modelOf(M::PeloraK5, c.justRead));
        expectPlan(plan, c);
        // The switch into Q-mode carries by the same rule: an unread value is named as unread,
        // never taken as 0 and refused for its limits.
        const SettingsModel cpap = modelOf(M::PeloraK5, c.justRead + QList<Value>{{kMode, 2}});
        const WritePlan switched = planQmodeSwitch(cpap, cpap, 2, true, std::nullopt);
        EXPECT_EQ(planRefusalName(switched.refusal), std::string(planRefusalName(c.refusal)));
        if (c.refusedPoint) {
            EXPECT_EQ(switched.point, c.refusedPoint(settingsPoints(M::PeloraK5)));
        }
    }
}

// The restore after the ramp gives back what the carry took, and only from values read: a
// bound the read-out lost is unread, not a value changed on the keys nor a 0 to order by.
TEST(WritePlan, TheQmodeRestoreWorksOnlyFromValuesRead)
{
    QmodeRestore restore;
    restore.pending = true;
    restore.savedMinPressure = 40;
    restore.savedRampStart = 40;
    restore.savedMaxPressure = 100;
    restore.carriedMinPressure = 80;
    restore.carriedRampStart = 80;
    restore.carriedMaxPressure = 100;
    const QList<Value> carried{{kMode, 3}, {kQmin, 80}, {kQramp, 80}, {kQmax, 100}};
    const QmodeCase cases[] = {
        {"every bound read", carried, R::None, {{kQramp, 40}, {kQmin, 40}}},
        {"minimum not read", {{kMode, 3}, {kQramp, 80}, {kQmax, 100}}, R::Unread, {}, kQmin},
        {"maximum not read", {{kMode, 3}, {kQmin, 80}, {kQramp, 80}}, R::Unread, {}, kQmax},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const WritePlan plan = planQmodeRestore(modelOf(M::PeloraK5, c.justRead), restore);
        expectPlan(plan, c);
        EXPECT_TRUE(plan.left.isEmpty());
    }
}

// The model keeps what was read, by the point it reads back as; a forgotten value is unknown.
TEST(WritePlan, TheModelKnowsOnlyWhatWasRead)
{
    SettingsModel m(M::PeloraK2);
    const SettingsPoints &pt = m.points();
    EXPECT_FALSE(m.values().cpapPressure);
    m.set(pt.cpapPressureWrite, 105);
    EXPECT_EQ(m.values().cpapPressure, 105);
    EXPECT_EQ(m.value(pt.cpapPressureRead), 105);
    m.forget(pt.cpapPressureRead);
    EXPECT_FALSE(m.known(pt.cpapPressureWrite));
    EXPECT_FALSE(m.values().ipap); // no such setting in the family
}

} // namespace

namespace {

SettingsModel readFromDevice(M model, const char *serial, const QList<Value> &values)
{
    SettingsModel m(device::modelDescriptor(model), QString::fromLatin1(serial));
    for (const Value &v : values)
        m.set(v.point(m.points()), v.value);
    return m;
}

} // namespace

// The values shown were read from one device: a plan against another one, of another model or
// of the same with another serial number, is refused whatever values it holds, and the model of
// the one takes nothing of the other.
TEST(WritePlan, NothingGoesToAnotherDeviceThanTheOneShown)
{
    const SettingsModel shown = readFromDevice(M::PeloraK7, "A12347", kK6Bilevel);
    SettingsChange ipapUp;
    ipapUp.chainMode = 1;
    ipapUp.expectedMode = 1;
    ipapUp.pressures = writesOf(M::PeloraK7, {{kIpap, 145}});
    const struct {
        const char *name;
        M model;
        const char *serial;
        R refusal;
    } cases[] = {
        {"the device shown", M::PeloraK7, "A12347", R::None},
        {"a K6 holding the same values", M::PeloraK6, "A12346", R::OtherDevice},
        {"a K7 of another serial number", M::PeloraK7, "A99997", R::OtherDevice},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const WritePlan plan = planSettingsWrite(shown, readFromDevice(c.model, c.serial, kK6Bilevel), ipapUp);
        EXPECT_EQ(planRefusalName(plan.refusal), std::string(planRefusalName(c.refusal)));
        EXPECT_EQ(plan.writes.isEmpty(), c.refusal != R::None) << text(plan.writes).toStdString();
        SettingsModel taking = shown;
        taking.take(readFromDevice(c.model, c.serial, {{kIpap, 200}}));
        EXPECT_EQ(taking.values().ipap, c.refusal == R::None ? 200 : 140);
    }
    const QList<Value> k2{{[](const SettingsPoints &p) { return p.cpapPressureRead; }, 100},
                          {[](const SettingsPoints &p) { return p.cpapRampStartRead; }, 40},
                          {[](const SettingsPoints &p) { return p.rampTimeRead; }, 10}};
    const SettingsModel k2Shown = readFromDevice(M::PeloraK2, "A12342", k2);
    EXPECT_EQ(planK2Write(k2Shown, readFromDevice(M::PeloraK2, "A12342", k2), 105, 40, 10).refusal, R::None);
    EXPECT_EQ(planK2Write(k2Shown, readFromDevice(M::PeloraK2, "A99992", k2), 105, 40, 10).refusal, R::OtherDevice);
}
