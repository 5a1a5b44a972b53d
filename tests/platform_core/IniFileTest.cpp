#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/core/ConvertedFiles.h"
#include "platform/core/FileAccess.h"
#include "platform/core/IniFile.h"

#include <QFileInfo>
#include <QThread>

#include "common/SpecialFiles.h"

using platform::IniFile;
using platform::IniWriteBlock;

namespace {

QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kSample = "; comment kept\r\n"
                           "[Config]\r\n"
                           "LAN=0x0007\r\n"
                           "COM = COM3 \r\n"
                           "Flag=1\r\n"
                           "Zero=0\r\n"
                           "Hex=$FF\r\n"
                           "Neg=-12\r\n"
                           "Text=abc\r\n"
                           "Quoted=\"a b\"\r\n"
                           "odd line without equals\r\n"
                           "\r\n"
                           "[Organization]\r\n"
                           "BckColor=16768200\r\n";

} // namespace

struct ReadCase {
    const char *section;
    const char *key;
    int def;
    int expectInt;
};

TEST(IniFile, IntegerReadsFollowTheIntegerRule)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, kSample);
    IniFile ini(path);
    const ReadCase cases[] = {
        {"Config", "LAN", 9, 7},          // "0x" prefix is hexadecimal
        {"config", "lan", 9, 7},          // sections and keys ignore case
        {"Config", "Hex", 0, 255},        // "$" prefix is hexadecimal
        {"Config", "Neg", 0, -12},
        {"Config", "Text", 42, 42},       // no number gives the default
        {"Config", "Missing", 5, 5},
        {"NoSection", "LAN", 3, 3},
        {"Organization", "BckColor", 0, 16768200},
    };
    for (const ReadCase &c : cases)
        EXPECT_EQ(ini.readInteger(QString::fromLatin1(c.section), QString::fromLatin1(c.key), c.def), c.expectInt)
            << c.section << "/" << c.key;
}

TEST(IniFile, StringsAndTruthValues)
{
    QTemporaryDir dir;
    IniFile ini(writeFile(dir, kSample));
    EXPECT_EQ(ini.readString("Config", "COM", "COM1"), "COM3");
    EXPECT_EQ(ini.readString("Config", "Quoted", ""), "a b");
    EXPECT_EQ(ini.readString("Config", "missing", "dflt"), "dflt");
    EXPECT_TRUE(ini.readBool("Config", "Flag", false));
    EXPECT_FALSE(ini.readBool("Config", "Zero", true));
    EXPECT_TRUE(ini.readBool("Config", "Neg", false)); // any integer other than 0
    EXPECT_TRUE(ini.readBool("Config", "Text", true)); // no integer: default
    EXPECT_FALSE(ini.readBool("Config", "Text", false));
    EXPECT_EQ(ini.keyNames("config"), (QStringList{"LAN", "COM", "Flag", "Zero", "Hex", "Neg", "Text", "Quoted"}));
    EXPECT_EQ(ini.sectionNames(), (QStringList{"Config", "Organization"}));
    // Several keys in one read: each as readString gives it, the default where none.
    const QStringList keys{"com", "Quoted", "missing", "BckColor", "Text"};
    const QStringList values = ini.readStrings("Config", keys, "dflt");
    ASSERT_EQ(values.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        EXPECT_EQ(values[i], ini.readString("Config", keys[i], "dflt")) << keys[i].toStdString();
    EXPECT_EQ(values, (QStringList{"COM3", "a b", "dflt", "dflt", "abc"}));
    EXPECT_EQ(ini.readStrings("Nowhere", {"COM"}, "d"), QStringList{"d"});
}

TEST(IniFile, ParseIntegerTable)
{
    const struct {
        const char *text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0}, {"  17 ", true, 17}, {"0x0009", true, 9}, {"0X1a", true, 26}, {"$10", true, 16},
        {"-5", true, -5}, {"+5", true, 5}, {"", false, 0}, {"0x", false, 0}, {"12abc", false, 0}, {"abc", false, 0},
        {"2147483647", true, 2147483647}, {"2147483648", false, 0}, {"0xFFFFFFFF", true, -1}, {"1.5", false, 0},
    };
    for (const auto &c : cases) {
        int v = 0;
        EXPECT_EQ(IniFile::parseInteger(QString::fromLatin1(c.text), &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(IniFile, WritesKeepUnknownLinesAndLineEnds)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, kSample);
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString("CONFIG", "com", "COM4"));      // existing key, other case
    ASSERT_TRUE(ini.writeInteger("Config", "New", 5));           // new key at the section's end
    ASSERT_TRUE(ini.writeBool("Fresh", "On", true));             // new section
    const QByteArray after = readFile(path);
    EXPECT_TRUE(after.startsWith("; comment kept\r\n"));
    EXPECT_TRUE(after.contains("odd line without equals\r\nNew=5\r\n"));
    EXPECT_TRUE(after.contains("COM=COM4\r\n"));
    EXPECT_TRUE(after.endsWith("[Fresh]\r\nOn=1\r\n"));
    EXPECT_EQ(ini.readString("config", "COM", ""), "COM4");
    EXPECT_EQ(ini.readInteger("Config", "New", 0), 5);
    EXPECT_TRUE(ini.readBool("fresh", "on", false));
    EXPECT_EQ(ini.readInteger("Organization", "BckColor", 0), 16768200);

    ASSERT_TRUE(ini.deleteKey("Config", "Text"));
    EXPECT_EQ(ini.readString("Config", "Text", "gone"), "gone");
    ASSERT_TRUE(ini.eraseSection("Config"));
    EXPECT_FALSE(ini.sectionExists("Config"));
    EXPECT_TRUE(ini.sectionExists("Organization"));
}

TEST(IniFile, SeveralKeysInOneRewriteGiveTheFileOfSingleWrites)
{
    const QList<QPair<QString, QString>> values{
        {"com", "COM4"}, {"New", "5"}, {"Other", "a\nb"}, {"New", "6"}, {"Flag", "0"}};
    for (const char *section : {"Config", "Fresh"}) {
        SCOPED_TRACE(section);
        QTemporaryDir one, many;
        IniFile single(writeFile(one, kSample)), batch(writeFile(many, kSample));
        for (const auto &[key, value] : values)
            ASSERT_TRUE(single.writeString(section, key, value));
        ASSERT_TRUE(batch.writeStrings(section, values));
        EXPECT_EQ(readFile(batch.path()), readFile(single.path()));
    }
    QTemporaryDir dir;
    IniFile absent(dir.filePath("none.ini"));
    EXPECT_TRUE(absent.writeStrings("S", {}));
    EXPECT_FALSE(QFile::exists(absent.path())); // nothing to write leaves no file behind
}

TEST(IniFile, KeysWithSurroundingBlanks)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath("e.ini"));
    ASSERT_TRUE(ini.writeInteger("DateTimeProblem", " nb of invalidate dates :", 3));
    ASSERT_TRUE(ini.writeString("DateTimeProblem", "The File: ", "/d/a.tdf"));
    EXPECT_EQ(ini.readInteger("DateTimeProblem", " nb of invalidate dates :", 0), 3);
    EXPECT_EQ(ini.readString("DateTimeProblem", "The File: ", ""), "/d/a.tdf");
    ASSERT_TRUE(ini.writeInteger("DateTimeProblem", " nb of invalidate dates :", 4)); // replaced, not added
    EXPECT_EQ(ini.keyNames("DateTimeProblem").size(), 2);
}

TEST(IniFile, FirstWriteCreatesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.ini");
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("Dir", "x", 3), 3);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(ini.writeString("Dir", "ExeDir", "/opt/pelora/"));
    EXPECT_EQ(readFile(path), QByteArray("[Dir]\nExeDir=/opt/pelora/\n"));
}

TEST(IniFile, ValuesWithLineBreaksStayOnOneLine)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath("t.ini"));
    ASSERT_TRUE(ini.writeString("S", "K", "a\nb\r\n[Evil]"));
    EXPECT_FALSE(ini.sectionExists("Evil"));
    EXPECT_EQ(ini.readString("S", "K", ""), "a b  [Evil]");
}

TEST(IniFile, ReadOnlyFileFailsWritesAndKeepsContent)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, kSample);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    IniFile ini(path);
    EXPECT_FALSE(ini.writeString("Config", "COM", "COM9"));
    EXPECT_EQ(readFile(path), kSample);
    EXPECT_EQ(ini.readString("Config", "COM", ""), "COM3");
}

TEST(IniFile, WriteBlockStopsAtTheFirstFailure)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[A]\nx=1\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    IniFile ini(path);
    IniWriteBlock block(ini);
    block.writeString("A", "y", "2");
    EXPECT_FALSE(block.ok());
    // Reads after the failure keep their defaults, as the rest of the block is skipped.
    EXPECT_EQ(block.readInteger("A", "x", 7), 7);
    IniWriteBlock good(ini);
    EXPECT_EQ(good.readInteger("A", "x", 7), 1);
}

TEST(IniFile, WritesUtf8AndKeepsEveryCharacter)
{
    QTemporaryDir dir;
    const char *texts[] = {"Привет мир", "患者のフォルダ", "Médecin Ä €", "中文 한국", "😀"};
    for (int legacy : {IniFile::kCodePageOfItsLanguage, 1251, 932, 1252}) {
        IniFile ini(dir.filePath(QStringLiteral("utf8-%1.ini").arg(legacy)), legacy);
        for (const char *t : texts)
            ASSERT_TRUE(ini.writeString("S", "Name", QString::fromUtf8(t)));
        EXPECT_EQ(readFile(ini.path()), QByteArray("[S]\nName=") + texts[4] + "\n");
        for (const char *t : texts) {
            ASSERT_TRUE(ini.writeString("S", "Name", QString::fromUtf8(t)));
            EXPECT_EQ(ini.readString("S", "Name", ""), QString::fromUtf8(t)) << legacy;
        }
    }
}

// A file copied from the older system is 8-bit text in the code page of its language: the
// caller's page, else the one [Config] LAN of the file names. The next write makes it UTF-8.
TEST(IniFile, ReadsAnOlderFileInItsCodePage)
{
    const struct {
        const char *name;
        int legacy;
        QByteArray content;
        const char *expected;
    } cases[] = {
        {"caller's page", 1251, "[S]\r\nName=\xCF\xF0\xE8\xE2\xE5\xF2\r\n", "Привет"},
        {"Russian file", IniFile::kCodePageOfItsLanguage, "[Config]\r\nLAN=0x0019\r\n[S]\r\nName=\xCF\xF0\xE8\xE2\xE5\xF2\r\n",
         "Привет"},
        {"Japanese file", IniFile::kCodePageOfItsLanguage, "[S]\r\nName=\x8A\xB3\x8E\xD2\r\n[Config]\r\nLAN=0x0011\r\n", "患者"},
        {"no language", IniFile::kCodePageOfItsLanguage, "[S]\r\nName=M\xE9" "decin\r\n", "Médecin"},
        {"byte-order mark", IniFile::kCodePageOfItsLanguage, "\xEF\xBB\xBF[S]\r\nName=\xD0\x9F\r\n", "П"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString path = writeFile(dir, c.content);
        IniFile ini(path, c.legacy);
        EXPECT_EQ(ini.readString("S", "Name", ""), QString::fromUtf8(c.expected)) << c.name;
        ASSERT_TRUE(ini.writeString("S", "Other", QString::fromUtf8("Ж"))) << c.name;
        EXPECT_TRUE(readFile(path).contains(QByteArray("Name=") + c.expected)) << c.name;
        EXPECT_EQ(ini.readString("S", "Name", ""), QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(ini.readString("S", "Other", ""), QString::fromUtf8("Ж")) << c.name;
    }
}

namespace {

// Sets one environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

// An English interface on a Russian system: the older program wrote the file in the system's
// page 1251 while LAN says English; the letters decide, and the bytes stay until a change.
TEST(IniFile, OlderFileOfAnotherSystemLanguageReadsByItsLetters)
{
    const ScopedEnv all("LC_ALL", "ru_RU.UTF-8");
    const QByteArray clinic = "\xCA\xEB\xE8\xED\xE8\xEA\xE0 \xF1\xED\xE0";
    const QByteArray content = "[Config]\r\nLAN=0x0409\r\n[Provider]\r\nProviderName=" + clinic + "\r\n[MRU]\r\n1=C:\\" + clinic
        + ".tdf\r\n[Dir]\r\nExeDir=C:\\Pelora\\\r\n";
    QTemporaryDir dir;
    const QString path = writeFile(dir, content);
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Provider", "ProviderName", ""), QString::fromUtf8("Клиника сна"));
    EXPECT_EQ(ini.readString("MRU", "1", ""), QString::fromUtf8("C:\\Клиника сна.tdf"));

    // Writing what the file already holds changes nothing, not even its code page.
    ASSERT_TRUE(ini.writeString("Dir", "ExeDir", "C:\\Pelora\\"));
    ASSERT_TRUE(ini.writeString("Provider", "ProviderName", QString::fromUtf8("Клиника сна")));
    EXPECT_EQ(readFile(path), content);
    EXPECT_FALSE(QFile::exists(path + ".bak"));

    // The first real change keeps the older file beside it and writes UTF-8.
    ASSERT_TRUE(ini.writeString("Dir", "ExeDir", "/opt/pelora/"));
    EXPECT_EQ(readFile(path + ".bak"), content);
    EXPECT_TRUE(readFile(path).contains(QString::fromUtf8("ProviderName=Клиника сна").toUtf8()));
    EXPECT_EQ(ini.readString("MRU", "1", ""), QString::fromUtf8("C:\\Клиника сна.tdf"));
    // Later writes of the UTF-8 file leave the copy of the older one alone.
    ASSERT_TRUE(ini.writeString("Dir", "ExeDir", "/srv/pelora/"));
    EXPECT_EQ(readFile(path + ".bak"), content);
}

// An ini of the older system on a system of none of its languages: LAN names one code page,
// the system another, and the letters pick among the pages the older system wrote in.
TEST(IniFile, OlderFileOnASystemOfAnotherLanguageReadsByItsLetters)
{
    const ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    const struct {
        QByteArray lan;
        QByteArray name;
        const char *expected;
    } cases[] = {
        {"0x0409", "\xCA\xEB\xE8\xED\xE8\xEA\xE0 \xD1\xEE\xED", "Клиника Сон"},
        {"0x0409", "\x90\x87\x96\xB0\x83\x4E\x83\x8A\x83\x6A\x83\x62\x83\x4E", "睡眠クリニック"},
        {"0x0019", "\xC9l\xE8ve \xE0 l'h\xF4pital", "Élève à l'hôpital"},
        {"0x0409", "Szpital Wroc\xB3" "aw", "Szpital Wrocław"},
        {"0x0409", "Sleep Lab M\xFCller", "Sleep Lab Müller"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QByteArray content = "[Config]\r\nLAN=" + c.lan + "\r\n[Provider]\r\nProviderName=" + c.name + "\r\n";
        const QString path = writeFile(dir, content);
        IniFile ini(path);
        EXPECT_EQ(ini.readString("Provider", "ProviderName", ""), QString::fromUtf8(c.expected)) << c.expected;
        // Saved as read: the letters are stored as the user saw them, in UTF-8.
        platform::takeConvertedFiles();
        ASSERT_TRUE(ini.writeString("Provider", "ProviderTown", "Berlin"));
        EXPECT_TRUE(readFile(path).contains("ProviderName=" + QByteArray(c.expected))) << c.expected;
        EXPECT_EQ(readFile(path + ".bak"), content);
        // The conversion is noted once, with the copy of the older bytes.
        EXPECT_EQ(platform::takeConvertedFiles(), QList<platform::ConvertedFile>({{path, path + ".bak"}})) << c.expected;
        ASSERT_TRUE(ini.writeString("Provider", "ProviderTown", "Bonn"));
        EXPECT_TRUE(platform::takeConvertedFiles().isEmpty());
        QFile::remove(path + ".bak");
    }
}

TEST(IniFile, OlderFileKeepsItsInterfacePageWhenItsLettersFitIt)
{
    const ScopedEnv all("LC_ALL", "ru_RU.UTF-8");
    const struct {
        QByteArray content;
        const char *expected;
    } cases[] = {
        {"[Config]\r\nLAN=0x040C\r\n[S]\r\nName=\xC9l\xE8ve \xE0 l'h\xF4pital\r\n", "Élève à l'hôpital"},
        {"[Config]\r\nLAN=0x0407\r\n[S]\r\nName=\xDC" "bergr\xF6\xDF" "e\r\n", "Übergröße"},
        {"[Config]\r\nLAN=0x0419\r\n[S]\r\nName=\xD1\xEE\xED\r\n", "Сон"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        IniFile ini(writeFile(dir, c.content));
        EXPECT_EQ(ini.readString("S", "Name", ""), QString::fromUtf8(c.expected));
    }
}

// What was typed comes back as typed: blanks at either end and surrounding quotes are kept
// by quoting on write; lines written by hand or by the older system read as before.
TEST(IniFile, ValuesComeBackAsTyped)
{
    const char *values[] = {
        "\"Sleep Lab\"", "  indented line", "trailing blank ", " both ", "'single'", "\"", "\"\"", "a \"q\" b", "\"open",
        "close\"", "'", "", " ", "Клиника «Сон»", "睡眠クリニック", "😀 emoji 😀", "tab\there",
    };
    QTemporaryDir dir;
    IniFile ini(dir.filePath("typed.ini"));
    for (const char *v : values) {
        const QString value = QString::fromUtf8(v);
        ASSERT_TRUE(ini.writeString("Provider", "ProviderName", value));
        EXPECT_EQ(ini.readString("Provider", "ProviderName", "default"), value) << v;
        // A second instance reading the file sees the same.
        EXPECT_EQ(IniFile(ini.path()).readString("Provider", "ProviderName", "default"), value) << v;
    }
    const QString longest = QString(IniFile::kMaxValueLength - 2, QChar(0x0416)) + QStringLiteral("  ");
    ASSERT_TRUE(ini.writeString("Provider", "ProviderName", longest));
    EXPECT_EQ(ini.readString("Provider", "ProviderName", ""), longest);

    const QString older = writeFile(dir, "[Provider]\r\nProviderName=  \"Sleep Lab\"  \r\nTown= Paris \r\n");
    EXPECT_EQ(IniFile(older).readString("Provider", "ProviderName", ""), "Sleep Lab");
    EXPECT_EQ(IniFile(older).readString("Provider", "Town", ""), "Paris");
}

namespace ini_limits_test {

using platform::FileFailure;
using platform::FileFault;

QByteArray iniAround(qint64 fillBytes, char fill)
{
    return "[Config]\nLAN=0x0007\n[Big]\nFill=" + QByteArray(qsizetype(fillBytes), fill) + "\n[Last]\nKey=1\n";
}

// An ini larger than is read of it: its beginning is read, and it is never rewritten, so that its
// last sections are not lost; a write fails, and the cause noted on the path says so.
TEST(IniFile, AFileReadOnlyInPartIsNeverRewritten)
{
    QTemporaryDir dir;
    const QByteArray original = iniAround(17 * 1000 * 1000, 'x');
    const QString path = writeFile(dir, original);
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("Config", "LAN", 9), 7);
    EXPECT_FALSE(ini.writeString("Config", "COM", "COM2"));
    EXPECT_FALSE(IniWriteBlock(ini).writeString("Config", "COM", "COM2").ok());
    EXPECT_FALSE(ini.deleteKey("Config", "LAN"));
    EXPECT_FALSE(ini.eraseSection("Config"));
    EXPECT_TRUE(readFile(path) == original) << "the file was changed";
    EXPECT_EQ(platform::takeFileFailure(path), (FileFailure{FileFault::ReadInPart, 0, original.size(), IniFile::kMaxFileBytes}));
}

// A 10 MB ini is read whole, its one long line included, and written back whole.
TEST(IniFile, ATenMegabyteFileIsReadWholeAndKeptWhole)
{
    QTemporaryDir dir;
    const QByteArray original = iniAround(10 * 1000 * 1000, 'y');
    const QString path = writeFile(dir, original);
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("Last", "Key", 0), 1);
    EXPECT_EQ(ini.readString("Big", "Fill", QString()).size(), IniFile::kMaxValueLength);
    ASSERT_TRUE(ini.writeString("Config", "COM", "COM2"));
    QByteArray expected = original;
    expected.replace("LAN=0x0007\n", "LAN=0x0007\nCOM=COM2\n");
    EXPECT_TRUE(readFile(path) == expected) << "the file was not kept whole";
    EXPECT_EQ(ini.readInteger("Last", "Key", 0), 1);
}

// Binary bytes are no settings of the older system: nothing is read of them, nothing converted,
// no copy made, and the file is left as it is.
TEST(IniFile, BinaryBytesAreNeitherReadNorConvertedNorReplaced)
{
    QTemporaryDir dir;
    QByteArray garbage = "[Config]\nLAN=0x0019\nCOM=COM7\n";
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 131 + 7) & 0xFF);
    const QString path = writeFile(dir, garbage);
    platform::takeConvertedFiles();
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Config", "COM", "COM1"), "COM1");
    EXPECT_FALSE(ini.sectionExists("Config"));
    EXPECT_FALSE(ini.writeString("Config", "COM", "COM2"));
    EXPECT_TRUE(readFile(path) == garbage);
    EXPECT_FALSE(QFile::exists(path + ".bak"));
    EXPECT_TRUE(platform::takeConvertedFiles().isEmpty());
    EXPECT_EQ(platform::takeFileFailure(path).fault, FileFault::NotText);
}

// A pipe or socket in the ini's place: read as no file at once, and never replaced.
TEST(IniFile, APipeOrSocketInItsPlaceIsReadAsNoFileAndKept)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.ini");
    ASSERT_TRUE(testing_support::makeFifo(fifo));
    const testing_support::SocketFile socket(dir.filePath("socket.ini"));
    ASSERT_TRUE(socket.made());
    for (const QString &path : {fifo, dir.filePath("socket.ini")}) {
        IniFile ini(path);
        QString read;
        bool written = true;
        EXPECT_TRUE(testing_support::endsWithoutWaitingOn({fifo}, [&] {
            read = ini.readString("Config", "COM", "COM1");
            written = ini.writeString("Config", "COM", "COM2");
        }));
        EXPECT_EQ(read, "COM1");
        EXPECT_FALSE(written);
        EXPECT_FALSE(QFileInfo(path).isFile());
        EXPECT_EQ(platform::takeFileFailure(path).fault, FileFault::NotRegular);
    }
}

// What a reading made of the file is never taken for the file once it changed: not when another
// program rewrites it in place at once with as many bytes, nor later when its stamps had settled.
TEST(IniFile, AChangeMadeBesideIsReadAtOnce)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[A]\nK=1\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("A", "K", 0), 1);
    writeFile(dir, "[A]\nK=2\n");
    EXPECT_EQ(ini.readInteger("A", "K", 0), 2);
    // Stamps that settled (the file system's clock has moved on since the last change).
    QThread::msleep(2500);
    EXPECT_EQ(ini.readInteger("A", "K", 0), 2);
    writeFile(dir, "[A]\nK=3\n");
    EXPECT_EQ(ini.readInteger("A", "K", 0), 3);
    // Another instance's write replaces the file.
    IniFile other(path);
    ASSERT_TRUE(other.writeString("A", "K", "4"));
    EXPECT_EQ(ini.readInteger("A", "K", 0), 4);
}

} // namespace ini_limits_test
