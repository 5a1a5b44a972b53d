// A memory card judged as a whole through the card command, on the card commands over a stub,
// and pelora-inspect: a folder of foreign files is refused, a cut, damaged or strange log file is
// named with what was kept of it, and the pages shown after the import show the same nights.
#include "data/CardOnStubFixture.h"
#include "analysis/CalendarPage.h"
#include "analysis/DetailPage.h"
#include "analysis/BreathPage.h"

#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QTreeWidget>

#include "data/PatientPage.h"
#include "data/core/ComplianceDecoder.h"
#include "data_core/RecordingFixture.h"
#include "shell/core/LanguageTable.h"
#include "platform/core/LanguageLocale.h"
#include "common/NamedChild.h"
#include "platform/TypedDateEdit.h"

namespace {

struct InspectRun {
    int exitCode = -1;
    QString out, err;
};

InspectRun runCardInspect(const QString &folder, const QString &out)
{
    QProcess inspect;
    inspect.start(QStringLiteral(PELORA_INSPECT), {"card", folder, out, "--name", "Ida"});
    EXPECT_TRUE(inspect.waitForFinished(60000));
    return {inspect.exitCode(), QString::fromUtf8(inspect.readAllStandardOutput()),
            QString::fromUtf8(inspect.readAllStandardError())};
}

QByteArray wordBytes(const QList<qint32> &words)
{
    QByteArray b(4 * words.size(), '\0');
    qToLittleEndian<qint32>(words.constData(), words.size(), b.data());
    return b;
}

// Bytes that no device wrote, the same in every run.
QByteArray noise(int bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray b(bytes, '\0');
    for (char &c : b)
        c = char(random.bounded(256));
    return b;
}

} // namespace

class CardJudgedWholeTest : public CardOnStubTest {
protected:
    static constexpr double kSecond = 1.0 / 86400;

    // The logs of a K5 recording written as a card: every log not wrapped, its write
    // position at the end of its data, erased bytes after it.
    QString writeRecordingCard(const QString &name, const data::LoadedDataSet &set) const
    {
        const QString folder = on().dir.filePath(name);
        QDir().mkpath(folder);
        auto crd = [](const QByteArray &log) {
            return crd_fixture::crdFile("PK5 1.20", "K5-0042", quint32(log.size()), log + QByteArray(64, '\xFF'));
        };
        DocumentRoadTest::writeFileIn(folder, "EVENT.CRD", crd(wordBytes(set.complianceWords)));
        DocumentRoadTest::writeFileIn(folder, "DETAIL.CRD", crd(set.detailBytes.left(set.detailByteCount)));
        DocumentRoadTest::writeFileIn(folder, "BREATH.CRD", crd(set.breathBytes.left(set.breathByteCount)));
        DocumentRoadTest::writeFileIn(folder, "SETTINGS.CRD", QByteArray(64, '\0'));
        return folder;
    }

    // A moment as the card's messages give it.
    QString momentText(double moment) const
    {
        return data::eventTimeText(moment, on().stub.texts.languageDateFormat, platform::LanguageLocale::longTimeFormat(QLocale()));
    }

    // The notice, the name, the card's findings, the temporary file's message: returns the findings.
    QString importWithFindings(const QString &folder)
    {
        importFrom(folder);
        const QStringList &told = on().stub.messages;
        EXPECT_EQ(card->namePrompts, 1);
        EXPECT_EQ(told.size(), 3) << told.join(QLatin1Char('|')).toStdString();
        const QString written = told.value(2);
        EXPECT_TRUE(written.contains(on().document.state().deviceDataFile)) << written.toStdString();
        return told.value(1);
    }
};

// Random bytes as the usage log and a copy of the language table as the detail log: no header
// names a device, so nothing is asked, read or written, and the command says why.
TEST_F(CardJudgedWholeTest, AFolderOfForeignFilesIsRefusedWhole)
{
    const QString folder = on().dir.filePath("foreign");
    QDir().mkpath(folder);
    DocumentRoadTest::writeFileIn(folder, "EVENT.CRD", noise(5000, 51));
    DocumentRoadTest::writeFileIn(folder, "DETAIL.CRD", LanguageTable::builtInBytes());
    DocumentRoadTest::writeFileIn(folder, "BREATH.CRD", noise(3000, 52));
    DocumentRoadTest::writeFileIn(folder, "SETTINGS.CRD", QByteArray(64, '\0'));
    importFrom(folder);
    // The notice, then the refusal.
    ASSERT_EQ(on().stub.messages.size(), 2) << on().stub.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(card->namePrompts, 0);
    const QString refusal = on().stub.messages[1];
    const QString said = "Pelora: The files in " + folder + "/ were not written by a Pelora device: their headers name no device "
        "model. Nothing was imported.\nCheck that the data were copied on the memory card .";
    EXPECT_TRUE(refusal.contains(said)) << refusal.toStdString();
    EXPECT_EQ(on().document.dataSet().complianceByteCount, 0);
    EXPECT_EQ(on().document.dataSet().detailByteCount, 0);
    EXPECT_TRUE(namedChild<QLineEdit>(*on().set.patient, "NameEdit")->text().isEmpty());
    EXPECT_TRUE(namedChild<QLineEdit>(*on().set.patient, "SerialNbEdit")->text().isEmpty());
    EXPECT_TRUE(on().document.state().deviceDataFile.isEmpty());
    EXPECT_FALSE(on().document.state().unsavedDeviceDataFlag);
    EXPECT_EQ(QDir(on().dir.path()).entryList({"~*"}, QDir::Files), QStringList());

    const QString out = on().dir.filePath("inspect.tdf");
    const InspectRun r = runCardInspect(folder, out);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(r.err.trimmed(), "pelora-inspect: " + QString(said).replace('\n', ' '));
    EXPECT_FALSE(QFile::exists(out));
}

// Six nights whose usage log was cut after the second: the file is named with what was kept,
// and the detail and breath logs keep only the nights the calendar shows.
TEST_F(CardJudgedWholeTest, ACutUsageLogIsNamedAndThePagesShowTheSameNights)
{
    QList<recording_fixture::Night> nights;
    for (int n = 0; n < 6; ++n)
        nights.append({log_fixture::at(2024, 3, 1 + n, 22), 7, 60, 10});
    const data::LoadedDataSet recording = recording_fixture::k5Recording(nights);
    const QString folder = writeRecordingCard("six-nights", recording);
    // Header, ramp and two nights: 16 words. The write position still points past all 36.
    const QString event = QDir(folder).filePath("EVENT.CRD");
    ASSERT_TRUE(QFile(event).resize(512 + 16 * 4));

    const QString findings = importWithFindings(folder);
    const QString secondNightEnd = momentText(nights[1].start + 7 / 24.0);
    const QString said = "PeloraK5: " + event + " is cut short: its data end before the place where the device writes next.\n"
        "Its data up to " + secondNightEnd + " were imported.\n"
        + QDir(folder).filePath("DETAIL.CRD") + " holds nights that the usage log lacks: they were left out, so that every "
        "page shows the same nights.\n"
        + QDir(folder).filePath("BREATH.CRD") + " holds nights that the usage log lacks: they were left out, so that every "
        "page shows the same nights.";
    EXPECT_TRUE(findings.contains(said)) << findings.toStdString();

    const data::LoadedDataSet &set = on().document.dataSet();
    EXPECT_EQ(set.sessionCount, 2);
    EXPECT_EQ(set.therapyDayCount, 2);
    ASSERT_EQ(set.detailSessions.size(), 2);
    ASSERT_EQ(set.breathSessions.size(), 2);
    // The calendar's period holds every night of the Detail and Graphs pages' trees.
    const QDate first = *namedChild<platform::TypedDateEdit>(*on().set.calendar, "CompDateStart")->date(),
                last = *namedChild<platform::TypedDateEdit>(*on().set.calendar, "CompDateEnd")->date();
    EXPECT_EQ(first, QDate(2024, 3, 1));
    EXPECT_EQ(last, QDate(2024, 3, 3));
    for (const data::DetailSession &s : set.detailSessions) {
        const QDate d = platform::DateTime::toQDateTime(s.startTime).date();
        EXPECT_TRUE(d >= first && d <= last) << d.toString().toStdString();
    }
    EXPECT_EQ(namedChild<QTreeWidget>(*on().set.detail, "TreeView2")->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(namedChild<QTreeWidget>(*on().set.graphs, "TreeView1")->topLevelItem(0)->childCount(), 2);

    const QString out = on().dir.filePath("inspect.tdf");
    const InspectRun r = runCardInspect(folder, out);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, said + "\n");
    EXPECT_TRUE(QFile::exists(out));
}

// A detail log cut inside a record and short of its write position, and one whose write
// position lies far outside any log: each named with the last moment kept; the usage log and
// the breath log are imported whole.
TEST_F(CardJudgedWholeTest, ACutOrDamagedDetailLogIsNamedWithWhatWasKept)
{
    const double start = log_fixture::at(2024, 3, 1, 22, 30);
    const data::LoadedDataSet recording = recording_fixture::k5Recording({{start, 7, 40, 10}});
    const struct {
        const char *name;
        int areaBytes;   // -1: the whole data area
        quint32 writePosition;
        const char *fault;
        int keptSeconds; // the detail session's last second kept
    } cases[] = {
        {"cut inside a record", 188, 0, " is cut short: its data end before the place where the device writes next.", 9},
        {"write position outside", -1, 0xFFFFFFF0u,
         " has a damaged header: the place where the device writes next lies outside its log.", 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each card on commands of their own, the ones before gone first.
        card.reset();
        card = std::make_unique<card_commands_alone::CardCommandsOnStub>();
        const QString folder = writeRecordingCard(QString::fromLatin1(c.name), recording);
        const QString detail = QDir(folder).filePath("DETAIL.CRD");
        QByteArray bytes = testing_support::PageSetOnStub::fileBytes(detail);
        if (c.areaBytes >= 0)
            bytes.truncate(512 + c.areaBytes);
        if (c.writePosition)
            qToLittleEndian(c.writePosition, bytes.data() + data::kCrdWritePositionOffset);
        DocumentRoadTest::writeFileIn(folder, "DETAIL.CRD", bytes);

        const QString findings = importWithFindings(folder);
        const QString said = "PeloraK5: " + detail + c.fault + "\nIts data up to "
            + momentText(start + c.keptSeconds * kSecond) + " were imported.";
        EXPECT_TRUE(findings.contains(said)) << findings.toStdString();
        const data::LoadedDataSet &set = on().document.dataSet();
        ASSERT_EQ(set.detailSessions.size(), 1);
        EXPECT_EQ(set.detailSessions[0].durationSeconds, c.keptSeconds);
        EXPECT_EQ(set.sessionCount, 1);
        EXPECT_EQ(set.breathSessions.size(), 1);

        const QString out = on().dir.filePath("inspect.tdf");
        const InspectRun r = runCardInspect(folder, out);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, said + "\n");
    }
}

// A detail log from another device (another serial number) is left out and named; the usage
// and breath logs of the card's device are imported.
TEST_F(CardJudgedWholeTest, ALogOfAnotherDeviceIsLeftOut)
{
    const data::LoadedDataSet recording = recording_fixture::k5Recording({{log_fixture::at(2024, 3, 1, 22), 7, 40, 10}});
    const QString folder = writeRecordingCard("mixed", recording);
    const QString detail = QDir(folder).filePath("DETAIL.CRD");
    DocumentRoadTest::writeFileIn(folder, "DETAIL.CRD",
                                  crd_fixture::crdFile("PK5 1.20", "K5-9999", quint32(recording.detailByteCount), recording.detailBytes));
    const QString findings = importWithFindings(folder);
    const QString said = "PeloraK5: " + detail + " comes from another device: its header names another model or serial "
        "number than the usage log's (EVENT.CRD).\nThe other files of the card were imported without it.";
    EXPECT_TRUE(findings.contains(said)) << findings.toStdString();
    EXPECT_EQ(namedChild<QLineEdit>(*on().set.patient, "SerialNbEdit")->text(), "K5-0042");
    EXPECT_EQ(on().document.dataSet().detailByteCount, 0);
    EXPECT_EQ(on().document.dataSet().sessionCount, 1);
    EXPECT_EQ(on().document.dataSet().breathSessions.size(), 1);
}
