/*
 * Builds whole card images in memory, damages one part at a time and checks how the card is
 * judged, which nights of it stay, and what the user is told. A generated K5 recording is turned
 * into three log files, and judgeCard returns an outcome, findings in a fixed order and the data
 * that was kept. The usage log is the reference: its model, serial number and dates decide what
 * the detail and breath logs may contribute. The tests further down check the dating of usage
 * words by itself, then the message texts, which are made from hand-written verdicts and data
 * sets.
 */
#include <gtest/gtest.h>

#include "data_core/CrdFixture.h"
#include "data_core/RecordingFixture.h"

#include <QtEndian>

#include "data/core/CardMessages.h"
#include "data/core/CardVerdict.h"
#include "data/core/ComplianceDecoder.h"
#include "data/core/LoadedDataSet.h"

namespace card_verdict_test {

using namespace data;
using crd_fixture::crdFile;

namespace {

using recording_fixture::Night;

// Gives the words the byte order they have in the usage log, whatever the host's own order is: the
// word 1 becomes the bytes 01 00 00 00.
QByteArray littleEndianWords(const QList<qint32> &words)
{
    // The buffer needs its full size first, because qToLittleEndian writes four bytes per word
    // through a raw pointer and does not grow the array.
    QByteArray b(4 * words.size(), '\0');
    qToLittleEndian<qint32>(words.constData(), words.size(), b.data());
    return b;
}

// A K5 card of three nights: every log unwrapped, its write position at the end of its data.
struct CardLogs {
    // The usage log is kept as words, not bytes, so that a test can change a single word and build
    // the file again with log().
    QList<qint32> words;
    QByteArray detail, breath;
    QByteArray event() const { return log(littleEndianWords(words)); }
    QByteArray detailFile() const { return log(detail); }
    QByteArray breathFile() const { return log(breath); }
    static QByteArray log(const QByteArray &records, const QByteArray &identification = "PK5 1.20",
                          const QByteArray &serial = "K5-7")
    {
        // The write position equals the length of the records, and 32 erased bytes follow it. The
        // area behind the position therefore holds no older records, and the log reads as one that
        // never wrapped.
        return crdFile(identification, serial, quint32(records.size()), records + QByteArray(32, '\xFF'));
    }
};

// The nights start at 22:00 on three consecutive days, so each runs past midnight. Cases about
// other nights depend on these dates lying in March 2024.
QList<Night> threeNights()
{
    return {{log_fixture::at(2024, 3, 1, 22), 7, 30, 5}, {log_fixture::at(2024, 3, 2, 22), 7, 30, 5},
            {log_fixture::at(2024, 3, 3, 22), 7, 30, 5}};
}

CardLogs threeNightCard()
{
    // The byte counts say where the recorded data ends, so the arrays are cut there. Bytes beyond
    // a count would otherwise be taken for records, since log() derives the write position from
    // the array's size.
    const LoadedDataSet set = recording_fixture::k5Recording(threeNights());
    return {set.complianceWords, set.detailBytes.left(set.detailByteCount), set.breathBytes.left(set.breathByteCount)};
}

// Nothing is read from disk here. The paths are made up and serve to show that a finding names the
// right file. SETTINGS.CRD has a path but no bytes, as judging these cases does not need its
// content.
CardImages imagesOf(const QByteArray &event, const QByteArray &detail, const QByteArray &breath)
{
    CardImages images;
    images.folder = QStringLiteral("/card/");
    images.files = {QStringLiteral("/card/EVENT.CRD"), QStringLiteral("/card/DETAIL.CRD"), QStringLiteral("/card/BREATH.CRD"),
                    QStringLiteral("/card/SETTINGS.CRD")};
    images.event = event;
    images.detail = detail;
    images.breath = breath;
    return images;
}

QByteArray withWritePosition(QByteArray file, quint32 position)
{
    // The offset counts from the start of the file, not of the data. As position is a quint32,
    // exactly four bytes are overwritten. The file came in by value, so the caller's copy keeps
    // its own position.
    qToLittleEndian(position, file.data() + kCrdWritePositionOffset);
    return file;
}

} // namespace

// Every way a card can be whole, refused or imported with findings, judged from the files' bytes.
TEST(CardVerdict, EachFileIsJudgedAgainstTheModelsTheUsageLogAndItsOwnLength)
{
    const CardLogs k5 = threeNightCard();
    QList<qint32> year1752 = k5.words, year2064 = k5.words, year2062 = k5.words;
    // The second usage word is the one that gives the recording its year, so replacing it moves
    // every night of the usage log while the other two logs stay in 2024. The cases break if the
    // fixture puts the year word elsewhere.
    year1752[1] = qint32(recording_fixture::valueWord(21, 1752));
    year2064[1] = qint32(recording_fixture::valueWord(21, 2064));
    // 2062 lies within the clock's range and 2064 just past it. The first is therefore imported
    // with findings, the second refused.
    year2062[1] = qint32(recording_fixture::valueWord(21, 2062));
    QList<qint32> noYear = k5.words;
    // A type 18 word sets no year, so this log keeps its number of words but loses the one its
    // dates depend on.
    noYear[1] = qint32(recording_fixture::valueWord(18, 3));
    // The 600 filler bytes make the text longer than the 512-byte header. Its fault is then that
    // it names no model; a shorter text would count as a cut header.
    const QByteArray languageTable = "SectionCol;NameCol;Index;0x000C;0x0007;0x0009;0x000A\r\n" + QByteArray(600, 'x');
    using F = CardFault;
    using L = CardLog;
    // Each row changes as little as possible from the whole card. A write position that a log of
    // that kind could have, but which lies past the file's end, is DataCut (4128 or 100000); one
    // that no log could have is WritePositionOutside (0xFFFFFFF0). In the cut detail log, 512 + 16
    // * 5 + 7 leaves five whole records and seven bytes of the sixth.
    const struct {
        const char *name;
        QByteArray event, detail, breath;
        CardOutcome outcome;
        QList<std::pair<CardLog, CardFault>> findings;
    } cases[] = {
        {"whole card", k5.event(), k5.detailFile(), k5.breathFile(), CardOutcome::Imported, {}},
        {"write positions at the very end", withWritePosition(k5.event(), quint32(k5.words.size() * 4 + 32)),
         k5.detailFile(), k5.breathFile(), CardOutcome::Imported, {}},
        {"foreign files", QByteArray(5000, '\x5A'), languageTable, QByteArray(3000, '\x11'), CardOutcome::ForeignFolder, {}},
        {"usage log of no model", CardLogs::log(littleEndianWords(k5.words), "ABC 1.0"), k5.detailFile(), k5.breathFile(),
         CardOutcome::Refused, {{L::Event, F::NoModel}}},
        {"usage log cut inside its header", k5.event().left(300), k5.detailFile(), k5.breathFile(), CardOutcome::Refused,
         {{L::Event, F::HeaderCut}}},
        {"usage dates in 1752", CardLogs::log(littleEndianWords(year1752)), k5.detailFile(), k5.breathFile(), CardOutcome::Refused,
         {{L::Event, F::DatesOutsideClock}}},
        {"usage dates in 2064", CardLogs::log(littleEndianWords(year2064)), k5.detailFile(), k5.breathFile(), CardOutcome::Refused,
         {{L::Event, F::DatesOutsideClock}}},
        // A year the clock holds; the other logs' nights are then all outside the usage log's dates.
        {"usage dates in 2062", CardLogs::log(littleEndianWords(year2062)), k5.detailFile(), k5.breathFile(), CardOutcome::Imported,
         {{L::Detail, F::OtherNights}, {L::Breath, F::OtherNights}}},
        // Without a year the usage log dates no night: the calendar shows none, nor do the other logs.
        {"usage log without a year", CardLogs::log(littleEndianWords(noYear)), k5.detailFile(), k5.breathFile(),
         CardOutcome::Imported, {{L::Detail, F::OtherNights}, {L::Breath, F::OtherNights}}},
        {"detail log of another serial number", k5.event(), CardLogs::log(k5.detail, "PK5 1.20", "K5-8"), k5.breathFile(),
         CardOutcome::Imported, {{L::Detail, F::OtherDevice}}},
        {"detail log of another model", k5.event(), CardLogs::log(k5.detail, "PK3 1.23"), k5.breathFile(),
         CardOutcome::Imported, {{L::Detail, F::OtherDevice}}},
        {"detail log of no model", k5.event(), languageTable, k5.breathFile(), CardOutcome::Imported,
         {{L::Detail, F::NoModel}}},
        {"breath log of another serial number", k5.event(), k5.detailFile(), CardLogs::log(k5.breath, "PK5 1.20", "K5-9"),
         CardOutcome::Imported, {{L::Breath, F::OtherDevice}}},
        {"detail log ends inside a record", k5.event(), k5.detailFile().left(512 + 16 * 5 + 7), k5.breathFile(),
         CardOutcome::Imported, {{L::Detail, F::DataCut}}},
        {"detail log short of its write position", k5.event(), withWritePosition(k5.detailFile(), 4128), k5.breathFile(),
         CardOutcome::Imported, {{L::Detail, F::DataCut}}},
        {"detail write position outside any log", k5.event(), withWritePosition(k5.detailFile(), 0xFFFFFFF0u),
         k5.breathFile(), CardOutcome::Imported, {{L::Detail, F::WritePositionOutside}}},
        {"breath log short of its write position", k5.event(), k5.detailFile(), withWritePosition(k5.breathFile(), 100000),
         CardOutcome::Imported, {{L::Breath, F::DataCut}}},
        // The usage log cut after its first night: the detail and breath logs keep that night only.
        {"usage log cut after a night", k5.event().left(512 + 4 * 11), k5.detailFile(), k5.breathFile(),
         CardOutcome::Imported, {{L::Event, F::DataCut}, {L::Detail, F::OtherNights}, {L::Breath, F::OtherNights}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CardVerdict v = judgeCard(imagesOf(c.event, c.detail, c.breath));
        EXPECT_EQ(v.outcome, c.outcome);
        // The lists are compared in order, so a case also fixes the sequence of its findings:
        // usage log, detail log, breath log.
        QList<std::pair<CardLog, CardFault>> found;
        for (const CardFinding &f : v.findings) {
            found.append({f.log, f.fault});
            EXPECT_EQ(f.path, f.log == L::Event ? "/card/EVENT.CRD" : f.log == L::Detail ? "/card/DETAIL.CRD" : "/card/BREATH.CRD");
        }
        EXPECT_EQ(found, c.findings);
        if (v.outcome != CardOutcome::Imported) {
            // A card that is not imported must hand over no records at all, not even those of logs
            // that were in order by themselves.
            EXPECT_TRUE(v.card.complianceWords.isEmpty() && v.card.detailBytes.isEmpty() && v.card.breathBytes.isEmpty());
            continue;
        }
        // The device is the one the usage log names, also in the cases where the detail or breath
        // log carries another model or serial number.
        EXPECT_EQ(v.card.identification, "PK5 1.20");
        EXPECT_EQ(v.card.serial, "K5-7");
        // A log of another device is left out whole (the nights of another log are the next test's).
        if (!c.findings.contains({L::Detail, F::OtherNights})) {
            // The equality works both ways: a log of another device or of no model must be empty,
            // while a cut log or one with a damaged write position must still have its readable
            // records.
            EXPECT_EQ(v.card.detailBytes.isEmpty(),
                      c.findings.contains({L::Detail, F::OtherDevice}) || c.findings.contains({L::Detail, F::NoModel}));
        }
        if (!c.findings.contains({L::Breath, F::OtherNights})) {
            EXPECT_EQ(v.card.breathBytes.isEmpty(), c.findings.contains({L::Breath, F::OtherDevice}));
        }
    }
}

// Sessions of the detail and breath logs outside the usage log's dates are left out whole; a
// log's records before its first start stay.
TEST(CardVerdict, OtherNightsLeaveWholeSessions)
{
    // The one-night recording supplies the usage log and also the expected result. This works
    // because the first night has the same bytes here as at the start of the three-night
    // recording.
    const LoadedDataSet one = recording_fixture::k5Recording({threeNights().first()});
    const CardLogs k5 = threeNightCard();
    const QByteArray carried = QByteArray(16, '\x03'); // a flow record of a session begun before the log
    const CardVerdict v =
        judgeCard(imagesOf(CardLogs::log(littleEndianWords(one.complianceWords)), CardLogs::log(carried + k5.detail), k5.breathFile()));
    ASSERT_EQ(v.outcome, CardOutcome::Imported);
    // The carried record has no start before it and so no date to be judged by. It stays in front
    // of the first night, and the second and third nights are gone.
    EXPECT_EQ(v.card.detailBytes, carried + one.detailBytes.left(one.detailByteCount));
    EXPECT_EQ(v.card.breathBytes, one.breathBytes.left(one.breathByteCount));
}

TEST(CardVerdict, UsageLogDatesFollowTheTrackedYear)
{
    using recording_fixture::valueWord;
    // Packs a time word: type from bit 27, year parity in bit 26, month from bit 22, day from bit
    // 17 and hour from bit 12, with the hour fixed at 10. For example, time(3, 1, 5, 5) gives
    // 0x1D4AA000. The shifts are done on unsigned values so that none reaches a sign bit.
    auto time = [](int type, int parity, int month, int day) {
        return qint32(quint32(type) << 27 | quint32(parity) << 26 | quint32(month) << 22 | quint32(day) << 17 | 10u << 12);
    };
    // No year: no dates. Then 2023, a parity change moves to 2024, a new year word sets 2030.
    EXPECT_EQ(usageLogDates({time(3, 1, 1, 1)}).count, 0);
    // The three dates counted are 30 December 2023, 2 January 2024 and 1 June 2030. The last two
    // time words have the same parity as the one in January, so 2030 comes from the year word
    // alone.
    const UsageLogDates d = usageLogDates({time(3, 1, 5, 5), qint32(valueWord(21, 2023)), time(3, 1, 12, 30),
                                           time(4, 0, 1, 2), time(3, 0, 2, 31), qint32(valueWord(21, 2030)), time(1, 0, 6, 1)});
    EXPECT_EQ(d.count, 3); // the word before the year and 31 February are not dates
    EXPECT_EQ(d.earliestYear, 2023);
    EXPECT_EQ(d.latestYear, 2030);
    EXPECT_EQ(d.earliest, platform::DateTime::encode(2023, 12, 30, 10));
    EXPECT_EQ(d.latest, platform::DateTime::encode(2030, 6, 1, 10));
    // Both ends of the range belong to it. The refused years 1752 and 2064 in the table above lie
    // on either side.
    EXPECT_TRUE(insideDeviceClock(2000) && insideDeviceClock(2063));
    EXPECT_FALSE(insideDeviceClock(1999) || insideDeviceClock(2064));
}

// The messages: a refusal names the file (or the folder) and why; an import names each file
// with what the loaded data kept of it.
TEST(CardVerdict, MessagesNameTheFileAndWhatWasKept)
{
    // The texts are short stand-alone patterns, so the expected messages do not depend on the
    // translations. An id that is not listed gives an empty string, which makes an unexpected text
    // show up as a difference.
    CardMessageTexts t;
    t.text = [](txt::Id id) -> QString {
        switch (id) {
        case txt::cardFolderForeign: return QStringLiteral("Foreign %s.");
        case txt::cardFileCut: return QStringLiteral("%s cut in its header.");
        case txt::cardFileNoModel: return QStringLiteral("%s names no model.");
        case txt::cardFileOtherDevice: return QStringLiteral("%s is another device's.");
        case txt::cardFileDatesOutsideClock: return QStringLiteral("%s has strange dates.");
        case txt::cardFileDataCut: return QStringLiteral("%s is cut.");
        case txt::cardFileWritePositionOutside: return QStringLiteral("%s has a damaged header.");
        case txt::cardFileOtherNights: return QStringLiteral("%s has other nights.");
        case txt::cardKeptUpTo: return QStringLiteral("Kept up to %s.");
        case txt::cardKeptWhatItHolds: return QStringLiteral("Kept what it holds.");
        case txt::cardImportedWithoutFile: return QStringLiteral("Imported without it.");
        case txt::DataCopied: return QStringLiteral("Copy again.");
        case txt::non_valid_info: return QStringLiteral("Not valid.");
        case txt::cardFileUnreadable: return QStringLiteral("%s cannot be read.");
        case txt::fileTooLarge: return QStringLiteral("Too large: %s bytes of at most %s.");
        case txt::fileNotRegular: return QStringLiteral("No regular file.");
        default: return QString();
        }
    };
    t.messagePrefix = QStringLiteral("PeloraK5:");
    t.caption = QStringLiteral("Card");
    CardVerdict v;
    v.folder = QStringLiteral("/media/card");
    v.outcome = CardOutcome::ForeignFolder;
    // The folder gets a closing slash in the message. The longest line has 31 characters, for
    // which a width of 37 is expected.
    EXPECT_EQ(cardRefusalMessage(v, t), shell::notice("PeloraK5: Foreign /media/card/.\nCopy again.", "Card", shell::MessageIcon::Error, 37, 50));
    v.outcome = CardOutcome::Refused;
    v.findings = {{CardLog::Event, "/c/EVENT.CRD", CardFault::DatesOutsideClock}};
    EXPECT_EQ(cardRefusalMessage(v, t).text, "PeloraK5: /c/EVENT.CRD has strange dates.\nCopy again.");
    // A file no card log can be says why, in the interface language's figures.
    v.findings = {{CardLog::Detail, "/c/DETAIL.CRD", CardFault::Oversized,
                   {platform::FileFault::TooLarge, 0, 2147483648LL, 3146240}}};
    // The limit 3146240 is the 512-byte header plus 3145728 bytes of detail data. An oversized
    // file gets no advice to copy again, unlike the unreadable file below. The size needs 64 bits,
    // as it is one more than a signed 32-bit number can hold.
    const shell::Message oversized = cardRefusalMessage(v, t);
    EXPECT_EQ(oversized.text, "PeloraK5: /c/DETAIL.CRD cannot be read.\nToo large: 2,147,483,648 bytes of at most 3,146,240.");
    EXPECT_EQ(oversized.icon, shell::MessageIcon::Error);
    v.findings = {{CardLog::Event, "/c/EVENT.CRD", CardFault::Unreadable, platform::FileFailure::of(platform::FileFault::NotRegular)}};
    EXPECT_EQ(cardRefusalMessage(v, t).text, "PeloraK5: /c/EVENT.CRD cannot be read.\nNo regular file.\nCopy again.");

    LoadedDataSet set;
    // An import without findings gives an empty text, which is how a caller can tell that there is
    // nothing to report.
    EXPECT_TRUE(cardFindingsMessage({}, set, t).text.isEmpty());
    set.sessionRecords = {SessionRecord{}};
    // Seven hours from 22:00 on 1 March end at 05:00 on 2 March. That is later than the alarm at
    // 23:00, so the session's end is the time given for the usage log.
    set.sessionRecords[0].startTime = platform::DateTime::encode(2024, 3, 1, 22);
    set.sessionRecords[0].durationSeconds = 7 * 3600;
    set.alarmTimes = {platform::DateTime::encode(2024, 3, 1, 23)};
    set.detailSessions = {DetailSession{}};
    // The end of the last detail session is the time given for the detail log. The set has no
    // breath sessions, so the cut breath log has no time to name and gets the general sentence
    // instead.
    set.detailSessions[0].endTime = platform::DateTime::encode(2024, 3, 1, 22, 30, 9);
    const QList<CardFinding> findings = {{CardLog::Event, "/c/EVENT.CRD", CardFault::DataCut},
                                         {CardLog::Detail, "/c/DETAIL.CRD", CardFault::WritePositionOutside},
                                         {CardLog::Breath, "/c/BREATH.CRD", CardFault::DataCut},
                                         {CardLog::Breath, "/c/BREATH.CRD", CardFault::OtherNights},
                                         {CardLog::Detail, "/c/DETAIL.CRD", CardFault::OtherDevice}};
    const shell::Message m = cardFindingsMessage(findings, set, t);
    // The prefix stands once, before the first file. The findings keep their order and are not
    // merged, so a file with two faults is named twice. Dates are written day first: 02/03/2024 is
    // 2 March.
    EXPECT_EQ(m.text, "PeloraK5: /c/EVENT.CRD is cut.\nKept up to 02/03/2024 05:00:00.\n"
                      "/c/DETAIL.CRD has a damaged header.\nKept up to 01/03/2024 22:30:09.\n"
                      "/c/BREATH.CRD is cut.\nKept what it holds.\n"
                      "/c/BREATH.CRD has other nights.\n"
                      "/c/DETAIL.CRD is another device's.\nImported without it.");
    EXPECT_EQ(m.icon, shell::MessageIcon::Warning);
    EXPECT_EQ(m.caption, "Card");
    // As wide as the longest line allows, as high as its nine lines and their wraps.
    EXPECT_EQ(m.widthChars, 42);
    EXPECT_EQ(m.extraHeight, 9 * 17 + 8);
    // A detail log that could not be read: its cause, and the import without it.
    const QList<CardFinding> unread = {
        {CardLog::Detail, "/c/DETAIL.CRD", CardFault::Unreadable, platform::FileFailure::of(platform::FileFault::NotRegular)}};
    // The cause comes between the fault and its consequence. The same fault in a refusal ends with
    // the advice to copy again, here with the import going on without the file.
    EXPECT_EQ(cardFindingsMessage(unread, set, t).text, "PeloraK5: /c/DETAIL.CRD cannot be read.\nNo regular file.\nImported without it.");
    // Japanese characters count twice; a long line wraps inside the widest box.
    const QString wide = QString(60, QChar(0x30C7));
    // Sixty such characters count as 120, which is already more than the limit of 110. The
    // assignment replaces the whole verdict, so the findings set earlier do not reach this
    // message.
    EXPECT_EQ(cardRefusalMessage(v = {CardOutcome::ForeignFolder, wide, {}, {}}, t).widthChars, 110);
}

} // namespace card_verdict_test
