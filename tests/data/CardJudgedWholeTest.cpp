// A memory card judged as a whole through the card command and pelora-inspect: a folder of
// foreign files is refused, a cut, damaged or strange log file is named with what was kept of
// it, and the pages shown after the import show the same nights.
#include "data/DocumentRoadFixture.h"
#include "analysis/CalendarPage.h"
#include "analysis/DetailPage.h"
#include "analysis/BreathPage.h"

#include <QDateEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTreeWidget>

#include "data/PatientPage.h"
#include "data/core/ComplianceDecoder.h"
#include "data_core/RecordingFixture.h"
#include "shell/core/LanguageTable.h"
#include "platform/core/LanguageLocale.h"
#include "common/NamedChild.h"

using testing_support::ModalScript;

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

// Presses the box's own OK button, as the user does.
int pressOk(QDialog &d, QString &seen)
{
    seen = testing_support::dialogText(d);
    auto *ok = d.findChild<QPushButton *>(QStringLiteral("OkButton"));
    EXPECT_NE(ok, nullptr);
    if (!ok)
        return QDialog::Rejected;
    ok->click();
    return d.result();
}

} // namespace

class CardJudgedWholeTest : public DocumentRoadTest {
protected:
    static constexpr double kSecond = 1.0 / 86400;

    // The logs of a K5 recording written as a card: every log not wrapped, its write
    // position at the end of its data, erased bytes after it.
    QString writeRecordingCard(const QString &name, const data::LoadedDataSet &set) const
    {
        const QString folder = dir.filePath(name);
        QDir().mkpath(folder);
        auto crd = [](const QByteArray &log) {
            return crd_fixture::crdFile("PK5 1.20", "K5-0042", quint32(log.size()), log + QByteArray(64, '\xFF'));
        };
        writeFileIn(folder, "EVENT.CRD", crd(wordBytes(set.complianceWords)));
        writeFileIn(folder, "DETAIL.CRD", crd(set.detailBytes.left(set.detailByteCount)));
        writeFileIn(folder, "BREATH.CRD", crd(set.breathBytes.left(set.breathByteCount)));
        writeFileIn(folder, "SETTINGS.CRD", QByteArray(64, '\0'));
        return folder;
    }

    // A moment as the card's messages give it.
    QString momentText(TMainForm &f, double moment) const
    {
        return data::eventTimeText(moment, f.translatedTexts.languageDateFormat, platform::LanguageLocale::longTimeFormat(QLocale()));
    }

    // The notice, the name, the card's findings, the temporary file's message: returns the findings.
    QString importWithFindings(TMainForm &f, const QString &folder)
    {
        f.configState.cardFolder = folder;
        QString findings, written;
        ModalScript script;
        script.thenReturn(1).then(typeName("Ida")).then(noteAndAnswer(findings, 1)).then(noteAndAnswer(written, 1));
        f.OpenFlashCardClick(f.OpenFlashCard);
        EXPECT_TRUE(script.allUsed());
        EXPECT_TRUE(written.contains(f.DocumentState.deviceDataFile)) << written.toStdString();
        return findings;
    }
};

// Random bytes as the usage log and a copy of the language table as the detail log: no header
// names a device, so nothing is asked, read or written, and the command says why.
TEST_F(CardJudgedWholeTest, AFolderOfForeignFilesIsRefusedWhole)
{
    const QString folder = dir.filePath("foreign");
    QDir().mkpath(folder);
    writeFileIn(folder, "EVENT.CRD", noise(5000, 51));
    writeFileIn(folder, "DETAIL.CRD", LanguageTable::builtInBytes());
    writeFileIn(folder, "BREATH.CRD", noise(3000, 52));
    writeFileIn(folder, "SETTINGS.CRD", QByteArray(64, '\0'));
    TMainForm &f = mainForm();
    f.configState.cardFolder = folder;
    QString refusal;
    {
        ModalScript script;
        script.thenReturn(1).then([&refusal](QDialog &d) { return pressOk(d, refusal); });
        f.OpenFlashCardClick(f.OpenFlashCard);
        EXPECT_TRUE(script.allUsed());
    }
    const QString said = "Pelora: The files in " + folder + "/ were not written by a Pelora device: their headers name no device "
        "model. Nothing was imported.\nCheck that the data were copied on the memory card .";
    EXPECT_TRUE(refusal.contains(said)) << refusal.toStdString();
    EXPECT_EQ(f.loadedDataSet.complianceByteCount, 0);
    EXPECT_EQ(f.loadedDataSet.detailByteCount, 0);
    EXPECT_TRUE(namedChild<QLineEdit>(*f.Tabpat, "NameEdit")->text().isEmpty());
    EXPECT_TRUE(namedChild<QLineEdit>(*f.Tabpat, "SerialNbEdit")->text().isEmpty());
    EXPECT_TRUE(f.DocumentState.deviceDataFile.isEmpty());
    EXPECT_FALSE(f.DocumentState.unsavedDeviceDataFlag);
    EXPECT_EQ(QDir(dir.path()).entryList({"~*"}, QDir::Files), QStringList());

    const QString out = dir.filePath("inspect.tdf");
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

    TMainForm &f = mainForm();
    const QString findings = importWithFindings(f, folder);
    const QString secondNightEnd = momentText(f, nights[1].start + 7 / 24.0);
    const QString said = "PeloraK5: " + event + " is cut short: its data end before the place where the device writes next.\n"
        "Its data up to " + secondNightEnd + " were imported.\n"
        + QDir(folder).filePath("DETAIL.CRD") + " holds nights that the usage log lacks: they were left out, so that every "
        "page shows the same nights.\n"
        + QDir(folder).filePath("BREATH.CRD") + " holds nights that the usage log lacks: they were left out, so that every "
        "page shows the same nights.";
    EXPECT_TRUE(findings.contains(said)) << findings.toStdString();

    const data::LoadedDataSet &set = f.loadedDataSet;
    EXPECT_EQ(set.sessionCount, 2);
    EXPECT_EQ(set.therapyDayCount, 2);
    ASSERT_EQ(set.detailSessions.size(), 2);
    ASSERT_EQ(set.breathSessions.size(), 2);
    // The calendar's period holds every night of the Detail and Graphs pages' trees.
    const QDate first = namedChild<QDateEdit>(*f.Tabuse, "CompDateStart")->date(), last = namedChild<QDateEdit>(*f.Tabuse, "CompDateEnd")->date();
    EXPECT_EQ(first, QDate(2024, 3, 1));
    EXPECT_EQ(last, QDate(2024, 3, 3));
    for (const data::DetailSession &s : set.detailSessions) {
        const QDate d = platform::DateTime::toQDateTime(s.startTime).date();
        EXPECT_TRUE(d >= first && d <= last) << d.toString().toStdString();
    }
    EXPECT_EQ(namedChild<QTreeWidget>(*f.DetailMEM, "TreeView2")->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(namedChild<QTreeWidget>(*f.Graphs, "TreeView1")->topLevelItem(0)->childCount(), 2);

    const QString out = dir.filePath("inspect.tdf");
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
        const QString folder = writeRecordingCard(QString::fromLatin1(c.name), recording);
        const QString detail = QDir(folder).filePath("DETAIL.CRD");
        QByteArray bytes = readAll(detail);
        if (c.areaBytes >= 0)
            bytes.truncate(512 + c.areaBytes);
        if (c.writePosition)
            qToLittleEndian(c.writePosition, bytes.data() + data::kCrdWritePositionOffset);
        writeFileIn(folder, "DETAIL.CRD", bytes);

        TMainForm &f = mainForm();
        const QString findings = importWithFindings(f, folder);
        const QString said = "PeloraK5: " + detail + c.fault + "\nIts data up to "
            + momentText(f, start + c.keptSeconds * kSecond) + " were imported.";
        EXPECT_TRUE(findings.contains(said)) << findings.toStdString();
        ASSERT_EQ(f.loadedDataSet.detailSessions.size(), 1);
        EXPECT_EQ(f.loadedDataSet.detailSessions[0].durationSeconds, c.keptSeconds);
        EXPECT_EQ(f.loadedDataSet.sessionCount, 1);
        EXPECT_EQ(f.loadedDataSet.breathSessions.size(), 1);

        const QString out = dir.filePath("inspect.tdf");
        QFile::remove(out);
        const InspectRun r = runCardInspect(folder, out);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, said + "\n");
        form.reset();
        QFile::remove(deviceDataFile("K5-0042"));
    }
}

// A detail log from another device (another serial number) is left out and named; the usage
// and breath logs of the card's device are imported.
TEST_F(CardJudgedWholeTest, ALogOfAnotherDeviceIsLeftOut)
{
    const data::LoadedDataSet recording = recording_fixture::k5Recording({{log_fixture::at(2024, 3, 1, 22), 7, 40, 10}});
    const QString folder = writeRecordingCard("mixed", recording);
    const QString detail = QDir(folder).filePath("DETAIL.CRD");
    writeFileIn(folder, "DETAIL.CRD",
                crd_fixture::crdFile("PK5 1.20", "K5-9999", quint32(recording.detailByteCount), recording.detailBytes));
    TMainForm &f = mainForm();
    const QString findings = importWithFindings(f, folder);
    const QString said = "PeloraK5: " + detail + " comes from another device: its header names another model or serial "
        "number than the usage log's (EVENT.CRD).\nThe other files of the card were imported without it.";
    EXPECT_TRUE(findings.contains(said)) << findings.toStdString();
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat, "SerialNbEdit")->text(), "K5-0042");
    EXPECT_EQ(f.loadedDataSet.detailByteCount, 0);
    EXPECT_EQ(f.loadedDataSet.sessionCount, 1);
    EXPECT_EQ(f.loadedDataSet.breathSessions.size(), 1);
}
