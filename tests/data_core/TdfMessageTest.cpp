/*
 * Checks the text, caption, icon and box size that tdfMessage builds from a status, a read or
 * write flag, a path and a set of texts. englishTexts supplies fixed wording, so results can be
 * compared to the letter, and a table of cases runs through one parameterised test. Plain tests
 * cover the end word warning, the loading text, two message ids, and the cause of a failure, which
 * travels from a failure noted on the path through TdfMessageTexts::cause into the message.
 */
#include "data/core/TdfMessage.h"
#include "data/core/TdfCodec.h"
#include "platform/core/FileAccess.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace tdf_message_test {

using namespace data;

namespace {

TdfMessageTexts englishTexts()
{
    // The cause is not set here, so messages end at the system's own text until a test fills it
    // in. The prefix brings its own colon and differs from programCaption, so mixing the two up
    // fails the comparisons.
    TdfMessageTexts t;
    t.messagePrefix = QStringLiteral("PeloraK5:");
    t.programCaption = QStringLiteral("PeloraK2");
    t.save1Caption = QStringLiteral("Save");
    // The ampersand must not reach the message: the Ok case expects "Save As".
    t.saveAs1Caption = QStringLiteral("Save &As");
    t.saveFailedPrefixText = QStringLiteral("Could not save file: \n");
    t.tdfReadErrorText = QStringLiteral("TDF file reading: This file contains non valid information");
    t.NOTopenZentoFiles = QStringLiteral("Pelora doesn't allow the Zento7/7n files reading.");
    t.loading = QStringLiteral("Loading data...");
    t.non_valid_info = QStringLiteral("This file contains non valid information");
    t.failed_open_file = QStringLiteral("System can not open file");
    return t;
}

constexpr shell::MessageIcon kError = shell::MessageIcon::Error;
constexpr shell::MessageIcon kInformation = shell::MessageIcon::Information;

struct MessageCase {
    TdfStatus status;
    // Selects the save or the read wording for the status; Ok with true gives the Save As message.
    bool write;
    const char *text;
    const char *caption;
    shell::MessageIcon icon;
    // Not simply the longest line: 18 is "PeloraK5: Save As" plus its line break, 34 is "PeloraK5:
    // System can not open file" without the path, and 8 equals the length of /d/p.tdf.
    int width;
    // 40 where the text is a single line, 50 where it has a line break.
    int extra;
};

// GoogleTest puts the instantiation's name in front, Statuses/TdfMessages, so the plain tests
// named TdfMessages form a separate suite and need not share this fixture.
class TdfMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(TdfMessages, composeTextCaptionAndBox)
{
    const MessageCase &c = GetParam();
    const shell::Message m = tdfMessage(c.status, c.write, QStringLiteral("/d/p.tdf"), englishTexts());
    EXPECT_EQ(m.text, QString::fromUtf8(c.text));
    EXPECT_EQ(m.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(m.icon, c.icon);
    EXPECT_EQ(m.widthChars, c.width);
    EXPECT_EQ(m.extraHeight, c.extra);
}

// BadMagic and UnknownVersion share their text and differ only in the caption. OlderVersion shows
// its text bare, with neither prefix nor path.
INSTANTIATE_TEST_SUITE_P(
    Statuses, TdfMessages,
    ::testing::Values(
        MessageCase{TdfStatus::WriteFailed, true, "PeloraK5: Could not save file: \n/d/p.tdf", "PeloraK2: Save", kError, 32, 50},
        MessageCase{TdfStatus::Ok, true, "PeloraK5: Save As\n/d/p.tdf", "PeloraK2: Save", kInformation, 18, 50},
        MessageCase{TdfStatus::CannotOpen, false, "PeloraK5: System can not open file /d/p.tdf", "PeloraK2", kError, 34, 40},
        MessageCase{TdfStatus::BadMagic, false, "PeloraK5: /d/p.tdf\nTDF file reading: This file contains non valid information",
                    "PeloraK2: TDF", kError, 58, 50},
        MessageCase{TdfStatus::OlderVersion, false, "Pelora doesn't allow the Zento7/7n files reading.", "PeloraK2", kInformation, 49, 40},
        MessageCase{TdfStatus::UnknownVersion, false, "PeloraK5: /d/p.tdf\nTDF file reading: This file contains non valid information",
                    "PeloraK2", kError, 58, 50},
        MessageCase{TdfStatus::DetailLengthBad, false,
                    "PeloraK5: /d/p.tdf\nThis file contains non valid information (Length of Detail Data is not OK)",
                    "PeloraK2: TDF", kError, 8, 50},
        MessageCase{TdfStatus::NoEndOfData, false,
                    "PeloraK5: /d/p.tdf\nThis file contains non valid information (File does not end with END_OF_DATA)",
                    "PeloraK2: TDF", kError, 8, 50}));

TEST(TdfMessages, endWordWarningAndLoadingText)
{
    const shell::Message m = tdfEndWordMessage(QStringLiteral("/d/p.tdf"), englishTexts());
    EXPECT_EQ(m.text, QStringLiteral("PeloraK5: /d/p.tdf\nThis file contains non valid information (Unicode Header in Pelora PCSW 2.2)"));
    EXPECT_EQ(m.caption, QStringLiteral("PeloraK2: TDF"));
    // The length of non_valid_info alone; the bracketed remark and the path line are not counted.
    EXPECT_EQ(m.widthChars, 40);
    EXPECT_EQ(tdfLoadingText(englishTexts()), QStringLiteral("PeloraK5: Loading data..."));
    EXPECT_STREQ(tdfMessageId(TdfStatus::BreathLengthBad, false), "R7");
    EXPECT_STREQ(tdfMessageId(TdfStatus::Ok, true), "W2");
}

namespace cause {

// The cause of a read or write that failed stands after the system's own text: on a line of its
// own for a file that could not be opened or written, in the brackets of R8's place for a count
// that goes past the end of the file.
TEST(TdfMessages, theCauseStandsAfterTheSystemsText)
{
    // An id not listed gives an empty string, so a lookup of the wrong id shows as a missing
    // cause.
    const auto text = [](txt::Id id) -> QString {
        switch (id) {
        case txt::tdfCountPastEnd: return QStringLiteral("record count %s goes past the end of the file");
        case txt::fileNotRegular: return QStringLiteral("It is not a regular file.");
        case txt::fileNoSpace: return QStringLiteral("There is no space left on the disk.");
        default: return QString();
        }
    };
    TdfReadResult read;
    read.status = TdfStatus::CountPastEnd;
    // One above the largest signed 32-bit value: formatted as signed it would read -2147483648.
    read.claimedCount = 0x80000000u;
    TdfMessageTexts t = englishTexts();
    t.cause = tdfReadCause(read, QStringLiteral("/d/p.tdf"), text, 0x0009);
    EXPECT_EQ(tdfMessage(read.status, false, QStringLiteral("/d/p.tdf"), t).text,
              "PeloraK5: /d/p.tdf\nThis file contains non valid information (record count 2147483648 goes past the end of the file)");

    read.status = TdfStatus::CannotOpen;
    // The read result carries no reason here, so the failure must be noted under the path before
    // tdfReadCause asks for it.
    platform::noteFileFailure(QStringLiteral("/d/p.tdf"), platform::FileFailure::of(platform::FileFault::NotRegular));
    t.cause = tdfReadCause(read, QStringLiteral("/d/p.tdf"), text, 0x0009);
    EXPECT_EQ(tdfMessage(read.status, false, QStringLiteral("/d/p.tdf"), t).text,
              "PeloraK5: System can not open file /d/p.tdf\nIt is not a regular file.");
    // Building the cause used up the note, so the write step below has to note a failure of its
    // own.
    EXPECT_FALSE(platform::noticedFileFailure(QStringLiteral("/d/p.tdf"))) << "told once";

    platform::noteFileFailure(QStringLiteral("/d/p.tdf"), platform::FileFailure::ofError(ENOSPC));
    t.cause = tdfWriteCause(QStringLiteral("/d/p.tdf"), text, 0x0009);
    EXPECT_EQ(tdfMessage(TdfStatus::WriteFailed, true, QStringLiteral("/d/p.tdf"), t).text,
              "PeloraK5: Could not save file: \n/d/p.tdf\nThere is no space left on the disk.");
}

} // namespace cause

} // namespace

} // namespace tdf_message_test
