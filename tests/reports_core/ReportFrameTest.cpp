// The report's frame without a window: names, folders, page totals, day texts, notes lines
// and the usage profile's rows.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "data/core/AhiText.h"
#include "reports/core/ReportFrame.h"
#include "reports/core/ReportText.h"
#include "reports/core/UsageProfile.h"

using namespace reports;

namespace {

// Calls the report helpers directly with small literal inputs and compares the results with values
// worked out by hand, so no printer or window is involved. The first tests cover the strings: file
// names, broken paths, the message after writing, the folder, day texts and notes lines. The page
// total test fills one input struct step by step, and the usage profile tests build day lists and
// a model and read back the geometry of the layout. Later expectations in the folder, page total
// and bar tests build on state left by earlier lines, so their order matters.
TEST(ReportFrameTest, NamePartsCannotLeaveTheFolder)
{
    // Leading dots become underscores while later dots stay: "a.b" is unchanged, but ".hidden.pdf"
    // loses its first dot.
    const std::pair<const char *, const char *> cases[] = {
        {"../x", "__/x"}, {"a/b\\c", "a_b_c"}, {":*?\"<>|", "_______"}, {"..", "__"}, {"a.b", "a.b"},
        {"tab\there", "tab_here"}, {"", ""}, {".hidden.pdf", "_hidden.pdf"},
    };
    for (auto [in, out] : cases) {
        QString expected = QString::fromLatin1(out);
        // The table's own slash stands for an underscore, so "../x" is expected as "___x".
        expected.replace(QLatin1Char('/'), QLatin1Char('_'));
        EXPECT_EQ(safeReportNamePart(QString::fromLatin1(in)), expected) << in;
    }
    // Only the first ".." is at the start and is replaced; the second follows a replaced slash and
    // keeps its dots, harmless without a separator beside it.
    EXPECT_EQ(reportFileName("/f/", "../../etc/passwd", "1/2"), "/f/___.._etc_passwd_1_2.pdf");
    // The joining underscore remains when both parts are empty, so the file still has a base name.
    EXPECT_EQ(reportFileName("/f/", "", ""), "/f/_.pdf");
}

// Names and serial numbers of any length give a file name the file system takes (255 bytes),
// cut at whole characters; a short part stays whole.
TEST(ReportFrameTest, LongNamePartsAreShortenedToAFileName)
{
    const QString japanese = QString::fromUtf8("\xE5\xB1\xB1\xE7\x94\xB0"); // two characters, six bytes
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");            // a surrogate pair, four bytes
    // The 255 bytes less ".pdf" and the joining underscore leave 250 for both parts. Two long
    // parts get 125 each, which holds 31 four-byte emoji (124 bytes). A short part passes on what
    // it does not use: "K5A0471" takes 7, leaving 243 for the name, enough for 40 six-byte pairs.
    const struct {
        QString name, serial;
        QString namePrefix, serialPrefix; // what each part keeps at least
    } cases[] = {
        {QString(250, 'N'), QString(250, 'S'), QString(125, 'N'), QString(125, 'S')},
        {japanese.repeated(43), "K5A0471", japanese.repeated(40), "K5A0471"},
        {"Anna", QString(300, '7'), "Anna", QString(200, '7')},
        {QString(300, 'x'), "", QString(250, 'x'), ""},
        {emoji.repeated(70), emoji.repeated(70), emoji.repeated(31), emoji.repeated(31)},
        {"Anna", "SN42", "Anna", "SN42"},
    };
    for (const auto &c : cases) {
        const QString path = reportFileName("/f/", c.name, c.serial);
        const QString file = path.mid(3);
        EXPECT_LE(file.toUtf8().size(), 255) << file.toStdString();
        EXPECT_TRUE(file.endsWith(".pdf")) << file.toStdString();
        const QString name = file.left(file.size() - 4);
        // The last underscore is the joining one because no serial number in the table contains
        // any.
        const qsizetype sep = name.lastIndexOf('_');
        const QString namePart = name.left(sep), serialPart = name.mid(sep + 1);
        // Checked from both sides: the part must be an unaltered beginning of the input, and must
        // keep at least the listed prefix, so cutting too much fails as well.
        EXPECT_TRUE(c.name.startsWith(namePart) && namePart.startsWith(c.namePrefix)) << file.toStdString();
        EXPECT_TRUE(c.serial.startsWith(serialPart) && serialPart.startsWith(c.serialPrefix)) << file.toStdString();
        // Whole characters: no half of a surrogate pair is left at a cut.
        EXPECT_FALSE(!namePart.isEmpty() && namePart.back().isHighSurrogate()) << file.toStdString();
        EXPECT_FALSE(!serialPart.isEmpty() && serialPart.back().isHighSurrogate()) << file.toStdString();
    }
}

TEST(ReportFrameTest, PathsBreakAfterTheirSeparators)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Width counts UTF-16 units, and a line may fill it exactly: "/home/anna/Patients/" is 20. A
    // piece longer than the width is cut inside, as the 13 characters of "Anna_SN42.pdf" are at
    // 12. An emoji takes two units, so at width 3 a second one would not fit and each gets its own
    // line.
    const struct {
        QString path;
        int width;
        QStringList lines;
    } cases[] = {
        {"/home/anna/Patients/Anna_SN42.pdf", 60, {"/home/anna/Patients/Anna_SN42.pdf"}},
        {"/home/anna/Patients/Anna_SN42.pdf", 20, {"/home/anna/Patients/", "Anna_SN42.pdf"}},
        {"/home/anna/Patients/Anna_SN42.pdf", 12, {"/home/anna/", "Patients/", "Anna_SN42.pd", "f"}},
        {"C:\\Pelora\\Patients\\x.pdf", 10, {"C:\\Pelora\\", "Patients\\", "x.pdf"}},
        {"/p/" + emoji.repeated(3), 3, {"/p/", emoji, emoji, emoji}},
        {"", 10, {""}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pathLines(c.path, c.width), c.lines) << c.path.toStdString() << " " << c.width;
        // Joining without a separator must give the path back, so breaking neither drops nor adds
        // a character.
        EXPECT_EQ(pathLines(c.path, c.width).join(QString()), c.path);
    }
}

TEST(ReportFrameTest, APdfWrittenWithoutAViewerNamesItsPathOnLinesOfItsOwn)
{
    const QString path = "/home/anna/Patients/a-rather-long-folder-name-for-reports/Anna_SN42_2026-12-15.pdf";
    const shell::Message m = pdfWrittenMessage("PeloraK5:", "The report was written to\n%s\nNo PDF viewer is set up.", path,
                                               "Pelora: Report");
    EXPECT_EQ(m.text, "PeloraK5: The report was written to\n/home/anna/Patients/a-rather-long-folder-name-for-reports/\n"
                      "Anna_SN42_2026-12-15.pdf\nNo PDF viewer is set up.");
    EXPECT_EQ(m.caption, "Pelora: Report");
    EXPECT_EQ(m.icon, shell::MessageIcon::Information);
    EXPECT_EQ(m.buttons, shell::MessageButtons::Ok);
    // The longest line (the folder, 58 characters) at 1.4 characters each, rounded up; 20 pixels a line.
    EXPECT_EQ(m.widthChars, 82);
    // The text has four lines: the opening words, the folder, the file name and the closing
    // sentence.
    EXPECT_EQ(m.extraHeight, 4 * 20 + 10);
}

TEST(ReportFrameTest, FolderFallsBackToPatientsThenTheProgramFolder)
{
    QTemporaryDir dir;
    const QString program = dir.path();
    // Must run before "Patients" is made below; the same call then gives the other fallback.
    EXPECT_EQ(reportFolder(program + "/missing", program), program + "/");
    QDir(program).mkdir("Patients");
    EXPECT_EQ(reportFolder(program + "/missing", program), program + "/Patients/");
    QDir(program).mkdir("out");
    EXPECT_EQ(reportFolder(program + "/out", program), program + "/out/");
    // A folder given with its slash does not get a second one.
    EXPECT_EQ(reportFolder(program + "/out/", program), program + "/out/");
}

TEST(ReportFrameTest, PageTotalAsksWhatThePageWritersAsk)
{
    // The same inputs are carried through the whole test, so each total includes the pages
    // switched on before it.
    ReportPageInputs in;
    EXPECT_EQ(reportPageTotal(in), 0);
    in.switches.summary = in.switches.usage = true;
    EXPECT_EQ(reportPageTotal(in), 3);
    // Detail pages need the capability, bytes, sessions and the switch; then one per chosen day.
    in.selectedDetailDays = 4;
    in.switches.detail = true;
    in.capabilityD = true;
    in.detailByteCount = 16;
    // Still 3, because the session count is zero although the other conditions are met.
    EXPECT_EQ(reportPageTotal(in), 3);
    in.detailSessionCount = 2;
    // The four chosen detail days are added to the 3 pages from before.
    EXPECT_EQ(reportPageTotal(in), 7);
    // Breath pages need a K5 with breath data.
    in.switches.breath = in.switches.brGraphs = true;
    in.selectedBreathDays = 2;
    EXPECT_EQ(reportPageTotal(in), 7);
    in.hasBreathLog = true;
    in.breathByteCount = 8;
    // With both breath switches on, the two chosen days add three pages to the 7.
    EXPECT_EQ(reportPageTotal(in), 10);
    in.clipCount = 3;
    // Clips alone add nothing until their switch is on; then each of the three adds a page.
    EXPECT_EQ(reportPageTotal(in), 10);
    in.switches.clips = true;
    EXPECT_EQ(reportPageTotal(in), 13);
}

TEST(ReportFrameTest, DayEntriesRoundToTheMinute)
{
    // 2:59:40 rounds up to 60 minutes, which must carry into the hour instead of showing "02
    // h:60".
    EXPECT_EQ(reportDayEntry("01/03/2009", 2 * 3600 + 59 * 60 + 40, false, "h"), "01/03/2009<< 03 h:00 >>");
    // The true flag shows as a space before the brackets, and 29 seconds round down.
    EXPECT_EQ(reportDayEntry("01/03/2009", 2 * 3600 + 30 * 60 + 29, true, "h"), "01/03/2009 << 02 h:30 >>");
    EXPECT_EQ(reportDayEntry("d", 30, false, "h"), "d<< 00 h:01 >>");
    EXPECT_EQ(reportDayEntry("d", 29, false, "h"), "d<< 00 h:00 >>");
}

TEST(ReportFrameTest, NotesLinesEndAtLineFeedsWidthAndCount)
{
    // One unit per character, so the widths below are character counts and need no font.
    auto measure = [](const QString &s) { return float(s.size()); };
    EXPECT_EQ(notesLines("ab\ncd", 100, measure, 6), (QStringList{"ab", "\ncd"}));
    // A line ends after the character that finds the line before it too wide.
    EXPECT_EQ(notesLines("abcdef", 3, measure, 6), (QStringList{"abcde", "f"}));
    // Eight lines of text are cut to the limit of six.
    EXPECT_EQ(notesLines("1\n2\n3\n4\n5\n6\n7\n8", 100, measure, 6).size(), 6);
    // A line feed opens the line it starts, so an empty line is kept as a lone "\n".
    EXPECT_EQ(notesLines("a\n\nb", 100, measure, 6), (QStringList{"a", "\n", "\nb"}));
}

TEST(UsageProfileTest, RowsRunUpwardsAndStopBelow560)
{
    ProfileModel model;
    QList<ProfileDay> ten(10), sixty(60);
    for (int d = 0; d < 60; ++d) {
        sixty[d].start = 39873.5 + d;
        if (d < 10)
            ten[d].start = sixty[d].start;
    }
    const ProfileLayout a = layoutUsageProfile(ten, model, profileColumns(false, false));
    ASSERT_EQ(a.rows.size(), 10);
    // Rows are 10 high below a fixed top of 550: ten reach down to 450, and 45 reach the lowest
    // bottom, 100.
    EXPECT_EQ(a.bottom, 450);
    EXPECT_EQ(a.top, 550);
    // The latest day comes first in the list, so the earliest days are the ones dropped when the
    // rows run out.
    EXPECT_EQ(a.rows.first().day, 9);
    const ProfileLayout b = layoutUsageProfile(sixty, model, profileColumns(false, false));
    EXPECT_EQ(b.rows.size(), 45); // the 15 earliest days are left out
    EXPECT_EQ(b.rows.last().day, 15);
    EXPECT_EQ(b.bottom, 100);
    EXPECT_EQ(b.top, 550);
}

TEST(UsageProfileTest, BarsOfSessionsRampsAlarmsAndValues)
{
    // A session from 22:00 to 02:00, the day starting at 12:00: one bar in its day.
    ProfileModel model;
    model.capabilityH = true;
    const double day = 39873.5; // 12:00
    model.sessions << ProfileSession{day + 10.0 / 24, 4 * 3600, {day + 10.5 / 24}};
    model.alarmTimes << day + 0.25;
    ProfileDay d;
    d.start = day;
    d.useSeconds = 4 * 3600;
    d.meanPressure = 8;
    d.meanLeak = 30;
    d.ahi = 31;
    const ProfileColumns c = profileColumns(true, false);
    const ProfileLayout layout = layoutUsageProfile({d}, model, c);
    ASSERT_EQ(layout.rows.size(), 1);
    const QList<ProfileBar> &bars = layout.rows.first().bars;
    ASSERT_EQ(bars.size(), 7);
    // The day is 1440 minutes over 250 units from x 100. 22:00 is 600 minutes after noon, 104.17
    // floored to 204 in all; four hours are 41.67, rounded up to 42.
    EXPECT_FLOAT_EQ(bars[0].x, 100 + std::floor(250 * 600 / 1440.0f)); // the session
    EXPECT_FLOAT_EQ(bars[0].width, std::ceil(250 * 240 / 1440.0f));
    EXPECT_FLOAT_EQ(bars[1].width, 1);                                    // its ramp
    EXPECT_FLOAT_EQ(bars[2].r, 1);                                        // the alarm
    EXPECT_FLOAT_EQ(bars[3].x, c.useTime);
    EXPECT_FLOAT_EQ(bars[4].width, 20);                                   // 8 cmH2O x 2.5
    EXPECT_FLOAT_EQ(bars[5].x, c.leak);
    EXPECT_FLOAT_EQ(bars[6].width, 30);                                   // AHI above 30
    EXPECT_EQ(data::ahiText(31, profileAhiNumber), ">30");
    // 255 is above 30 too, so it has to be told apart before the ">30" case.
    EXPECT_EQ(data::ahiText(255, profileAhiNumber), "--");
    EXPECT_EQ(data::ahiText(4.2f, profileAhiNumber), "4.2");
    // K2 has no leak bar; B takes the leak into the pressure column.
    model.leakNotLogged = true;
    EXPECT_EQ(layoutUsageProfile({d}, model, c).rows.first().bars.size(), 6);
    // Reset first, so that the model has a leak again for the capability B case.
    model.leakNotLogged = false;
    model.capabilityB = true;
    // Copied, since the layout is a temporary and a reference into it would dangle after this
    // statement.
    const QList<ProfileBar> b = layoutUsageProfile({d}, model, c).rows.first().bars;
    EXPECT_FLOAT_EQ(b[4].x, c.pressure);
    EXPECT_FLOAT_EQ(b[4].r, 1);
    EXPECT_FLOAT_EQ(b[4].g, 0);
}

} // namespace
