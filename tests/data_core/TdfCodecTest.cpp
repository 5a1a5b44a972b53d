/*
 * Builds TDF files, either word by word or through encodeTdf, and checks what the readers and
 * writers make of them. A file is a header of 16-bit words (0xBBBB, version 3, its own length H in
 * words, tagged texts, 0xEEEE), then an optional index block 0xABAB, 32-bit compliance words, a
 * detail block 0xC011, a breath block 0xDE11 and the end word 0x7000. Firmware text in the header
 * decides whether detail and breath are looked for; without it the flag passed to readTdf decides.
 * Expected sizes are worked out from this layout, so a format change shifts many of them at once.
 */
#include "data/core/LoadedDataSet.h"
#include "data/core/TdfCodec.h"
#include "data/core/TdfFormat.h"
#include "platform/core/FileAccess.h"
#include "data_core/TdfFixture.h"
#include "common/ProcessReads.h"
#include "device/core/ModelIdentification.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

namespace tdf_codec_test {

using namespace data;
using namespace tdf_fixture;

namespace {

// Model and capability flags both come from one lookup of the firmware text, so they agree with
// each other. A test that changes the model afterwards has to derive the flags again, as
// blocksFollowTheModel does.
LoadedDataSet modelSet(const char *idText)
{
    LoadedDataSet set;
    const device::ModelIdentification id = device::getWhichMachine(QString::fromLatin1(idText), false);
    set.deviceModel = id.model;
    set.capabilityFlags = id.capabilityFlags;
    return set;
}

// Tag 0xFFA6 carries the firmware text that picks the model for the body, and 0xFFA7 the patient
// name. Body tests go through here so that the model comes from the file and not from the flag
// given to the reader.
QList<Field> withFirmware(const QString &firmware)
{
    return {{0xFFA6, firmware}, {0xFFA7, QStringLiteral("Doe")}};
}

// --- header ---

TEST(TdfHeader, emptyFieldsGiveTwentySevenWordsAndApplyNothing)
{
    // The 27 words are the magic, the version, H and the end word, plus 23 tags that have no text
    // after them.
    const std::optional<QByteArray> bytes = encodeTdf(PatientHeader{}, LoadedDataSet{});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 27 * 2 + 2); // header and END_OF_DATA only
    EXPECT_EQ(*bytes, Bytes().words(headerWords(emptyFields())).le16(0x7000).bytes());

    const TdfReadResult r = readTdf(*bytes, false);
    EXPECT_EQ(r.status, TdfStatus::Ok);
    EXPECT_EQ(r.headerWords, 27);
    EXPECT_FALSE(r.endWordMisplaced);
    EXPECT_EQ(r.header, PatientHeader{});
    // A tag without text still gives a line, so there are 23 lines although no field of the header
    // is set.
    EXPECT_EQ(r.headerLines.size(), 23);
    EXPECT_EQ(r.complianceByteCount, 0);
    EXPECT_FALSE(r.eventIndexValues.has_value());
}

TEST(TdfHeader, firstNameAnnaGivesItsLine)
{
    const QByteArray bytes = Bytes().words(headerWords({{0xFF01, QStringLiteral("Anna")}})).bytes();
    const TdfReadResult r = readTdf(bytes, false);
    ASSERT_EQ(r.status, TdfStatus::Ok);
    EXPECT_EQ(r.headerLines, QStringList{QStringLiteral("65281=Anna")});
    EXPECT_EQ(r.header.firstName, QStringLiteral("Anna"));
}

// One header start and the status it must give: only 0xBBBB with version 3 is read, lower versions
// are older ones, and higher ones up to 0xFFFF are unknown.
struct VersionCase {
    quint16 magic;
    quint16 version;
    TdfStatus status;
};

class TdfVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(TdfVersions, magicAndVersionDecide)
{
    QList<quint16> w = headerWords({});
    w[0] = GetParam().magic;
    w[1] = GetParam().version;
    EXPECT_EQ(readTdf(Bytes().words(w).bytes(), false).status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Header, TdfVersions,
                         ::testing::Values(VersionCase{0xBBBB, 3, TdfStatus::Ok},
                                           VersionCase{0xBBBB, 0, TdfStatus::OlderVersion},
                                           VersionCase{0xBBBB, 1, TdfStatus::OlderVersion},
                                           VersionCase{0xBBBB, 2, TdfStatus::OlderVersion},
                                           VersionCase{0xBBBB, 4, TdfStatus::UnknownVersion},
                                           VersionCase{0xBBBB, 0xFFFF, TdfStatus::UnknownVersion},
                                           VersionCase{0xBBBA, 3, TdfStatus::BadMagic}));

TEST(TdfHeader, lengthsTheHeaderCannotHaveAreBadFiles)
{
    // A file too short to hold H has no status of its own: it is reported as BadMagic, even when
    // the magic and the version that are there are right.
    EXPECT_EQ(readTdf(QByteArray(), false).status, TdfStatus::BadMagic);
    EXPECT_EQ(readTdf(Bytes().be16(0xBBBB).be16(3).bytes(), false).status, TdfStatus::BadMagic);
    // The smallest header is 4 words, so 0, 1 and 3 are too small to be a length, while 6 and
    // 0xFFFF reach past the 4 words the file holds.
    for (quint16 h : {0, 1, 3, 6, 0xFFFF}) {
        QList<quint16> w = headerWords({}); // 4 words
        w[2] = h;
        EXPECT_EQ(readTdf(Bytes().words(w).bytes(), false).status, TdfStatus::BadMagic) << h;
    }
}

TEST(TdfHeader, misplacedEndWordWarnsAndBodyStartsAtTwiceH)
{
    // The end word comes early: H counts one word more, which is skipped.
    QList<quint16> w = headerWords({{0xFF01, QStringLiteral("Bo")}});
    // With this extra word H is 8: three leading words, the tag, two letters, the end word and
    // 0x1234. The body therefore starts at byte 16. Starting right after the end word, at byte 14,
    // would mix 0x1234 into the first compliance word.
    w << 0x1234;
    w[2] = quint16(w.size());
    const QByteArray bytes = Bytes().words(w).le32(0x11223344).bytes();
    const TdfReadResult r = readTdf(bytes, false);
    EXPECT_EQ(r.status, TdfStatus::Ok);
    EXPECT_TRUE(r.endWordMisplaced);
    EXPECT_EQ(r.header.firstName, QStringLiteral("Bo"));
    EXPECT_EQ(r.complianceWords, QList<qint32>{0x11223344});
}

TEST(TdfHeader, reservedUnitsInsideATextCutTheField)
{
    // A full-width letter reads as a tag; U+EEEE ends the header early.
    QList<quint16> w{0xBBBB, 3, 0, 0xFF01, 'A', 0xFF21, 'B', 0xFFA7, 'C', 0xEEEE, 'D', 0xEEEE};
    // H is 12, so the end word belongs at index 11, but the first 0xEEEE stands at index 9.
    // Reading of fields stops there, which is why D is in no line. 0xFF21 is 65313, so the B after
    // it becomes the text of that tag and not of the first name.
    w[2] = quint16(w.size());
    const TdfReadResult r = readTdf(Bytes().words(w).bytes(), false);
    EXPECT_EQ(r.status, TdfStatus::Ok);
    EXPECT_TRUE(r.endWordMisplaced);
    EXPECT_EQ(r.headerLines, (QStringList{"65281=A", "65313=B", "65447=C"}));
    EXPECT_EQ(r.header.firstName, QStringLiteral("A"));
    EXPECT_EQ(r.header.patientName, QStringLiteral("C"));
}

TEST(TdfHeader, firstOccurrenceOfATagDecidesAndStrayUnitsAreDropped)
{
    // The x stands before the first tag and belongs to no field, so it is dropped. 0xFF05 comes
    // twice in a row: the first has no text and still counts as the city, so the C of the second
    // stays in the lines but is not applied.
    QList<quint16> w{0xBBBB, 3, 0, 'x', 0xFF01, 'A', 0xFFAA, 'z', 0xFF01, 'B', 0xFF05, 0xFF05, 'C', 0xEEEE};
    w[2] = quint16(w.size());
    const TdfReadResult r = readTdf(Bytes().words(w).bytes(), false);
    EXPECT_EQ(r.headerLines, (QStringList{"65281=A", "65450=z", "65281=B", "65285=", "65285=C"}));
    EXPECT_EQ(r.header.firstName, QStringLiteral("A"));
    EXPECT_EQ(r.header.city, QString()); // the first, empty occurrence decides
}

TEST(TdfHeader, writerReplacesUnitsTheHeaderCannotCarry)
{
    // Wide and half-width forms lie in the range read as tags, so they are turned into their
    // ordinary letters: U+FF21 becomes A and U+FF76 becomes U+30AB. U+EEEE and U+FFFD have no such
    // letter and become question marks.
    EXPECT_EQ(headerSafeText(QString::fromUtf16(u"\uFF21b\uEEEEc\uFFFD\uFF76")), QString::fromUtf16(u"Ab?c?\u30AB"));
    PatientHeader h;
    h.patientName = QString::fromUtf16(u"M\uFF41x\uEEEE");
    // Line breaks, accents, Japanese text and the surrogate pair of the emoji all lie below the
    // tag range and are no end word, so they must come back unchanged.
    h.notes = QString::fromUtf16(u"line1\r\nZo\u00EB \u65E5\u672C \U0001F600");
    const TdfReadResult r = readTdf(*encodeTdf(h, LoadedDataSet{}), false);
    EXPECT_EQ(r.status, TdfStatus::Ok);
    EXPECT_FALSE(r.endWordMisplaced);
    EXPECT_EQ(r.header.patientName, QStringLiteral("Max?"));
    EXPECT_EQ(r.header.notes, h.notes);
}

TEST(TdfHeader, headerBeyondTheWriterBufferIsNotWritten)
{
    PatientHeader h;
    // An otherwise empty header takes 27 words, so this text makes 32768 - 26 + 27 = 32769, one
    // more than the writer's buffer holds. One letter less fits exactly.
    h.notes = QString(32768 - 26, QLatin1Char('n'));
    EXPECT_FALSE(encodeTdf(h, LoadedDataSet{}).has_value());
    h.notes.chop(1); // exactly 32,768 words
    const std::optional<QByteArray> bytes = encodeTdf(h, LoadedDataSet{});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(readTdf(*bytes, false).headerWords, 32768);
}

// --- body ---

TEST(TdfBody, withoutDetailModelTheOddEndWordIsNoComplianceWord)
{
    // The body is 14 bytes: three words of 4 bytes and the 2-byte end word, which is too short to
    // make a fourth. The flag passed below is true, yet detailModel comes out false because the
    // firmware in the header wins.
    const QByteArray bytes =
        Bytes().words(headerWords(withFirmware("PK2 1.20"))).le32s({1, 2, 3}).le16(0x7000).bytes();
    const TdfReadResult r = readTdf(bytes, true);
    EXPECT_EQ(r.status, TdfStatus::Ok);
    EXPECT_FALSE(r.detailModel);
    EXPECT_EQ(r.complianceWords, (QList<qint32>{1, 2, 3}));
    EXPECT_EQ(r.complianceByteCount, 12);
}

TEST(TdfBody, detailModelWithoutIndexBlockTakesEverythingAndMissesTheEnd)
{
    // The 12 bytes after the header are read as three words. The third is made of 0x7000 and the
    // zero after it, so nothing is left to be found as the end word.
    const QByteArray bytes =
        Bytes().words(headerWords(withFirmware("PK3 1.18"))).le32s({1, 2}).le16(0x7000).le16(0).bytes();
    const TdfReadResult r = readTdf(bytes, false);
    EXPECT_TRUE(r.detailModel);
    EXPECT_EQ(r.status, TdfStatus::NoEndOfData);
    EXPECT_EQ(r.complianceWords.size(), 3);
}

TEST(TdfBody, headerWithoutFirmwareKeepsTheLoadedModel)
{
    // The index block holds one value, 0, and is followed by one compliance word, 7. Since the
    // header names no firmware, the flag alone decides whether the reader goes on to the detail
    // block behind them.
    const QByteArray withDetail =
        Bytes().words(headerWords({})).le16(0xABAB).le32(1).le32s({0, 7}).le16(0xC011).le32(2).raw("ab").le16(0x7000).bytes();
    TdfReadResult r = readTdf(withDetail, false);
    EXPECT_EQ(r.status, TdfStatus::Ok);
    EXPECT_EQ(r.detailByteCount, 0); // not read by a model without detail log
    r = readTdf(withDetail, true);
    EXPECT_EQ(r.status, TdfStatus::Ok);
    EXPECT_EQ(r.detailBytes, QByteArray("ab"));

    // A model without detail log stops after the compliance words and does not ask for the end
    // word; a model with one must find it.
    const QByteArray noEnd = Bytes().words(headerWords({})).le16(0xABAB).le32(1).le32s({0, 7}).bytes();
    EXPECT_EQ(readTdf(noEnd, false).status, TdfStatus::Ok);
    EXPECT_EQ(readTdf(noEnd, true).status, TdfStatus::NoEndOfData);
    // The first 8 bytes of noEnd are its 4-word header, which mid(8) takes off to put the same
    // body under another one. Firmware that names no known model counts as no detail log, even
    // when the flag is true.
    const QByteArray unknownModel = Bytes().words(headerWords(withFirmware("XYZ"))).raw(noEnd.mid(8)).bytes();
    EXPECT_EQ(readTdf(unknownModel, true).status, TdfStatus::Ok);
    EXPECT_FALSE(readTdf(unknownModel, true).detailModel);
}

// Reading the bytes as a file gives what reading them in memory gives.
void expectFileReadsAsBytes(const QByteArray &bytes, const char *name)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath("body.tdf");
    ASSERT_TRUE(writeFile(path, bytes)) << name;
    // Filled by readTdfFile from the bytes it reads, and compared below with a stamp taken from
    // the file on disk.
    FileStamp stamp;
    const TdfReadResult memory = readTdf(bytes, false), file = readTdfFile(path, false, &stamp);
    EXPECT_EQ(file.status, memory.status) << name;
    // The stamp made from the bytes read is the file's stamp: its save sees no change.
    EXPECT_EQ(stamp, FileStamp::of(path)) << name;
    EXPECT_FALSE(stamp.hash.isEmpty()) << name;
    EXPECT_EQ(file.detailBytes, memory.detailBytes) << name;
    // Comparing the contents is not enough: a null and an empty QByteArray are equal, but the file
    // reader must also agree on which of the two it gives.
    EXPECT_EQ(file.detailBytes.isNull(), memory.detailBytes.isNull()) << name;
    EXPECT_EQ(file.detailByteCount, memory.detailByteCount) << name;
    EXPECT_EQ(file.breathBytes, memory.breathBytes) << name;
    EXPECT_EQ(file.breathByteCount, memory.breathByteCount) << name;
    EXPECT_EQ(file.complianceWords, memory.complianceWords) << name;
    EXPECT_EQ(file.eventIndexValues, memory.eventIndexValues) << name;
    EXPECT_EQ(file.headerLines, memory.headerLines) << name;
}

TEST(TdfBody, detailAndBreathBlocksAreRead)
{
    // The two blocks differ in length and in fill byte, so swapped blocks or a wrong offset show
    // up in the comparisons.
    const QByteArray detail(48, 'd');
    const QByteArray breath(16, 'b');
    const QByteArray bytes = Bytes()
                                 .words(headerWords(withFirmware("PK5 1.00")))
                                 .le16(0xABAB).le32(2).le32s({10, 11})
                                 .le32s({0xA0000001, 0xA0000002})
                                 .le16(0xC011).le32(48).raw(detail)
                                 .le16(0xDE11).le32(16).raw(breath)
                                 .le16(0x7000)
                                 .bytes();
    const TdfReadResult r = readTdf(bytes, false);
    ASSERT_EQ(r.status, TdfStatus::Ok);
    EXPECT_EQ(r.eventIndexValues, (QList<quint32>{10, 11}));
    EXPECT_EQ(r.complianceWords, (QList<qint32>{qint32(0xA0000001), qint32(0xA0000002)}));
    EXPECT_EQ(r.detailBytes, detail);
    EXPECT_EQ(r.detailByteCount, 48);
    EXPECT_EQ(r.breathBytes, breath);
    EXPECT_EQ(r.breathByteCount, 16);
    expectFileReadsAsBytes(bytes, "detail and breath");
    // The detail block read from a file is a block of its own: changing it changes nothing else.
    const QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("f.tdf"), bytes));
    TdfReadResult f = readTdfFile(dir.filePath("f.tdf"), false);
    f.detailBytes.append("tail");
    EXPECT_EQ(f.detailBytes, detail + "tail");
    EXPECT_EQ(f.breathBytes, breath);
}

// Files on both sides of a megabyte, from which the read buffer lies on large pages: read from
// disk, every block is what the same bytes give in memory, and the detail block still grows
// on its own.
TEST(TdfBody, largeFilesReadAsTheirBytes)
{
    // With the breath block and the header, 900,000 bytes of detail stay below 1,048,576 and the
    // other sizes go above it. The odd sizes make the breath block start at an odd offset.
    for (const qsizetype detailSize : {qsizetype(900'000), qsizetype(1) << 20, qsizetype(3'145'733), qsizetype(4'200'001)}) {
        SCOPED_TRACE(detailSize);
        QByteArray detail(detailSize, Qt::Uninitialized);
        // The pattern repeats every 251 bytes, a prime, so it does not line up with pages or
        // power-of-two chunks. A chunk that is shifted or copied to the wrong place therefore
        // differs from what is expected.
        for (qsizetype i = 0; i < detailSize; ++i)
            detail[i] = char(i * 7 % 251);
        const QByteArray breath(70'001, 'b');
        const QByteArray bytes = Bytes()
                                     .words(headerWords(withFirmware("PK5 1.00")))
                                     .le16(0xABAB).le32(1).le32s({10})
                                     .le32s({0xA0000001})
                                     .le16(0xC011).le32(qint32(detailSize)).raw(detail)
                                     .le16(0xDE11).le32(qint32(breath.size())).raw(breath)
                                     .le16(0x7000)
                                     .bytes();
        expectFileReadsAsBytes(bytes, "large");
        const QTemporaryDir dir;
        ASSERT_TRUE(writeFile(dir.filePath("f.tdf"), bytes));
        TdfReadResult f = readTdfFile(dir.filePath("f.tdf"), false);
        ASSERT_EQ(f.status, TdfStatus::Ok);
        EXPECT_EQ(f.detailBytes, detail);
        EXPECT_EQ(f.breathBytes, breath);
        f.detailBytes.append("tail");
        EXPECT_EQ(f.detailBytes.size(), detailSize + 4);
        EXPECT_TRUE(f.detailBytes.startsWith(detail));
    }
}

TEST(TdfBody, emptyIndexBlockBeforeAMarkerHoldsNoWords)
{
    // A count of 0 makes the reader look at what follows. Here that is the detail marker, so there
    // are no words and the detail block is read as usual. The index list is present but empty,
    // which differs from the missing list of a file without an index block.
    const QByteArray bytes = Bytes()
                                 .words(headerWords(withFirmware("PK4 1.00")))
                                 .le16(0xABAB).le32(0)
                                 .le16(0xC011).le32(4).raw("dddd")
                                 .le16(0x7000)
                                 .bytes();
    const TdfReadResult r = readTdf(bytes, false);
    EXPECT_EQ(r.status, TdfStatus::Ok);
    EXPECT_EQ(r.complianceByteCount, 0);
    EXPECT_EQ(r.eventIndexValues, QList<quint32>{});
    EXPECT_EQ(r.detailByteCount, 4);
}

TEST(TdfBody, emptyIndexBlockBeforeWordsCountsFromTheFileSize)
{
    // (W - H) / 2 also covers the block's six bytes: the words run to the end of the file.
    const QByteArray bytes =
        Bytes().words(headerWords(withFirmware("PK4 1.00"))).le16(0xABAB).le32(0).le32s({5, 6}).le16(0x7000).bytes();
    // W - H is 8 here: 3 units of index block, 4 of words and the end word. Half of that allows 4
    // words, but only 10 bytes follow the block, so two words are taken and the last 2 bytes
    // remain as the end word.
    const TdfReadResult r = readTdf(bytes, false);
    EXPECT_EQ(r.status, TdfStatus::Ok);
    EXPECT_EQ(r.complianceWords, (QList<qint32>{5, 6}));
    // The old end word is cut off and a detail block with a new end word put in its place. That
    // leaves 16 bytes after the index block, exactly four words, so the marker, its length and the
    // end word are all taken as compliance data.
    const QByteArray withDetail = Bytes().raw(bytes.chopped(2)).le16(0xC011).le32(0).le16(0x7000).bytes();
    EXPECT_EQ(readTdf(withDetail, false).status, TdfStatus::NoEndOfData); // the block reads as words
}

struct BadBodyCase {
    // Becomes part of the test's name, so each must be unique and made of letters, digits or
    // underscores.
    const char *name;
    QByteArray body;
    TdfStatus status;
};

class TdfBadBodies : public ::testing::TestWithParam<BadBodyCase> {};

TEST_P(TdfBadBodies, failWithTheirStatusWithoutSizingFromTheFile)
{
    const QByteArray bytes = Bytes().words(headerWords(withFirmware("PK5 1.00"))).raw(GetParam().body).bytes();
    const TdfReadResult r = readTdf(bytes, false);
    EXPECT_EQ(r.status, GetParam().status);
    // A claimed length must not become an allocation: no block may come out larger than the file
    // itself, nor may there be more words than a quarter of its bytes.
    EXPECT_LE(r.detailBytes.size(), bytes.size());
    EXPECT_LE(r.breathBytes.size(), bytes.size());
    EXPECT_LE(r.complianceWords.size(), bytes.size() / 4);
    expectFileReadsAsBytes(bytes, GetParam().name);
}

// Lengths are read as signed 32-bit numbers, so the cases cover a claim above what is left (10
// with 3 bytes there, 9 with 8), the largest positive one, negative ones such as 0xFFFFFFF0, which
// is -16, and a length field cut short. The count 0x80000000 matters because doubling it in 32
// bits gives 0, which would pass a plain size check.
INSTANTIATE_TEST_SUITE_P(
    Lengths, TdfBadBodies,
    ::testing::Values(
        BadBodyCase{"detailShort", Bytes().le16(0xABAB).le32(0).le16(0xC011).le32(10).raw("abc").bytes(), TdfStatus::DetailLengthBad},
        BadBodyCase{"detailHuge", Bytes().le16(0xABAB).le32(0).le16(0xC011).le32(0x7FFFFFFF).bytes(), TdfStatus::DetailLengthBad},
        BadBodyCase{"detailNegative", Bytes().le16(0xABAB).le32(0).le16(0xC011).le32(0xFFFFFFF0).raw("abcd").bytes(), TdfStatus::DetailLengthBad},
        BadBodyCase{"detailNoLength", Bytes().le16(0xABAB).le32(0).le16(0xC011).raw("ab").bytes(), TdfStatus::DetailLengthBad},
        BadBodyCase{"breathShort", Bytes().le16(0xABAB).le32(0).le16(0xDE11).le32(9).raw("12345678").bytes(), TdfStatus::BreathLengthBad},
        BadBodyCase{"breathNegative", Bytes().le16(0xABAB).le32(0).le16(0xC011).le32(0).le16(0xDE11).le32(0x80000000).bytes(), TdfStatus::BreathLengthBad},
        BadBodyCase{"wrongEnd", Bytes().le16(0xABAB).le32(0).le16(0x7001).bytes(), TdfStatus::NoEndOfData},
        BadBodyCase{"endsAfterDetail", Bytes().le16(0xABAB).le32(0).le16(0xC011).le32(2).raw("ab").bytes(), TdfStatus::NoEndOfData},
        BadBodyCase{"halfMarker", Bytes().le16(0xABAB).le32(0).le16(0xC011).le32(0).raw(QByteArray(1, '\0')).bytes(), TdfStatus::NoEndOfData},
        BadBodyCase{"indexCountHuge", Bytes().le16(0xABAB).le32(0x7FFFFFFF).le32s({1, 2, 3}).bytes(), TdfStatus::CountPastEnd},
        BadBodyCase{"indexCountNegative", Bytes().le16(0xABAB).le32(0xFFFFFFFF).le16(0x7000).bytes(), TdfStatus::CountPastEnd},
        BadBodyCase{"indexCountTwoToThe31", Bytes().le16(0xABAB).le32(0x80000000).le32s({1, 2}).le16(0x7000).bytes(), TdfStatus::CountPastEnd}),
    [](const auto &info) { return std::string(info.param.name); });

// The index block counts the values after it and as many words after them: a count beyond
// what the file holds is no count of this file (R8's place, which says so), on every model; it
// never reads as an empty log, and the count it claims is kept for the message.
TEST(TdfBody, indexCountBeyondTheFileIsNoWholeFile)
{
    // Each body holds four 32-bit numbers and the end word, 18 bytes. A count of 2 takes 1 and 2
    // as index values and 3 and 4 as words, 16 bytes in all. A count of 3 would need 24 bytes and
    // is refused, on the K2 as well as on the K5.
    const struct {
        const char *firmware;
        qint32 count;
        TdfStatus status;
    } cases[] = {{"PK2 1.00", 2, TdfStatus::Ok},         {"PK2 1.00", 3, TdfStatus::CountPastEnd},
                 {"PK2 1.00", 0x7FFFFFFF, TdfStatus::CountPastEnd}, {"PK5 1.00", 2, TdfStatus::Ok},
                 {"PK5 1.00", 3, TdfStatus::CountPastEnd}, {"PK5 1.00", qint32(0x80000000u), TdfStatus::CountPastEnd}};
    for (const auto &c : cases) {
        const QByteArray bytes =
            Bytes().words(headerWords(withFirmware(c.firmware))).le16(0xABAB).le32(c.count).le32s({1, 2, 3, 4}).le16(0x7000).bytes();
        const TdfReadResult r = readTdf(bytes, false);
        EXPECT_EQ(r.status, c.status) << c.firmware << " " << c.count;
        if (c.status == TdfStatus::CountPastEnd) {
            EXPECT_EQ(r.claimedCount, quint32(c.count));
        }
        if (c.status == TdfStatus::Ok) {
            EXPECT_EQ(r.complianceWords, (QList<qint32>{3, 4})) << c.firmware;
        }
    }
}

TEST(TdfBody, loadingBoxAboveFourHundredThousandBytes)
{
    EXPECT_FALSE(needsLoadingBox(400000, 0));
    EXPECT_FALSE(needsLoadingBox(300000, 100000));
    EXPECT_TRUE(needsLoadingBox(400001, 0));
    EXPECT_TRUE(needsLoadingBox(200000, 200001));
    TdfReadResult r;
    // The method adds the byte counts and not the sizes of the blocks, which are empty here:
    // 399999 + 2 is 400001, just above the limit. A sum of exactly 400000 needs no box.
    r.detailByteCount = 399999;
    r.breathByteCount = 2;
    EXPECT_TRUE(r.needsLoadingBox());
}

// --- writer and round trip ---

LoadedDataSet fullK5Set()
{
    LoadedDataSet set = modelSet("PK5 1.00");
    // The writer takes its words from complianceWordsAsRead, so this list must be filled. Four
    // words make the byte count of 16, and there is one index value for each word, as the file
    // format needs.
    set.complianceWordsAsRead = {qint32(0xA8000000 | 2008), 1, 2, -1};
    set.complianceWords = set.complianceWordsAsRead;
    set.complianceByteCount = 16;
    set.eventIndexValues = QList<quint32>{0, 1, 2, 3};
    set.detailBytes = QByteArray(64, '\x5a');
    set.detailByteCount = 64;
    set.breathBytes = QByteArray(24, '\x11');
    set.breathByteCount = 24;
    return set;
}

PatientHeader fullHeader()
{
    PatientHeader h;
    h.firstName = QStringLiteral("Anna");
    h.socialSecurityNumber = QStringLiteral("123");
    h.birthDate = QStringLiteral("29221");
    h.city = QString::fromUtf16(u"K\u00F8benhavn");
    h.sex = QStringLiteral("F");
    h.height = QStringLiteral("170");
    h.notes = QString::fromUtf16(u"one\r\ntwo \u65E5\u672C \U0001F600");
    h.firmware = QStringLiteral("PK5 1.00");
    h.patientName = QString::fromUtf16(u"\u0418\u0432\u0430\u043D\u043E\u0432");
    h.serialNumber = QStringLiteral("Prototype");
    return h;
}

TEST(TdfWriter, roundTripIsByteIdentical)
{
    const QTemporaryDir dir;
    const QString first = dir.filePath("a.tdf");
    const QString second = dir.filePath("b.tdf");
    ASSERT_EQ(writeTdfFile(first, fullHeader(), fullK5Set()), TdfStatus::Ok);

    TdfReadResult r = readTdfFile(first, false);
    ASSERT_EQ(r.status, TdfStatus::Ok);
    EXPECT_EQ(r.header, fullHeader());
    // The set gets its model before the body is moved in, because the writer chooses the blocks
    // from the set. Without a K5 model the second file would lack the breath block and differ from
    // the first.
    LoadedDataSet set = modelSet("PK5 1.00");
    r.moveBodyInto(set);
    EXPECT_EQ(set.complianceWords, set.complianceWordsAsRead);
    ASSERT_EQ(writeTdfFile(second, PatientHeader::fromLines(r.headerLines), set), TdfStatus::Ok);
    EXPECT_EQ(fileBytes(first), fileBytes(second));
}

TEST(TdfWriter, headerLinesRoundTrip)
{
    const PatientHeader h = fullHeader();
    const QStringList lines = h.toLines();
    EXPECT_EQ(lines.size(), 22);
    EXPECT_EQ(lines.first(), QStringLiteral("65281=Anna"));
    EXPECT_EQ(PatientHeader::fromLines(lines), h);
    // No line here gives a field: x is no number, 70000 does not fit in 16 bits, and the line
    // without an equals sign is the first for tag 65281, so the later one with text no longer
    // counts.
    EXPECT_EQ(PatientHeader::fromLines({"x=1", "65281", "70000=z", "65281=late"}), PatientHeader{});
}

TEST(TdfWriter, blocksFollowTheModel)
{
    LoadedDataSet set = fullK5Set();
    // The set still holds breath data, so its absence from the file comes from the model alone.
    // The flags are derived again because they would otherwise remain those of the K5.
    set.deviceModel = device::DeviceModel::PeloraK3;
    set.capabilityFlags = device::CapabilityFlags::derive(set.deviceModel, 0);
    // The header written here has no firmware text, so true is what makes the reader look for the
    // detail block.
    TdfReadResult r = readTdf(*encodeTdf(PatientHeader{}, set), true);
    EXPECT_EQ(r.status, TdfStatus::Ok);
    EXPECT_EQ(r.detailByteCount, 64);
    EXPECT_EQ(r.breathByteCount, 0); // breath only on a K5

    set.deviceModel = device::DeviceModel::PeloraK2;
    set.capabilityFlags = device::CapabilityFlags::derive(set.deviceModel, 0);
    const QByteArray k2 = *encodeTdf(PatientHeader{}, set);
    // The index block has 6 bytes of marker and count and four values of 4 bytes, then come four
    // words of 4 bytes: 54 + 6 + 16 + 16 + 2 = 94. The detail and breath data in the set add
    // nothing.
    EXPECT_EQ(k2.size(), 27 * 2 + 6 + 16 + 16 + 2); // header, index block, words, end
}

TEST(TdfWriter, neverWritesMoreThanTheSetHolds)
{
    LoadedDataSet set;
    set.complianceWordsAsRead = {1, 2, 3};
    set.complianceByteCount = 400; // more than the words held
    set.eventIndexValues = QList<quint32>{9};
    const TdfReadResult r = readTdf(*encodeTdf(PatientHeader{}, set), false);
    EXPECT_EQ(r.complianceWords, (QList<qint32>{1, 2, 3}));
    // The claim of 400 bytes is cut to the 12 held. The format needs as many index values as
    // words, so the single 9 is filled up with zeros to three.
    EXPECT_EQ(r.eventIndexValues, (QList<quint32>{9, 0, 0}));
}

TEST(TdfWriter, failedWritesLeaveTheOldFileWhole)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath("keep.tdf");
    const QByteArray old = *encodeTdf(fullHeader(), LoadedDataSet{});
    ASSERT_TRUE(writeFile(path, old));

    // A header beyond the writer's buffer.
    PatientHeader tooLong;
    tooLong.notes = QString(40000, QLatin1Char('x'));
    EXPECT_EQ(writeTdfFile(path, tooLong, LoadedDataSet{}), TdfStatus::WriteFailed);
    EXPECT_EQ(fileBytes(path), old);

    // A write that fails after the file was created (file size limit).
    LoadedDataSet big = fullK5Set();
    big.detailBytes = QByteArray(200000, 'd');
    big.detailByteCount = 200000;
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write fails with an error that writeTdfFile can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again afterwards. The detail block alone
    // has 200000 bytes, so the write breaks off halfway.
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const TdfStatus status = writeTdfFile(path, fullHeader(), big);
    // Restored before the checks, so that the limit does not reach anything written later in this
    // process.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(status, TdfStatus::WriteFailed);
    EXPECT_EQ(fileBytes(path), old);

    EXPECT_EQ(readTdfHeaderFile(path).header, fullHeader());
    EXPECT_EQ(readTdfHeaderFile(dir.filePath("none.tdf")).status, TdfStatus::CannotOpen);

    // A folder that does not exist.
    EXPECT_EQ(writeTdfFile(dir.filePath("none/x.tdf"), fullHeader(), big), TdfStatus::WriteFailed);
    EXPECT_EQ(readTdfFile(dir.filePath("none/x.tdf"), false).status, TdfStatus::CannotOpen);
}

TEST(TdfReader, fileFarBeyondAnyDeviceLogIsNotLoaded)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath("huge.tdf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(*encodeTdf(PatientHeader{}, LoadedDataSet{}));
    ASSERT_TRUE(f.resize(kTdfMaxFileBytes + 1)); // sparse
    f.close();
    // Not read, and the cause says why.
    EXPECT_EQ(readTdfFile(path, false).status, TdfStatus::CannotOpen);
    // CannotOpen is also the status of a missing file, so the caller has to take the recorded
    // failure to learn that the size was the reason. It holds the size found and the limit.
    EXPECT_EQ(platform::takeFileFailure(path), (platform::FileFailure{platform::FileFault::TooLarge, 0, kTdfMaxFileBytes + 1, kTdfMaxFileBytes}));
    // Only the header is read here, so the size limit of a full load does not apply.
    EXPECT_EQ(readTdfHeaderFile(path).status, TdfStatus::Ok);
}

// A file over the limit is refused from its size: neither its bytes nor a stamp of them are read
// (a 2.2 GB file was hashed for its stamp after the size check had failed).
TEST(TdfReader, fileOverTheLimitIsNeitherReadNorStamped)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath("huge.tdf");
    // This is 2200 MiB, more than a signed 32-bit size can hold, so the size in the recorded
    // failure must be kept in 64 bits.
    const qint64 size = 2306867200LL;
    ASSERT_TRUE(testing_support::makeSparseFile(path, *encodeTdf(PatientHeader{}, LoadedDataSet{}), size));
    // The counter covers the whole process, so only the difference around the call says anything,
    // and it is compared with a small allowance instead of zero.
    const qint64 before = testing_support::bytesReadByProcess();
    ASSERT_GE(before, 0);
    FileStamp stamp;
    EXPECT_EQ(readTdfFile(path, false, &stamp).status, TdfStatus::CannotOpen);
    EXPECT_LT(testing_support::bytesReadByProcess() - before, testing_support::kNothingOfItRead);
    EXPECT_EQ(platform::takeFileFailure(path), (platform::FileFailure{platform::FileFault::TooLarge, 0, size, kTdfMaxFileBytes}));
    // A refused file leaves the caller's stamp without a hash, so it cannot be mistaken for the
    // stamp of a file that was loaded.
    EXPECT_TRUE(stamp.hash.isEmpty());
}

} // namespace

} // namespace tdf_codec_test
