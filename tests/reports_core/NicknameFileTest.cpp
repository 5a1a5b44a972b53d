/*
 * Checks how a mail program's nickname files become address=name entries. parseNicknames turns
 * lines into pairs of address and name, and readNicknameFolder reads the base file and the text
 * files of the NickName subfolder and merges what they hold into the caller's list.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "reports/core/NicknameFile.h"

using namespace reports;

namespace {

// A failed ASSERT_TRUE returns from this helper only, which is why it must return void. The file
// is flushed and closed when f goes out of scope.
void write(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(NicknameFile, NicknamesNamesAndAddressesFromTheWordsBeforeEachAddress)
{
    const QList<QPair<QString, QString>> found = parseNicknames({
        QStringLiteral("alias team first@x.example second@x.example"),
        QStringLiteral("note team Our team"),
        QStringLiteral("alias john John Smith <js@y.example>"),
        QStringLiteral("alias \"dr who\" \"Doctor, The\" who@z.example"),
    });
    const QList<QPair<QString, QString>> expected{
        {QStringLiteral("who@z.example"), QStringLiteral("Doctor, The")},
        {QStringLiteral("js@y.example"), QStringLiteral("John Smith")},
        {QStringLiteral("second@x.example"), QString()},
        {QStringLiteral("first@x.example"), QStringLiteral("team")},
    };
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(parseNicknames({QStringLiteral("note someone@x.example")}).isEmpty()) << "notes are not read";
    // An address without the word alias before it is still taken, with an empty name.
    EXPECT_EQ(parseNicknames({QStringLiteral("lonely@x.example")}), (QList<QPair<QString, QString>>{{"lonely@x.example", ""}}));
}

TEST(NicknameFile, TheFolderNeedsItsBaseFileAndAddsNicknameFilesToTheList)
{
    QTemporaryDir dir;
    QStringList entries{QStringLiteral("js@y.example=Known Name")};
    // Without nndbase.txt the call reports it missing and leaves the list as it was.
    EXPECT_EQ(readNicknameFolder(entries, dir.path(), 1252), NicknameStatus::BaseFileMissing);
    EXPECT_EQ(entries.size(), 1);

    write(dir.filePath("nndbase.txt"), "alias john John Smith <js@y.example>\r\nalias ann Ann Lee ann@y.example\r\n");
    QDir(dir.path()).mkdir("NickName");
    write(dir.filePath("NickName/ward.txt"), "alias nurse Night Nurse nurse@ward.example\n");
    write(dir.filePath("NickName/skip.dat"), "alias x X x@skip.example\n");
    EXPECT_EQ(readNicknameFolder(entries, dir.path(), 1252), NicknameStatus::Ok);
    // The entry already in the list keeps its name over the file's "John Smith", skip.dat is
    // passed over for its extension, and the merged list is sorted.
    EXPECT_EQ(entries, (QStringList{"ann@y.example=Ann Lee", "js@y.example=Known Name", "nurse@ward.example=Night Nurse"}));
}
