#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "LauncherWorld.h"

namespace {

// The launcher looks up the current program under the first key and the one for files older than
// version 3 under the second.
const QString kCurrentKey = "Software\\Aldmark\\TDF_V3";
const QString kOlderKey = "Software\\Aldmark\\Corvid";

// Which of the world's programs the registry names for the current program.
enum class Registered { Nothing, CurrentProgram, Launcher, LinkToLauncher, NotExecutable, Missing };
enum class Started { None, Beside, Current, Older };

// One row of the table: the document and registry to set up, then the outcome to expect. The rows
// are filled by position, so a new or moved field means changing every row.
struct RunCase {
    const char *what;
    const char *fileName;
    // Null and empty differ: QByteArray() leaves gone.tdf unmade, while QByteArray("") makes
    // empty.tdf with no bytes in it.
    QByteArray bytes; // null: no file
    Registered current;
    bool olderSet;
    Started started;
    int exitCode;
    const char *message;   // a phrase of the English message; null: no message at all
    // Also true when the older program was wanted but none is set, as in the version 0 row.
    bool associationWritten;
};

// Takes ints because values such as 0xBB do not fit a signed char without a cast, and keeps zero
// bytes that would end a C string.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

// The version is the big-endian word in bytes 2 and 3: 01 03 is 1 * 256 + 3 = 259, so that file
// counts as current. Versions below 3 go to the older program, the rest to the registered one or,
// with none registered, to the one beside the launcher. A tef file skips this test: its bytes 00
// 01 would read as version 1, yet it goes to the current program. Exit code 0 covers an opened or
// ignored document, 1 a document that cannot be found or read, 2 a program that cannot be used.
const RunCase kCases[] = {
    {"version 3 goes to the registered program", "v3.tdf", tdfHeader(3), Registered::CurrentProgram, true,
     Started::Current, 0, nullptr, false},
    {"version 4 goes to the program beside the launcher", "v4.tdf", tdfHeader(4), Registered::Nothing, true,
     Started::Beside, 0, nullptr, false},
    {"version word 01 03 is 259, not 3", "v259.tdf", bytesOf({0xBB, 0xBB, 0x01, 0x03}), Registered::Nothing, true,
     Started::Beside, 0, nullptr, false},
    {"upper-case extension", "UPPER.TDF", tdfHeader(3), Registered::Nothing, true, Started::Beside, 0, nullptr, false},
    {"version 2 goes to the older program", "v2.tdf", tdfHeader(2), Registered::CurrentProgram, true, Started::Older, 0,
     nullptr, true},
    {"version 0 without an older program", "v0.tdf", tdfHeader(0), Registered::Nothing, false, Started::None, 2,
     "No program is set for files older than version 3.", true},
    {"enciphered file goes to the current program whatever its bytes say", "mail.TeF", bytesOf({0x17, 0x9C, 0x00, 0x01}),
     Registered::Nothing, true, Started::Beside, 0, nullptr, false},
    {"wrong extension", "notes.txt", tdfHeader(3), Registered::CurrentProgram, true, Started::None, 0, nullptr, false},
    {"extension only in the middle", "v3.tdf.bak", tdfHeader(3), Registered::CurrentProgram, true, Started::None, 0,
     nullptr, false},
    {"missing file", "gone.tdf", QByteArray(), Registered::CurrentProgram, true, Started::None, 1,
     "The file cannot be found.", false},
    {"file of 3 bytes", "short.tdf", bytesOf({0xBB, 0xBB, 0x00}), Registered::CurrentProgram, true, Started::None, 1,
     "The file cannot be read.", false},
    {"empty file", "empty.tdf", QByteArray(""), Registered::CurrentProgram, true, Started::None, 1,
     "The file cannot be read.", false},
    {"registered program is the launcher itself", "self.tdf", tdfHeader(3), Registered::Launcher, true, Started::None, 2,
     "is Docrouter itself and is not started.", false},
    {"registered link leads to the launcher", "link.tdf", tdfHeader(3), Registered::LinkToLauncher, true, Started::None,
     2, "is Docrouter itself and is not started.", false},
    {"registered program not executable", "noexec.tdf", tdfHeader(3), Registered::NotExecutable, true, Started::None, 2,
     "cannot be started.", false},
    {"registered program missing", "noprog.tdf", tdfHeader(3), Registered::Missing, true, Started::None, 2,
     "cannot be found.", false},
};

// GoogleTest finds this by the type's namespace and prints the row's description in place of its
// raw bytes.
void PrintTo(const RunCase &c, std::ostream *os)
{
    *os << c.what;
}

class LauncherRun : public ::testing::TestWithParam<RunCase> {};

} // namespace

// What a person double-clicking the file gets: which program opens it with which argument,
// which message, what the launcher ends with, and whether the association was taken back.
TEST_P(LauncherRun, OpensTheDocumentWithTheProgramForItsVersion)
{
    const RunCase &c = GetParam();
    // A new world for each row, so no record or association of an earlier row can be mistaken for
    // this one's.
    LauncherWorld world;
    ASSERT_TRUE(world.ok());
    // The path comes back even when the bytes are null and no file was made, so the missing file
    // is asked for by a proper name.
    const QString doc = world.document(c.fileName, c.bytes);
    if (c.olderSet)
        world.setRegistry(kOlderKey, world.olderProgram());
    QString registered;
    switch (c.current) {
    case Registered::Nothing:
        break;
    case Registered::CurrentProgram:
        registered = world.currentProgram();
        break;
    case Registered::Launcher:
        registered = world.launcher();
        break;
    case Registered::LinkToLauncher:
        // The link has another name and folder than the launcher, so comparing the paths as
        // written would miss it; only following the link shows where it leads.
        registered = world.path("programs/Pelora");
        ASSERT_TRUE(QFile::link(world.launcher(), registered));
        break;
    case Registered::NotExecutable:
        registered = world.path("programs/Plain");
        world.addStandIn(registered, false);
        break;
    case Registered::Missing:
        // Only named, never created.
        registered = world.path("programs/Removed");
        break;
    }
    // With Registered::Nothing the key stays unwritten, rather than being written with an empty
    // value.
    if (!registered.isEmpty())
        world.setRegistry(kCurrentKey, registered);

    const LauncherWorld::Run run = world.run({doc});

    EXPECT_EQ(run.exitCode, c.exitCode) << run.errorText.toStdString();
    if (c.message) {
        // The message opens with the document's full path on a line of its own, followed by the
        // reason.
        EXPECT_TRUE(run.errorText.startsWith(doc + "\n")) << run.errorText.toStdString();
        EXPECT_TRUE(run.errorText.contains(c.message)) << run.errorText.toStdString();
    } else {
        EXPECT_TRUE(run.errorText.isEmpty()) << run.errorText.toStdString();
    }
    // The registered program of the failing cases is a fourth one that must not run either.
    const std::pair<Started, QString> programs[] = {{Started::Beside, world.besideProgram()},
                                                    {Started::Current, world.currentProgram()},
                                                    {Started::Older, world.olderProgram()},
                                                    {Started::None, world.path("programs/Plain")}};
    for (const auto &[which, program] : programs) {
        const auto args = world.recorded(program);
        // The second condition is needed for the rows that expect no start: there the fourth pair,
        // marked None, equals c.started and would otherwise be required to have run.
        if (which == c.started && which != Started::None) {
            ASSERT_TRUE(args.has_value()) << program.toStdString() << " was not started";
            // The whole list is compared, so an extra argument fails as well as a wrong one.
            EXPECT_EQ(*args, QStringList{doc});
        } else {
            EXPECT_FALSE(args.has_value()) << program.toStdString() << " was started";
        }
    }
    EXPECT_EQ(QFileInfo::exists(world.dataHome() + "/applications/docrouter.desktop"), c.associationWritten);
}

INSTANTIATE_TEST_SUITE_P(Documents, LauncherRun, ::testing::ValuesIn(kCases));

TEST(LauncherArguments, NothingToDoWithoutADocumentArgument)
{
    LauncherWorld world;
    ASSERT_TRUE(world.ok());
    // No argument, an empty one, the bare word without a dot, and another extension: each is
    // passed over quietly with exit code 0.
    for (const QStringList &args : {QStringList{}, QStringList{""}, QStringList{"tdf"}, QStringList{"/tmp/x.pdf"}}) {
        const LauncherWorld::Run run = world.run(args);
        EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(run.errorText.isEmpty()) << run.errorText.toStdString();
    }
    // One look after the loop covers all four runs, since a start in any of them would have left
    // its record. With nothing registered, the program beside the launcher is the one that would
    // be chosen.
    EXPECT_FALSE(world.recorded(world.besideProgram()).has_value());
}

// A relative path reaches the program as an absolute one, so it can never be read as an option;
// further arguments are left out; the program's own failure is still a program that ran.
TEST(LauncherArguments, ProgramGetsTheAbsolutePathAloneAndItsExitCodeIsNotPassedOn)
{
    LauncherWorld world;
    ASSERT_TRUE(world.ok());
    // The name begins with a dash on purpose: handed on as typed, it would look like an option to
    // the program.
    const QString doc = world.document("-stylesheet=x.tdf", tdfHeader(3));
    QProcessEnvironment failing;
    failing.insert("STANDIN_EXIT", "5");
    // The working folder is the documents folder, so the bare name leads to the file made above.
    // The second name belongs to no file, and it must cause neither a message nor a start.
    const LauncherWorld::Run run = world.run({"-stylesheet=x.tdf", "second.tdf"}, true, world.path("docs"), failing);
    EXPECT_EQ(run.exitCode, 0) << run.errorText.toStdString();
    // An absent record also fails here, because an empty optional never equals a list.
    EXPECT_EQ(world.recorded(world.besideProgram()), QStringList{doc});
}

// After the older program had the file, the user's association points back to the launcher:
// with the desktop's own tools where they are installed, by the launcher's own writing where not.
TEST(LauncherAssociation, OlderDocumentTakesTheUsersAssociationBack)
{
    // Each pass gets its own world; otherwise the files from the pass with the tools would satisfy
    // the checks of the pass without them.
    for (const bool withTools : {true, false}) {
        SCOPED_TRACE(withTools ? "with the desktop's tools" : "without them");
        LauncherWorld world;
        ASSERT_TRUE(world.ok());
        world.setRegistry(kOlderKey, world.olderProgram());
        // The older program made itself the default; another type's default stays.
        QDir().mkpath(world.configHome());
        QFile list(world.configHome() + "/mimeapps.list");
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\napplication/x-pelora-tdf=corvid.desktop\ntext/plain=editor.desktop\n");
        // Closed before the run, so the launcher finds the complete list; the same object is
        // opened again afterwards to read the new content.
        list.close();

        // Version 1 is below 3, so the older program gets the file and the association is taken
        // back.
        const QString doc = world.document("old.tdf", tdfHeader(1));
        const LauncherWorld::Run run = world.run({doc}, withTools);
        EXPECT_EQ(run.exitCode, 0) << run.errorText.toStdString();
        EXPECT_EQ(world.recorded(world.olderProgram()), QStringList{doc});

        const QString entry = world.dataHome() + "/applications/docrouter.desktop";
        QFile entryFile(entry);
        ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
        EXPECT_TRUE(entryFile.readAll().contains("\nExec=\"" + world.launcher().toUtf8() + "\" %f\n"));
        const auto [valid, complaints] = runTool(DESKTOP_FILE_VALIDATE, {entry});
        EXPECT_EQ(valid, 0) << complaints.toStdString();

        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        const QString defaults = QString::fromUtf8(list.readAll());
        list.close();
        // Only the tdf type stood in the list before; the tef line has to be added.
        for (const char *type : {"application/x-pelora-tdf", "application/x-pelora-tef"})
            EXPECT_TRUE(defaults.contains(QString(type) + "=docrouter.desktop")) << defaults.toStdString();
        // The old default must be gone, not merely joined by a second line, while the entry for
        // the unrelated type stays.
        EXPECT_FALSE(defaults.contains("corvid.desktop")) << defaults.toStdString();
        EXPECT_TRUE(defaults.contains("text/plain=editor.desktop")) << defaults.toStdString();
        if (withTools) {
            const auto [code, answer] = runTool("xdg-mime", {"query", "default", "application/x-pelora-tdf"},
                                                world.environment(true));
            EXPECT_EQ(answer.trimmed(), "docrouter.desktop");
        }

        for (const char *icon : {"16x16", "48x48", "256x256"})
            EXPECT_TRUE(QFileInfo::exists(world.dataHome() + "/icons/hicolor/" + icon
                                          + "/mimetypes/application-x-pelora-tdf.png")) << icon;
        EXPECT_TRUE(QFileInfo::exists(world.dataHome() + "/icons/hicolor/scalable/mimetypes/application-x-pelora-tdf.svg"));
        // The cache is the product of the desktop's own database tool, so it must be there in the
        // first pass and absent in the second.
        EXPECT_EQ(QFileInfo::exists(world.dataHome() + "/mime/mime.cache"), withTools);

        // What the desktop now makes of data files, through its type database.
        const QString upper = world.document("NEW.TDF", tdfHeader(3));
        const QString sealed = world.document("mail.tef", "xyzw");
        // Both passes expect the same types, so recognition may not depend on the cache. The
        // content of the tef file says nothing about its type; the name has to.
        const auto [probed, types] = runTool(MIMEPROBE_FILE, {upper, sealed}, world.environment(true));
        EXPECT_EQ(types.split('\n', Qt::SkipEmptyParts), (QStringList{"application/x-pelora-tdf", "application/x-pelora-tef"}));
    }
}
