/*
 * Runs ProgramIni against ini files in temporary folders, one folder per test, so no state passes
 * between tests. Some tests put raw text into the file and read it through the typed getters,
 * which fixes how stored text is interpreted, limited or replaced by a default. Others store typed
 * values and read the raw text back, which fixes the stored format. The round trips open a second
 * ProgramIni on the same path, so what they compare has really been through the file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "shell/core/ProgramIni.h"

TEST(ProgramIni, LanguageIdReadAndWritten)
{
    // The prefixes 0x and $ both mean hexadecimal, and bare digits are decimal: "12" is 12 but
    // "$19" is 25. Text that is no number, and empty text, give 9, the same as a missing file.
    const struct {
        const char *stored;
        int id;
    } cases[] = {{"0x0007", 7}, {"0x0419", 0x419}, {"abc", 9}, {"", 9}, {"12", 12}, {"$19", 0x19}};
    QTemporaryDir dir;
    ProgramIni ini(dir.filePath("p.ini"));
    EXPECT_EQ(ini.languageId(), 9); // no file
    for (const auto &c : cases) {
        ASSERT_TRUE(ini.file().writeString("Config", "LAN", QString::fromLatin1(c.stored)));
        EXPECT_EQ(ini.languageId(), c.id) << c.stored;
    }
    ASSERT_TRUE(ini.setLanguageId(0x19));
    // The written form is always 0x and four upper-case digits, padded with zeros, whatever form
    // was stored before; the last case left "$19" here.
    EXPECT_EQ(ini.file().readString("Config", "LAN", ""), "0x0019");
    EXPECT_EQ(ProgramIni::formatLanguageId(0x40C), "0x040C");
}

TEST(ProgramIni, DefaultsOfAnEmptyFile)
{
    QTemporaryDir dir;
    ProgramIni ini(dir.filePath("none.ini"));
    EXPECT_EQ(ini.comPort(), "COM1");
    EXPECT_EQ(ini.bckColor(), 16768200);
    EXPECT_TRUE(ini.viewSplashScreen());
    EXPECT_FALSE(ini.openFromDB());
    EXPECT_TRUE(ini.appliclose());
    EXPECT_EQ(ini.mruCount(), 4);
    // The caller's defaults fill in for keys the file lacks, so the address comes back as
    // "caption".
    ProgramSettings defaults;
    defaults.provider.address = "caption";
    const ProgramSettings s = ini.readSettings(defaults);
    EXPECT_EQ(s.sessions.minTreatmentHours, 3);
    EXPECT_EQ(s.sessions.minSessionMinutes, 30);
    EXPECT_EQ(s.sessions.dayStart, QTime(12, 0, 0));
    EXPECT_EQ(s.provider.name, "Aldmark");
    EXPECT_EQ(s.provider.address, "caption");
    EXPECT_EQ(s.provider.web, "www.aldmark.com");
    EXPECT_FALSE(s.provider.keepHospitalName);
    // Without a stored value lastSave appends Patients to the given folder, while lastOpen and
    // patDBPath hand the folder back as passed, with or without its trailing slash.
    EXPECT_EQ(ini.lastSave("/opt/p"), "/opt/p/Patients");
    EXPECT_EQ(ini.lastOpen("/opt/p/"), "/opt/p/");
    EXPECT_EQ(ini.flashCard(), "");
    EXPECT_EQ(ini.patDBPath("/opt/p"), "/opt/p");
    // None of the reads above may create the file.
    EXPECT_FALSE(QFile::exists(dir.filePath("none.ini")));
}

// Each key falls back on its own: TreatMinDur=x gives 3 hours, while SessMinDur=45 beside it is
// kept. 25:99 is no valid time, so the day starts at 12:00.
TEST(ProgramIni, BadValuesFallBackOneByOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Organization]\nBckColor=red\n[Sessions]\nTreatMinDur=x\nSessMinDur=45\nStartDayTime=25:99\n");
    // QFile buffers its writes, so the text has to be flushed by closing before ProgramIni reads
    // the path.
    f.close();
    ProgramIni ini(path);
    EXPECT_EQ(ini.bckColor(), 16768200);
    const SessionSettings s = ini.readSettings().sessions;
    EXPECT_EQ(s.minTreatmentHours, 3);
    EXPECT_EQ(s.minSessionMinutes, 45);
    EXPECT_EQ(s.dayStart, QTime(12, 0, 0));
}

TEST(ProgramIni, StartDayTimeFormats)
{
    QTemporaryDir dir;
    ProgramIni ini(dir.filePath("t.ini"));
    ProgramSettings settings;
    settings.sessions.dayStart = QTime(9, 5, 0);
    ASSERT_TRUE(ini.writeSettings(settings));
    // Hours and minutes are padded and seconds are always written, but parsing is more lenient and
    // takes the single-digit hour of "7:30:15".
    EXPECT_EQ(ini.file().readString("Sessions", "StartDayTime", ""), "09:05:00");
    EXPECT_EQ(ini.readSettings().sessions.dayStart, QTime(9, 5, 0));
    EXPECT_EQ(ProgramIni::parseTime("7:30:15"), QTime(7, 30, 15));
    // The text is built with the default locale of the machine running the test, so parseTime has
    // to accept that locale's long form besides the fixed one.
    EXPECT_EQ(ProgramIni::parseTime(QLocale().toString(QTime(18, 45, 10), QLocale::LongFormat)), QTime(18, 45, 10));
    EXPECT_FALSE(ProgramIni::parseTime("noon").isValid());
}

// Texts and paths outside every 8-bit code page come back as they were written, also in a
// new instance (nothing is cached), whatever the interface language.
TEST(ProgramIni, KeepsEveryCharacterOfTextsAndPaths)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PeloraK2.ini");
    const QString russian = QString::fromUtf8("Областная больница");
    const QString japanese = QString::fromUtf8("/home/ユーザー/患者/山田_K5.TDF");
    const QString cyrillicFolder = QString::fromUtf8("/home/врач/Пациенты/");
    const QString port = QStringLiteral("/dev/serial/by-id/usb-Pelora_K5-if00-port0");
    // All three rounds write to the same file, so each later one also replaces values that are
    // already there. The inner block destroys the writing instance before the reading one is made.
    for (int language : {0x0009, 0x0019, 0x0011}) {
        {
            ProgramIni ini(path);
            ASSERT_TRUE(ini.setLanguageId(language));
            ProgramSettings settings;
            settings.provider.name = russian;
            ASSERT_TRUE(ini.writeSettings(settings));
            ASSERT_TRUE(ini.setMruEntry(1, japanese));
            ASSERT_TRUE(ini.setLastSave(cyrillicFolder));
            ASSERT_TRUE(ini.setLastOpen(cyrillicFolder));
            ASSERT_TRUE(ini.setFlashCard(cyrillicFolder));
            ASSERT_TRUE(ini.setComPort(port));
        }
        const ProgramIni again(path);
        EXPECT_EQ(again.readSettings().provider.name, russian) << language;
        EXPECT_EQ(again.mruEntry(1), japanese) << language;
        // The fallback folders passed here and in the next check differ from the stored one, so a
        // lost value cannot pass as a match.
        EXPECT_EQ(again.lastSave("/p"), cyrillicFolder) << language;
        EXPECT_EQ(again.lastOpen("/p/"), cyrillicFolder) << language;
        EXPECT_EQ(again.flashCard(), cyrillicFolder) << language;
        EXPECT_EQ(again.comPort(), port) << language;
    }
}

// The session settings come back within the settings window's ranges, as the program uses them.
TEST(ProgramIni, SessionSettingsKeptToTheWindowsRanges)
{
    // A number out of range moves to the nearest limit and is not replaced by the default: 200
    // minutes become 105, 9 hours become 5, and negative numbers become 0. The last case stores
    // the limits 105 and 0 themselves, which stay.
    const struct {
        const char *sessMinDur;
        const char *treatMinDur;
        int minSessionMinutes;
        int minTreatmentHours;
    } cases[] = {{"45", "4", 45, 4}, {"200", "9", 105, 5}, {"-5", "-1", 0, 0}, {"105", "0", 105, 0}};
    QTemporaryDir dir;
    ProgramIni ini(dir.filePath("r.ini"));
    for (const auto &c : cases) {
        ASSERT_TRUE(ini.file().writeString("Sessions", "SessMinDur", QLatin1String(c.sessMinDur)));
        ASSERT_TRUE(ini.file().writeString("Sessions", "TreatMinDur", QLatin1String(c.treatMinDur)));
        const SessionSettings s = ini.readSettings().sessions;
        EXPECT_EQ(s.minSessionMinutes, c.minSessionMinutes) << c.sessMinDur;
        EXPECT_EQ(s.minTreatmentHours, c.minTreatmentHours) << c.treatMinDur;
    }
}

// What Save writes is what the next start reads.
TEST(ProgramIni, SettingsWrittenReadBack)
{
    QTemporaryDir dir;
    ProgramIni ini(dir.filePath("w.ini"));
    ProgramSettings s;
    // The order is day start, minutes, hours. The values differ from the defaults 12:00, 30 and 3,
    // so an unwritten key would show, and they lie within the limits, so reading does not alter
    // them.
    s.sessions = {QTime(14, 30, 0), 60, 4};
    s.provider = {QStringLiteral("Sleep Lab"), QStringLiteral("1 Main St"), QStringLiteral("Lyon"), QStringLiteral("555"),
                  QStringLiteral("lab.example"), true};
    ASSERT_TRUE(ini.writeSettings(s));
    EXPECT_EQ(ini.file().readString("Sessions", "StartDayTime", ""), "14:30:00");
    // The key is spelt with one d, and addresses already stored are found only under that
    // spelling.
    EXPECT_EQ(ini.file().readString("Provider", "ProviderAdress", ""), "1 Main St");
    EXPECT_EQ(ini.file().readString("Provider", "KeepHospitalName", ""), "1");
    EXPECT_EQ(ProgramIni(dir.filePath("w.ini")).readSettings(), s);
}
