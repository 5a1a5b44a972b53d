/*
 * Checks the launcher's messages in each known language: a filled-in message must start with the
 * document path on a line of its own and hold the program path only where the text concerns a
 * program, and sub-language ids must resolve to their main language.
 */
#include <gtest/gtest.h>

#include "launcher/core/LauncherTexts.h"
#include "platform/core/LanguageLocale.h"

namespace {
// Listed by hand: a new text goes unchecked until it is added here.
const LauncherText kAll[] = {LauncherText::FileNotFound,      LauncherText::FileUnreadable,
                             LauncherText::ProgramNotFound,   LauncherText::ProgramNotStarted,
                             LauncherText::ProgramIsLauncher, LauncherText::NoOlderProgram};

bool namesProgram(LauncherText t)
{
    return t == LauncherText::ProgramNotFound || t == LauncherText::ProgramNotStarted
        || t == LauncherText::ProgramIsLauncher;
}
} // namespace

// A translation that loses a placeholder would show a message without the file or program;
// a '%' in a path must come through as it stands.
TEST(LauncherTexts, EveryLanguageNamesTheDocumentAndProgramAndIsTranslated)
{
    // Both paths contain placeholder look-alikes, so filling %1 and then %2 in separate passes
    // would expand the path's own characters and break the counts below.
    const QString document = "/home/a/100%1 %2 sleep.tdf";
    const QString program = "/opt/%1/Corvid";
    for (int id : platform::LanguageLocale::knownLanguages()) {
        for (LauncherText t : kAll) {
            const QString message = launcherMessage(t, id, document, program);
            SCOPED_TRACE(QString("language 0x%1: %2").arg(id, 4, 16, QChar('0')).arg(message).toStdString());
            EXPECT_TRUE(message.startsWith(document + "\n"));
            EXPECT_EQ(message.count(document), 1);
            EXPECT_EQ(message.count(program), namesProgram(t) ? 1 : 0);
            // The document brings two '%' and the program one, so 3 when both appear; a higher
            // count means an unfilled placeholder.
            EXPECT_EQ(message.count('%'), 2 + (namesProgram(t) ? 1 : 0));
            if (id != 0x09) {
                EXPECT_NE(launcherText(t, id), launcherText(t, 0x09));
            }
        }
    }
}

TEST(LauncherTexts, SubLanguagesFindTheirLanguageAndOthersGetEnglish)
{
    // The low ten bits carry the language: 0x0407 gives 0x07, 0x0C0C gives 0x0C. The unfilled text
    // keeps its %1.
    EXPECT_EQ(launcherText(LauncherText::FileUnreadable, 0x0407), "%1\nDie Datei kann nicht gelesen werden.");
    EXPECT_EQ(launcherText(LauncherText::FileUnreadable, 0x0C0C), "%1\nLe fichier ne peut pas être lu.");
    EXPECT_EQ(launcherText(LauncherText::FileUnreadable, 0x0008), "%1\nThe file cannot be read.");
}
