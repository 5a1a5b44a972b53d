#pragma once
// The settings record of SETTINGS.CRD, the file a device with a memory card takes new
// therapy settings from: one packed record in three variants by model, ended by a CRC-16.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include "device/core/ModelTable.h"
#include "therapy/core/SettingsPoints.h"
#include "therapy/core/SettingsReaders.h"

namespace therapy {

using device::CardVariant; // A: K4, K7 (112 bytes); B: K5 (110); C: K3, K6 (108)

std::optional<CardVariant> cardVariantFor(const device::ModelDescriptor &row);
int cardRecordSize(CardVariant variant);
// First byte of the ramp and humidifier block.
int cardRampBlockStart(CardVariant variant);
int cardModelTextOffset(CardVariant variant);
int cardCrcOffset(CardVariant variant);

inline const QString kSettingsCardFileName = QStringLiteral("SETTINGS.CRD");

// The settings of the record; pressures in 0.5 cmH2O (cmH2O x 2), the rest as the device counts.
struct CardSettingsRecord {
    CardVariant variant = CardVariant::C;
    QByteArray serialNumber; // at most 23 characters, NUL-terminated in 24 bytes
    quint8 therapyMode = 2;  // 1 bi-level, 2 CPAP, 3 Q-mode
    quint8 ipap = 20;
    quint8 epap = 10;
    quint8 cpapPressure = 10;
    quint8 backupRate = 6;
    quint8 riseTime = 4;
    quint8 inspTrigger = 3;
    quint8 expTrigger = 5;
    quint8 velviLevel = 0;       // variant A
    quint8 velviSetting = 0;     // variant A: 0 disabled, 1 ramp only, 2 enabled
    quint8 qmodeMinPressure = 10; // variant B
    quint8 qmodeMaxPressure = 20; // variant B
    quint8 rampDisabled = 0;      // 2 when disabled
    quint8 rampTime = 10;
    quint8 cpapRampStartPressure = 8;
    quint8 bilevelRampStartPressure = 8;
    quint8 qmodeRampStartPressure = 8;
    quint8 rampActive = 0;
    quint8 humidifierActive = 0;
    quint8 humidifierLevel = 3;
    QByteArray modelText;       // 24 bytes at most
    bool modelTextBlankPadded = false; // padded with blanks and no NUL, else NUL-terminated and zero-filled

    // The record's bytes, the CRC last (low byte first).
    QByteArray toBytes() const;
};

// cmH2O as the record counts it: x 2.0 in single precision, integer part, as one byte.
quint8 halfCentimetres(float cmH2O);

// A device value the record's byte cannot hold (a pressure above 127.5 cmH2O or below 0, a
// level above 255): the point it was read from and the value the device holds there.
struct CardValueOutOfRange {
    int point = kNoPoint;
    qint32 value = 0;
    bool operator==(const CardValueOutOfRange &) const = default;
};

struct CardRecordRead {
    // Nothing when a read failed or a value does not fit its byte: no record stands for
    // settings the device does not hold.
    std::optional<CardSettingsRecord> record;
    std::optional<CardValueOutOfRange> outOfRange;
};

// The record of the connected device of the row's model, read through readPoint (one device
// read each). idText and serial are the identification text and serial number shown.
CardRecordRead cardRecordFromDevice(const device::ModelDescriptor &row, const QString &serial, const QString &idText,
                                    const PointReader &readPoint);

// The card folder with a trailing delimiter; an empty folder stays empty, as it names no folder.
QString cardFolderWithDelimiter(const QString &folder);

enum class CardFileStatus { Written, CouldNotCreate };
// Writes the record to path through a temporary file renamed at the end: an existing file is
// replaced whole or left as it was.
CardFileStatus writeSettingsCard(const QString &path, const CardSettingsRecord &record);

} // namespace therapy
