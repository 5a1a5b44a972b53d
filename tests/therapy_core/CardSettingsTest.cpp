// SETTINGS.CRD: the CRC, the bytes of the three record variants against worked values, the
// record of the offline window and the file write.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TherapyTestSupport.h"
#include "therapy/core/CardSettingsRecord.h"
#include "therapy/core/Crc16.h"
#include "therapy/core/OfflineSettings.h"

using namespace therapy;
using namespace therapy::testing;
using M = DeviceModel;
using E = SettingEdit;

namespace {

// Worked out by hand from the record layout, the CRC with an independent bit-by-bit
// CRC-16/MCRF4XX.
const char kK7FromDevice[] =
    "02004131323334370000000000000000000000000000000000000101000000001e10140c0f000005000300046400000a141414c8"
    "0008001408090800000300000000000000000000000000504b3720312e3032000000000000000000000000000000000000000000"
    "0000000000ffc56f";
const char kK5OfflineQmode[] =
    "02004b3132333435360000000000000000000000000000000000010300000000140a0a060f00000500040305640814000a1414c8"
    "0008000f0808080100030000000000000000000000504b3520782e78782020202020202020202020202020202000000000000000"
    "000000ff4c81";
const char kK6FromDevice[] =
    "0200413132333436000000000000000000000000000000000000010100000000190c14060f00000500040305640a141414c80008"
    "000a0808080000030000000000000000000000504b3620312e333500000000000000000000000000000000000000000000000000"
    "00ff207c";

// A point not in the map reads as 0, not as a failed read, so tests of failure need a reader of
// their own. The lambda holds a copy of the map, which keeps the reader valid after the argument
// is gone.
PointReader readerOf(std::map<int, qint32> points)
{
    return [points](int point) -> std::optional<qint32> {
        auto it = points.find(point);
        return it == points.end() ? 0 : it->second;
    };
}

TEST(Crc16, CheckValueOfTheNineDigits)
{
    EXPECT_EQ(Crc16::of(QByteArrayLiteral("123456789")), 0x6F91);
    Crc16 crc;
    crc.crc16Init();
    const QByteArray digits("0123456789");
    // Starting at index 1 skips the '0' and leaves the digits 1 to 9, hence the same check value.
    // Here 9 is both the count and the last index, so this call does not tell the two apart.
    crc.crc16UpdateRange(reinterpret_cast<const quint8 *>(digits.constData()), 1, 9);
    EXPECT_EQ(crc.crc16Value(), 0x6F91);
    crc.crc16Reset();
    EXPECT_EQ(crc.crc16Value(), 0xFFFF);
}

TEST(CardRecord, VariantAFromAK7)
{
    // The device holds pressures in tenths of cmH2O, the record in halves: point 8 at 150 is 15
    // cmH2O and becomes 30, or 1e, in byte 32. Points 147 and 148 are set to 9 to show that they
    // stay out of a K7 record: bytes 45 and 46 are 0, and the 09 at byte 57 is point 40, 45
    // tenths.
    const auto record = cardRecordFromDevice(
        device::modelDescriptor(M::PeloraK7), "A12347", "PK7 1.02",
        readerOf({{19, 1}, {8, 150}, {9, 80}, {10, 100}, {13, 12}, {11, 3}, {15, 0}, {16, 4}, {21, 20}, {39, 40}, {40, 45},
                  {147, 9}, {148, 9}})).record;
    ASSERT_TRUE(record);
    EXPECT_EQ(record->toBytes().toHex(), QByteArray(kK7FromDevice));
}

TEST(CardRecord, VariantBFromTheOfflineWindowInQmode)
{
    OfflineSettings offline;
    offline.chooseDeviceType(1);
    // Typed in lower case on purpose: the record carries a capital K. No mode is chosen either, so
    // the Q-mode in byte 27 is what this device type starts with.
    offline.setSerialText(QStringLiteral("k123456"));
    ASSERT_TRUE(offline.serialValid());
    EXPECT_EQ(offline.record().toBytes().toHex(), QByteArray(kK5OfflineQmode));
}

TEST(CardRecord, VariantCFromAK6InBilevel)
{
    // Points 11 and 13 are left out and would read as 0, yet bytes 41 and 35 are expected to hold
    // 4 and 6. On a K6 these two bytes are therefore not filled from the device's points.
    const auto record = cardRecordFromDevice(
        device::modelDescriptor(M::PeloraK6), "A12346", "PK6 1.35",
        readerOf({{19, 1}, {8, 125}, {9, 60}, {10, 100}, {15, 3}, {16, 5}, {21, 10}, {39, 40}, {40, 40}})).record;
    ASSERT_TRUE(record);
    const QByteArray bytes = record->toBytes();
    EXPECT_EQ(bytes.toHex(), QByteArray(kK6FromDevice));
    EXPECT_EQ(quint8(bytes[32]), 25); // IPAP 12.5
    EXPECT_EQ(quint8(bytes[33]), 12); // EPAP 6
}

TEST(CardRecord, LayoutOfTheVariants)
{
    // Variant C is the shortest. B has two more bytes ahead of the ramp block, and A has those
    // plus two more between the ramp block and the model text. From the model text on the
    // distances are equal: the CRC starts 35 bytes later and takes the last two bytes.
    const struct {
        M model;
        int size, rampBlock, modelText, crc;
    } cases[] = {{M::PeloraK4, 112, 49, 75, 110}, {M::PeloraK7, 112, 49, 75, 110}, {M::PeloraK5, 110, 49, 73, 108},
                 {M::PeloraK3, 108, 47, 71, 106}, {M::PeloraK6, 108, 47, 71, 106}};
    for (const auto &c : cases) {
        // The optional is dereferenced unchecked, so only models with a card variant may stand in
        // the table; K1 and K2 are checked separately below.
        const CardVariant v = *cardVariantFor(device::modelDescriptor(c.model));
        EXPECT_EQ(cardRecordSize(v), c.size);
        EXPECT_EQ(cardRampBlockStart(v), c.rampBlock);
        EXPECT_EQ(cardModelTextOffset(v), c.modelText);
        EXPECT_EQ(cardCrcOffset(v), c.crc);
        CardSettingsRecord r;
        r.variant = v;
        const QByteArray bytes = r.toBytes();
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(quint8(bytes[c.crc - 1]), 0xFF);
    }
    EXPECT_FALSE(cardVariantFor(device::modelDescriptor(M::PeloraK1)));
    EXPECT_FALSE(cardVariantFor(device::modelDescriptor(M::PeloraK2)));
}

TEST(CardRecord, LongTextsKeepTheirNulOrFillTheirField)
{
    CardSettingsRecord r;
    r.serialNumber = QByteArray(40, 'S');
    r.modelText = QByteArray(40, 'M');
    const QByteArray zeroFilled = r.toBytes();
    // A zero-filled field gives its 24th byte to the NUL, so 40 characters are cut to 23. With
    // blank padding all 24 bytes are text and no terminator follows.
    EXPECT_EQ(zeroFilled.mid(2, 24), QByteArray(23, 'S') + '\0');
    EXPECT_EQ(zeroFilled.mid(71, 24), QByteArray(23, 'M') + '\0');
    r.modelTextBlankPadded = true;
    EXPECT_EQ(r.toBytes().mid(71, 24), QByteArray(24, 'M'));
}

TEST(CardRecord, AnyFailedDeviceReadGivesNoRecord)
{
    // Only point 21 fails and the others answer 1, so one missing value has to discard the whole
    // record.
    auto reader = [](int point) -> std::optional<qint32> {
        if (point == 21)
            return std::nullopt;
        return 1;
    };
    EXPECT_FALSE(cardRecordFromDevice(device::modelDescriptor(M::PeloraK6), "A1", "PK6", reader).record);
    // This reader does not fail, so the refusal comes from the K2 having no card variant.
    EXPECT_FALSE(cardRecordFromDevice(device::modelDescriptor(M::PeloraK2), "A1", "PK2", readerOf({})).record);
}

TEST(CardRecordOffline, VelviSeriesK4WithRampOnlyVelvi)
{
    OfflineSettings offline;
    offline.chooseDeviceType(0);
    offline.setSerialText(QStringLiteral("X380386"));
    ASSERT_EQ(offline.checkedChoice(), OfflineChoice::ChkVelvi);
    offline.setVelviRampOnly(true);
    // With Velvi chosen, PMax steps the Velvi level: three steps up end as 3 in byte 45. The
    // ramp-only choice is the 1 in byte 46.
    for (int i = 0; i < 3; ++i)
        offline.step(E::PMax, +1);
    const QByteArray b = offline.record().toBytes();
    ASSERT_EQ(b.size(), 112);
    // Velvi has no mode number of its own here; the K5 test below expects the same 2 for CPAP.
    EXPECT_EQ(quint8(b[27]), 2);
    EXPECT_EQ(quint8(b[45]), 3);
    EXPECT_EQ(quint8(b[46]), 1);
    EXPECT_EQ(quint8(b[33]), 12);
    EXPECT_EQ(quint8(b[35]), 4);
    EXPECT_EQ(quint8(b[41]), 2);
    EXPECT_EQ(b.mid(75, 24), QByteArray("PK4 x.xx").leftJustified(24, ' '));
}

TEST(CardRecordOffline, K5InCpapKeepsTheQmodeDefaults)
{
    OfflineSettings offline;
    offline.chooseDeviceType(1);
    offline.setSerialText(QStringLiteral("A123456"));
    offline.chooseMode(OfflineChoice::ChkCPAP);
    const QByteArray b = offline.record().toBytes();
    ASSERT_EQ(b.size(), 110);
    // Compare the Q-mode record above, which has 8 in byte 45 and 10 in byte 34. In CPAP the two
    // change places: the 4 cmH2O goes to the CPAP byte, and the Q-mode minimum is written as 5
    // cmH2O.
    EXPECT_EQ(b.mid(45, 4), QByteArray::fromHex("0a14000a"));
    EXPECT_EQ(quint8(b[58]), 8);
    EXPECT_EQ(quint8(b[27]), 2);
    EXPECT_EQ(quint8(b[34]), 8); // the pressure the Q-mode defaults left: 4 cmH2O
}

// ---- the file ----

TEST(CardFile, WritesTheRecordAndReplacesAnOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kSettingsCardFileName);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than any record, so a write that did not truncate would leave a tail of x behind.
        // The inner scope closes this file before the card is written over it.
        old.write(QByteArray(500, 'x'));
    }
    CardSettingsRecord r;
    r.variant = CardVariant::B;
    ASSERT_EQ(writeSettingsCard(path, r), CardFileStatus::Written);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), r.toBytes());
    // The card is the only file in the folder, so no temporary or backup file may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{kSettingsCardFileName});
}

TEST(CardFile, FailureLeavesNothingBehind)
{
    QTemporaryDir dir;
    CardSettingsRecord r;
    // The parent folder does not exist, and the write is expected to fail, not to create it.
    EXPECT_EQ(writeSettingsCard(dir.filePath("missing/SETTINGS.CRD"), r), CardFileStatus::CouldNotCreate);
    // A folder in the file's place is not replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(kSettingsCardFileName));
    EXPECT_EQ(writeSettingsCard(dir.filePath(kSettingsCardFileName), r), CardFileStatus::CouldNotCreate);
    EXPECT_TRUE(QFileInfo(dir.filePath(kSettingsCardFileName)).isDir());
    // QDir::Files leaves out the folder made above, so an empty list means that neither attempt
    // left a partial file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

} // namespace
