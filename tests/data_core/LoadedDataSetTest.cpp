/*
 * Checks how a loaded data set is filled, emptied and asked about oximetry. One builder fills
 * nearly every kind of content with values unlike the start values, so that clearing has something
 * visible to undo. The clearing test then separates what belongs to the loaded logs, which goes,
 * from what describes the model, which stays. The other tests cover the index values made for
 * device words and the two conditions for oximetry data.
 */
#include "data/core/ComplianceDecoder.h"
#include "data/core/LoadedDataSet.h"
#include "device/core/ModelIdentification.h"

#include <gtest/gtest.h>

namespace loaded_data_set_test {

using namespace data;

namespace {

LoadedDataSet filledK5()
{
    LoadedDataSet set;
    const device::ModelIdentification id = device::getWhichMachine(u"PK5 1.00", false);
    set.deviceModel = id.model;
    set.capabilityFlags = id.capabilityFlags;
    set.hardwareNumber = 3;
    set.firmwareVersionText = QStringLiteral("1.00");
    set.detailDataVersion = 32;
    // Both lists get the same two words, and the byte count below is two times four.
    set.complianceWords = set.complianceWordsAsRead = {1, 2};
    set.complianceByteCount = 8;
    set.eventIndexValues = QList<quint32>{0, 1};
    set.detailBytes = "abc";
    set.detailByteCount = 3;
    set.breathBytes = "de";
    set.breathByteCount = 2;
    ComplianceResult r;
    r.sessionRecords.resize(2);
    r.sessionCount = 2;
    r.therapyDayCount = 1;
    r.alarmTimes = {1.5};
    r.alarmCodes = {35};
    r.alarmCount = 1;
    // The result is moved into the set, so r must not be read after this line; the clearing test
    // checks the session count and alarm codes that arrive this way.
    set.takeCompliance(std::move(r));
    set.recordingStart = 10;
    set.recordingAhi = 3;
    set.graphMarkerPositions = {1, 2, 3, 4};
    set.detailSessions.resize(2);
    set.detailDays.resize(1);
    set.detailCarryOver = {0, 5};
    set.firstDetailSession = 0;
    set.lastDetailSession = 1;
    set.breathSessions.resize(1);
    set.breathDays.resize(1);
    set.breathCarryOver = {0};
    set.firstBreathSession = set.lastBreathSession = 0;
    // A graph line holds both points and an active flag. Two series get both, so clearing has to
    // reset the flag as well as remove the points.
    set.graphSeries.FlowLine->append(1, 2);
    set.graphSeries.FlowLine.active = true;
    set.graphSeries.Pres->append(1, 2);
    set.graphSeries.Pres.active = true;
    return set;
}

TEST(LoadedDataSet, clearingEmptiesTheLogsAndKeepsTheModel)
{
    LoadedDataSet set = filledK5();
    EXPECT_EQ(set.sessionCount, 2);
    EXPECT_EQ(set.alarmCodes, QList<qint32>{35});
    set.clearPrevInfo();

    LoadedDataSet expected; // the start values, but the model of the data loaded before
    expected.deviceModel = set.deviceModel;
    expected.capabilityFlags = set.capabilityFlags;
    expected.firmwareVersionText = QStringLiteral("1.00");
    expected.detailDataVersion = 32;
    EXPECT_EQ(set.deviceModel, device::DeviceModel::PeloraK5);
    // Still true after clearing, which needs the capability flags and the detail version 32 to
    // survive along with the model.
    EXPECT_TRUE(set.hasOximetryData());
    EXPECT_EQ(set.hardwareNumber, 0);
    // The optional itself must be empty, which differs from holding an empty list.
    EXPECT_FALSE(set.eventIndexValues.has_value());
    EXPECT_TRUE(set.complianceWords.isEmpty() && set.complianceWordsAsRead.isEmpty());
    EXPECT_TRUE(set.sessionRecords.isEmpty() && set.alarmTimes.isEmpty() && set.alarmCodes.isEmpty());
    EXPECT_TRUE(set.detailBytes.isEmpty() && set.breathBytes.isEmpty());
    EXPECT_EQ(set.complianceByteCount + set.detailByteCount + set.breathByteCount + set.sessionCount + set.alarmCount, 0);
    EXPECT_EQ(set.recordingStart, 0);
    EXPECT_EQ(set.recordingAhi, kNoAhi);
    EXPECT_EQ(set.graphMarkerPositions, (std::array<double, 4>{}));
    EXPECT_TRUE(set.detailSessions.isEmpty() && set.detailDays.isEmpty() && set.detailCarryOver.isEmpty());
    EXPECT_TRUE(set.breathSessions.isEmpty() && set.breathDays.isEmpty() && set.breathCarryOver.isEmpty());
    // The builder left these at 0, 1, 0 and 0; back at -1 each, they add up to -4.
    EXPECT_EQ(set.firstDetailSession + set.lastDetailSession + set.firstBreathSession + set.lastBreathSession, -4);
    set.graphSeries.forEach([](const QString &name, GraphLine &line) {
        EXPECT_TRUE(line->isEmpty() && !line.active) << name.toStdString();
    });

    set.clearPrevInfo(); // twice equals once
    EXPECT_TRUE(set.complianceWords.isEmpty());
    EXPECT_EQ(set.deviceModel, device::DeviceModel::PeloraK5);
}

TEST(LoadedDataSet, deviceWordsGetOneIndexValueEach)
{
    LoadedDataSet set;
    // Three words of four bytes give the 12 bytes checked below, and the index values count up
    // from 0.
    set.loadComplianceWords({5, 6, 7}, true);
    EXPECT_EQ(set.complianceWordsAsRead, (QList<qint32>{5, 6, 7}));
    EXPECT_EQ(set.complianceByteCount, 12);
    EXPECT_EQ(set.eventIndexValues, (QList<quint32>{0, 1, 2}));
    // Runs on the set that already holds three index values, so it also shows that a load without
    // device words drops the old ones.
    set.loadComplianceWords({}, false);
    EXPECT_FALSE(set.eventIndexValues.has_value());
}

TEST(LoadedDataSet, oximetryNeedsTheCapabilityAndDetailVersion)
{
    LoadedDataSet set = filledK5();
    EXPECT_TRUE(set.hasOximetryData());
    // The builder's version 32 passes and 31 does not, even with the capability present.
    set.detailDataVersion = 31;
    EXPECT_FALSE(set.hasOximetryData());
    set.detailDataVersion = 40;
    // The version now lies above the 32 that passed, so the missing capability has to decide the
    // answer.
    set.capabilityFlags.hasOximetry = false;
    EXPECT_FALSE(set.hasOximetryData());
}

} // namespace

} // namespace loaded_data_set_test
