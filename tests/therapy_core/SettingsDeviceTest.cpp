// The settings half end to end: the device-link library's exports against the simulated
// device of each family on a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "SettingsOnDevice.h"
#include "devicelink/DeviceProtocol.h"
#include "devicelink/QlxLink.h"
#include "therapy/core/OnlineSample.h"

using namespace therapy;
using namespace therapy::testing;
using M = DeviceModel;
using E = SettingEdit;
using A = ActiveControl;

namespace {


TEST_F(SettingsOnDevice, K6ReadOutAndIpapWrite)
{
    start(devsim::Model::K6, {{19, 1}, {8, 120}, {9, 60}, {15, 3}, {40, 45}, {21, 10}, {28, 4}, {20, 2}, {86, 0}});
    shared.deviceMode = 1;
    Effects fx = controller->getProgram(view);
    EXPECT_TRUE(messages(fx).isEmpty()) << messages(fx).join(' ').toStdString();
    EXPECT_EQ(view.edits.text(E::PMin), "12");
    EXPECT_EQ(view.edits.text(E::PMax), "6");
    EXPECT_EQ(view.edits.text(E::TrigI), "3");
    EXPECT_EQ(view.edits.text(E::PStart), "4.5");
    EXPECT_EQ(view.edits.text(E::humidifier), "4");
    EXPECT_EQ(controller->model(), M::PeloraK6);
    EXPECT_EQ(shared.modelCaption, "PeloraK6:");

    showValue(view.edits, E::PMin, QStringLiteral("12.5"));
    fx = controller->releaseEditor(view, A::PMinUp);
    EXPECT_TRUE(messages(fx).isEmpty()) << messages(fx).join(' ').toStdString();
    EXPECT_EQ(sim->point(8), 125);
    EXPECT_EQ(setRequests(), 1);
    EXPECT_TRUE(view.edits[E::PMin].confirmed);
}

TEST_F(SettingsOnDevice, K2WritesItsThreeValuesAndApplies)
{
    start(devsim::Model::K2, {{12, 100}, {15, 40}, {14, 10}, {13, 0}, {11, 2}, {10, 0}, {43, 3}});
    shared.deviceModel = device::DeviceModel(M::PeloraK2);
    readOut();
    showValue(view.edits, E::PMin, QStringLiteral("9.5"));
    showValue(view.edits, E::PStart, QStringLiteral("4"));
    showValue(view.edits, E::TStart, QStringLiteral("15"));
    const Effects fx = controller->releaseEditor(view, A::PMinDown);
    EXPECT_TRUE(messages(fx).isEmpty()) << messages(fx).join(' ').toStdString();
    EXPECT_EQ(sim->point(22), 95);
    EXPECT_EQ(sim->point(25), 40);
    EXPECT_EQ(sim->point(24), 15);
    EXPECT_EQ(sim->point(26), 1);
    EXPECT_EQ(setRequests(), 5);
}

// Replays the writes the device took over its values before them: every state on the way
// keeps the mode's pressures in order (chain lowest first).
void expectOrderedAtEveryStep(const std::map<int, qint32> &before, const std::vector<devsim::PointWrite> &writes,
                              const QList<int> &chain)
{
    std::map<int, qint32> state = before;
    for (const devsim::PointWrite &w : writes) {
        state[w.point] = w.value;
        for (int i = 0; i + 1 < chain.size(); ++i)
            EXPECT_LE(state[chain[i]], state[chain[i + 1]]) << "after " << w.point << "=" << w.value;
    }
}

// A running K5 enters Q-mode at its CPAP pressure with the ramp on and gets its own Q-mode
// values back once the ramp is over. A CPAP pressure above the Q-mode maximum takes the
// maximum along, and every write keeps ramp start <= minimum <= maximum.
TEST_F(SettingsOnDevice, RunningK5SwitchesIntoQmodeAndIsRestored)
{
    const struct {
        const char *name;
        qint32 cpap, maximum;
        std::vector<devsim::PointWrite> entering, restoring;
    } cases[] = {
        {"maximum above the CPAP pressure", 90, 100, {{17, 90}, {41, 90}, {19, 3}, {36, 1}}, {{41, 40}, {17, 50}}},
        {"maximum below the CPAP pressure", 150, 100, {{18, 150}, {17, 150}, {41, 150}, {19, 3}, {36, 1}},
         {{41, 40}, {17, 50}, {18, 100}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::map<int, qint32> points{{19, 2}, {20, 2}, {86, 1}, {10, c.cpap}, {17, 50}, {18, c.maximum}, {41, 40},
                                           {38, 3}};
        start(devsim::Model::K5, points);
        qmode = {};
        shared.deviceMode = 2;
        view.shownRunning = true;
        controller->modeClick(view, ModeChoice::Bilevel);
        EXPECT_EQ(sim->writtenPoints(), c.entering);
        expectOrderedAtEveryStep(points, sim->writtenPoints(), {41, 17, 18});
        EXPECT_TRUE(qmode.pending);
        shared.deviceMode = 3;
        sim->setPoint(38, 0);
        std::map<int, qint32> entered = points;
        for (const auto &w : sim->writtenPoints())
            entered[w.point] = w.value;
        sim->clearWrittenPoints();
        controller->changeQmodeSettings();
        EXPECT_FALSE(qmode.pending);
        EXPECT_EQ(sim->writtenPoints(), c.restoring);
        expectOrderedAtEveryStep(entered, sim->writtenPoints(), {41, 17, 18});
        EXPECT_EQ(sim->point(18), c.maximum);
        QLXClose();
        sim->stop();
    }
}

// A write of several pressures keeps the mode's order on the device at every step, whichever
// way they move, and a failed write leaves the device in order.
TEST_F(SettingsOnDevice, PressuresGoInAnOrderThatKeepsTheirRules)
{
    const struct {
        const char *name;
        devsim::Model model;
        int mode;
        std::map<int, qint32> before;
        float main, rampStart, second;
        QList<int> chain;
        std::vector<devsim::PointWrite> written;
    } cases[] = {
        {"K6 bi-level all down", devsim::Model::K6, 1, {{8, 200}, {9, 150}, {40, 60}}, 10.0f, 4.0f, 6.0f, {40, 9, 8},
         {{40, 40}, {9, 60}, {8, 100}}},
        {"K6 bi-level all up", devsim::Model::K6, 1, {{8, 100}, {9, 60}, {40, 40}}, 20.0f, 6.0f, 15.0f, {40, 9, 8},
         {{40, 60}, {8, 200}, {9, 150}}},
        {"K7 bi-level IPAP down, EPAP up", devsim::Model::K7, 1, {{8, 200}, {9, 60}, {40, 40}}, 12.0f, 4.0f, 10.0f,
         {40, 9, 8}, {{40, 40}, {8, 120}, {9, 100}}},
        {"K5 Q-mode down", devsim::Model::K5, 3, {{17, 100}, {18, 200}, {41, 80}}, 4.0f, 4.0f, 6.0f, {41, 17, 18},
         {{41, 40}, {17, 40}, {18, 60}}},
        {"K3 CPAP up", devsim::Model::K3, 2, {{10, 80}, {39, 40}}, 12.0f, 10.0f, 0.0f, {39, 10}, {{10, 120}, {39, 100}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, qint32> points = c.before;
        points.insert({{19, c.mode}, {20, 2}, {86, 0}, {36, 0}});
        start(c.model, points);
        shared.deviceMode = c.mode;
        view.activeControl = A::ResetDefault;
        const Effects fx = controller->program(view, false, c.main, c.rampStart, 0, c.second);
        EXPECT_TRUE(messages(fx).isEmpty()) << messages(fx).join(' ').toStdString();
        EXPECT_EQ(sim->writtenPoints(), c.written);
        expectOrderedAtEveryStep(points, sim->writtenPoints(), c.chain);
        QLXClose();
        sim->stop();
    }
}

// A pressure chosen out of order with what the device holds (a value the step rules of the
// window would have refused) is not written; the rule is shown and the device read back.
TEST_F(SettingsOnDevice, APressureOutOfOrderWithTheDeviceIsNotWritten)
{
    const struct {
        const char *name;
        devsim::Model model;
        int mode;
        std::map<int, qint32> points;
        A button;
        E edit;
        const char *shown;
        const char *message;
    } cases[] = {
        {"K6 IPAP below the EPAP now held", devsim::Model::K6, 1, {{8, 120}, {9, 120}, {40, 40}}, A::PMinDown, E::PMin,
         "11.5", "Msg:Limit(PeloraK6: IPAP >=EPAP (12)cmH2O)"},
        {"K5 Q-mode minimum above the maximum now held", devsim::Model::K5, 3, {{17, 50}, {18, 60}, {41, 40}}, A::PMinUp,
         E::PMin, "6.5", "Msg:Limit(PeloraK5:P_ <= P¯ cmH2O)"},
        {"K3 ramp start above the pressure now held", devsim::Model::K3, 2, {{10, 60}, {39, 40}}, A::PiUp, E::PStart,
         "7", "Msg:Limit(PeloraK3: Start Pressure <= Pressure (6)cmH2O)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, qint32> points = c.points;
        points.insert({{19, c.mode}, {20, 2}, {86, 0}, {36, 0}});
        start(c.model, points);
        shared.deviceMode = c.mode;
        shared.deviceModel = device::DeviceModel(M(int(c.model)));
        shared.modelCaption = QStringLiteral("PeloraK%1:").arg(int(c.model));
        view = {};
        readOut();
        showValue(view.edits, c.edit, QString::fromLatin1(c.shown));
        const Effects fx = controller->releaseEditor(view, c.button);
        EXPECT_EQ(messages(fx), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(sim->writtenPoints().empty());
        EXPECT_TRUE(view.edits[c.edit].confirmed); // the device's value, read back
        QLXClose();
        sim->stop();
    }
}

// The delivery settings of a K6 in bi-level from IPAP 20, EPAP 15, ramp start 6, with the
// third write lost: the device keeps IPAP above EPAP, the window shows what it holds, and
// the message names the write that failed.
TEST_F(SettingsOnDevice, AFailedWriteLeavesTheDeviceInOrderAndSaysWhichWrite)
{
    const std::map<int, qint32> points{{19, 1}, {20, 2}, {86, 0}, {36, 0}, {8, 200}, {9, 150}, {40, 60}, {15, 5}, {21, 20}};
    start(devsim::Model::K6, points);
    shared.deviceMode = 1;
    readOut();
    sim->dropNthWrite(3);
    const Effects fx = controller->deliverySettings(view);
    expectOrderedAtEveryStep(points, sim->writtenPoints(), {40, 9, 8});
    EXPECT_EQ(sim->writtenPoints(), (std::vector<devsim::PointWrite>{{40, 40}, {9, 60}}));
    // The IPAP read back unchanged, and the ramp time and trigger after it not sent: all named.
    EXPECT_EQ(messages(fx), QStringList{"Msg:LinkFailed(IPAP, Ramp Time, Insp Trig)"});
    // Read back: what the device holds, as read.
    EXPECT_EQ(view.edits.text(E::PMin), "20");
    EXPECT_EQ(view.edits.text(E::PMax), "6");
    EXPECT_EQ(view.edits.text(E::PStart), "4");
    EXPECT_TRUE(view.edits[E::PMin].confirmed);
    EXPECT_TRUE(view.edits[E::PMax].confirmed);
}

TEST_F(SettingsOnDevice, RefusedLockReadWritesNothing)
{
    start(devsim::Model::K7, {{19, 2}, {20, 2}, {36, 0}, {86, 0}});
    view.activeControl = A::PMinUp;
    sim->injectFault(qlx::kGetMeasurePointValue, {devsim::FaultKind::Refuse, 1, 2}); // ramp and mode pass
    const Effects fx = controller->program(view, false, 9.0f, 0, 0, 0);
    // The pressure depended on what could not be read: named, not written.
    EXPECT_EQ(messages(fx), QStringList{"Msg:LinkFailed(Pressure)"});
    EXPECT_EQ(setRequests(), 0);
    EXPECT_EQ(sim->point(10), 100);
}

TEST_F(SettingsOnDevice, CardRecordOfAK7)
{
    start(devsim::Model::K7, {{19, 1}, {8, 150}, {9, 80}, {10, 100}, {13, 12}, {11, 3}, {15, 0}, {16, 4}, {21, 20},
                              {39, 40}, {40, 45}});
    std::optional<CardSettingsRecord> record;
    const Effects fx = controller->readCardRecord(view, QStringLiteral("A12347"), record);
    ASSERT_TRUE(record) << messages(fx).join(' ').toStdString();
    const QByteArray bytes = record->toBytes();
    ASSERT_EQ(bytes.size(), 112);
    EXPECT_EQ(bytes.mid(32, 4), QByteArray::fromHex("1e10140c"));
    EXPECT_EQ(bytes.mid(75, 9), QByteArray("PK7 1.02\0", 9));

    sim->injectFault(qlx::kGetMeasurePointValue, {devsim::FaultKind::Drop, 1, 4});
    const Effects failed = controller->readCardRecord(view, QStringLiteral("A12347"), record);
    EXPECT_FALSE(record);
    EXPECT_EQ(messages(failed), QStringList{"Msg:LinkFailed"});
}

TEST_F(SettingsOnDevice, K2HasNoCardRecord)
{
    start(devsim::Model::K2, {});
    std::optional<CardSettingsRecord> record;
    const Effects fx = controller->readCardRecord(view, QStringLiteral("A12342"), record);
    EXPECT_FALSE(record);
    EXPECT_EQ(messages(fx), QStringList{"Msg:NotPossibleSaveSettingsOnCard"});
}

TEST_F(SettingsOnDevice, OnlineSampleOfARunningK7)
{
    start(devsim::Model::K7, {{7, qint32((100u << 24) | (611u << 14) | (45u << 4))}, {6, 50}, {23, 480}, {83, 159}});
    ASSERT_TRUE(device.link().open(QString::fromStdString(sim->portPath())));
    const auto sample = readOnlineSample(device.link(), M::PeloraK7);
    device.link().close();
    ASSERT_TRUE(sample);
    EXPECT_FLOAT_EQ(sample->pressure, 20.0f);
    EXPECT_NEAR(sample->flow, 60.0f, 1e-4);
    EXPECT_EQ(sample->volume, 450);
    EXPECT_NEAR(sample->leak, 3.0f, 1e-4);
    EXPECT_EQ(sample->tidalVolume, 480);
    EXPECT_EQ(sample->breathRate, 15);
}

} // namespace
