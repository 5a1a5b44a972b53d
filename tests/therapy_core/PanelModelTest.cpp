// The control panel drawn from the settings model: what a read-out tells the model, and the
// controls whose write needs a point the model does not hold.
#include <gtest/gtest.h>

#include "TherapyTestSupport.h"
#include "device_core/NewModelRow.h"
#include "device/core/ModelTable.h"
#include "therapy/core/PanelModel.h"

using namespace therapy;
using A = ActiveControl;
using E = SettingEdit;
using M = DeviceModel;

namespace {

using Points = std::map<int, qint32>;

// The points the model holds, with their values.
Points held(const SettingsModel &model)
{
    Points points;
    for (int p = 0; p < 200; ++p)
        if (const Known v = model.value(p); v && model.readBackPoint(p) == p)
            points[p] = *v;
    return points;
}

device::PanelReadout k2Readout()
{
    device::PanelReadout p;
    p.humidifierLevel = 3;
    p.values.runningState = 0;
    p.values.rampState = 0;
    p.values.lock = 2;
    p.values.rampStart = 40;
    p.values.pressure = 100;
    p.values.rampTime = 10;
    p.values.machineHours = 1234; // counters and logs are no settings
    return p;
}

// A K3..K7 read-out of a stopped, unlocked device with the ramp off, without its values.
device::PanelReadout stoppedReadout(std::optional<qint32> mode)
{
    device::PanelReadout p;
    p.humidifierOnOff = 0;
    p.humidifierLevel = 4;
    p.mode = mode;
    p.values.rampState = 0;
    p.values.lock = 2;
    p.values.runningState = 0;
    p.values.rampTime = 15;
    p.rampStateAgain = 0;
    return p;
}

} // namespace

// Each family and mode puts what it read at the points the settings half reads and writes;
// a value whose read failed, and the values of the modes not read, stay unknown.
TEST(PanelModel, ReadOutFillsTheModelPointByPoint)
{
    const Points stoppedK3K7{{86, 0}, {20, 2}, {36, 0}, {21, 15}, {28, 4}, {27, 0}};
    const auto with = [&](Points points) {
        Points all = stoppedK3K7;
        for (const auto &[p, v] : points)
            all[p] = v;
        return all;
    };
    struct Case {
        const char *name;
        M model;
        device::PanelReadout readout;
        Points expected;
    };
    std::vector<Case> cases;
    cases.push_back({"K2", M::PeloraK2, k2Readout(), {{10, 0}, {13, 0}, {11, 2}, {15, 40}, {12, 100}, {14, 10}, {43, 3}}});
    {
        device::PanelReadout p = stoppedReadout(3);
        p.values.pressure = 40;
        p.values.epapOrMaximum = 100;
        p.values.rampStart = 45;
        cases.push_back({"K5 in Q-mode", M::PeloraK5, p, with({{19, 3}, {17, 40}, {18, 100}, {41, 45}})});
    }
    {
        device::PanelReadout p = stoppedReadout(1);
        p.values.pressure = 140;
        p.values.inspTrigger = 3;
        p.values.rampStart = 40; // EPAP refused
        cases.push_back({"K6 in bi-level, EPAP not read", M::PeloraK6, p, with({{19, 1}, {8, 140}, {15, 3}, {40, 40}})});
    }
    {
        device::PanelReadout p = stoppedReadout(std::nullopt);
        p.values.pressure = 100;
        p.values.rampStart = 40;
        cases.push_back({"K6 with its mode not read: CPAP values, no mode", M::PeloraK6, p, with({{10, 100}, {39, 40}})});
    }
    {
        device::PanelReadout p = stoppedReadout(1);
        p.values.modePoint = 2; // switched to CPAP between the two reads of the mode
        p.values.pressure = 100;
        p.values.rampStart = 40;
        cases.push_back({"K7 takes the mode its values were read in", M::PeloraK7, p, with({{19, 2}, {10, 100}, {39, 40}})});
    }
    {
        device::PanelReadout p = stoppedReadout(1);
        p.values.modePoint = 1;
        p.values.pressure = 150;
        p.values.epapOrMaximum = 80;
        p.values.inspTrigger = 0;
        p.values.expTrigger = 2;
        p.values.backupRate = 12;
        p.values.riseTime = 3;
        p.values.rampStart = 50;
        cases.push_back({"K7 in bi-level", M::PeloraK7, p,
                         with({{19, 1}, {8, 150}, {9, 80}, {15, 0}, {16, 2}, {13, 12}, {11, 3}, {40, 50}})});
    }
    {
        device::PanelReadout p = stoppedReadout(std::nullopt);
        p.values.modePoint = 2;
        p.values.pressure = 80;
        p.values.rampStart = 40;
        p.values.velviLevel = 0;
        p.values.velviSetting = 1;
        cases.push_back({"K4 with its Velvi level and setting", M::PeloraK4, p,
                         with({{19, 2}, {10, 80}, {39, 40}, {147, 0}, {148, 1}})});
    }
    {
        device::PanelReadout p = stoppedReadout(2);
        p.values.runningState.reset();
        p.rampStateAgain.reset(); // the first ramp read went through, the later one did not
        p.values.pressure = 100;
        p.values.rampStart = 40;
        Points expected = with({{19, 2}, {10, 100}, {39, 40}});
        expected.erase(86);
        expected.erase(36);
        cases.push_back({"K5 running state and second ramp read refused", M::PeloraK5, p, expected});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsModel model = settingsModelFromReadout(device::modelDescriptor(c.model), c.readout);
        EXPECT_EQ(model.model(), c.model);
        EXPECT_EQ(held(model), c.expected);
    }
}

// A model of a known family that the program has no name for is read by its row: the family's
// numbering and the row's facts, as a model of the table would be.
TEST(PanelModel, ANewRowOfAKnownFamilyIsReadByItsRow)
{
    device::PanelReadout p = stoppedReadout(3);
    p.values.pressure = 40;
    p.values.rampStart = 40;
    p.values.epapOrMaximum = 100;
    const SettingsModel model = settingsModelFromReadout(new_model::kK5FamilyRow, p);
    EXPECT_EQ(&model.row(), &new_model::kK5FamilyRow);
    EXPECT_EQ(held(model), (Points{{86, 0}, {20, 2}, {36, 0}, {21, 15}, {28, 4}, {27, 0}, {19, 3}, {17, 40}, {41, 40}, {18, 100}}));
    EXPECT_TRUE(editHeld(E::PMax, model, 3));
    EXPECT_TRUE(unheldControls(model, 3).stepButtons.isEmpty());
}

// Delivery settings and Save on card: the device held stopped and unlocked, and for the
// delivery settings every point they write and the mode that chooses them.
TEST(PanelModel, DeliverySettingsAndSaveOnCardNeedTheDeviceHeldStoppedAndUnlocked)
{
    const Points k7{{86, 0}, {20, 2}, {19, 1}, {8, 150}, {9, 80}, {15, 0}, {16, 2}, {13, 12}, {11, 3}, {40, 50}, {21, 10}, {28, 3}};
    const Points k4{{86, 0}, {20, 2}, {19, 2}, {10, 80}, {39, 40}, {147, 2}, {148, 1}, {21, 10}, {28, 3}};
    const Points k2{{10, 0}, {11, 2}, {12, 80}, {15, 40}, {14, 10}, {43, 3}};
    const struct {
        const char *name;
        M model;
        int mode;
        Points points;
        std::pair<int, qint32> change; // point, value; a value of -1 forgets the point
        bool delivery, card;
    } cases[] = {
        {"K7 bi-level as read", M::PeloraK7, 1, k7, {0, 0}, true, true},
        {"K7 running", M::PeloraK7, 1, k7, {86, 1}, false, false},
        {"K7 locked", M::PeloraK7, 1, k7, {20, 1}, false, false},
        {"K7 running state unknown", M::PeloraK7, 1, k7, {86, -1}, false, false},
        {"K7 lock unknown", M::PeloraK7, 1, k7, {20, -1}, false, false},
        {"K7 backup rate unknown", M::PeloraK7, 1, k7, {13, -1}, false, true},
        {"K7 mode unknown", M::PeloraK7, 1, k7, {19, -1}, false, true},
        {"K7 read in another mode than shown", M::PeloraK7, 1, k7, {19, 2}, false, true},
        {"K4 Velvi setting unknown", M::PeloraK4, 2, k4, {148, -1}, false, true},
        {"K4 as read", M::PeloraK4, 2, k4, {0, 0}, true, true},
        {"K2 ramp start unknown", M::PeloraK2, 0, k2, {15, -1}, false, true},
        {"K2 locked", M::PeloraK2, 0, k2, {11, 0}, false, false},
        {"K2 as read", M::PeloraK2, 0, k2, {0, 0}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsModel model(c.model);
        for (const auto &[p, v] : c.points)
            model.set(p, v);
        if (c.change.first && c.change.second < 0)
            model.forget(c.change.first);
        else if (c.change.first)
            model.set(c.change.first, c.change.second);
        const UnheldControls u = unheldControls(model, c.mode);
        EXPECT_EQ(!u.deliverySettings, c.delivery);
        EXPECT_EQ(!u.saveOnCard, c.card);
    }
    EXPECT_TRUE(unheldControls(SettingsModel(), 0).saveOnCard); // no device identified
}

// The controls whose write needs a value the model does not hold, each with the value missing.
TEST(PanelModel, ControlsNeedingAValueNotHeld)
{
    using L = QList<A>;
    const L all{A::PMinUp, A::PMinDown, A::PMaxUp, A::PMaxDown, A::PiUp, A::PiDown, A::TrUp, A::TrDown,
                A::TrigIUp, A::TrigIDown, A::TrigEUp, A::TrigEDown, A::BackupUp, A::BackupDown, A::RiseTimeUp,
                A::RiseTimeDown};
    const struct {
        const char *name;
        M model;
        int mode;
        Points points;
        int missing;
        L buttons;
        bool modeChoices, lockBox, onOff;
    } cases[] = {
        {"K2 pressure", M::PeloraK2, 0, {{10, 0}, {11, 2}, {12, 80}, {15, 40}, {14, 10}, {43, 3}}, 12,
         {A::PMinUp, A::PMinDown, A::PiUp, A::PiDown, A::TrUp, A::TrDown}, false, false, false},
        {"K1 ramp time", M::PeloraK1, 0, {{10, 0}, {11, 2}, {12, 80}, {15, 40}, {14, 10}, {43, 3}}, 14,
         {A::PMinUp, A::PMinDown, A::PiUp, A::PiDown, A::TrUp, A::TrDown}, false, false, false},
        {"K3 pressure", M::PeloraK3, 0, {{86, 0}, {20, 2}, {10, 80}, {39, 40}, {21, 10}, {28, 3}}, 10,
         {A::PMinUp, A::PMinDown, A::PiUp, A::PiDown}, false, false, false},
        {"K3 ramp start", M::PeloraK3, 0, {{86, 0}, {20, 2}, {10, 80}, {39, 40}, {21, 10}, {28, 3}}, 39,
         {A::PMinDown, A::PiUp, A::PiDown}, false, false, false},
        {"K6 EPAP", M::PeloraK6, 1, {{86, 0}, {20, 2}, {19, 1}, {8, 100}, {9, 60}, {15, 3}, {40, 40}, {21, 10}, {28, 3}}, 9,
         {A::PMinUp, A::PMinDown, A::PMaxUp, A::PMaxDown, A::PiUp, A::PiDown}, false, false, false},
        {"K6 mode: every value shown in it", M::PeloraK6, 1, {{86, 0}, {20, 2}, {19, 1}, {8, 100}, {9, 60}, {15, 3}, {40, 40}, {21, 10}, {28, 3}}, 19,
         all, true, false, false},
        {"K4 Velvi level", M::PeloraK4, 0, {{86, 0}, {20, 2}, {10, 80}, {39, 40}, {147, 2}, {148, 1}, {21, 10}, {28, 3}}, 147,
         {A::PMaxUp, A::PMaxDown}, false, false, false},
        {"K4 Velvi setting", M::PeloraK4, 0, {{86, 0}, {20, 2}, {10, 80}, {39, 40}, {147, 2}, {148, 1}, {21, 10}, {28, 3}}, 148,
         {}, true, false, false},
        {"K7 expiration trigger", M::PeloraK7, 1,
         {{86, 0}, {20, 2}, {19, 1}, {8, 150}, {9, 80}, {15, 0}, {16, 2}, {13, 12}, {11, 3}, {40, 50}, {21, 10}, {28, 3}}, 16,
         {A::TrigEUp, A::TrigEDown, A::BackupUp, A::BackupDown, A::RiseTimeUp, A::RiseTimeDown}, false, false, false},
        {"K5 lock", M::PeloraK5, 2, {{86, 0}, {20, 2}, {19, 2}, {10, 80}, {39, 40}, {21, 10}, {28, 3}}, 20, {}, false, true, false},
        {"K5 running state", M::PeloraK5, 2, {{86, 0}, {20, 2}, {19, 2}, {10, 80}, {39, 40}, {21, 10}, {28, 3}}, 86, {}, false, false, true},
        {"K3 humidifier level", M::PeloraK3, 0, {{86, 0}, {20, 2}, {10, 80}, {39, 40}, {21, 10}, {28, 3}}, 28,
         {A::humidifierUp, A::humidifierDown}, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsModel model(c.model);
        for (const auto &[p, v] : c.points)
            model.set(p, v);
        const UnheldControls whole = unheldControls(model, c.mode);
        EXPECT_TRUE(whole.stepButtons.isEmpty());
        EXPECT_FALSE(whole.modeChoices || whole.lockBox || whole.onOff);
        model.forget(c.missing);
        const UnheldControls u = unheldControls(model, c.mode);
        EXPECT_EQ(u.stepButtons, c.buttons);
        EXPECT_EQ(u.modeChoices, c.modeChoices);
        EXPECT_EQ(u.lockBox, c.lockBox);
        EXPECT_EQ(u.onOff, c.onOff);
    }
}

// An edit is shown as read only with its point, and with the mode where its point follows one.
TEST(PanelModel, AnEditStandsAsReadOnlyWithWhatItShows)
{
    SettingsModel model(M::PeloraK5);
    for (const auto &[p, v] : Points{{19, 3}, {17, 40}, {18, 100}, {41, 40}, {21, 15}, {28, 4}, {10, 100}})
        model.set(p, v);
    EXPECT_TRUE(editHeld(E::PMin, model, 3));
    EXPECT_TRUE(editHeld(E::PMax, model, 3));
    // The window showing CPAP while the device was read in Q-mode: no CPAP value stands as read.
    EXPECT_FALSE(editHeld(E::PMin, model, 2));
    EXPECT_TRUE(editHeld(E::TStart, model, 2));
    model.forget(19);
    EXPECT_FALSE(editHeld(E::PMin, model, 3));
    EXPECT_FALSE(editHeld(E::PStart, model, 3));
    EXPECT_TRUE(editHeld(E::TStart, model, 3));
    EXPECT_TRUE(editHeld(E::humidifier, model, 3));
    // A K5 shows no trigger: nothing to stand as read.
    EXPECT_EQ(pointShownBy(E::TrigI, device::modelDescriptor(M::PeloraK5), 3), kNoPoint);
}
