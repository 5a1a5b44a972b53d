// A new model of a known family is one more row of the model table: the settings half reads,
// plans and writes it as its family, and no code asks its model number.
#include <gtest/gtest.h>

#include "TherapyTestSupport.h"
#include "device_core/NewModelRow.h"
#include "therapy/core/HoldToRepeat.h"
#include "therapy/core/OnlineSample.h"
#include "therapy/core/SettingsReaders.h"

using namespace therapy;
using namespace therapy::testing;
using A = ActiveControl;
using E = SettingEdit;
using M = DeviceModel;

namespace {

// The settings session opens on a device of the new row (no model flag of its own to set) and
// reads it as its family; a step of its Q-mode minimum is planned with the row's numbering and
// limits and written; its online view and card readers follow the row too.
TEST(NewModelRow, IsReadPlannedAndWrittenAsItsFamily)
{
    Rig rig(M::PeloraK5, {{19, 3}, {20, 2}, {86, 0}, {36, 0}, {17, 195}, {18, 200}, {41, 40}, {21, 10}, {28, 3}});
    rig.link.setIdentity(QStringLiteral("PK9 1.00"), 150);
    rig.link.row = &new_model::kK5FamilyRow;
    rig.shared.deviceMode = 3;
    rig.view.selectedChoice = ModeChoice::Bilevel;
    const Effects read = rig.controller.getProgram(rig.view);
    EXPECT_TRUE(messages(read).isEmpty()) << messages(read).join(' ').toStdString();
    EXPECT_EQ(&rig.controller.row(), &new_model::kK5FamilyRow);
    EXPECT_EQ(rig.shared.deviceModelFlags, device::MachineModelFlags{});
    EXPECT_EQ(rig.view.edits.text(E::PMin), "19.5");
    EXPECT_EQ(rig.view.edits.value(E::PMin), 195);
    rig.link.clearJournal();

    HoldToRepeat buttons(rig.controller, rig.shared);
    EXPECT_TRUE(buttons.press(rig.view, A::PMinUp).repeat);
    const Effects written = buttons.release(rig.view, A::PMinUp).effects;
    EXPECT_EQ(rig.link.writes(), QStringList{"17=200"}) << effectTexts(written).join(' ').toStdString();
    EXPECT_TRUE(messages(written).isEmpty()) << messages(written).join(' ').toStdString();

    // The plan takes the row's limits and numbering: above 20 cmH2O is refused.
    const SettingsModel &model = rig.controller.settingsModel();
    SettingsChange change;
    change.chainMode = 3;
    change.expectedMode = 3;
    change.pressures = {{settingsPoints(new_model::kK5FamilyRow).qmodeMaxPressure, 205}};
    EXPECT_EQ(planSettingsWrite(model, model, change).refusal, PlanRefusal::OutOfLimits);
    EXPECT_EQ(pressureLimits(new_model::kK5FamilyRow, 17), (std::pair<qint32, qint32>{40, 200}));
    EXPECT_EQ(pressureChain(new_model::kK5FamilyRow, 3), (QList<int>{41, 17, 18}));
    EXPECT_TRUE(hasOnlineView(new_model::kK5FamilyRow));
    // Its delivery settings are the Q-mode model's: a ramp of 15 minutes in CPAP.
    const std::optional<DeliverySettings> delivery = deliverySettingsFor(new_model::kK5FamilyRow, 2);
    ASSERT_TRUE(delivery);
    EXPECT_EQ(delivery->rampTime, 15.0f);
    SettingsReaders readers(new_model::kK5FamilyRow, [](int point) { return std::optional<qint32>(point == 19 ? 3 : 100); });
    EXPECT_EQ(readers.getMode(), 3);
    EXPECT_FLOAT_EQ(readers.getCPAPPressure(), 10.0f);
}

} // namespace
