/*
 * Turns therapy settings into the packed record for a memory card and saves it.
 * cardRecordFromDevice reads the values point by point, scales them to bytes and hands out a
 * CardSettingsRecord only if the reads succeeded and the values checked by CardBytes fit. toBytes
 * then lays the fields out at offsets that depend on the variant and closes with the CRC, and
 * writeSettingsCard puts those bytes in a file. The offset helpers and toBytes must agree, so a
 * layout change has to touch them together.
 */
#include "therapy/core/CardSettingsRecord.h"

#include <QSaveFile>

#include <algorithm>

#include "therapy/core/Crc16.h"
#include "therapy/core/SettingsReaders.h"

namespace therapy {

namespace {

constexpr int kFormatWord = 2;
constexpr int kSerialBytes = 24;
constexpr int kModelTextBytes = 24;
constexpr quint8 kEndMark = 0xFF;

void put16(QByteArray &b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void putText(QByteArray &b, int at, const QByteArray &text, int size, bool blankPadded)
{
    // Zero-filled texts keep room for their NUL; blank-padded ones fill all bytes.
    const int room = blankPadded ? size : size - 1;
    // A longer text is cut without notice: a 30-character serial number keeps its first 23.
    const QByteArray t = text.left(room);
    for (int i = 0; i < size; ++i)
        b[at + i] = i < t.size() ? t[i] : (blankPadded ? ' ' : '\0');
}

} // namespace

std::optional<CardVariant> cardVariantFor(const device::ModelDescriptor &row) { return row.card; }

int cardRecordSize(CardVariant variant)
{
    return variant == CardVariant::A ? 112 : variant == CardVariant::B ? 110 : 108;
}

// Variant C has two bytes at 45 and 46 where A and B have four up to 48, so its block starts two
// earlier.
int cardRampBlockStart(CardVariant variant) { return variant == CardVariant::C ? 47 : 49; }

int cardModelTextOffset(CardVariant variant)
{
    // The text starts 37 bytes before the record's end in all three variants, as in 112 - 75.
    return variant == CardVariant::A ? 75 : variant == CardVariant::B ? 73 : 71;
}

int cardCrcOffset(CardVariant variant) { return cardRecordSize(variant) - 2; }

quint8 halfCentimetres(float cmH2O)
{
    // 12.3 cmH2O doubles to 24.6 and is stored as 24, since the cast drops the fraction.
    const float doubled = cmH2O * 2.0f;
    // The offline window's values stay within its limits; anything else is held at a byte's ends.
    return quint8(std::clamp(doubled, 0.0f, 255.0f));
}

QByteArray CardSettingsRecord::toBytes() const
{
    // Sized and zeroed up front, so offsets not written below stay 0 and the writes land inside
    // the array.
    QByteArray b(cardRecordSize(variant), '\0');
    auto at = [&](int offset, quint8 v) { b[offset] = char(v); };
    put16(b, 0, kFormatWord);
    putText(b, 2, serialNumber, kSerialBytes, false);
    at(26, 1);
    at(27, therapyMode);
    at(32, ipap);
    at(33, epap);
    at(34, cpapPressure);
    at(35, backupRate);
    at(36, 15);
    put16(b, 39, 5);
    at(41, riseTime);
    at(42, inspTrigger);
    at(43, expTrigger);
    at(44, 100);
    switch (variant) {
    case CardVariant::A:
        at(45, velviLevel);
        at(46, velviSetting);
        at(47, 10);
        at(48, 20);
        break;
    case CardVariant::B:
        at(45, qmodeMinPressure);
        at(46, qmodeMaxPressure);
        at(47, 0);
        at(48, 10);
        break;
    case CardVariant::C:
        at(45, 10);
        at(46, 20);
        break;
    }
    const int s = cardRampBlockStart(variant);
    at(s + 0, 20);
    at(s + 1, 20);
    at(s + 2, 200);
    at(s + 3, 0);
    at(s + 4, 8);
    at(s + 5, rampDisabled);
    at(s + 6, rampTime);
    at(s + 7, cpapRampStartPressure);
    at(s + 8, bilevelRampStartPressure);
    at(s + 9, qmodeRampStartPressure);
    at(s + 10, rampActive);
    at(s + 11, humidifierActive);
    at(s + 12, humidifierLevel);
    putText(b, cardModelTextOffset(variant), modelText, kModelTextBytes, modelTextBlankPadded);
    // The end mark must be in place first: the CRC covers every byte before its own two, for
    // variant A bytes 0 to 109.
    const int crcAt = cardCrcOffset(variant);
    at(crcAt - 1, kEndMark);
    put16(b, crcAt, Crc16::of(b.left(crcAt)));
    return b;
}

namespace {

// The record's bytes of the device's values: a value the byte cannot hold is not stored as
// another one; the first such value is kept, with the point it was read from.
class CardBytes {
public:
    quint8 half(float cmH2O, int point) { return fit(cmH2O * 2.0f, point, cmH2O * 10.0f); }
    quint8 whole(float value, int point) { return fit(value, point, value); }
    std::optional<CardValueOutOfRange> outOfRange;

private:
    quint8 fit(float stored, int point, float deviceValue)
    {
        // The range is tested before the cast, as converting a float outside the target's range is
        // undefined. 127.5 cmH2O gives 255 and fits; 130 gives 260, so the point is kept with the
        // device's own count, 1300.
        if (stored >= 0.0f && stored < 256.0f)
            return quint8(int(stored));
        if (!outOfRange)
            outOfRange = CardValueOutOfRange{point, qRound(deviceValue)};
        // Only a filler: cardRecordFromDevice withholds the whole record once outOfRange is set.
        return 0;
    }
};

} // namespace

CardRecordRead cardRecordFromDevice(const device::ModelDescriptor &row, const QString &serial, const QString &idText,
                                    const PointReader &readPoint)
{
    CardRecordRead result;
    if (!row.card)
        return result;
    SettingsReaders r(row, readPoint);
    const SettingsPoints &pt = settingsPoints(row);
    CardBytes bytes;
    CardSettingsRecord rec;
    rec.variant = *row.card;
    rec.serialNumber = serial.toLatin1();
    rec.therapyMode = r.getMode();
    const bool a = rec.variant == CardVariant::A;
    const bool b = rec.variant == CardVariant::B;
    // Variant B does not read its bi-level points; it gets the defaults of CardSettingsRecord, 20
    // and 10 standing for 10 and 5 cmH2O.
    rec.ipap = b ? 20 : bytes.half(r.getIPAPPressure(), pt.ipap);
    rec.epap = b ? 10 : bytes.half(r.getEPAPPressure(), pt.epap);
    rec.cpapPressure = bytes.half(r.getCPAPPressure(), pt.cpapPressureRead);
    rec.backupRate = a ? bytes.whole(r.getBreathRate(), pt.backupRate) : 6;
    rec.riseTime = a ? bytes.whole(r.getRiseTime(), pt.riseTime) : 4;
    rec.inspTrigger = b ? 3 : bytes.whole(r.getInspTrig(), pt.inspTrigger);
    rec.expTrigger = b ? 5 : bytes.whole(r.getExpTrig(), pt.expTrigger);
    if (a) {
        rec.velviLevel = r.getVelviLevel();
        rec.velviSetting = r.getVelviSetting();
    }
    if (b) {
        rec.qmodeMinPressure = bytes.half(r.getQModeMinPressure(), pt.qmodeMinPressure);
        rec.qmodeMaxPressure = bytes.half(r.getQModeMaxPressure(), pt.qmodeMaxPressure);
    }
    rec.rampDisabled = 0;
    rec.rampTime = bytes.whole(r.getRampTime(), pt.rampTimeRead);
    rec.cpapRampStartPressure = bytes.half(r.getCPAPRampStartP(), pt.cpapRampStartRead);
    rec.bilevelRampStartPressure = b ? 8 : bytes.half(r.getIPAPRampStartP(), pt.bilevelRampStart);
    rec.qmodeRampStartPressure = b ? bytes.half(r.getQModeRampStartP(), pt.qmodeRampStart) : 8;
    rec.rampActive = 0;
    rec.humidifierActive = 0;
    rec.humidifierLevel = 3;
    rec.modelText = idText.toLatin1();
    rec.modelTextBlankPadded = false;
    // Failure is checked once, after all the reads, and goes before the range result: both members
    // stay empty, even if a value was also found out of range.
    if (r.failed())
        return result;
    result.outOfRange = bytes.outOfRange;
    if (!result.outOfRange) // guard: card holds no value it cannot store
        result.record = rec;
    return result;
}

QString cardFolderWithDelimiter(const QString &folder)
{
    // Without the empty test the result would be "/", the root folder.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

CardFileStatus writeSettingsCard(const QString &path, const CardSettingsRecord &record)
{
    const QByteArray bytes = record.toBytes();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return CardFileStatus::CouldNotCreate;
    // A short write counts as failure too; the temporary file is dropped before commit() could
    // replace the old card file.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return CardFileStatus::CouldNotCreate;
    }
    return file.commit() ? CardFileStatus::Written : CardFileStatus::CouldNotCreate;
}

} // namespace therapy
