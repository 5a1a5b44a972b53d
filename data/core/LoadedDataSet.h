#pragma once
#include "data/core/BreathSession.h"
#include "data/core/DetailSession.h"
#include "data/core/GraphSeries.h"
#include "data/core/SessionRecord.h"
#include "device/core/CapabilityFlags.h"
#include "device/core/DeviceModel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace data {

struct ComplianceResult;

// The device logs of one file, card or download, what is decoded from them and the model
// they came from. Members of the detail, breath and statistics decoders join this struct
// (and clearPrevInfo) with those decoders.
struct LoadedDataSet {
    QList<qint32> complianceWords;
    QList<qint32> complianceWordsAsRead; // the copy the writer stores
    qint32 complianceByteCount = 0;
    std::optional<QList<quint32>> eventIndexValues;

    QList<SessionRecord> sessionRecords;
    qint32 sessionCount = 0;
    qint32 therapyDayCount = 0;
    QList<double> alarmTimes;
    QList<qint32> alarmCodes;
    qint32 alarmCount = 0;

    QByteArray detailBytes;
    qint32 detailByteCount = 0;
    qint32 detailDataVersion = 0;            // of the last detail session start read; kept by the clearing
    QList<DetailSession> detailSessions;     // readDetailed (DetailDecoder.h)
    QList<DetailDay> detailDays;             // detailedDays (SessionDays.h)
    QList<qint32> detailCarryOver;           // per detail session: seconds in its last day when it runs past its first
    qint32 firstDetailSession = -1;          // the earliest-starting detail session; -1 without sessions
    qint32 lastDetailSession = -1;           // the latest-starting detail session
    // Span of the whole detail or breath recording (the breath grouping runs last), or of the
    // views' last tree selection.
    double recordingStart = 0;
    double recordingEnd = 0;

    QByteArray breathBytes;
    qint32 breathByteCount = 0;
    QList<BreathSession> breathSessions;     // readBreathLog (BreathDecoder.h)
    QList<BreathDay> breathDays;             // breathDays (SessionDays.h)
    QList<qint32> breathCarryOver;           // per breath session, as detailCarryOver
    qint32 firstBreathSession = -1;
    qint32 lastBreathSession = -1;
    float recordingAhi = kNoAhi;             // duration-weighted AHI of the breath recording; 255 = none

    // The series of the detail and breath views, drawn by the plot series of the same names.
    GraphSeries graphSeries;

    qint32 detailSessionCount() const { return qint32(detailSessions.size()); }
    qint32 detailDayCount() const { return qint32(detailDays.size()); }
    qint32 breathSessionCount() const { return qint32(breathSessions.size()); }
    qint32 breathDayCount() const { return qint32(breathDays.size()); }

    std::array<double, 4> graphMarkerPositions{};

    // Model of the loaded data; the clearing keeps all but hardwareNumber.
    QString firmwareVersionText;
    int hardwareNumber = 0;
    device::DeviceModel deviceModel = device::DeviceModel::Unknown;
    device::CapabilityFlags capabilityFlags;

    // Compliance words from a device or a card: both copies, their byte count and, when
    // withIndexValues, one event-index value per word (its position).
    void loadComplianceWords(QList<qint32> words, bool withIndexValues);
    // Releases the logs and everything decoded from them; clearing twice equals once.
    void clearPrevInfo();
    // The descriptor of the model that wrote the data.
    const device::ModelDescriptor &model() const { return capabilityFlags.model(); }
    // Capability I and a detail data version of 32 or more.
    bool hasOximetryData() const;
    // Takes the sessions, days and alarms of a compliance decoding.
    void takeCompliance(ComplianceResult &&result);
};

} // namespace data
