/*
 * Checks that the model table agrees with the lookups built on it, and that a further row of the
 * K5 family behaves as the K5 does. The first test goes from each row through its model, code and
 * backend and back to the same row. The K5 tests put the new row and the K5's through the same
 * calls and compare the answers, first for the capabilities and then for the download plan and the
 * erase.
 */
#include <gtest/gtest.h>

#include "NewModelRow.h"
#include "device/core/CapabilityFlags.h"
#include "device/core/DownloadPlanner.h"
#include "device/core/ModelIdentification.h"
#include "device/core/ModelTable.h"
#include "device/core/family/FamilyBackend.h"

namespace model_table_test {

using namespace device;

TEST(ModelTable, everyRowIsFoundByItsModelAndItsCode)
{
    for (const ModelDescriptor &row : kModelTable) {
        // Addresses are compared, not contents: the lookups must return the table's own row, as a
        // copy would fail here.
        EXPECT_EQ(&modelDescriptor(row.model), &row) << row.code;
        EXPECT_EQ(&modelDescriptor(DeviceModel(row.model)), &row) << row.code;
        EXPECT_EQ(matchModelCode(QString::fromLatin1(row.code) + QStringLiteral(" 1.20")), &row) << row.code;
        EXPECT_EQ(getWhichMachine(QString::fromLatin1(row.code), false).capabilityFlags.descriptor, &row) << row.code;
        EXPECT_EQ(modelFamilyOf(row.model), row.family) << row.code;
        // Stops the test before backend() is called on a row that has no family backend.
        ASSERT_TRUE(row.familyBackend) << row.code;
        EXPECT_EQ(row.backend().numbering(), row.family) << row.code;
    }
    EXPECT_EQ(&modelDescriptor(DeviceModel::Unknown), &kUnknownModel);
    EXPECT_FALSE(kUnknownModel.familyBackend);
    // Flags that were never derived still refer to a valid row, the unknown model's, so model()
    // can be called on them.
    EXPECT_EQ(&CapabilityFlags{}.model(), &kUnknownModel);
}

TEST(ModelTable, aNewRowOfTheK5FamilyAnswersTheQuestionsAsTheK5)
{
    const ModelDescriptor &k5 = modelDescriptor(DeviceModel::PeloraK5);
    const ModelDescriptor &row = new_model::kK5FamilyRow;
    CapabilityFlags letters = CapabilityFlags::derive(row, 0);
    EXPECT_EQ(&letters.model(), &row);
    // The descriptor is the one expected difference, so it is set to the K5's row before the flags
    // are compared as a whole.
    letters.descriptor = &k5;
    EXPECT_EQ(letters, CapabilityFlags::derive(k5, 0));
    EXPECT_TRUE(row.hasBreathLog);
    EXPECT_EQ(row.defaultMode(), k5.defaultMode());
    EXPECT_EQ(row.hasModeChoice(), k5.hasModeChoice());
    EXPECT_EQ(row.inK2Family(), k5.inK2Family());
    EXPECT_EQ(row.hasK2UsageLog(), k5.hasK2UsageLog());
    EXPECT_EQ(row.recordsNoAhi(), k5.recordsNoAhi());
    EXPECT_EQ(row.leakOnFlowPlot(), k5.leakOnFlowPlot());
}

// Models with a third detail channel (Q-mode response, tidal volume) draw the leak in the flow plot.
TEST(ModelTable, theLeakGoesOnTheFlowPlotOfTheModelsWithAThirdDetailChannel)
{
    // The answer does not follow hasPressureAndLeak: the K3 and K4 have that flag and say false
    // here, the K7 lacks it and says true.
    const struct {
        DeviceModel model;
        bool leakOnFlowPlot;
    } cases[] = {{DeviceModel::Unknown, false},  {DeviceModel::PeloraK1, false}, {DeviceModel::PeloraK2, false},
                 {DeviceModel::PeloraK3, false}, {DeviceModel::PeloraK4, false}, {DeviceModel::PeloraK5, true},
                 {DeviceModel::PeloraK6, false}, {DeviceModel::PeloraK7, true}};
    for (const auto &c : cases)
        EXPECT_EQ(modelDescriptor(c.model).leakOnFlowPlot(), c.leakOnFlowPlot) << modelDescriptor(c.model).code;
}

TEST(ModelTable, aNewRowOfTheK5FamilyIsDownloadedAsTheK5)
{
    const ModelDescriptor &k5 = modelDescriptor(DeviceModel::PeloraK5);
    const ModelDescriptor &row = new_model::kK5FamilyRow;
    DownloadPlan plan;
    // The plan takes its usage kind and capacity from the new row and is then used for both
    // models, so a difference in the answers below can come only from the descriptors.
    plan.usageKind = row.usageLogKind;
    plan.detailInfoOk = plan.breathInfoOk = true;
    plan.linkBaud = kFastestBaudRate;
    plan.usageCapacity = row.usageLogBytes;
    plan.detailFillPercent = 2.5f;
    plan.breathFillPercent = 7.25f;
    // Each log above, at and below a block, and the usage log on either side of the box's limit.
    for (const LogSizes &chosen : {LogSizes{30000, 20000, 9000}, LogSizes{1500, 0, 8000}, LogSizes{2500, 0, 0},
                                   LogSizes{20000, 8001, 0}, LogSizes{30000, 0, 0}}) {
        SCOPED_TRACE(chosen.usage);
        EXPECT_EQ(progressBox(plan, row, chosen), progressBox(plan, k5, chosen));
        EXPECT_EQ(transferRequests(plan, row, chosen), transferRequests(plan, k5, chosen));
        EXPECT_EQ(eraseFill(plan, row, chosen.usage), eraseFill(plan, k5, chosen.usage));
    }
    // Two missing breath fills would also compare equal in the loop, so this makes sure that the
    // new row really gets one.
    EXPECT_TRUE(eraseFill(plan, row, 1000).breath.has_value());
    // Its breath log left on the device keeps the erase from being offered.
    plan.breathDeviceBytes = 500;
    // The 500 breath bytes are set after the comparisons and are the only change to the plan; they
    // count because the row has a breath log.
    EXPECT_FALSE(eraseLosesNothing(plan, row.hasDetailLog, row.hasBreathLog, 0, 0));
}

} // namespace model_table_test
