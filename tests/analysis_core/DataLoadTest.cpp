// The load the main window and pelora-inspect run: the steps it reports, where a cancel ends
// it, and the breath log decoded beside the detail log.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "analysis/core/DataLoad.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/LoadedDataSet.h"
#include "data_core/RecordingFixture.h"

namespace data_load_test {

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

namespace {

// Beside the nights of both logs, a CPAP night and a night without detail data.
QList<recording_fixture::Night> nightsOfBothLogs()
{
    QList<recording_fixture::Night> nights = recording_fixture::defaultNights();
    nights << recording_fixture::Night{log_fixture::at(2024, 3, 6, 22), 8, 0, 300, 2}
           << recording_fixture::Night{log_fixture::at(2024, 3, 7, 22), 6, 1200, 360, 2};
    return nights;
}

// What a decoded session shows, field by field.
auto fields(const data::DetailSession &s)
{
    return std::make_tuple(s.startTime, s.endTime, s.durationSeconds, s.sessionNumber, s.dayIndex, s.meanPressure, s.meanLeak,
                           s.mode, s.cpapPressure, s.qmodeMaxPressure, s.qmodeMinPressure, s.rampCount, s.ahi, s.hasSpO2,
                           s.incomplete);
}

auto fields(const data::BreathSession &s)
{
    return std::make_tuple(s.startTime, s.endTime, s.durationSeconds, s.sessionNumber, s.dayIndex, s.ahi, s.cpapPressure,
                           s.qmodeMaxPressure, s.qmodeMinPressure, s.mode, s.rampCount, s.therapySessionNumber,
                           s.hasDetailData, s.incomplete);
}

template <typename Session>
void expectSameSessions(const QList<Session> &a, const QList<Session> &b)
{
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        EXPECT_TRUE(fields(a[i]) == fields(b[i])) << "session " << i;
}

// Every series: drawn or not, and each point exactly.
void expectSameSeries(data::GraphSeries &a, data::GraphSeries &b)
{
    QList<const data::GraphLine *> others;
    b.forEach([&](const QString &, data::GraphLine &line) { others << &line; });
    qsizetype k = 0;
    a.forEach([&](const QString &name, data::GraphLine &line) {
        SCOPED_TRACE(name.toStdString());
        const data::GraphLine &other = *others[k++];
        ASSERT_NE(line.points, other.points);
        EXPECT_EQ(line.active, other.active);
        ASSERT_EQ(line->count(), other->count());
        for (int i = 0; i < line->count(); ++i) {
            if (line->x(i) != other->x(i) || line->y(i) != other->y(i)) {
                ADD_FAILURE() << "point " << i << ": (" << line->x(i) << ", " << line->y(i) << ") against (" << other->x(i)
                              << ", " << other->y(i) << ")";
                break;
            }
        }
    });
}

} // namespace

// The load decodes the breath log on a thread of its own beside the detail log and joins it
// afterwards: the sessions linked to the detail sessions of their start, the reference pressures
// after the detail log's, the leak limit, the days and the recording span come out as the two
// logs decoded in turn give them.
TEST(DataLoad, TheBreathLogDecodedBesideTheDetailLogGivesWhatTheLogsInTurnGive)
{
    data::LoadedDataSet beside = recording_fixture::k5Recording(nightsOfBothLogs());
    data::LoadedDataSet inTurn = beside;
    inTurn.graphSeries = data::GraphSeries(); // series of its own
    const analysis::DataLoadResult r = analysis::runDataLoad(beside, input());
    ASSERT_TRUE(r.detailRead && r.breathRead);

    int started = 0;
    analysis::DataLoadHooks compliance;
    compliance.stepStarts = [&started](DataLoadStep) { ++started; };
    compliance.cancelled = [&started] { return started == 1; };
    const analysis::DataLoadResult first = analysis::runDataLoad(inTurn, input(), compliance);
    const QTime dayStart = input().sessions.dayStart;
    qint32 invalid = first.invalidDateCount + data::decodeDetailLog(inTurn, dayStart, input().now);
    const double detailStart = inTurn.recordingStart, detailEnd = inTurn.recordingEnd;
    invalid += data::decodeBreathLog(inTurn, dayStart, input().now);

    EXPECT_EQ(r.invalidDateCount, invalid);
    EXPECT_EQ(r.detailRecording.start, detailStart);
    EXPECT_EQ(r.detailRecording.end, detailEnd);
    EXPECT_EQ(r.breathRecording.start, inTurn.recordingStart);
    EXPECT_EQ(r.breathRecording.end, inTurn.recordingEnd);
    expectSameSessions(beside.detailSessions, inTurn.detailSessions);
    expectSameSessions(beside.breathSessions, inTurn.breathSessions);
    EXPECT_TRUE(std::any_of(beside.breathSessions.cbegin(), beside.breathSessions.cend(),
                            [](const data::BreathSession &s) { return s.hasDetailData; }));
    EXPECT_EQ(beside.detailDays.size(), inTurn.detailDays.size());
    ASSERT_EQ(beside.breathDays.size(), inTurn.breathDays.size());
    for (qsizetype i = 0; i < beside.breathDays.size(); ++i) {
        EXPECT_EQ(beside.breathDays[i].parts, inTurn.breathDays[i].parts);
        EXPECT_EQ(beside.breathDays[i].ahi, inTurn.breathDays[i].ahi);
    }
    EXPECT_EQ(beside.breathCarryOver, inTurn.breathCarryOver);
    EXPECT_EQ(beside.recordingAhi, inTurn.recordingAhi);
    EXPECT_GT(beside.graphSeries.LeakLimitLine->count(), 0);
    expectSameSeries(beside.graphSeries, inTurn.graphSeries);
}

// Given the page's input, the load builds the Data Summary on the breath log's thread: the table
// the page builds from the loaded set and the load's statistics. Without the input, or when the
// load ends before the breath log, there is none.
TEST(DataLoad, TheDataSummaryBuiltBesideTheDetailLogIsThePagesTable)
{
    analysis::DataLoadInput in = input();
    in.dataSummary = analysis::DataSummaryInput{};
    in.dataSummary->minSessionMinutes = 15; // the night of 20 minutes is shown
    analysis::DataSummaryTexts &t = in.dataSummary->texts;
    t.date = QStringLiteral("Date");
    t.maskCaption = QStringLiteral("Mask:");
    t.ahi = QStringLiteral("AHI");
    t.session = QStringLiteral("Sessions");
    t.day = QStringLiteral("D");
    data::LoadedDataSet set = recording_fixture::k5Recording(nightsOfBothLogs());
    const analysis::DataLoadResult r = analysis::runDataLoad(set, in);
    ASSERT_TRUE(r.dataSummary.has_value());

    analysis::DataSummaryInput after = *in.dataSummary;
    after.dayRecords = &r.statistics.dayRecords;
    after.period = &r.statistics.stats;
    const analysis::DataSummaryTable expected = analysis::buildDataSummary(set, after);
    EXPECT_EQ(r.dataSummary->header, expected.header);
    EXPECT_EQ(r.dataSummary->allDays, expected.allDays);
    ASSERT_EQ(r.dataSummary->days.size(), expected.days.size());
    ASSERT_GE(expected.days.size(), 4);
    for (qsizetype i = 0; i < expected.days.size(); ++i) {
        EXPECT_EQ(r.dataSummary->days[i].shown, expected.days[i].shown) << "day " << i;
        EXPECT_EQ(r.dataSummary->days[i].cells, expected.days[i].cells) << "day " << i;
    }
    EXPECT_TRUE(std::all_of(expected.days.cbegin(), expected.days.cend(), [](const auto &d) { return d.shown; }));

    data::LoadedDataSet without = recording_fixture::k5Recording(nightsOfBothLogs());
    EXPECT_FALSE(analysis::runDataLoad(without, input()).dataSummary.has_value());
    data::LoadedDataSet cancelled = recording_fixture::k5Recording(nightsOfBothLogs());
    int started = 0;
    analysis::DataLoadHooks hooks;
    hooks.stepStarts = [&started](DataLoadStep) { ++started; };
    hooks.cancelled = [&started] { return started == 2; };
    EXPECT_FALSE(analysis::runDataLoad(cancelled, in, hooks).dataSummary.has_value());
}

} // namespace data_load_test
