// The load the main window and pelora-inspect run: the steps it reports and where a cancel
// ends it.
#include <gtest/gtest.h>

#include "analysis/core/DataLoad.h"
#include "data/core/LoadedDataSet.h"
#include "data_core/RecordingFixture.h"

using analysis::DataLoadStatus;
using analysis::DataLoadStep;

namespace {

analysis::DataLoadInput input()
{
    analysis::DataLoadInput in;
    in.now = log_fixture::at(2024, 4, 1, 12);
    in.dateFormat = QStringLiteral("dd/MM/yyyy");
    in.timeFormat = QStringLiteral("HH:mm:ss");
    return in;
}

// A K2 set: compliance words only, the model keeps no detail or breath log.
data::LoadedDataSet k2Set()
{
    data::LoadedDataSet set = log_fixture::dataSet(device::DeviceModel::PeloraK2);
    const data::LoadedDataSet k5 = recording_fixture::k5Recording();
    set.complianceWords = k5.complianceWords;
    set.complianceByteCount = k5.complianceByteCount;
    return set;
}

} // namespace

TEST(DataLoad, StepsRunUntilACancelEndsTheLoad)
{
    using S = DataLoadStep;
    const struct {
        const char *name;
        bool k5;
        int stepsLetThrough; // the load is cancelled once this many steps have started
        QList<DataLoadStep> steps;
        DataLoadStatus status;
        bool detailRead, breathRead;
    } cases[] = {
        {"K5, cancelled at once", true, 0, {}, DataLoadStatus::Cancelled, false, false},
        {"K5, cancelled after the compliance", true, 1, {S::Compliance}, DataLoadStatus::Cancelled, false, false},
        {"K5, cancelled after the detail log", true, 2, {S::Compliance, S::DetailLog}, DataLoadStatus::Cancelled, true, false},
        {"K5, whole", true, 3, {S::Compliance, S::DetailLog, S::BreathLog}, DataLoadStatus::Done, true, true},
        {"K2, whole: no log to read", false, 1, {S::Compliance}, DataLoadStatus::Done, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        data::LoadedDataSet set = c.k5 ? recording_fixture::k5Recording() : k2Set();
        QList<DataLoadStep> steps;
        analysis::DataLoadHooks hooks;
        hooks.stepStarts = [&steps](DataLoadStep step) { steps << step; };
        hooks.cancelled = [&] { return steps.size() >= c.stepsLetThrough; };
        const analysis::DataLoadResult r = analysis::runDataLoad(set, input(), hooks);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(r.detailRead, c.detailRead);
        EXPECT_EQ(!set.detailSessions.isEmpty(), c.detailRead);
        EXPECT_EQ(r.breathRead, c.breathRead);
        EXPECT_EQ(!set.breathSessions.isEmpty(), c.breathRead);
        EXPECT_EQ(set.sessionCount > 0, !steps.isEmpty());
    }
}
