// pelora-inspect run from outside: what it writes, and that a failure writes nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include "data/core/LoadedDataSet.h"
#include "data/core/TdfCodec.h"
#include "common/PdfProbe.h"
#include "common/SpecialFiles.h"
#include "data_core/CrdFixture.h"
#include "data_core/RecordingFixture.h"
#include "platform/core/IniFile.h"
#include "data_core/TdfFixture.h"
#include "devsim/LogFixtures.h"

using namespace tdf_fixture;

namespace {

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Outcome inspect(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(PELORA_INSPECT), arguments);
    Outcome r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// A K3 file with one night and its event-index block.
// A K3 file of Ines; without sessions its usage log holds the year alone: no session, no alarm.
QByteArray k3File(bool sessions = true)
{
    data::PatientHeader h;
    h.patientName = QStringLiteral("Ines");
    h.firmware = QStringLiteral("PK3 1.23");
    data::LoadedDataSet set;
    set.capabilityFlags.hasDetailLog = true;
    if (sessions)
        set.loadComplianceWords({qint32(valueWord(21, 2008)), qint32(timeWord(3, 0, 1, 1, 22, 0, 0)),
                                 qint32(timeWord(4, 0, 1, 2, 6, 0, 0)), qint32(valueWord(18, 2)), qint32(valueWord(18, 2)),
                                 qint32(valueWord(18, 2))},
                                true);
    else
        set.loadComplianceWords({qint32(valueWord(21, 2008)), qint32(valueWord(18, 2))}, true);
    set.detailBytes = QByteArray(48, '\x33');
    set.detailByteCount = 48;
    return *data::encodeTdf(h, set);
}

QByteArray littleWords(const QList<qint32> &words)
{
    QByteArray b(4 * words.size(), '\0');
    qToLittleEndian<qint32>(words.constData(), words.size(), b.data());
    return b;
}

} // namespace

TEST(Inspect, EncipheredFilesDecipherToTheSameBytes)
{
    QTemporaryDir dir;
    const QString tdf = dir.filePath("in.tdf"), tef = dir.filePath("in.tef"), back = dir.filePath("back.tdf");
    ASSERT_TRUE(writeFile(tdf, k3File()));
    for (const QString &password : {QString(), QStringLiteral("Grüße")}) {
        Outcome r = inspect({"encipher", tdf, tef, "--password", password});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(QFileInfo(tef).size(), k3File().size() / 8 * 8 + 8);
        r = inspect({"--ini", dir.filePath("none.ini"), "decipher", tef, back, "--password", password});
        EXPECT_NE(r.exitCode, 0); // a named ini file must exist
        r = inspect({"decipher", tef, back, "--password", password});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(fileBytes(back), k3File());
        EXPECT_EQ(QFileInfo(back).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    }
}

TEST(Inspect, CardFolderGivesTheTemporaryTdfFile)
{
    QTemporaryDir dir;
    using crd_fixture::crdFile;
    const QList<qint32> newer{qint32(valueWord(21, 2008)), qint32(timeWord(3, 0, 1, 1, 22, 0, 0)),
                              qint32(timeWord(4, 0, 1, 2, 6, 0, 0))};
    const QList<qint32> older{qint32(valueWord(18, 2)), qint32(valueWord(18, 2)), qint32(valueWord(18, 2))};
    // A wrapped event log: the older words lie after the write position and an erased record.
    const QByteArray events = littleWords(newer) + QByteArray(4, '\xFF') + littleWords(older);
    ASSERT_TRUE(writeFile(dir.filePath("EVENT.CRD"), crdFile("PK3 1.23", "K3-77", 12, events)));
    ASSERT_TRUE(writeFile(dir.filePath("DETAIL.CRD"), crdFile("PK3 1.23", "K3-77", 16, QByteArray(16, 'n') + QByteArray(32, 'o'))));
    ASSERT_TRUE(writeFile(dir.filePath("BREATH.CRD"), crdFile("PK3 1.23", "K3-77", 8, QByteArray(8, 'b'))));
    ASSERT_TRUE(writeFile(dir.filePath("SETTINGS.CRD"), QByteArray(16, '\0')));

    const QString out = dir.filePath("card.tdf");
    const Outcome r = inspect({"card", dir.path(), out, "--name", "Ines"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const data::TdfReadResult tdf = data::readTdfFile(out, false);
    ASSERT_EQ(tdf.status, data::TdfStatus::Ok);
    EXPECT_EQ(tdf.header.patientName, "Ines");
    EXPECT_EQ(tdf.header.firmware, "PK3 1.23");
    EXPECT_EQ(tdf.header.serialNumber, "K3-77");
    EXPECT_EQ(tdf.complianceWords, older + newer);
    EXPECT_EQ(tdf.detailBytes, QByteArray(32, 'o') + QByteArray(16, 'n'));
    EXPECT_TRUE(tdf.breathBytes.isEmpty()); // a K3 has no breath log
}

// A card folder or a data file that is a pipe: the command reads nothing of it, waits on none of
// it, and fails naming the file and why (as the window's message does).
TEST(Inspect, PipesAreRefusedAtOnceWithTheirCause)
{
    QTemporaryDir dir;
    using crd_fixture::crdFile;
    for (const char *name : {"DETAIL.CRD", "BREATH.CRD", "SETTINGS.CRD"})
        ASSERT_TRUE(writeFile(dir.filePath(name), crdFile("PK3 1.23", "K3-77", 16, QByteArray(16, 'n'))));
    const QString event = dir.filePath("EVENT.CRD"), tdf = dir.filePath("pipe.tdf");
    ASSERT_TRUE(testing_support::makeFifo(event));
    ASSERT_TRUE(testing_support::makeFifo(tdf));
    const QString notRegular = "It is not a regular file (a pipe, socket, device or folder), so it is not opened.";
    Outcome r;
    EXPECT_TRUE(testing_support::endsWithoutWaitingOn({event}, [&] { r = inspect({"card", dir.path(), dir.filePath("out.tdf"), "--name", "Ines"}); }));
    EXPECT_EQ(r.exitCode, 1);
    // The message on one line, as the command fails.
    EXPECT_TRUE(r.err.contains((event + " cannot be read. " + notRegular).toUtf8())) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out.tdf")));
    EXPECT_TRUE(testing_support::endsWithoutWaitingOn({tdf}, [&] { r = inspect({"summary", tdf}); }));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(("System can not open file " + tdf + " " + notRegular).toUtf8())) << r.err.toStdString();
}

// A failure: exit status 1, one line on standard error, nothing on standard output, and no
// output file (an existing one stays as it was).
TEST(Inspect, FailuresWriteNothing)
{
    QTemporaryDir dir;
    const QString tdf = dir.filePath("in.tdf"), tef = dir.filePath("in.tef"), shortTef = dir.filePath("short.tef");
    ASSERT_TRUE(writeFile(tdf, k3File()));
    const QString emptyTdf = dir.filePath("empty.tdf");
    ASSERT_TRUE(writeFile(emptyTdf, k3File(false)));
    ASSERT_EQ(inspect({"encipher", tdf, tef, "--password", "right"}).exitCode, 0);
    ASSERT_TRUE(writeFile(shortTef, "12345"));
    const QString emptyCard = dir.filePath("emptycard");
    QDir().mkpath(emptyCard);
    for (const char *name : {"EVENT.CRD", "DETAIL.CRD", "BREATH.CRD", "SETTINGS.CRD"})
        ASSERT_TRUE(writeFile(QDir(emptyCard).filePath(name), crd_fixture::crdFile("PK3 1.23", "", 0, QByteArray(64, '\xFF'))));

    // A log file far larger than a card can hold (sparse, so nothing is written): refused unread.
    const QString bigCard = dir.filePath("bigcard");
    QDir().mkpath(bigCard);
    for (const char *name : {"EVENT.CRD", "DETAIL.CRD", "BREATH.CRD", "SETTINGS.CRD"})
        ASSERT_TRUE(writeFile(QDir(bigCard).filePath(name), crd_fixture::crdFile("PK3 1.23", "", 4, QByteArray(64, '\x01'))));
    ASSERT_TRUE(QFile(QDir(bigCard).filePath("EVENT.CRD")).resize(300LL * 1024 * 1024));

    // A provider logo that is no picture: the window would show its error box; here nobody
    // answers a box, so its message ends the command.
    const QString badLogoIni = dir.filePath("badlogo.ini");
    ASSERT_TRUE(writeFile(dir.filePath("logo.jpg"), "no picture"));
    ASSERT_TRUE(platform::IniFile(badLogoIni).writeString("Organization", "ProviderLogo", dir.filePath("logo.jpg")));

    const QString out = dir.filePath("out.bin");
    const struct {
        const char *name;
        QStringList arguments;
        const char *message; // alternatives separated by "|"
    } cases[] = {
        // The wrong key breaks the final block's count or makes a file that is no TDF file.
        {"wrong password", {"decipher", tef, out, "--password", "wrong"}, "password is wrong or the file is damaged|TDF"},
        {"short file", {"decipher", shortTef, out, "--password", "right"}, "password is wrong or the file is damaged"},
        {"no password", {"decipher", tef, out}, "--password P is required"},
        // The English interface's code page cannot carry Cyrillic letters: refused, never keyed as "?".
        {"Cyrillic password to decipher", {"decipher", tef, out, "--password", QString::fromUtf8("пароль")},
         "Pelora: This password contains characters that cannot be used in this language"},
        {"Cyrillic password to encipher", {"encipher", tdf, out, "--password", QString::fromUtf8("секрет")},
         "This password contains characters that cannot be used in this language"},
        {"missing input", {"encipher", dir.filePath("none"), out, "--password", "x"}, "Cannot open file"},
        {"not a card", {"card", dir.path(), out}, "Please, check that the card is correctly inserted"},
        {"empty card", {"card", emptyCard, out}, "PeloraK3: Memory Empty"},
        {"oversized card file", {"card", bigCard, out}, "EVENT.CRD cannot be read. It is too large: 314,572,800 bytes"},
        {"too many arguments", {"card", emptyCard, out, "extra"}, "usage: pelora-inspect card"},
        {"unknown command", {"decrypt", tef, out}, "unknown command"},
        {"report of no file", {"report", dir.filePath("none.tdf"), out}, "System can not open file"},
        {"report of no PDF name", {"report", tdf}, "usage: pelora-inspect report"},
        {"report of an empty memory", {"report", emptyTdf, out}, "PeloraK3: Memory Empty"},
        {"report with an unreadable logo", {"--ini", badLogoIni, "report", tdf, out}, "Cannot open the image"},
    };
    for (const auto &c : cases) {
        for (bool existing : {false, true}) {
            QFile::remove(out);
            if (existing) {
                ASSERT_TRUE(writeFile(out, "kept"));
            }
            const Outcome r = inspect(c.arguments);
            EXPECT_EQ(r.exitCode, 1) << c.name;
            EXPECT_TRUE(r.out.isEmpty()) << c.name;
            EXPECT_TRUE(r.err.startsWith("pelora-inspect: ")) << c.name << ": " << r.err.toStdString();
            EXPECT_EQ(r.err.count('\n'), 1) << c.name;
            const QList<QByteArray> messages = QByteArray(c.message).split('|');
            EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const QByteArray &m) { return r.err.contains(m); }))
                << c.name << ": " << r.err.toStdString();
            EXPECT_EQ(QFile::exists(out), existing) << c.name;
            if (existing) {
                EXPECT_EQ(fileBytes(out), "kept") << c.name;
            }
        }
    }
    // No temporary files are left beside the outputs.
    for (const QString &entry : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_FALSE(entry.contains(".tmp") || entry.startsWith("~")) << entry.toStdString();
}

// The report of a K5 file: with the options the dialog leaves at once (the summary page only),
// and with every page the ini asks for and every day long enough to choose.
TEST(Inspect, ReportWritesThePagesTheOptionsAskFor)
{
    QTemporaryDir dir;
    const QString tdf = dir.filePath("bert.tdf"), out = dir.filePath("report.pdf"), ini = dir.filePath("PeloraK2.ini");
    ASSERT_TRUE(writeFile(tdf, recording_fixture::k5File()));
    Outcome r = inspect({"report", tdf, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(testing_support::pdfInfo(out).value("Pages"), "1");

    platform::IniFile settings(ini);
    for (const char *key : {"UsageGraphsOption", "DetailOption", "Breath", "BrGraphs"})
        settings.writeString("REPORT", QLatin1String(key), "1");
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    settings.writeString("Dir", "LastSave", dir.filePath("elsewhere")); // never written to
    r = inspect({"--ini", ini, "report", tdf, out, "--all-days"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Summary, two usage pages, the breath statistics and the two breath days of 3 hours or more;
    // no detail day is that long.
    const QStringList pages = testing_support::pdfPageTexts(out);
    ASSERT_EQ(pages.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("%1/6").arg(i + 1))) << i;
    EXPECT_TRUE(pages[5].contains("Therapy graphs"));
    EXPECT_TRUE(QDir(dir.filePath("elsewhere")).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}
// A K3 whose clock went wrong dated its second night 12/30/2190: the summary is of the period the
// load shows, the night of 1/1/2000, its days counted whole; the night the clock misdated is in no
// period whose days wrapped.
TEST(Inspect, ASummaryOfAFileFromAWrongClockCountsItsPeriodWhole)
{
    QTemporaryDir dir;
    data::PatientHeader h;
    h.patientName = QStringLiteral("Ines");
    h.firmware = QStringLiteral("PK3 1.23");
    data::LoadedDataSet set;
    set.capabilityFlags.hasDetailLog = true;
    const std::vector<uint8_t> log = devsim::complianceLogOfNights({{2000, 1, 1}, {2190, 12, 30}});
    QList<qint32> words;
    for (size_t i = 0; i + 4 <= log.size(); i += 4)
        words << qFromLittleEndian<qint32>(log.data() + i);
    set.loadComplianceWords(words, true);
    const QString tdf = dir.filePath("clock.tdf");
    ASSERT_TRUE(writeFile(tdf, *data::encodeTdf(h, set)));
    const Outcome summary = inspect({"summary", tdf});
    ASSERT_EQ(summary.exitCode, 0) << summary.err.toStdString();
    const QString text = QString::fromUtf8(summary.out);
    for (const char *line : {"Compliance data from\t1/1/2000 - 1/2/2000\n", "Total Power on time (h)\t07:00\n", "Total therapy period (days)\t1\n",
                             "Number of days with usage\t1\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << " in:\n" << text.toStdString();
    EXPECT_FALSE(text.contains("2190")) << text.toStdString();
}

// Every date pelora-inspect prints is the English interface's short date with four digits for
// the year, as the windows show it: the birth date (none shown when the file gives none), the
// period, the trees and the grids.
TEST(Inspect, DatesAreTheInterfaceShortDateWithFourDigitYears)
{
    QTemporaryDir dir;
    const QRegularExpression twoDigitYear(QStringLiteral("\\b\\d{1,2}/\\d{1,2}/\\d{2}\\b"));
    const struct {
        const char *birth;
        const char *shown;
    } cases[] = {{"", ""}, {"22415", "5/14/1961"}};
    for (const auto &c : cases) {
        data::PatientHeader h;
        h.patientName = QStringLiteral("Ines");
        h.firmware = QStringLiteral("PK3 1.23");
        h.birthDate = QString::fromLatin1(c.birth);
        data::LoadedDataSet set;
        set.capabilityFlags.hasDetailLog = true;
        set.loadComplianceWords({qint32(valueWord(21, 2008)), qint32(timeWord(3, 0, 1, 1, 22, 0, 0)),
                                 qint32(timeWord(4, 0, 1, 2, 6, 0, 0)), qint32(valueWord(18, 2))},
                                true);
        const QString tdf = dir.filePath("dates.tdf");
        ASSERT_TRUE(writeFile(tdf, *data::encodeTdf(h, set)));
        const Outcome summary = inspect({"summary", tdf});
        ASSERT_EQ(summary.exitCode, 0) << summary.err.toStdString();
        EXPECT_TRUE(summary.out.contains(QByteArray("\t") + c.shown + "\n")) << summary.out.toStdString();
        EXPECT_FALSE(summary.out.contains("1900")) << summary.out.toStdString();
        EXPECT_TRUE(summary.out.contains("1/1/2008")) << summary.out.toStdString();
        for (const char *command : {"summary", "trees", "grid", "profile"}) {
            const Outcome r = inspect({command, tdf});
            ASSERT_EQ(r.exitCode, 0) << command << ": " << r.err.toStdString();
            const QRegularExpressionMatch m = twoDigitYear.match(QString::fromUtf8(r.out));
            EXPECT_FALSE(m.hasMatch()) << command << ": " << m.captured().toStdString();
        }
    }
}
