/*
 * Writes, damages and reads back the sent log, whose rows have four cells, and the address memory,
 * whose lines are address=name, in temporary folders. Rows and entries go out through the writers
 * as UTF-8; the readers take a code page for files that are not UTF-8, and can report the first
 * damage they find through an optional pointer. The last test puts pipes and sockets where the
 * files should be and looks up the cause noted for each path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "common/SpecialFiles.h"
#include "platform/core/FileAccess.h"
#include "reports/core/EmailRecipients.h"
#include "reports/core/EmailSentLog.h"
#include "reports/core/NicknameFile.h"
#include "reports/core/PrivateTextFile.h"

using namespace reports;

TEST(SentLog, TheFileKeepsTheHeaderAndEveryRowThatSaysSomething)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SMTPSent.log");
    // A log that does not exist yet reads as no rows.
    EXPECT_TRUE(readSentLog(path, 1252).isEmpty());
    const QList<QStringList> rows{
        {"", "Date and Time", "To", "Documents"},
        {"", "", "", ""},
        {"2", "13/12/2026 09:00:00", "bob@x.example, carl@y.example", "Anna.TDF && Anna.pdf"},
        {"1", "ab", "", ""},
        {"0", QString::fromUtf8("13/12/2026 10:00:00"), QString::fromUtf8("Пётр <p@x.example>"), "Anna.TDF"},
    };
    ASSERT_TRUE(writeSentLog(path, rows));
    // The mask picks out the read bits of group and others and the group's write bit, all of which
    // must be off.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup), 0)
        << "the log names patients";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A cell holding a blank is quoted because a bare blank would end the cell on reading; "To"
    // and "Documents" need no quotes. The header keeps its empty first cell as a leading comma.
    EXPECT_TRUE(f.readAll().startsWith(",\"Date and Time\",To,Documents\r\n2,\"13/12/2026 09:00:00\""));
    // The page given here is not the 1252 used above, and the Cyrillic name must come back either
    // way because the file is UTF-8.
    EXPECT_EQ(readSentLog(path, 1251), (QList<QStringList>{rows.at(0), rows.at(2), rows.at(4)}))
        << "the empty row and the one of four characters are not written";
}

// A sent log line not as the program writes it, or an address memory line that is no entry (no
// "=" between address and name), says where and how: the window then never writes the file back.
// Empty lines hold nothing to lose; in the log, blanks end a cell as a comma does.
TEST(SentLog, ALineNotAsTheProgramWritesItIsDamage)
{
    using K = TMlb2Flaw::Kind;
    const QByteArray header = ",\"Date and Time\",To,Documents\r\n";
    const QByteArray row = "2,\"01/12/2026 10:00:00\",a@x.example,A.TDF\r\n";
    // The two cases with a NUL give their length, since a QByteArray made from a plain literal
    // would end at that byte.
    const struct {
        const char *name;
        bool memory; // the address memory, else the sent log
        QByteArray bytes;
        TMlb2Flaw damage;
    } cases[] = {
        {"log as written", false, header + row + "\r\n" + row, {}},
        {"log, the last cells empty", false, header + "1,x,,\r\n", {}},
        {"log, blanks", false, header + row + "1\tx\tc@x.example\tC.TDF\r\n", {}},
        {"log without a header", false, row + row, {K::NotColumns, 1}},
        {"log, a header of three cells", false, ",Date,To\r\n" + row, {K::NotColumns, 1}},
        {"log, semicolons", false, header + "1;x;c@x.example;C.TDF\r\n", {K::OtherSeparator, 2, ';', ','}},
        {"log, five cells", false, header + row + "0,x,d@x.example,D.TDF,extra\r\n", {K::ExtraCells, 3}},
        {"log, a line cut", false, header + row + "0,x,d@x", {K::MissingCells, 3}},
        {"log, a NUL", false, header + QByteArray("2,x,a\0b,c\r\n", 11), {K::NulByte, 2}},
        {"memory of entries", true, "a@x.example=Ann\r\n\r\nb@x.example=\r\n", {}},
        {"memory, another separator", true, "a@x.example=Ann\r\nb@x.example;Bob\r\n", {K::NotEntry, 2}},
        {"memory, a bare address", true, "a@x.example\r\n", {K::NotEntry, 1}},
        {"memory, a NUL", true, QByteArray("a@x.example=A\0n\r\n", 17), {K::NulByte, 1}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("log");
    for (const bool memory : {false, true}) {
        // Starts as a flaw that no case expects, so a reader that fails to reset it is caught.
        TMlb2Flaw damage{K::LongText, 99};
        EXPECT_TRUE(memory ? readAddressMemory(path, 1252, &damage).isEmpty() : readSentLog(path, 1252, &damage).isEmpty());
        EXPECT_TRUE(damage.whole()) << "a missing file";
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(path);
        // Opening for writing only truncates the file, so nothing of the previous case remains
        // under the shared path.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closing flushes the bytes before the reader opens the same path.
        f.close();
        TMlb2Flaw damage{K::LongText, 99};
        if (c.memory) {
            readAddressMemory(path, 1252, &damage);
        } else {
            // Rows returned from a damaged log still have kLogColumns cells, even where the line
            // had three or five, so a caller can index every column.
            for (const QStringList &r : readSentLog(path, 1252, &damage))
                EXPECT_EQ(r.size(), kLogColumns);
        }
        EXPECT_EQ(damage, c.damage);
    }
}

TEST(SentLog, AFailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SMTPSent.log");
    ASSERT_TRUE(writeSentLog(path, {{"", "Date and Time", "To", "Documents"}}));
    // The folders in this path do not exist, and the write returns false instead of creating them.
    EXPECT_FALSE(writeSentLog(dir.filePath("missing/folder/SMTPSent.log"), {{"x", "y", "z", "w"}}));
    // The header counts as a row.
    EXPECT_EQ(readSentLog(path, 1252).size(), 1);
}

TEST(SentLog, ExchangeSortOnOneColumnIgnoringCase)
{
    QList<QStringList> rows{{"1", "b"}, {"2", "C"}, {"0", "a"}, {"2", "B2"}};
    // The second argument is the column, counted from 0, and true sorts downwards. Ignoring case
    // the keys run a, b, B2, C; by character code B2 and C would come before a.
    sortLogRows(rows, 1, true);
    EXPECT_EQ(rows, (QList<QStringList>{{"2", "C"}, {"2", "B2"}, {"1", "b"}, {"0", "a"}}));
    sortLogRows(rows, 1, false);
    EXPECT_EQ(rows, (QList<QStringList>{{"0", "a"}, {"1", "b"}, {"2", "B2"}, {"2", "C"}}));
}

// The sent log and the address memory keep every name in any interface language: UTF-8 as
// the program's other files; a file the older system wrote in its code page still reads.
TEST(SentLog, LogAndAddressMemoryKeepEveryCharacter)
{
    QTemporaryDir dir;
    const QString names[] = {QString::fromUtf8("Пётр Иванов <p@x.example>"), QString::fromUtf8("山田 太郎 <t@y.example>"),
                             QString::fromUtf8("Zoë Ångström <z@z.example>")};
    // None of these pages can hold all three names: 1252 has no Cyrillic or Japanese, 1251 no
    // Japanese, and 932 no "ë". A file written in the interface's page would lose letters.
    for (int interfacePage : {1252, 1251, 932}) {
        const QString log = dir.filePath(QStringLiteral("SMTPSent-%1.log").arg(interfacePage));
        const QString memory = dir.filePath(QStringLiteral("SMTPMDir-%1.log").arg(interfacePage));
        QList<QStringList> rows{{"", "Date and Time", "To", "Documents"}};
        QStringList entries;
        for (const QString &n : names) {
            rows << QStringList{"2", "13/12/2026 09:00:00", n, QString::fromUtf8("Пётр.TDF")};
            entries << n.section(QLatin1Char('<'), 1).chopped(1) + QLatin1Char('=') + n.section(QLatin1Char(' '), 0, 1);
        }
        ASSERT_TRUE(writeSentLog(log, rows));
        ASSERT_TRUE(writePrivateTextLines(memory, entries));
        EXPECT_EQ(readSentLog(log, interfacePage), rows) << interfacePage;
        EXPECT_EQ(readTextLines(memory, interfacePage), entries) << interfacePage;
        QFile f(memory);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The bytes start with the first entry, without a byte order mark, and the last line ends
        // in CR LF too.
        EXPECT_EQ(f.readAll(), entries.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }
    const QString older = dir.filePath("SMTPMDir.log");
    QFile f(older);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // CF B8 alone would be a valid UTF-8 pair, but F2 followed by F0 is not. The reader must
    // therefore take the whole name in the given page, not just the bytes that fail.
    f.write("p@x.example=\xCF\xB8\xF2\xF0\r\n");
    f.close();
    EXPECT_EQ(readTextLines(older, 1251), QStringList{QString::fromUtf8("p@x.example=Пётр")});
}

// A pipe or a socket in place of the sent log, the address memory or a mail program's nickname
// file: each reads as empty at once, a write fails and leaves it in its place, and its cause is
// noted for the message that names the file.
TEST(SentLog, PipesAndSocketsInPlaceOfTheMailFilesHoldNothing)
{
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipes" : "sockets");
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir("mail"));
        const QString log = dir.filePath("SMTPSent.log"), memory = dir.filePath("SMTPMDir.log"),
                      nicknames = dir.filePath("mail/nndbase.txt");
        // Holds the socket objects until the round ends, so they outlive the reads and writes
        // below.
        std::vector<std::unique_ptr<testing_support::SocketFile>> sockets;
        for (const QString &path : {log, memory, nicknames}) {
            if (pipe)
                ASSERT_TRUE(testing_support::makeFifo(path));
            else
                ASSERT_TRUE(sockets.emplace_back(std::make_unique<testing_support::SocketFile>(path))->made());
        }
        // These start as the opposite of what is expected, so a call that leaves its result
        // untouched fails the test. The nickname entries start empty because readNicknameFolder
        // adds to the list it is given.
        QList<QStringList> logRows{{"x"}};
        QStringList memoryLines{"x"}, entries;
        bool logWritten = true, memoryWritten = true;
        // Opening a pipe normally blocks until another process opens its other end, so a reader or
        // writer that simply opened the path would hang here.
        EXPECT_TRUE(testing_support::endsWithoutWaitingOn({log, memory, nicknames}, [&] {
            logRows = readSentLog(log, 1252);
            memoryLines = readTextLines(memory, 1252);
            readNicknameFolder(entries, dir.filePath("mail"), 1252);
            logWritten = writeSentLog(log, {{"", "Date and Time", "To", "Documents"}});
            memoryWritten = writePrivateTextLines(memory, {"p@x.example=Anna"});
        }));
        EXPECT_TRUE(logRows.isEmpty());
        EXPECT_TRUE(memoryLines.isEmpty());
        EXPECT_TRUE(entries.isEmpty());
        EXPECT_FALSE(logWritten);
        EXPECT_FALSE(memoryWritten);
        // Only these two paths are written to; the nickname file is only read.
        for (const QString &path : {log, memory}) {
            // A writer that renames a finished file over the path would succeed and leave a
            // regular file where the pipe or socket stood.
            EXPECT_FALSE(QFileInfo(path).isFile()) << "its place was taken: " << path.toStdString();
            EXPECT_EQ(platform::takeFileFailure(path).fault, platform::FileFault::NotRegular) << path.toStdString();
        }
    }
}
