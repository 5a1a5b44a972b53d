/*
 * Writes log rows to a temporary file in a chosen code page and compares what is read back, then
 * checks that sorting reorders the caller's list in place.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "reports/core/EmailSentLog.h"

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
    // Code page 1251 can hold the Cyrillic name in the last row, which 1252 cannot.
    ASSERT_TRUE(writeSentLog(path, rows, 1251));
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup), 0)
        << "the log names patients";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The header's empty first cell gives the leading comma, and row 2 follows at once because the
    // blank row is dropped.
    EXPECT_TRUE(f.readAll().startsWith(",\"Date and Time\",To,Documents\r\n2,\"13/12/2026 09:00:00\""));
    EXPECT_EQ(readSentLog(path, 1251), (QList<QStringList>{rows.at(0), rows.at(2), rows.at(4)}))
        << "the empty row and the one of four characters are not written";
}

TEST(SentLog, AFailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SMTPSent.log");
    ASSERT_TRUE(writeSentLog(path, {{"", "Date and Time", "To", "Documents"}}, 1252));
    // The folders in this path do not exist, so the write must report failure.
    EXPECT_FALSE(writeSentLog(dir.filePath("missing/folder/SMTPSent.log"), {{"x", "y", "z", "w"}}, 1252));
    EXPECT_EQ(readSentLog(path, 1252).size(), 1);
}

TEST(SentLog, ExchangeSortOnOneColumnIgnoringCase)
{
    QList<QStringList> rows{{"1", "b"}, {"2", "C"}, {"0", "a"}, {"2", "B2"}};
    // Descending gives C, B2, b, a; by character code b and a would come before C.
    sortLogRows(rows, 1, true);
    EXPECT_EQ(rows, (QList<QStringList>{{"2", "C"}, {"2", "B2"}, {"1", "b"}, {"0", "a"}}));
    sortLogRows(rows, 1, false);
    EXPECT_EQ(rows, (QList<QStringList>{{"0", "a"}, {"1", "b"}, {"2", "B2"}, {"2", "C"}}));
}
