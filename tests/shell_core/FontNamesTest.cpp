// Code pages of languages, the report font sets, the carried fonts and the TrueType name reader.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "shell/core/FontNames.h"

namespace {

// Stores the low 16 bits of v high byte first, the order a TrueType file uses. It overwrites bytes
// in place, so b must already reach at + 1.
void put16(QByteArray &b, int at, int v)
{
    b[at] = static_cast<char>((v >> 8) & 0xFF);
    b[at + 1] = static_cast<char>(v & 0xFF);
}

void put32(QByteArray &b, int at, quint32 v)
{
    put16(b, at, static_cast<int>(v >> 16));
    put16(b, at + 2, static_cast<int>(v & 0xFFFF));
}

struct NameRecord {
    int platform;
    int nameId;
    QString text;
};

// A minimal font file: an offset table, a dummy table entry, a "name" table with the given records.
QByteArray fontWithNames(const QList<NameRecord> &records)
{
    QByteArray strings;
    QList<QPair<int, int>> spans;
    // Texts are stored as UTF-16, high byte first. A span is taken before its text is appended:
    // after the 16 bytes of "Mac Name", "Family" gets offset 16 and length 12.
    for (const NameRecord &r : records) {
        spans.append({static_cast<int>(strings.size()), static_cast<int>(r.text.size() * 2)});
        for (QChar c : r.text) {
            strings.append(static_cast<char>(c.unicode() >> 8));
            strings.append(static_cast<char>(c.unicode() & 0xFF));
        }
    }
    const int dirEntries = 2;
    // The 12-byte offset table and two 16-byte directory entries put the "name" table at 44, the
    // base the damage test patches from.
    const int nameOffset = 12 + 16 * dirEntries;
    // Counted from the start of the "name" table: a 6-byte header and 12 bytes per record, so 18
    // for one record.
    const int stringOffset = 6 + 12 * static_cast<int>(records.size());
    QByteArray b(nameOffset + stringOffset, '\0');
    put32(b, 0, 0x00010000);
    put16(b, 4, dirEntries);
    // The directory entries stand at 12 and 28. With "name" second, a reader has to walk past
    // "cmap" to find it.
    b.replace(12, 4, "cmap");
    b.replace(28, 4, "name");
    put32(b, 28 + 8, static_cast<quint32>(nameOffset));
    put32(b, 28 + 12, static_cast<quint32>(stringOffset + strings.size()));
    put16(b, nameOffset + 2, static_cast<int>(records.size()));
    put16(b, nameOffset + 4, stringOffset);
    for (int i = 0; i < records.size(); ++i) {
        const int at = nameOffset + 6 + 12 * i;
        put16(b, at, records[i].platform);
        put16(b, at + 2, records[i].platform == 3 ? 1 : 0);
        put16(b, at + 4, records[i].platform == 3 ? 0x409 : 0);
        put16(b, at + 6, records[i].nameId);
        // A name record holds the length before the offset, and the offset counts from the start
        // of the string storage.
        put16(b, at + 8, spans[i].second);
        put16(b, at + 10, spans[i].first);
    }
    return b + strings;
}

} // namespace

// The sublanguage matters for Chinese: 0x0804 gives 936 but 0x0404 gives 950. An id of no known
// language gives 0.
TEST(CodePages, OfLanguageIds)
{
    const struct {
        int id;
        int codePage;
    } cases[] = {
        {0x0009, 1252}, {0x0409, 1252}, {0x000C, 1252}, {0x0007, 1252}, {0x000B, 1252}, {0x001D, 1252},
        {0x0019, 1251}, {0x0419, 1251}, {0x0011, 932},  {0x0411, 932},  {0x0804, 936},  {0x1004, 936},
        {0x0004, 936},  {0x0404, 950},  {0x0C04, 950},  {0x1404, 950},  {0x7C04, 950},  {0x0412, 949},  {0x0015, 1250}, {0x0008, 1253}, {0x0000, 0},
        {0x007F, 0},    {0x03FF, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CodePageOfLocale(c.id), c.codePage) << std::hex << c.id;
}

TEST(CodePages, WindowFontsAndReportFontSets)
{
    EXPECT_EQ(windowFontFor(932).charset, 128);
    EXPECT_EQ(windowFontFor(932).face, QString::fromUtf8("ＭＳ ゴシック"));
    EXPECT_FALSE(windowFontFor(932).families.isEmpty());
    EXPECT_EQ(windowFontFor(1251).face, "Times New Roman Cyr");
    EXPECT_EQ(windowFontFor(1251).charset, 204);
    for (int cp : {1252, 936, 0})
        EXPECT_EQ(windowFontFor(cp).face, "MS Shell Dlg") << cp;

    // Code page 0, the answer for an unknown language, must give the same set as 1252.
    const struct {
        int cp;
        const char *regular, *italic, *bold, *encoding;
        float size;
    } cases[] = {
        {932, "HeiseiKakuGo-W5", "HeiseiKakuGo-W5,Italic", "HeiseiKakuGo-W5,Bold", "90ms-RKSJ-H", 7.0f},
        {936, "STSong-Light", "STSong-Light,Italic", "STSong-Light,Bold", "GB-EUC-H", 7.0f},
        {949, "HYGoThic-Medium", "HYGoThic-Medium,Italic", "HYGoThic-Medium,Bold", "KSC-EUC-H", 7.0f},
        {950, "MHei-Medium", "MHei-Medium,Italic", "MHei-Medium,Bold", "ETen-B5-H", 7.0f},
        {1251, "times8", "timesi8", "timesbd8", "WinAnsiEncoding", 6.0f},
        {1252, "Times-Roman", "Times-Italic", "Times-Bold", "WinAnsiEncoding", 9.0f},
        {0, "Times-Roman", "Times-Italic", "Times-Bold", "WinAnsiEncoding", 9.0f},
    };
    for (const auto &c : cases) {
        const ReportFontSet set = reportFontSetFor(c.cp);
        EXPECT_EQ(set.regular, c.regular) << c.cp;
        EXPECT_EQ(set.italic, c.italic) << c.cp;
        EXPECT_EQ(set.bold, c.bold) << c.cp;
        EXPECT_EQ(set.encoding, c.encoding) << c.cp;
        EXPECT_FLOAT_EQ(set.size, c.size) << c.cp;
    }
}

TEST(TrueTypeNames, TheSymbolFontIsFemaleMale)
{
    EXPECT_EQ(trueTypeFullNameOfFile(symbolFontResource()), "Female-Male");
    QFile f(symbolFontResource());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray font = f.readAll();
    EXPECT_LT(font.size(), 64 * 1024) << "a small font";
    EXPECT_EQ(trueTypeFullName(font), "Female-Male");
}

TEST(TrueTypeNames, FirstMicrosoftFullNameWins)
{
    // Name id 4 is the full name and id 1 the family. The Mac record and the family are passed
    // over, and the second Windows full name is not reached.
    EXPECT_EQ(trueTypeFullName(fontWithNames({{1, 4, "Mac Name"}, {3, 1, "Family"}, {3, 4, "Windows Name"}, {3, 4, "Later"}})),
              "Windows Name");
    EXPECT_EQ(trueTypeFullName(fontWithNames({{3, 1, "Family only"}, {1, 4, "Mac only"}})), "");
    // The name comes back with one byte per character: 00 DC, 00 6E, 00 EF in the file become DC,
    // 6E, EF.
    EXPECT_EQ(trueTypeFullName(fontWithNames({{3, 4, QString::fromUtf8("Ünï")}})), QByteArray("\xDCn\xEF"));
}

TEST(TrueTypeNames, DamagedFilesGiveAnEmptyName)
{
    const QByteArray good = fontWithNames({{3, 4, "Good Name"}});
    ASSERT_EQ(trueTypeFullName(good), "Good Name");
    QByteArray nameNotListed = good;
    put16(nameNotListed, 4, 1); // the directory ends before the "name" entry
    QByteArray noRecords = good;
    put16(noRecords, 44 + 2, 0);
    QByteArray nameOutside = good;
    // The offset lies so near the signed 32-bit limit that adding even the 18 bytes before the
    // strings would overflow an int.
    put32(nameOutside, 28 + 8, 0x7FFFFFF0);
    QByteArray longString = good;
    put16(longString, 44 + 6 + 8, 0xFFFF);
    QByteArray noName = good;
    noName.replace(28, 4, "post");
    // Eleven bytes are one short of the offset table, 30 end inside the "name" directory entry,
    // and 50 end after the "name" header, before its first record.
    for (const QByteArray &bad : {QByteArray(), QByteArray(11, '\0'), good.left(30), good.left(50), nameNotListed, noRecords, nameOutside, noName})
        EXPECT_EQ(trueTypeFullName(bad), "");
    // The record claims 65535 bytes but only 18 follow, so the length is cut to what is there.
    EXPECT_EQ(trueTypeFullName(longString), "Good Name") << "a length past the end reads what the file holds";
    EXPECT_EQ(trueTypeFullNameOfFile("/nonexistent/FMSYMB.TTF"), "");
}
