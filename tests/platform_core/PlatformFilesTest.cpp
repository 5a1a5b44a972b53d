#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/core/AppPaths.h"
#include "platform/core/LanguageLocale.h"
#include "platform/core/TempFile.h"

using platform::AppPaths;

TEST(AppPaths, FilesBesideTheProgram)
{
    QTemporaryDir dir;
    AppPaths::setProgramFolder(dir.path());
    EXPECT_EQ(AppPaths::iniPath(), dir.path() + "/PeloraK2.ini");
    EXPECT_EQ(AppPaths::errorIniPath(), dir.path() + "/Error.ini");
    EXPECT_EQ(AppPaths::besideProgram("PeloraLng.csv"), dir.path() + "/PeloraLng.csv");
    AppPaths::setProgramFolder(QString());
    EXPECT_FALSE(AppPaths::programFolder().isEmpty());
}

TEST(NewTempFile, CreatesPrivateFilesAndListsThem)
{
    QStringList list{"earlier"};
    const QString a = NewTempFile(list);
    const QString b = NewTempFile(list);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_EQ(list, (QStringList{"earlier", a, b}));
    const QFileInfo info(a);
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 0);
    EXPECT_TRUE(info.fileName().startsWith('~'));
    EXPECT_TRUE(info.fileName().endsWith(".TMP"));
    EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(QFile::permissions(a) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    QFile::remove(a);
    QFile::remove(b);
}

TEST(LanguageLocale, ElevenLanguagesAndSubLanguages)
{
    EXPECT_EQ(platform::LanguageLocale::knownLanguages().size(), 11);
    EXPECT_EQ(platform::LanguageLocale::localeFor(0x0007).language(), QLocale::German);
    EXPECT_EQ(platform::LanguageLocale::localeFor(0x0419).language(), QLocale::Russian);
    EXPECT_EQ(platform::LanguageLocale::localeFor(0x0011).language(), QLocale::Japanese);
    EXPECT_EQ(platform::LanguageLocale::localeFor(0x7F).language(), QLocale::English);
    EXPECT_EQ(platform::LanguageLocale::languageIdOf(QLocale(QLocale::Finnish)), 0x0B);
    EXPECT_EQ(platform::LanguageLocale::languageIdOf(QLocale(QLocale::Greek)), 0x09);
}
