// The settings half end to end: the device-link library's exports against the simulated
// device of each family on a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "DeviceSimulator.h"
#include "LinkedQlxFunctions.h"
#include "TherapyTestSupport.h"
#include "devicelink/DeviceProtocol.h"
#include "devicelink/QlxLink.h"
#include "therapy/core/OnlineSample.h"

using namespace therapy;
using namespace therapy::testing;
using M = DeviceModel;
using E = SettingEdit;
using A = ActiveControl;

namespace {

class SettingsOnDevice : public ::testing::Test {
protected:
    void start(devsim::Model model, std::map<int, qint32> points)
    {
        setenv("QLX_TIME_SCALE", "0.1", 0); // link time-outs of a tenth keep failures short
        sim = std::make_unique<devsim::DeviceSimulator>(model);
        sim->withProfile([&](devsim::DeviceProfile &p) {
            for (const auto &[n, v] : points)
                p.points[n] = v;
            return 0;
        });
        ASSERT_TRUE(sim->start());
        controller = std::make_unique<SettingsController>(link, shared, qmode, englishTexts());
        controller->setPortCaption(QString::fromStdString(sim->portPath()));
    }
    void TearDown() override
    {
        QLXClose();
        if (sim)
            sim->stop();
    }
    int setRequests() const { return int(sim->receivedPackets(qlx::kSetMeasurePointValue).size()); }

    std::unique_ptr<devsim::DeviceSimulator> sim;
    QlxFunctionLink link{linkedQlxFunctions()};
    RemoteShared shared;
    QmodeRestore qmode;
    std::unique_ptr<SettingsController> controller;
    SettingsView view;
};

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

    view.edits.set(E::PMin, QStringLiteral("12.5"));
    fx = controller->releaseEditor(view, A::PMinUp);
    EXPECT_TRUE(messages(fx).isEmpty()) << messages(fx).join(' ').toStdString();
    EXPECT_EQ(sim->point(8), 125);
    EXPECT_EQ(setRequests(), 1);
    EXPECT_TRUE(view.edits[E::PMin].confirmed);
}

TEST_F(SettingsOnDevice, K2WritesItsThreeValuesAndApplies)
{
    start(devsim::Model::K2, {{12, 100}, {15, 40}, {14, 10}, {13, 0}, {11, 2}, {10, 0}, {43, 3}});
    shared.deviceModelFlags = device::MachineModelFlags::forModel(M::PeloraK2);
    view.edits.set(E::PMin, QStringLiteral("9.5"));
    view.edits.set(E::PStart, QStringLiteral("4"));
    view.edits.set(E::TStart, QStringLiteral("15"));
    const Effects fx = controller->releaseEditor(view, A::PMinDown);
    EXPECT_TRUE(messages(fx).isEmpty()) << messages(fx).join(' ').toStdString();
    EXPECT_EQ(sim->point(22), 95);
    EXPECT_EQ(sim->point(25), 40);
    EXPECT_EQ(sim->point(24), 15);
    EXPECT_EQ(sim->point(26), 1);
    EXPECT_EQ(setRequests(), 5);
}

TEST_F(SettingsOnDevice, RunningK5SwitchesIntoQmodeAndIsRestored)
{
    start(devsim::Model::K5, {{19, 2}, {20, 2}, {86, 1}, {10, 90}, {17, 50}, {41, 40}, {38, 3}});
    shared.deviceMode = 2;
    controller->modeClick(view, ModeChoice::Bilevel);
    EXPECT_EQ(sim->point(19), 3);
    EXPECT_EQ(sim->point(17), 90);
    EXPECT_EQ(sim->point(41), 90);
    EXPECT_EQ(sim->point(36), 1);
    shared.deviceMode = 3;
    sim->setPoint(38, 0);
    controller->changeQmodeSettings();
    EXPECT_FALSE(qmode.pending);
    EXPECT_EQ(sim->point(17), 50);
    EXPECT_EQ(sim->point(41), 40);
}

TEST_F(SettingsOnDevice, RefusedLockReadWritesNothing)
{
    start(devsim::Model::K7, {{19, 2}, {20, 2}, {36, 0}, {86, 0}});
    view.activeControl = A::PMinUp;
    sim->injectFault(qlx::kGetMeasurePointValue, {devsim::FaultKind::Refuse, 1, 2}); // ramp and mode pass
    const Effects fx = controller->program(view, false, 9.0f, 0, 0, 0);
    EXPECT_EQ(messages(fx), QStringList{"Msg:LinkFailed"});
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
    ASSERT_TRUE(link.open(QString::fromStdString(sim->portPath())));
    const auto sample = readOnlineSample(link, M::PeloraK7);
    link.close();
    ASSERT_TRUE(sample);
    EXPECT_FLOAT_EQ(sample->pressure, 20.0f);
    EXPECT_NEAR(sample->flow, 60.0f, 1e-4);
    EXPECT_EQ(sample->volume, 450);
    EXPECT_NEAR(sample->leak, 3.0f, 1e-4);
    EXPECT_EQ(sample->tidalVolume, 480);
    EXPECT_EQ(sample->breathRate, 15);
}

} // namespace
