/*
 * Checks how attachment names are mapped by extension, then enciphers and deciphers real files in
 * a temporary folder that is removed after each test. Contents are compared as read back from
 * disk. Failures are judged by the returned status together with the files left in the folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "reports/core/AttachmentCipher.h"

using namespace reports;

namespace {

// A file that cannot be opened gives an empty array, just as an empty file does, so a caller that
// must tell the two apart has to check for the file itself.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(AttachmentCipher, OnlyDataFilesAndReportsHaveAnEncipheredName)
{
    // The extension counts in all upper or all lower case; the mixed Tdf gives an empty name, as
    // does a name that is already enciphered.
    const struct {
        const char *path;
        const char *target;
    } cases[] = {
        {"/d/Anna_1.TDF", "/d/Anna_1.TEF"}, {"/d/Anna_1.tdf", "/d/Anna_1.TEF"}, {"/d/Anna_1.pdf", "/d/Anna_1.XDF"},
        {"/d/Anna_1.PDF", "/d/Anna_1.XDF"}, {"/d/Anna_1.Tdf", ""},              {"/d/notes.txt", ""},
        {"/d/Anna_1.TEF", ""},              {"/d/noextension", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(encipheredName(QString::fromUtf8(c.path)), QString::fromUtf8(c.target)) << c.path;
}

TEST(AttachmentCipher, EncipheredFilesReadBackWithTheSamePasswordOnly)
{
    QTemporaryDir dir;
    QByteArray data;
    // The bytes run from 0 to 250 and start again, which covers zero bytes and values above 127:
    // 19 full runs and 231 bytes more.
    for (int i = 0; i < 5000; ++i)
        data.append(char(i % 251));
    const QString source = dir.filePath("a.TDF");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    for (const QString &password : {QString(), QString::fromUtf8("pässwörd")}) {
        const QString target = dir.filePath("a.TEF"), back = dir.filePath("back.TDF");
        ASSERT_EQ(encipherAttachment(source, target, password), CipherStatus::Ok);
        EXPECT_NE(readAll(target), data);
        ASSERT_EQ(decipherAttachment(target, back, password), CipherStatus::Ok);
        EXPECT_EQ(readAll(back), data);
        // If the wrong password led to no output, the good copy from the step above would still be
        // here and the comparison would fail. A missing file passes, and the status of that call
        // is not looked at.
        QFile::remove(back);
        decipherAttachment(target, back, password + QStringLiteral("x"));
        EXPECT_NE(readAll(back), data);
    }
}

TEST(AttachmentCipher, FailuresAreToldApartAndLeaveNoFileBehind)
{
    QTemporaryDir dir;
    EXPECT_EQ(encipherAttachment(dir.filePath("missing.TDF"), dir.filePath("missing.TEF"), QString()), CipherStatus::SourceUnreadable);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.TEF")));
    const QString source = dir.filePath("a.TDF");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("data");
    f.close();
    EXPECT_EQ(encipherAttachment(source, dir.filePath("no/such/folder/a.TEF"), QString()), CipherStatus::TargetUnwritable);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.TDF"});
}

// The e-mail window enciphers with the password in the interface's code page; a password that
// page cannot carry is refused and nothing is written.
TEST(AttachmentCipher, PasswordTheCodePageCannotCarryIsRefused)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("a.TDF");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(40, 'x'));
    f.close();
    const struct {
        const char *password;
        int codePage;
        CipherStatus status;
    } cases[] = {{"пароль", 1252, CipherStatus::PasswordNotInCodePage},
                 {"пароль", 1251, CipherStatus::Ok},
                 {"秘密", 1251, CipherStatus::PasswordNotInCodePage},
                 {"秘密", 932, CipherStatus::Ok}};
    for (const auto &c : cases) {
        const QString target = dir.filePath(QStringLiteral("a-%1.TEF").arg(c.codePage));
        // Code page 1251 comes up twice, accepted and then refused, and both cases use a-1251.TEF;
        // a file left from the first would break the existence check of the second.
        QFile::remove(target);
        EXPECT_EQ(encipherAttachment(source, target, QString::fromUtf8(c.password), c.codePage), c.status) << c.password;
        EXPECT_EQ(QFile::exists(target), c.status == CipherStatus::Ok) << c.password;
    }
}
