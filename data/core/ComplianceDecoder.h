#pragma once
#include "data/core/SessionRecord.h"
#include "device/core/CapabilityFlags.h"
#include "device/core/DeviceModel.h"
#include "shell/core/ProgramSettings.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>

namespace data {

// Inputs of one decoding that come from the settings window and the interface language.
struct ComplianceSettings {
    QTime dayStart{SessionSettings::kDefaultDayStartHour, 0}; // DayStart: a therapy day starts at this time
    double now = 0;                              // current local date-time (days)
    QString dateFormat = QStringLiteral("dd/MM/yyyy"); // languageDateFormat, Qt notation
    QString timeFormat = QStringLiteral("HH:mm:ss");   // the system's long time format, Qt notation
};

// A dropped time event: its date and time made no valid date-time.
struct InvalidDateWord {
    int wordIndex = 0; // position in the compliance words
    quint32 word = 0;
    int year = 0;      // the tracked year it was decoded with
};

// Sessions, therapy days, alarms and event-log lines of one decoding.
struct ComplianceResult {
    QList<SessionRecord> sessionRecords; // exactly sessionCount records
    qint32 sessionCount = 0;
    qint32 therapyDayCount = 0;
    QList<double> alarmTimes;            // AlarmLog
    QList<qint32> alarmCodes;            // 0 until an ERROR_INFO follows the alarm
    qint32 alarmCount = 0;
    qint32 invalidDateCount = 0;
    QList<InvalidDateWord> invalidDates;
    QStringList eventLog;                // one line per decoded word (eventLogMemo)
    bool foundYear = false;              // a NEWYEAR_INFO word started the decoding
};

// Decodes the first complianceByteCount / 4 words (at most the words held).
ComplianceResult decodeCompliance(const QList<qint32> &complianceWords, qint32 complianceByteCount,
                                  device::DeviceModel model,
                                  const device::CapabilityFlags &capabilities,
                                  const ComplianceSettings &settings);

// The valid dates of the usage log's time events, with their years tracked as the decoding
// tracks them; count 0 when no word gives a year or no event has a valid date.
struct UsageLogDates {
    qsizetype count = 0;
    double earliest = 0;
    double latest = 0;
    int earliestYear = 0;
    int latestYear = 0;
};
UsageLogDates usageLogDates(const QList<qint32> &complianceWords);

// The date-time text of an event-log line: date and time, the date alone at exactly
// midnight, the time alone below day 1.
QString eventTimeText(double days, const QString &dateFormat, const QString &timeFormat);

// The same texts for many times in the same formats: the formats are read once and a day's
// date text is kept while the times stay in that day.
class EventTimeTexts {
public:
    EventTimeTexts(const QString &dateFormat, const QString &timeFormat);
    EventTimeTexts(EventTimeTexts &&) noexcept;
    ~EventTimeTexts();
    QString text(double days);

private:
    struct Texts;
    std::unique_ptr<Texts> m_texts;
};

} // namespace data
