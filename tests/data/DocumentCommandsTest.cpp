#include "analysis/BreathPage.h"
#include "data/DocumentRoadFixture.h"
#include "data/TdfOnStubFixture.h"
#include "shell/CardCommandsOnStub.h"
#include "analysis/DetailPage.h"
#include "analysis/UsageProfilePage.h"

#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>

#include "platform/TypedDateEdit.h"
#include "data/PatientPage.h"
#include "data/core/PatientRules.h"
#include "data/core/TdfCodec.h"
#include "device/core/ModelIdentification.h"
#include "patients/core/PatientDatabase.h"
#include "platform/core/IniFile.h"
#include "platform/plot/Tsp_Axis.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "common/NamedChild.h"

namespace document_commands_test {

using testing_support::ModalScript;

namespace {

constexpr int kOk = 1;

// Answers the save dialog with a file in the folder it proposes, noting the proposed path.
testing_support::DialogAnswer saveAs(QString &proposed, const QString &fileName)
{
    return [&proposed, fileName](QDialog &d) {
        auto *dialog = qobject_cast<QFileDialog *>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        proposed = dialog->selectedFiles().value(0);
        dialog->selectFile(QDir(dialog->directory()).filePath(fileName));
        return int(QDialog::Accepted);
    };
}

} // namespace

// Save As after a card import: the proposed name carries the serial number cut to safe
// characters, the temporary file goes, the note of its bad dates follows the saved file,
// and a new patient's header-only placeholder of the same patient is replaced; a
// placeholder that holds data is kept.
TEST_F(DocumentRoadTest, SaveAsAfterCardImportReplacesTheTemporaryFile)
{
    Card card;
    card.serial = "K5/0042 x";
    card.words << timeWord(T::FAULTAL, 4, 31, 10, 0); // no such date
    const QString folder = writeCard("card", card);
    QDir().mkpath(dir.filePath("Patients"));
    data::PatientHeader smith;
    smith.patientName = QStringLiteral("Carla");
    const QByteArray headerOnly = *data::encodeTdf(smith, data::LoadedDataSet());
    data::LoadedDataSet withWords;
    withWords.loadComplianceWords({1, 2, 3}, false);
    const QByteArray withData = *data::encodeTdf(smith, withWords);

    // A new patient's file is named as a file without serial number; older versions named it
    // with the text "Not Given".
    const struct {
        const char *name;
        const char *file;
        QByteArray placeholder;
        bool removed;
    } cases[] = {{"header only", "Carla_unknown.TDF", headerOnly, true},
                 {"header only, by an older version", "Carla_Not Given.TDF", headerOnly, true},
                 {"with data", "Carla_unknown.TDF", withData, false},
                 {"with data, by an older version", "Carla_Not Given.TDF", withData, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString placeholder = writeFile(QStringLiteral("Patients/") + c.file, c.placeholder);
        TMainForm &f = importCard(folder, "Carla");
        const QString temporary = f.DocumentState().deviceDataFile;
        ASSERT_EQ(temporary, deviceDataFile("K50042x"));
        ASSERT_TRUE(QFile::exists(temporary));
        const QString errorIni = f.configState().errorIniPath;
        EXPECT_EQ(platform::IniFile(errorIni).readString("DateTimeProblem", "The File: ", ""), temporary);

        QString proposed;
        ModalScript script;
        QString removed;
        script.then(saveAs(proposed, "Carla_K50042x.TDF")).thenReturn(kOk);
        if (c.removed)
            script.then(noteAndAnswer(removed, kOk));
        f.SaveAs1Click(f.SaveAs1());
        EXPECT_TRUE(script.allUsed()) << c.name;
        if (c.removed) {
            EXPECT_TRUE(removed.contains(QString::fromLatin1(c.file) + " removed.")) << removed.toStdString();
        }
        EXPECT_EQ(proposed, dir.filePath("Patients/Carla_K50042x.TDF")) << c.name << ": " << proposed.toStdString();
        EXPECT_TRUE(f.DocumentState().savedFlag) << c.name;
        EXPECT_FALSE(f.DocumentState().unsavedDeviceDataFlag) << c.name;
        EXPECT_TRUE(QFile::exists(dir.filePath("Patients/Carla_K50042x.TDF"))) << c.name;
        EXPECT_FALSE(QFile::exists(temporary)) << c.name;
        EXPECT_EQ(QFile::exists(placeholder), !c.removed) << c.name;
        EXPECT_EQ(platform::IniFile(errorIni).readString("DateTimeProblem", "The File: ", ""),
                  dir.filePath("Patients/Carla_K50042x.TDF"));
        form.reset();
        QFile::remove(dir.filePath("Patients/Carla_K50042x.TDF"));
        QFile::remove(placeholder);
    }
}

namespace {

// How long the saved-message box waits for the other instance to react to an early flag.
constexpr int kEarlyFlagWaitMs = 400;
// How long the other instance polls before it reports that no flag came.
constexpr int kWatchMs = 1500;

} // namespace

// Two instances share the ini: the other instance's database window, polling [Config]
// Appliclose, finds the saved file's row when the flag comes, and a failed Save As raises no flag.
TEST_F(DocumentRoadTest, AnotherInstanceIsToldOfASaveOnlyOnceTheRowIsThere)
{
    const QString folder = writeCard("card", Card());
    const struct {
        const char *name;
        const char *target;
        const char *heard;
    } cases[] = {{"written", "Patients/Carla.TDF", "row"}, {"write fails", "no-such-folder/Carla.TDF", "no flag"}};
    for (const auto &c : cases) {
        TMainForm &f = importCard(folder, "Carla");
        RepairPatientDbSchema(f.patientDbPath());
        ASSERT_FALSE(platform::IniFile(f.configState().iniPath).readBool("Config", "Appliclose", true));
        const QString target = dir.filePath(QLatin1String(c.target));

        QProcess other;
        other.start(QStringLiteral(APPLICLOSE_WATCHER),
                    {f.configState().iniPath, f.patientDbPath(), target, QString::number(kWatchMs)});
        ASSERT_TRUE(other.waitForReadyRead(10000)) << c.name;
        ASSERT_EQ(other.readLine().trimmed(), "ready");
        ModalScript script;
        // The message after the write: the other instance has a moment to see an early flag.
        script.then(chooseFile(target)).then([&other](QDialog &) {
            other.waitForFinished(kEarlyFlagWaitMs);
            return kOk;
        });
        f.SaveAs1Click(f.SaveAs1());
        other.waitForFinished(10000);
        ASSERT_EQ(other.state(), QProcess::NotRunning) << c.name;
        EXPECT_EQ(other.readAll().trimmed(), QByteArray(c.heard)) << c.name;
        form.reset();
        QFile::remove(target);
        QFile::remove(dir.filePath("PeloraPatDB.csv"));
    }
}

// A birth date written under another date format leaves the field empty, is reported once,
// and the file opens.
TEST_F(TdfOnStubTest, UnreadableBirthDateStillOpensTheFile)
{
    data::PatientHeader h;
    h.patientName = QStringLiteral("Gina");
    h.birthDate = QStringLiteral("1960/31/12 (US)");
    data::LoadedDataSet set;
    using T = data::ComplianceEventType;
    set.loadComplianceWords({qint32(valueWord(T::NEWYEAR_INFO, 2008)), qint32(timeWord(T::FAULTAL, 1, 1, 10, 0))}, false);
    const QString path = on.writeFile("gina.tdf", *data::encodeTdf(h, set));
    EXPECT_EQ(read(path), 0);
    EXPECT_TRUE(on.stub.messages.isEmpty()) << told().toStdString();
    ASSERT_EQ(on.stub.errors.size(), 1);
    EXPECT_TRUE(on.stub.errors.first().contains("'1960/31/12 (US)' is not a valid date")) << on.stub.errors.first().toStdString();
    EXPECT_EQ(on.document.state().currentFile, path);
    EXPECT_EQ(namedChild<QLineEdit>(*on.set.patient, "NameEdit")->text(), "Gina");
    EXPECT_FALSE(on.document.patient().birthDate);
    // The text is no date, but it is the file's: written back as it was.
    EXPECT_EQ(on.document.patient().toHeader(QDate(2026, 12, 13)).birthDate, h.birthDate);
    EXPECT_EQ(on.document.dataSet().alarmCount, 1);
}

// What the follow-up shows per model: tabs, grid columns, plot captions and commands.
TEST_F(TdfOnStubTest, FollowUpShowsWhatTheModelHolds)
{
    const struct {
        const char *firmware;
        int detailBytes;
        int breathBytes;
        bool detailTab;
        bool breathTab;
        int columns;
        const char *flowCaption;
        const char *leakCaption;
        bool flowOnLeakPlot; // a breath log without sessions takes the flow off the breath view again
    } cases[] = {
        {"PK2 1.40", 0, 0, false, false, 4, "", "", false},
        {"PK2 1.50", 0, 0, false, false, 5, "", "", false},
        {"PK7 1.00", 32, 0, true, false, 5, "Flow,Leakage", "Tidal volume", true},
        {"PK5 1.20", 32, 16, true, true, 6, "Flow,Leakage", "Abnormal Resp", false},
        {"PK3 1.23", 32, 16, true, false, 6, "Flow", "Leakage", true},
    };
    for (const auto &c : cases) {
        data::PatientHeader h;
        h.patientName = QStringLiteral("Hugo");
        h.firmware = QString::fromLatin1(c.firmware);
        data::LoadedDataSet set;
        const device::ModelIdentification model = device::getWhichMachine(h.firmware, false);
        set.deviceModel = model.model;
        set.capabilityFlags = model.capabilityFlags;
        QList<qint32> words;
        for (quint32 w : DocumentRoadTest::nightWords())
            words << qint32(w);
        set.loadComplianceWords(words, true);
        set.detailBytes = QByteArray(c.detailBytes, '\x11');
        set.detailByteCount = c.detailBytes;
        set.breathBytes = QByteArray(c.breathBytes, '\x22');
        set.breathByteCount = c.breathBytes;
        const QString path = on.writeFile("hugo.tdf", *data::encodeTdf(h, set));
        ASSERT_EQ(read(path), 0) << c.firmware;
        EXPECT_EQ(on.tabShown(on.set.detail), c.detailTab) << c.firmware;
        EXPECT_EQ(on.tabShown(on.set.graphs), c.breathTab) << c.firmware;
        EXPECT_EQ(!on.set.graphsControl->isHidden(), c.breathTab) << c.firmware;
        EXPECT_EQ(on.set.breath->leakPlotShowsFlow(), c.flowOnLeakPlot) << c.firmware;
        EXPECT_EQ(namedChild<QTableWidget>(*on.set.usageProfile, "CompGrid")->columnCount(), c.columns) << c.firmware;
        if (c.detailBytes > 0) {
            EXPECT_EQ(namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimeFlowPlot")->leftAxis().caption(), c.flowCaption) << c.firmware;
            EXPECT_EQ(namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimeLeakPlot")->leftAxis().caption(), c.leakCaption) << c.firmware;
            EXPECT_EQ(namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimeSpO2Plot")->leftAxis().caption(), "SpO2") << c.firmware;
            EXPECT_EQ(namedChild<Tsp_XYPlot>(*on.set.breath, "LeakPlot")->leftAxis().caption(), c.flowOnLeakPlot ? "Leakage,Flow" : "Leakage") << c.firmware;
        }
        for (QAction *a : {on.saveAs, on.save, on.close, on.sendByEmail, on.print})
            EXPECT_TRUE(a->isEnabled()) << c.firmware << " " << a->text().toStdString();
        on.commands->clear();
    }
}

// With an empty memory the message comes once, after the loading box has closed.
TEST_F(TdfOnStubTest, EmptyMemoryMessageComesAfterTheLoadingBox)
{
    using T = data::ComplianceEventType;
    data::PatientHeader h;
    h.firmware = QStringLiteral("PK5 1.20");
    data::LoadedDataSet set;
    set.deviceModel = device::DeviceModel::PeloraK5;
    set.capabilityFlags = device::CapabilityFlags::derive(set.deviceModel, 0);
    set.loadComplianceWords({qint32(valueWord(T::MODE, 2))}, true);
    set.detailBytes = QByteArray(400001, '\x11');
    set.detailByteCount = 400001;
    const QString path = on.writeFile("empty.tdf", *data::encodeTdf(h, set));
    // Each message notes whether the loading box had closed and the owner takes input again.
    QList<bool> boxHidden;
    shell::UiServices ui = on.stub.services();
    const auto tell = ui.message;
    ui.message = [&](const shell::Message &m) {
        boxHidden << (!on.progressBox->isVisible() && on.owner.isEnabled());
        return tell(m);
    };
    on.makeCommands(ui);
    ModalScript none;
    EXPECT_EQ(read(path), 0);
    EXPECT_EQ(boxHidden, QList<bool>{true});
    ASSERT_EQ(on.stub.messages.size(), 1);
    EXPECT_TRUE(on.stub.messages.first().contains("PeloraK5: Memory Empty")) << on.stub.messages.first().toStdString();
    EXPECT_EQ(none.seen(), 0);
}

namespace {

// The card commands over the document's commands on a stub, a K5 card imported for Carla.
struct CardImportedOnStub {
    CardImportedOnStub()
    {
        platform::Clock::setSource([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0)); });
        const QString folder = on.dir.filePath(QStringLiteral("card"));
        card_commands_alone::writeCard(folder);
        on.stub.state.cardFolder = folder;
        card.commands->importCard();
        on.stub.messages.clear();
    }
    ~CardImportedOnStub() { platform::Clock::setSource({}); }

    card_commands_alone::CardCommandsOnStub card;
    testing_support::CommandsOnStub &on = card.on;
};

} // namespace

// A failed write stops Save As: the temporary file, its name and the unsaved state stay.
TEST(CardImportOnStub, FailedSaveAsKeepsTheDeviceData)
{
    CardImportedOnStub imported;
    testing_support::CommandsOnStub &on = imported.on;
    const data::DocumentState &state = on.document.state();
    const QString temporary = state.deviceDataFile;
    ASSERT_TRUE(QFile::exists(temporary));
    QString proposed;
    ModalScript script;
    script.then(saveAs(proposed, "no-such-folder/x.TDF"));
    on.commands->saveAs();
    EXPECT_TRUE(script.allUsed());
    ASSERT_EQ(on.stub.messages.size(), 1);
    EXPECT_TRUE(on.stub.messages.first().contains("Could not save file")) << on.stub.messages.first().toStdString();
    EXPECT_FALSE(state.savedFlag);
    EXPECT_TRUE(state.unsavedDeviceDataFlag);
    EXPECT_EQ(state.deviceDataFile, temporary);
    EXPECT_TRUE(QFile::exists(temporary));
    EXPECT_TRUE(state.currentFile.isEmpty());
}

// Save As onto the temporary file of a card import keeps that file: it is the saved file now,
// with its database row and the owner's title; a later Save writes it without a dialog.
// Saved elsewhere, the temporary file goes as before.
TEST(CardImportOnStub, SaveAsOntoTheTemporaryFileKeepsIt)
{
    for (const bool ontoTemporary : {true, false}) {
        SCOPED_TRACE(ontoTemporary ? "onto the temporary file" : "elsewhere");
        CardImportedOnStub imported;
        testing_support::CommandsOnStub &on = imported.on;
        const data::DocumentState &state = on.document.state();
        const QString temporary = state.deviceDataFile;
        ASSERT_TRUE(QFile::exists(temporary));
        RepairPatientDbSchema(on.patientDbPath);
        QDir().mkpath(on.dir.filePath("Patients"));
        const QString target = ontoTemporary ? temporary : on.dir.filePath("Patients/Carla.TDF");
        {
            ModalScript script;
            script.then(testing_support::chooseFile(target));
            on.commands->saveAs();
            EXPECT_TRUE(script.allUsed());
        }
        EXPECT_TRUE(state.savedFlag);
        EXPECT_EQ(state.currentFile, target);
        EXPECT_TRUE(state.deviceDataFile.isEmpty());
        EXPECT_EQ(QFile::exists(temporary), ontoTemporary);
        ASSERT_TRUE(QFile::exists(target));
        EXPECT_EQ(data::readTdfFile(target, false).status, data::TdfStatus::Ok);
        EXPECT_EQ(PatientDatabase::countRows(on.patientDbPath), 1);
        EXPECT_TRUE(on.owner.windowTitle().endsWith(target)) << on.owner.windowTitle().toStdString();

        // Save: the written file's notice only, no file dialog.
        on.stub.messages.clear();
        ModalScript none;
        on.commands->save();
        EXPECT_EQ(none.seen(), 0);
        ASSERT_EQ(on.stub.messages.size(), 1);
        EXPECT_TRUE(on.stub.messages.first().contains(target)) << on.stub.messages.first().toStdString();
        EXPECT_TRUE(QFile::exists(target));
    }
}

} // namespace document_commands_test
