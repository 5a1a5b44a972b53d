// Names that are not UTF-8: what this Qt makes of them, and the program's own road, on which every
// name the file system holds reaches its file, is listed and is read as \xHH where a byte is no text.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/FileAccess.h"
#include "platform/core/FileIdentity.h"
#include "platform/core/FileName.h"

namespace file_name_test {

using namespace platform;

namespace {

// A folder named by bytes (Latin-1 "café", as a stick written by an older system holds it) with a
// file in it, made by the system's own calls: Qt cannot make it.
struct ByteNamedFolder {
    QTemporaryDir dir;
    QByteArray folder;
    QByteArray file;

    ByteNamedFolder()
    {
        folder = QFile::encodeName(dir.path()) + "/caf\xe9";
        file = folder + "/K2.tdf";
        EXPECT_EQ(::mkdir(folder.constData(), 0700), 0);
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "TDF", 3), 3);
        ::close(fd);
    }
};

} // namespace

// This Qt (6.4 on Linux, whatever the locale: it runs on UTF-8 alone) reads every name as UTF-8,
// puts U+FFFD in place of a byte that is not, and so names another file; its folder listings leave
// such a name out altogether. Qt's names round-trip only when they are UTF-8.
TEST(FileName, ThisQtLosesNamesThatAreNotUtf8)
{
    const ByteNamedFolder made;
    const QString decoded = QFile::decodeName(made.folder);
    EXPECT_TRUE(decoded.endsWith(QStringLiteral("caf\uFFFD")));
    EXPECT_NE(QFile::encodeName(decoded), made.folder);
    EXPECT_FALSE(QFileInfo(decoded).exists());
    EXPECT_TRUE(QDir(made.dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    QDirIterator it(made.dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_FALSE(it.hasNext());
    // UTF-8 names round-trip.
    const QByteArray utf8 = "/tmp/caf\xc3\xa9/\xe6\x97\xa5.tdf";
    EXPECT_EQ(QFile::encodeName(QFile::decodeName(utf8)), utf8);
}

// Every byte string comes back as itself; UTF-8 reads as its text, and only the bytes that are not
// UTF-8 are kept apart (and shown as \xHH).
TEST(FileName, EveryNameComesBackToItsBytes)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString shown;
        bool kept;
    } cases[] = {
        {"ASCII", "/data/K2.tdf", QStringLiteral("/data/K2.tdf"), false},
        {"UTF-8", "/data/caf\xc3\xa9/\xe6\x97\xa5\xf0\x9f\x98\x80.tdf", QString::fromUtf8("/data/café/日😀.tdf"), false},
        {"Latin-1 letter", "/data/caf\xe9/K2.tdf", QStringLiteral("/data/caf\\xE9/K2.tdf"), true},
        {"cut sequence", "a\xc3", QStringLiteral("a\\xC3"), true},
        {"lone continuation", "\x80\xbf", QStringLiteral("\\x80\\xBF"), true},
        {"overlong slash", "\xc0\xaf", QStringLiteral("\\xC0\\xAF"), true},
        {"encoded surrogate", "\xed\xa0\x80", QStringLiteral("\\xED\\xA0\\x80"), true},
        {"past U+10FFFF", "\xf4\x90\x80\x80", QStringLiteral("\\xF4\\x90\\x80\\x80"), true},
        {"text after a kept byte", "\xff" "caf\xc3\xa9", QString::fromUtf8("\\xFFcafé"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = fileNameFromBytes(c.bytes);
        EXPECT_EQ(fileNameBytes(name), c.bytes);
        EXPECT_EQ(holdsKeptBytes(name), c.kept);
        EXPECT_EQ(shownFileName(name), c.shown);
        if (!c.kept) {
            EXPECT_EQ(name, QString::fromUtf8(c.bytes));
        }
    }
}

// The program's road reaches, lists, reads and names such a file, and tells a missing file in an
// existing folder as missing, not as a folder gone; it never writes through Qt to another name.
TEST(FileName, TheProgramsRoadReachesANameThatIsNotUtf8)
{
    const ByteNamedFolder made;
    const QString folder = fileNameFromBytes(made.folder);
    const QString file = fileNameFromBytes(made.file);
    EXPECT_TRUE(isFolder(folder));
    EXPECT_TRUE(isRegularFile(file));
    EXPECT_TRUE(pathExists(file));
    EXPECT_EQ(folderEntries(made.dir.path(), true), QStringList{QStringLiteral("caf") + QChar(0xDCE9)});
    EXPECT_EQ(folderEntries(folder, false), QStringList{QStringLiteral("K2.tdf")});
    // One file however it is reached: through a link to its folder too.
    const QByteArray link = QFile::encodeName(made.dir.path()) + "/link";
    ASSERT_EQ(::symlink(made.folder.constData(), link.constData()), 0);
    EXPECT_EQ(fileIdentity(QFile::decodeName(link) + QStringLiteral("/K2.tdf")), fileIdentity(file));
    EXPECT_TRUE(fileIdentity(file).endsWith(QStringLiteral("/caf") + QChar(0xDCE9) + QStringLiteral("/K2.tdf"))) << qPrintable(shownFileName(fileIdentity(file)));

    const FileBytes read = readFileBytes(file, 100);
    EXPECT_FALSE(read.failure);
    EXPECT_EQ(read.bytes, "TDF");
    EXPECT_EQ(readFileBytes(folder + QStringLiteral("/none.tdf"), 100).failure.fault, FileFault::Missing);
    EXPECT_EQ(readFileBytes(folder + QStringLiteral("/gone/none.tdf"), 100).failure.fault, FileFault::FolderGone);

    EXPECT_EQ(writeFileAtomically(file, "new").fault, FileFault::NameNotText);
    EXPECT_EQ(takeFileFailure(file).fault, FileFault::NameNotText);
    EXPECT_EQ(readFileBytes(file, 100).bytes, "TDF");
    // Nothing went to the name Qt would have made of it.
    EXPECT_FALSE(pathExists(QFile::decodeName(made.folder)));
}

} // namespace file_name_test
