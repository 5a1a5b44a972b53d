#pragma once
#include "data/core/SessionRecord.h"
#include "device/core/CapabilityFlags.h"
#include "device/core/MachineModelFlags.h"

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
    qint32 detailDataVersion = 0;
    QByteArray sessionSpO2Samples;
    double recordingStart = 0;
    double recordingEnd = 0;

    QByteArray breathBytes;
    qint32 breathByteCount = 0;
    float recordingAhi = kNoAhi;

    std::array<double, 4> graphMarkerPositions{};

    // Model of the loaded data; the clearing keeps all but hardwareNumber.
    QString firmwareVersionText;
    int hardwareNumber = 0;
    device::MachineModelFlags machineModelFlags;
    device::CapabilityFlags capabilityFlags;

    // Compliance words from a device or a card: both copies, their byte count and, when
    // withIndexValues, one event-index value per word (its position).
    void loadComplianceWords(QList<qint32> words, bool withIndexValues);
    // Releases the logs and everything decoded from them; clearing twice equals once.
    void clearPrevInfo();
    // Capability I and a detail data version of 32 or more.
    bool hasOximetryData() const;
    // Takes the sessions, days and alarms of a compliance decoding.
    void takeCompliance(ComplianceResult &&result);
};

} // namespace data
