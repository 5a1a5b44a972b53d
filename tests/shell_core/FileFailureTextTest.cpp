// The causes a message gives for a file that could not be read or written: one sentence of the
// interface language for each, in every language of the carried table, with the figures of the
// language; a failure the table has no record for in the system's words.
#include <gtest/gtest.h>
#include "TextRecords.h"

#include <QSet>

#include <cerrno>

#include "shell/core/FileFailureText.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/TranslatedTexts.h"

namespace file_failure_text_test {

using platform::FileFailure;
using platform::FileFault;

namespace {

TranslatedTexts translated(int languageId)
{
    LanguageTable table;
    EXPECT_TRUE(table.loadFromBytes(LanguageTable::builtInBytes()));
    TranslatedTexts texts;
    translateTexts(texts, table, {LanguageTable::columnKeyOf(languageId), 3});
    return texts;
}

const FileFailure kFailures[] = {
    FileFailure::of(FileFault::Missing),      FileFailure::of(FileFault::FolderGone),
    FileFailure::of(FileFault::NotRegular),   {FileFault::TooLarge, 0, 2147483648LL, 131584},
    {FileFault::ReadInPart, 0, 17000000, 16777216}, FileFailure::ofError(EACCES),
    FileFailure::of(FileFault::ReadOnly),     FileFailure::ofError(EROFS),
    FileFailure::ofError(ENOSPC),             FileFailure::of(FileFault::Locked),
    FileFailure::of(FileFault::NotText),      FileFailure::ofError(EIO)};

} // namespace

TEST(FileFailureText, EveryCauseIsSaidInEveryLanguage)
{
    const QList<int> languages = {0x000C, 0x0007, 0x0009, 0x000A, 0x001D, 0x0013, 0x0016, 0x0010, 0x0019, 0x0011, 0x000B};
    for (int language : languages) {
        SCOPED_TRACE(language);
        const TranslatedTexts texts = translated(language);
        const auto text = [&texts](txt::Id id) { return texts.text(id); };
        QSet<QString> said;
        for (const FileFailure &failure : kFailures) {
            const QString cause = shell::fileFailureText(failure, text, language);
            EXPECT_FALSE(cause.isEmpty()) << int(failure.fault);
            EXPECT_FALSE(cause.contains(QLatin1String("%s"))) << cause.toStdString();
            said.insert(cause);
        }
        EXPECT_EQ(said.size(), qsizetype(std::size(kFailures))) << "two causes said alike";
        EXPECT_TRUE(shell::fileFailureText({}, text, language).isEmpty());
    }
    // The figures as the language writes them.
    const auto english = translated(0x0009);
    EXPECT_EQ(shell::fileFailureText(kFailures[3], [&](txt::Id id) { return english.text(id); }, 0x0009),
              "It is too large: 2,147,483,648 bytes, where such a file holds at most 131,584 bytes.");
    const auto german = translated(0x0007);
    EXPECT_EQ(shell::fileFailureText(kFailures[3], [&](txt::Id id) { return german.text(id); }, 0x0007),
              QString::fromUtf8("Sie ist zu groß: 2.147.483.648 Bytes, während eine solche Datei höchstens 131.584 Bytes enthält."));
    // No record of the table: the system's own words.
    EXPECT_TRUE(shell::fileFailureText(kFailures[11], [&](txt::Id id) { return english.text(id); }, 0x0009)
                    .startsWith("The system reported: "));
}

TEST(FileFailureText, TheCauseStandsOnALineOfItsOwn)
{
    const TranslatedTexts english = translated(0x0009);
    const auto text = [&english](txt::Id id) { return english.text(id); };
    EXPECT_EQ(shell::withFileFailure("Could not save file: \n/x/PeloraPatDB.csv", FileFailure::of(FileFault::Locked), text, 0x0009),
              "Could not save file: \n/x/PeloraPatDB.csv\nAnother window of the program kept it locked for too long. Try again.");
    EXPECT_EQ(shell::withFileFailure("Could not save file: \n/x/a.tdf", {}, text, 0x0009), "Could not save file: \n/x/a.tdf");
}

} // namespace file_failure_text_test
