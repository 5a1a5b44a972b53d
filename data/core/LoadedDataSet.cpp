/*
 * Empties and refills the data of one loaded recording: clearPrevInfo drops the logs and their
 * results, loadComplianceWords puts in raw words, and takeCompliance moves in what was decoded
 * from them.
 */
#include "data/core/LoadedDataSet.h"

#include "data/core/ComplianceDecoder.h"

namespace data {

namespace {
constexpr qint32 kOximetryDetailVersion = 32;
}

void LoadedDataSet::clearPrevInfo()
{
    sessionRecords.clear();
    sessionCount = 0;
    therapyDayCount = 0;
    eventIndexValues.reset();
    complianceWords.clear();
    complianceWordsAsRead.clear();
    detailBytes.clear();
    detailSessions.clear();
    detailDays.clear();
    detailCarryOver.clear();
    firstDetailSession = lastDetailSession = -1;
    breathBytes.clear();
    breathSessions.clear();
    breathDays.clear();
    breathCarryOver.clear();
    firstBreathSession = lastBreathSession = -1;
    // Emptied in place, not replaced: the plot series share these points and would otherwise keep
    // the old ones.
    graphSeries.clearAll();
    complianceByteCount = 0;
    detailByteCount = 0;
    breathByteCount = 0;
    recordingStart = 0;
    recordingEnd = 0;
    recordingAhi = kNoAhi;
    graphMarkerPositions = {};
    alarmTimes.clear();
    alarmCodes.clear();
    alarmCount = 0;
    hardwareNumber = 0;
}

void LoadedDataSet::loadComplianceWords(QList<qint32> words, bool withIndexValues)
{
    // Copied first, because the next line moves the words away.
    complianceWordsAsRead = words;
    complianceWords = std::move(words);
    // The word count is capped before the multiplication so that the bytes fit 32 bits: at most
    // 536870911 words, or 2147483644 bytes.
    complianceByteCount = qint32(qMin<qsizetype>(complianceWords.size(), INT32_MAX / 4) * 4);
    if (withIndexValues) {
        QList<quint32> index(complianceWords.size());
        for (qsizetype i = 0; i < index.size(); ++i)
            index[i] = quint32(i);
        eventIndexValues = std::move(index);
    } else {
        eventIndexValues.reset();
    }
}

bool LoadedDataSet::hasOximetryData() const
{
    return capabilityFlags.hasOximetry && detailDataVersion >= kOximetryDetailVersion;
}

// Leaves the raw words and their byte count alone; the lists in result are moved from and must not
// be read afterwards.
void LoadedDataSet::takeCompliance(ComplianceResult &&result)
{
    sessionRecords = std::move(result.sessionRecords);
    sessionCount = result.sessionCount;
    therapyDayCount = result.therapyDayCount;
    alarmTimes = std::move(result.alarmTimes);
    alarmCodes = std::move(result.alarmCodes);
    alarmCount = result.alarmCount;
}

} // namespace data
