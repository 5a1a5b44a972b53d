// A family the program has no backend for is one backend and its row: the read-out and the
// settings points take the family's rules from the backend the row points to, never from the
// family's name, so nothing else changes for it.
#include <gtest/gtest.h>

#include "NewModelRow.h"
#include "device/core/FamilyReadout.h"
#include "device/core/LogErase.h"
#include "device/core/ModelTable.h"
#include "device/core/family/FamilyBackend.h"

namespace new_family_test {

using namespace device;

namespace {

// A family numbered like the K3..K6 whose rules are otherwise its own: hour counters in hours, no
// switches or online view, its mode read again with its values, settings staged and applied.
class LabFamily : public FamilyBackend {
public:
    LabFamily()
        : FamilyBackend(ModelFamily::K3K5K6, {.readsModeWithValues = true,
                                              .countsWholeHours = true,
                                              .hasSwitchesAndOnlineView = false,
                                              .stagesSettings = true})
    {
    }
    void readValues(DeviceLink &, const MeasurePointCatalogue &, const ModelDescriptor &, qint32,
                    FamilyReadout &) const override
    {
    }
    qint32 modeOfValues(const ModelDescriptor &, std::optional<qint32>, std::optional<qint32> again) const override
    {
        return again.value_or(0);
    }
    PressurePoints pressurePointsRead(const ModelDescriptor &, int) const override { return {}; }
    bool showsBreathRow(const ModelDescriptor &) const override { return true; }
    LogErase eraseLogs(DeviceLink &, const MeasurePointCatalogue &, const ModelDescriptor &,
                       const EraseTold &) const override
    {
        return {};
    }
};

const FamilyBackend &labFamily()
{
    static const LabFamily backend;
    return backend;
}

// The K5-family row of a new model, pointed to the new family's backend: its one row.
ModelDescriptor labRow()
{
    ModelDescriptor row = new_model::kK5FamilyRow;
    row.familyBackend = labFamily;
    return row;
}

// A stopped, unlocked device in bi-level as its mode point read again says, CPAP as read first.
PanelReadout readout()
{
    PanelReadout p;
    p.humidifierOnOff = 1;
    p.humidifierLevel = 4;
    p.mode = 2;
    FamilyReadout &r = p.values;
    r.runningState = 0;
    r.lock = 2;
    r.rampState = 0;
    r.machineHours = 7200;
    r.patientHours = 3600;
    r.modePoint = 1;
    r.breathSize = 6000;
    p.rampStateAgain = 0;
    return p;
}

const ReadoutWords kWords{QStringLiteral("Off"), QStringLiteral("min"), QStringLiteral("h")};

} // namespace

TEST(NewFamily, TheReadOutTakesTheRulesOfTheRowsBackend)
{
    const ModelDescriptor lab = labRow();
    const ModelDescriptor &k5Family = new_model::kK5FamilyRow;
    const struct {
        const char *name;
        const ModelDescriptor &row;
        const char *hours;
        bool switches, detailRow, breathRow;
        qint32 mode;
    } cases[] = {
        {"the new family", lab, "7200 h", false, false, true, 1},
        {"the K5 family", k5Family, "2 h", true, true, true, 2},
    };
    for (const auto &c : cases) {
        const ReadoutView v = readoutView(c.row, readout(), kWords);
        EXPECT_EQ(v.machineHours, c.hours) << c.name;
        EXPECT_EQ(v.switchesShown, c.switches) << c.name;
        EXPECT_EQ(v.onlineOffered, false) << c.name; // stopped: no online view either way
        EXPECT_EQ(v.detailRowShown, c.detailRow) << c.name;
        EXPECT_EQ(v.breathRowShown, c.breathRow) << c.name;
        EXPECT_EQ(v.deviceMode, c.mode) << c.name;
    }
}

TEST(NewFamily, ItsSettingsPointsAreItsBackends)
{
    const ModelDescriptor lab = labRow();
    EXPECT_EQ(&lab.backend(), &labFamily());
    EXPECT_EQ(&settingsPoints(lab), &labFamily().points());
    EXPECT_NE(&settingsPoints(lab), &settingsPoints(new_model::kK5FamilyRow));
    EXPECT_EQ(labFamily().startStopValue(true), 1); // staged settings: the running state itself
    EXPECT_EQ(new_model::kK5FamilyRow.backend().startStopValue(true), kStartStopCommand);
}

} // namespace new_family_test
