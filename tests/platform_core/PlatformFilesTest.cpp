/*
 * Checks where the program keeps its files, how new temporary and patient data files are created,
 * and how language ids map to locales. The folder tests set a folder in AppPaths and then compare
 * the paths it hands out; the file tests write through the platform calls and read back contents,
 * mode bits and directory listings. The folders set in AppPaths, the umask and the write-error
 * hook belong to the whole process, not to one object. A test that changes one of them therefore
 * influences whatever runs after it until the value is set again.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <optional>

#include "common/UserFoldersScope.h"
#include "platform/core/AppPaths.h"
#include "platform/core/LanguageLocale.h"
#include "platform/core/FileAccess.h"
#include "platform/core/TempFile.h"

using platform::AppPaths;

TEST(AppPaths, FilesBesideTheProgram)
{
    QTemporaryDir dir;
    AppPaths::setProgramFolder(dir.path());
    EXPECT_EQ(AppPaths::iniPath(), dir.path() + "/PeloraK2.ini");
    EXPECT_EQ(AppPaths::errorIniPath(), dir.path() + "/Error.ini");
    EXPECT_EQ(AppPaths::besideProgram("PeloraLng.csv"), dir.path() + "/PeloraLng.csv");
    // An empty folder drops the override rather than naming an empty path, so programFolder() has
    // an answer again.
    AppPaths::setProgramFolder(QString());
    EXPECT_FALSE(AppPaths::programFolder().isEmpty());
}

// A program in a folder of its own keeps its files there; run from a desktop install's prefix
// it keeps the ini in the configuration folder, its own files in the data folder and starts
// patient files in the documents folder, and writes nothing beside itself.
TEST(AppPaths, InstalledProgramUsesTheUserFolders)
{
    // The two trees are kept apart so that a path shows by its root which rule chose it: below
    // home for the user folders, below prefix for files beside the program.
    QTemporaryDir home;
    QTemporaryDir prefix;
    UserFoldersScope user(home.path());
    ASSERT_TRUE(QDir().mkpath(prefix.filePath("bin")));

    // So far the prefix holds only bin, without a desktop entry, so the program counts as standing
    // in a folder of its own.
    AppPaths::setExecutableFolder(prefix.filePath("bin"));
    EXPECT_FALSE(AppPaths::inUserFolders());
    EXPECT_EQ(AppPaths::iniPath(), prefix.filePath("bin/PeloraK2.ini"));
    EXPECT_EQ(AppPaths::programFolder(), prefix.filePath("bin"));
    EXPECT_EQ(AppPaths::patientsFolder(), prefix.filePath("bin/Patients"));

    ASSERT_TRUE(QDir().mkpath(prefix.filePath("share/applications")));
    // The entry stays empty: its name and place are enough to mark the prefix as installed.
    QFile entry(prefix.filePath("share/applications/" + AppPaths::desktopEntryName()));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    EXPECT_TRUE(AppPaths::isInstalledPrefix(prefix.filePath("bin")));
    // The question is asked of the folder holding the executable, so the prefix itself does not
    // qualify.
    EXPECT_FALSE(AppPaths::isInstalledPrefix(prefix.path()));

    // The same folder is set again now that the entry exists, and the paths move from bin to the
    // user folders.
    AppPaths::setExecutableFolder(prefix.filePath("bin"));
    EXPECT_TRUE(AppPaths::inUserFolders());
    EXPECT_EQ(AppPaths::iniPath(), home.filePath("config/Pelora/PeloraK2.ini"));
    EXPECT_EQ(AppPaths::errorIniPath(), home.filePath("config/Pelora/Error.ini"));
    EXPECT_EQ(AppPaths::besideProgram("PeloraLng.csv"), home.filePath("data/Pelora/PeloraLng.csv"));
    EXPECT_EQ(AppPaths::patientsFolder(), home.filePath("Documents/Pelora/Patients"));
    // The folders must exist by the time their paths are handed out, so a caller can create a file
    // there straight away.
    for (const QString &folder : {home.filePath("config/Pelora"), home.filePath("data/Pelora"), home.filePath("Documents/Pelora")})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_EQ(QDir(prefix.filePath("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // Tests that set a folder of their own still get everything there.
    QTemporaryDir own;
    AppPaths::setProgramFolder(own.path());
    EXPECT_EQ(AppPaths::iniPath(), own.filePath("PeloraK2.ini"));
    EXPECT_EQ(AppPaths::patientsFolder(), own.filePath("Patients"));
    // Clearing the override returns to the user folders chosen for the installed program, not to
    // bin.
    AppPaths::setProgramFolder(QString());
    EXPECT_EQ(AppPaths::iniPath(), home.filePath("config/Pelora/PeloraK2.ini"));
}

TEST(NewTempFile, CreatesPrivateFilesAndListsThem)
{
    // The entry already in the list shows that new names are appended and earlier ones kept.
    QStringList list{"earlier"};
    const QString a = NewTempFile(list);
    const QString b = NewTempFile(list);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_EQ(list, (QStringList{"earlier", a, b}));
    const QFileInfo info(a);
    EXPECT_TRUE(info.exists());
    // The file exists on disk as soon as its name is returned, which reserves the name; it has no
    // contents yet.
    EXPECT_EQ(info.size(), 0);
    EXPECT_TRUE(info.fileName().startsWith('~'));
    EXPECT_TRUE(info.fileName().endsWith(".TMP"));
    EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(QFile::permissions(a) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    QFile::remove(a);
    QFile::remove(b);
}

// A new temporary copy of patient data is for its owner only; a new file the user saves has what
// the umask gives its owner and group and nothing for others; an existing file keeps its mode.
// Both forms of the file road keep the rule: the bytes written whole, and the bytes handed on in
// pieces.
TEST(PatientDataFile, NewFilesTakeTheirKindsAccessAndExistingOnesKeepTheirMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    using P = QFileDevice::Permissions;
    // The four sets build on each other: 0600, 0640, 0660 and 0644 in octal.
    const P ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const P groupReads = ownerOnly | QFileDevice::ReadGroup;
    const P groupWrites = groupReads | QFileDevice::WriteGroup;
    const P everyoneReads = groupReads | QFileDevice::ReadOther;
    // For a new saved file, 0666 less umask 022 is 0644, and without the access of others 0640;
    // umask 002 gives 0660 and 077 gives 0600. A new temporary copy is 0600 under either umask
    // tried. Where `before` is set, `after` repeats it, even if the options would give a new file
    // another mode.
    const struct {
        const char *name;
        platform::WriteOptions options;
        mode_t umask;
        std::optional<P> before; // none: the file does not exist yet
        P after;
    } cases[] = {
        {"temporary copy, new", platform::kPatientDataFile, 022, std::nullopt, ownerOnly},
        {"temporary copy, new, group umask", platform::kPatientDataFile, 002, std::nullopt, ownerOnly},
        {"saved file, new", platform::kSavedFile, 022, std::nullopt, groupReads},
        {"saved file, new, group umask", platform::kSavedFile, 002, std::nullopt, groupWrites},
        {"saved file, new, private umask", platform::kSavedFile, 077, std::nullopt, ownerOnly},
        {"temporary copy, existing shared with the group", platform::kPatientDataFile, 022, groupReads, groupReads},
        {"temporary copy, existing owner-only", platform::kPatientDataFile, 022, ownerOnly, ownerOnly},
        {"saved file, existing owner-only", platform::kSavedFile, 022, ownerOnly, ownerOnly},
        {"saved file, existing everyone reads", platform::kSavedFile, 022, everyoneReads, everyoneReads},
    };
    // Each road returns true on success. The platform calls return a failure that tests true when
    // something went wrong, hence the negations.
    const std::pair<const char *, std::function<bool(const QString &, const platform::WriteOptions &)>> roads[] = {
        {"whole", [](const QString &path, const platform::WriteOptions &o) { return !platform::writeFileAtomically(path, "patient", o); }},
        {"streamed",
         [](const QString &path, const platform::WriteOptions &o) {
             platform::AtomicFileWriter file(path, o);
             if (file.open())
                 return false;
             // Two pieces that join to the same "patient" the other road writes, so one check of
             // the contents serves both.
             file.device().write("pat");
             file.device().write("ient");
             return !file.commit();
         }},
    };
    // umask() reports the old mask only while setting a new one, so this call both saves it and
    // sets a known start.
    const mode_t umaskBefore = ::umask(022);
    for (const auto &[road, write] : roads) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(road) + ": " + c.name);
            // Road and case together name the file, so a case meant to create a new file never
            // meets one left by another.
            const QString path = dir.filePath(QString::fromLatin1(road) + " " + QString::fromLatin1(c.name) + ".TDF");
            if (c.before) {
                QFile old(path);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("old");
                old.close();
                // The mode is set explicitly after creation, so the umask has no say in the
                // starting mode.
                ASSERT_TRUE(QFile::setPermissions(path, *c.before));
            }
            ::umask(c.umask);
            // The case's umask is in force for this write alone; the setup of the next case runs
            // under 022 again.
            ASSERT_TRUE(write(path, c.options));
            ::umask(022);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "patient");
            // Only the mode bits of the owner, group and others: Qt also reports the user's own.
            const P modeBits = QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
            // The whole set is compared, so a bit too many fails just as a missing one does.
            EXPECT_EQ(modeBits, c.after);
        }
    }
    ::umask(umaskBefore);
}

// A streamed write that fails or is cancelled leaves the old file whole and nothing beside it.
TEST(PatientDataFile, AStreamedWriteThatFailsLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.pdf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Both rounds use the same file, so the second also relies on the first having left it intact.
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "disk full");
        platform::AtomicFileWriter file(path, platform::kPatientDataFile);
        ASSERT_FALSE(file.open());
        // Bytes are handed over before the failure, so there is unfinished output that has to
        // disappear.
        file.device().write("new bytes");
        if (cancelled)
            file.cancel();
        else
            platform::setWriteErrorForTests([](const QString &) { return ENOSPC; });
        // The injected error is set only after the write, so it is met during commit(). After
        // cancel(), commit() must report a failure too instead of putting the new file in place.
        const platform::FileFailure failure = file.commit();
        platform::setWriteErrorForTests({});
        EXPECT_TRUE(failure);
        if (!cancelled) {
            // The failure is also kept under the path, where takeFileFailure() collects it with
            // ENOSPC translated to NoSpace.
            EXPECT_EQ(platform::takeFileFailure(path).fault, platform::FileFault::NoSpace);
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "old");
        // Hidden files are listed as well, so a leftover working file with a leading dot would
        // show up.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pdf"});
    }
}

TEST(LanguageLocale, ElevenLanguagesAndSubLanguages)
{
    EXPECT_EQ(platform::LanguageLocale::knownLanguages().size(), 11);
    EXPECT_EQ(platform::LanguageLocale::localeFor(0x0007).language(), QLocale::German);
    // 0x0419 carries a sublanguage in its upper bits; the low ten bits, 0x19, decide the language.
    EXPECT_EQ(platform::LanguageLocale::localeFor(0x0419).language(), QLocale::Russian);
    EXPECT_EQ(platform::LanguageLocale::localeFor(0x0011).language(), QLocale::Japanese);
    EXPECT_EQ(platform::LanguageLocale::localeFor(0x7F).language(), QLocale::English);
    EXPECT_EQ(platform::LanguageLocale::languageIdOf(QLocale(QLocale::Finnish)), 0x0B);
    // Greek gets 0x09, the id of English, just as the id 0x7F above gives the English locale:
    // English is the fallback in both directions.
    EXPECT_EQ(platform::LanguageLocale::languageIdOf(QLocale(QLocale::Greek)), 0x09);
}
