/*
 * Feeds identification texts such as "PK2 1.50" to getWhichMachine and checks the model, message
 * prefix, usage log minimum, hardware number and capability flags that come back. Two
 * parameterised suites hold their cases as rows, one for the basic facts and one for the nine
 * flags, so a new case needs a row and no new test body. The firmware text comes from a separate
 * call, getFWversion, which needs the model found first. Plain tests cover the erased log, the
 * bare code lookup and the caption prefix.
 */
#include "device/core/ModelIdentification.h"

#include <gtest/gtest.h>

namespace model_identification_test {

using namespace device;

namespace {

struct IdCase {
    const char *text;
    DeviceModel model;
    const char *prefix;    // empty: unknown, keep the prefix held before
    int minUsage;          // -1: keep the value held before
    // The digits after "PK2 1.", so "PK2 1.49" gives 49; 0 in the rows of the other models.
    int hardwareNumber;
    // Filled for the K3 and K6 rows alone: "PK3 1.18 extra" gives "1.18" without the tail, and the
    // short "PK6 1." gives what is there, "1.".
    const char *firmware;  // getFWversion
};

class ModelTable : public ::testing::TestWithParam<IdCase> {};

TEST_P(ModelTable, identifiesTheModelAndItsFacts)
{
    const IdCase &c = GetParam();
    const ModelIdentification id = getWhichMachine(QString::fromLatin1(c.text), false);
    EXPECT_EQ(id.model, c.model);
    EXPECT_EQ(id.model, DeviceModel(c.model));
    EXPECT_EQ(id.messagePrefix, QString::fromLatin1(c.prefix));
    // An absent minimum becomes -1 here, which is how a row says that the caller's earlier value
    // stands.
    EXPECT_EQ(id.minUsageLogBytes.value_or(-1), c.minUsage);
    EXPECT_EQ(id.hardwareNumber, c.hardwareNumber);
    EXPECT_EQ(getFWversion(QString::fromLatin1(c.text), id.model), QString::fromLatin1(c.firmware));
}

// The code must open the text in capitals: "pk4 1.24" and " PK4 1.24" both stay Unknown, while
// "PK4" alone is enough.
INSTANTIATE_TEST_SUITE_P(
    Texts, ModelTable,
    ::testing::Values(
        IdCase{"PK4 1.24", DeviceModel::PeloraK4, "PeloraK4:", 20, 0, ""},
        IdCase{"PK3 1.18 extra", DeviceModel::PeloraK3, "PeloraK3:", 20, 0, "1.18"},
        IdCase{"PK5 2.01", DeviceModel::PeloraK5, "PeloraK5:", 20, 0, ""},
        IdCase{"PK2 1.50", DeviceModel::PeloraK2, "PeloraK2:", -1, 50, ""},
        IdCase{"PK2 1.49", DeviceModel::PeloraK2, "PeloraK2:", -1, 49, ""},
        IdCase{"PK2 1.x9", DeviceModel::PeloraK2, "PeloraK2:", -1, 0, ""}, // not digits: 0
        IdCase{"PK2 1.", DeviceModel::PeloraK2, "PeloraK2:", -1, 0, ""},
        IdCase{"PK1 0.90", DeviceModel::PeloraK1, "PeloraK1:", -1, 0, ""},
        IdCase{"PK6 1.35", DeviceModel::PeloraK6, "PeloraK6:", 20, 0, "1.35"},
        IdCase{"PK6 1.", DeviceModel::PeloraK6, "PeloraK6:", 20, 0, "1."},
        IdCase{"PK7 1.00", DeviceModel::PeloraK7, "PeloraK7:", 20, 0, ""},
        IdCase{"PK4", DeviceModel::PeloraK4, "PeloraK4:", 20, 0, ""},
        IdCase{"pk4 1.24", DeviceModel::Unknown, "", -1, 0, ""},
        IdCase{"PK", DeviceModel::Unknown, "", -1, 0, ""},
        IdCase{"", DeviceModel::Unknown, "", -1, 0, ""},
        IdCase{" PK4 1.24", DeviceModel::Unknown, "", -1, 0, ""}));

TEST(ModelIdentification, erasedK2LogSetsThirtyTwoBytes)
{
    // With false as the second argument the K2 rows above give no minimum; true gives the K2 its
    // 32 bytes and still none to the K1.
    EXPECT_EQ(getWhichMachine(u"PK2 1.20", true).minUsageLogBytes, 32);
    EXPECT_FALSE(getWhichMachine(u"PK1 1.20", true).minUsageLogBytes.has_value());
}

struct CapabilityCase {
    const char *text;
    // A B C D E F G H I
    bool flags[9];
};

class CapabilityTable : public ::testing::TestWithParam<CapabilityCase> {};

TEST_P(CapabilityTable, derivesTheNineFlags)
{
    const CapabilityFlags c = getWhichMachine(QString::fromLatin1(GetParam().text), false).capabilityFlags;
    const bool got[9] = {c.isCpapGroup, c.isBilevelGroup, c.isCpapOrBilevelGroup, c.hasDetailLog, c.hasPressureAndLeak,
                         c.hasAhiSingleValue, c.hasSingleValueNoAhi, c.hasAhi, c.hasOximetry};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(got[i], GetParam().flags[i]) << GetParam().text << " flag " << char('A' + i);
}

// The K2 changes with its hardware number: 49 sets G alone, 50 sets F and H instead.
INSTANTIATE_TEST_SUITE_P(
    Models, CapabilityTable,
    ::testing::Values(
        //                         A  B  C  D  E  F  G  H  I
        CapabilityCase{"PK1 1.00", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        CapabilityCase{"PK2 1.49", {0, 0, 0, 0, 0, 0, 1, 0, 0}},
        CapabilityCase{"PK2 1.50", {0, 0, 0, 0, 0, 1, 0, 1, 0}},
        CapabilityCase{"PK3 1.00", {1, 0, 1, 1, 1, 0, 0, 1, 0}},
        CapabilityCase{"PK4 1.00", {1, 0, 1, 1, 1, 0, 0, 1, 1}},
        CapabilityCase{"PK5 1.00", {0, 0, 0, 1, 1, 0, 0, 1, 1}},
        CapabilityCase{"PK6 1.00", {0, 1, 1, 1, 0, 0, 1, 0, 0}},
        CapabilityCase{"PK7 1.00", {0, 1, 1, 1, 0, 1, 0, 1, 1}},
        CapabilityCase{"XYZ 1.00", {0, 0, 0, 0, 0, 0, 0, 0, 0}}));

TEST(ModelIdentification, earlierCodeInTableWinsAndCaptionFallsBack)
{
    EXPECT_EQ(matchModelCode(u"PK4PK3")->model, DeviceModel::PeloraK4);
    // An unlisted code gives a null pointer, so the result must be checked before its model is
    // read.
    EXPECT_EQ(matchModelCode(u"PK8"), nullptr);
    EXPECT_EQ(captionPrefixOf(DeviceModel::PeloraK5), QStringLiteral("PeloraK5:"));
    // Unlike getWhichMachine, which leaves the prefix of an unknown model empty, this gives a
    // general one that can be shown.
    EXPECT_EQ(captionPrefixOf(DeviceModel::Unknown), QStringLiteral("Pelora:"));
}

} // namespace

} // namespace model_identification_test
