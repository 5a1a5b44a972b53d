#include <gtest/gtest.h>

#include "NewModelRow.h"
#include "device/core/CapabilityFlags.h"
#include "device/core/ModelIdentification.h"
#include "device/core/ModelTable.h"

using namespace device;

TEST(ModelTable, everyRowIsFoundByItsModelAndItsCode)
{
    for (const ModelDescriptor &row : kModelTable) {
        EXPECT_EQ(&modelDescriptor(row.model), &row) << row.code;
        EXPECT_EQ(&modelDescriptor(MachineModelFlags::forModel(row.model)), &row) << row.code;
        EXPECT_EQ(matchModelCode(QString::fromLatin1(row.code) + QStringLiteral(" 1.20")), &row) << row.code;
        EXPECT_EQ(getWhichMachine(QString::fromLatin1(row.code), false).capabilityFlags.descriptor, &row) << row.code;
        EXPECT_EQ(modelFamilyOf(row.model), row.family) << row.code;
    }
    EXPECT_EQ(&modelDescriptor(DeviceModel::Unknown), &kUnknownModel);
    EXPECT_EQ(&CapabilityFlags{}.model(), &kUnknownModel);
}

TEST(ModelTable, aNewRowOfTheK5FamilyAnswersTheQuestionsAsTheK5)
{
    const ModelDescriptor &k5 = modelDescriptor(DeviceModel::PeloraK5);
    const ModelDescriptor &row = new_model::kK5FamilyRow;
    CapabilityFlags letters = CapabilityFlags::derive(row, 0);
    EXPECT_EQ(&letters.model(), &row);
    letters.descriptor = &k5;
    EXPECT_EQ(letters, CapabilityFlags::derive(k5, 0));
    EXPECT_TRUE(row.hasBreathLog);
    EXPECT_EQ(row.defaultMode(), k5.defaultMode());
    EXPECT_EQ(row.hasModeChoice(), k5.hasModeChoice());
    EXPECT_EQ(row.inK2Family(), k5.inK2Family());
    EXPECT_EQ(row.hasK2UsageLog(), k5.hasK2UsageLog());
    EXPECT_EQ(row.recordsNoAhi(), k5.recordsNoAhi());
}
