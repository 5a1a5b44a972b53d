// The document's commands over a page set and a stub face, without a main window: the save offer
// before a download whose device logs were erased is answered Yes, No and Cancel (No once more in
// the themed box itself), a load behind the progress box shows its pages and the loaded data's
// commands, the Open command reads the file chosen in its dialog, and a damaged file is named.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>

#include "common/FileDialogAnswer.h"
#include "common/ModalScript.h"
#include "common/NamedChild.h"
#include "data/core/TdfCodec.h"
#include "platform/ColorButton.h"
#include "platform/core/IniFile.h"
#include "shell/ThemedMessages.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/ProgramIni.h"
#include "shell/core/RecentFiles.h"
#include "shell/CommandsOnStub.h"

using testing_support::CommandsOnStub;
using testing_support::ModalScript;

namespace {

QByteArray contents(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

QStringList recentFiles(const CommandsOnStub &on)
{
    return RecentFiles::listed(RecentFiles::read(ProgramIni(on.stub.state.iniPath)));
}

} // namespace

// Downloaded data whose logs the device no longer holds are the patient's only copy. Yes saves
// them under the name chosen, and only then is the download's file gone; No keeps the file and
// says where; Cancel leaves the document as it was. The question never says the device still
// holds the logs.
TEST(DocumentCommandsAlone, TheSaveOfferKeepsADownloadWhoseLogsWereErased)
{
    struct Case {
        shell::MessageAnswer answer;
        bool goesOn;
    };
    for (const Case c : {Case{shell::MessageAnswer::Yes, true}, Case{shell::MessageAnswer::No, true},
                         Case{shell::MessageAnswer::Cancel, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        CommandsOnStub on;
        const QString file = on.downloadWithLogsErased();
        const QByteArray downloaded = contents(file);
        ASSERT_FALSE(downloaded.isEmpty());
        const QString savedPath = on.dir.filePath(QStringLiteral("Anna_saved.TDF"));
        on.stub.answer = c.answer;
        ModalScript script;
        if (c.answer == shell::MessageAnswer::Yes)
            script.then(testing_support::chooseFile(savedPath));

        EXPECT_EQ(on.commands->mayClear(), c.goesOn);
        EXPECT_TRUE(script.allUsed());

        ASSERT_FALSE(on.stub.messages.isEmpty());
        const QString question = on.stub.messages.first();
        EXPECT_TRUE(question.contains(on.stub.texts.text(txt::saveBeforeExit))) << question.toStdString();
        EXPECT_FALSE(question.contains(on.stub.texts.text(txt::downloadStillOnDevice))) << question.toStdString();
        const data::DocumentState &state = on.document.state();
        switch (c.answer) {
        case shell::MessageAnswer::Yes: {
            // Saved as chosen, registered among the recent files; the temporary copy has done its work.
            EXPECT_EQ(on.stub.messages.size(), 2) << on.stub.messages.join(QLatin1Char('|')).toStdString();
            const data::TdfReadResult saved = data::readTdf(contents(savedPath), false);
            ASSERT_EQ(saved.status, data::TdfStatus::Ok);
            EXPECT_EQ(saved.header.patientName, QStringLiteral("Anna"));
            EXPECT_FALSE(QFile::exists(file));
            const QStringList recent = RecentFiles::listed(RecentFiles::read(ProgramIni(on.stub.state.iniPath)));
            EXPECT_EQ(recent.value(0), QFileInfo(savedPath).absoluteFilePath());
            break;
        }
        case shell::MessageAnswer::No:
            // Kept whole, and the user is told where.
            ASSERT_EQ(on.stub.messages.size(), 2);
            EXPECT_TRUE(on.stub.messages[1].contains(QDir::toNativeSeparators(file))) << on.stub.messages[1].toStdString();
            EXPECT_EQ(contents(file), downloaded);
            break;
        default:
            EXPECT_EQ(on.stub.messages.size(), 1);
            EXPECT_EQ(contents(file), downloaded);
            EXPECT_EQ(state.deviceDataFile, file);
            EXPECT_TRUE(state.unsavedDeviceDataFlag);
            EXPECT_EQ(on.document.patient().name, QStringLiteral("Anna"));
            EXPECT_TRUE(on.tabShown(on.set.patient));
            EXPECT_TRUE(on.save->isEnabled());
            continue;
        }
        // The document and its pages are empty after both Yes and No.
        EXPECT_TRUE(state.deviceDataFile.isEmpty());
        EXPECT_FALSE(state.unsavedDeviceDataFlag);
        EXPECT_FALSE(state.downloadedFromDevice);
        EXPECT_TRUE(on.document.patient().name.isEmpty());
        EXPECT_EQ(on.document.dataSet().sessionCount, 0);
        EXPECT_FALSE(on.set.pageControl->isVisible());
        EXPECT_FALSE(on.save->isEnabled());
        EXPECT_FALSE(on.saveButton->isVisible());
        EXPECT_EQ(on.owner.windowTitle(), kProgramCaption);
    }
}

// The note of a download's invalid dates follows its file when an erase renames it, and a note
// of another file stays as it was.
TEST(DocumentCommandsAlone, TheNoteOfInvalidDatesFollowsARenamedDownload)
{
    CommandsOnStub on;
    const QString errorIni = on.stub.state.errorIniPath;
    const QString file = on.dir.filePath(QStringLiteral("~A12345_20261213.TDF"));
    const QString marked = on.dir.filePath(QStringLiteral("~A12345_20261213_DEVICE-ERASED.TDF"));
    const auto noted = [&] { return platform::IniFile(errorIni).readString("DateTimeProblem", "The File: ", ""); };
    platform::IniFile(errorIni).writeString("DateTimeProblem", "The File: ", file);
    on.commands->deviceDataFileRenamed(file, marked);
    EXPECT_EQ(noted(), marked);
    on.commands->deviceDataFileRenamed(file, on.dir.filePath(QStringLiteral("other.TDF")));
    EXPECT_EQ(noted(), marked);
}

// A load behind the shown progress box: the parts it locks (here the pages) take no input while
// the owner and the box stay enabled, and drive notifications are held while it runs; then the
// box is hidden, everything takes input, the loaded pages are on their tabs with the patient page
// in front, and the loaded data's commands are there.
TEST(DocumentCommandsAlone, ALoadBehindTheProgressBoxShowsItsPages)
{
    CommandsOnStub on;
    on.fill();
    on.stub.messagesExpected = false;
    QSignalSpy held(on.commands.get(), &shell::DocumentCommands::loadHolds);
    QSignalSpy laidOut(on.commands.get(), &shell::DocumentCommands::layOutRequested);
    QSignalSpy loaded(&on.document, &data::Document::loaded);
    bool ownerEnabledDuringLoad = false, boxEnabledDuringLoad = false, pagesEnabledDuringLoad = true;
    QObject::connect(on.commands.get(), &shell::DocumentCommands::loadHolds, [&](bool isHeld) {
        if (!isHeld)
            return;
        ownerEnabledDuringLoad = on.owner.isEnabled();
        boxEnabledDuringLoad = on.progressBox->isEnabled();
        pagesEnabledDuringLoad = on.set.pageControl->isEnabled();
    });
    on.progressBox->show();

    EXPECT_TRUE(on.commands->loadFollowUp());

    EXPECT_TRUE(ownerEnabledDuringLoad);
    EXPECT_TRUE(boxEnabledDuringLoad);
    EXPECT_FALSE(pagesEnabledDuringLoad);
    EXPECT_TRUE(on.set.pageControl->isEnabled());
    ASSERT_EQ(held.size(), 2);
    EXPECT_TRUE(held[0][0].toBool());
    EXPECT_FALSE(held[1][0].toBool());
    EXPECT_FALSE(on.commands->loadRunning());
    EXPECT_TRUE(on.owner.isEnabled());
    EXPECT_FALSE(on.progressBox->isVisible());
    EXPECT_TRUE(on.progressText->text().startsWith(QStringLiteral("Pelora: ") + on.stub.texts.text(txt::loading)))
        << on.progressText->text().toStdString();
    EXPECT_EQ(laidOut.size(), 1);
    EXPECT_EQ(loaded.size(), 1);

    EXPECT_GT(on.document.dataSet().sessionCount, 0);
    for (QWidget *page : std::initializer_list<QWidget *>{on.set.patient, on.set.calendar, on.set.usageProfile, on.set.graphs})
        EXPECT_TRUE(on.tabShown(page)) << on.set.caption(page).toStdString();
    EXPECT_TRUE(on.set.pageControl->isVisible());
    EXPECT_EQ(on.set.pageControl->currentWidget(), on.set.patient);
    for (QAction *command : {on.save, on.saveAs, on.close})
        EXPECT_TRUE(command->isEnabled()) << command->text().toStdString();
    EXPECT_TRUE(on.saveButton->isVisible());
    EXPECT_TRUE(on.stub.messages.isEmpty()) << on.stub.messages.join(QLatin1Char('|')).toStdString();
}

// The same offer in the themed box over the owner, answered by its own No button: the box asks
// without saying the device holds the logs, and the next one names the file kept.
TEST(DocumentCommandsAlone, NoInTheThemedBoxKeepsTheErasedDownloadAndNamesIt)
{
    CommandsOnStub on;
    const shell::ThemedMessages messages(on.owner, on.theme, on.stub.texts, on.stub.state);
    on.makeCommands(messages.services());
    const QString file = on.downloadWithLogsErased();
    const QByteArray downloaded = contents(file);
    ModalScript script;
    QString question;
    script.then([&](QDialog &d) {
        question = testing_support::dialogText(d);
        EXPECT_EQ(d.parentWidget(), &on.owner);
        auto *no = d.findChild<platform::ColorButton *>(QStringLiteral("NoButton"));
        EXPECT_NE(no, nullptr);
        if (no)
            no->click();
        return d.result();
    });
    script.thenReturn(1);

    EXPECT_TRUE(on.commands->mayClear());
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(question.contains(on.stub.texts.text(txt::saveBeforeExit))) << question.toStdString();
    EXPECT_FALSE(question.contains(on.stub.texts.text(txt::downloadStillOnDevice))) << question.toStdString();
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_TRUE(script.texts()[1].contains(QDir::toNativeSeparators(file))) << script.texts()[1].toStdString();
    EXPECT_EQ(contents(file), downloaded);
    EXPECT_TRUE(on.document.state().deviceDataFile.isEmpty());
    EXPECT_FALSE(on.document.state().unsavedDeviceDataFlag);
}

// The Open command's own file dialog chooses a K5 file: it is read into the document, its patient
// and device are on the patient page and the tool bar, its model's prefix heads later messages,
// the owner's title names it, its row is in the patient database and its folder is the next
// Open's. The file open before goes among the recent files once, whatever its spelling. While
// other work runs, Open shows nothing.
TEST(DocumentCommandsAlone, OpenReadsTheChosenFileIntoTheDocument)
{
    CommandsOnStub on;
    const QByteArray k5 = statistics_fixture::k5WeekFile();
    const data::TdfReadResult expected = data::readTdf(k5, false);
    ASSERT_EQ(expected.status, data::TdfStatus::Ok);
    ASSERT_TRUE(QDir(on.dir.path()).mkpath(QStringLiteral("first")));
    ASSERT_TRUE(QDir(on.dir.path()).mkpath(QStringLiteral("second")));
    const QString anna = writeFile(on.dir.filePath(QStringLiteral("first/anna.tdf")), k5);
    const QString bert = writeFile(on.dir.filePath(QStringLiteral("second/bert.tdf")), k5);
    on.stub.messagesExpected = false;

    // Another spelling of the first file, as a recent file or the command line may give it.
    on.commands->openFile(on.dir.filePath(QStringLiteral("second/../first/anna.tdf")));
    EXPECT_EQ(on.document.patient().name, expected.header.patientName);
    ModalScript script;
    script.then(testing_support::chooseFile(bert));
    on.commands->open();
    EXPECT_TRUE(script.allUsed());

    const data::DocumentState &state = on.document.state();
    EXPECT_EQ(state.currentFile, bert);
    EXPECT_FALSE(state.modifiedFlag);
    EXPECT_EQ(on.document.patient().name, expected.header.patientName);
    EXPECT_EQ(namedChild<QLineEdit>(*on.set.patient, "NameEdit")->text(), expected.header.patientName);
    EXPECT_EQ(on.patientLabel->text(), expected.header.patientName);
    EXPECT_EQ(on.serialLabel->text(), expected.header.serialNumber);
    EXPECT_EQ(on.document.dataSet().deviceModel, device::DeviceModel::PeloraK5);
    EXPECT_EQ(on.stub.state.messagePrefix, QStringLiteral("PeloraK5:"));
    EXPECT_GT(on.document.dataSet().sessionCount, 0);
    EXPECT_TRUE(on.tabShown(on.set.patient));
    EXPECT_EQ(on.set.pageControl->currentWidget(), on.set.patient);
    EXPECT_TRUE(on.save->isEnabled());
    EXPECT_EQ(on.owner.windowTitle(), kProgramCaption + QStringLiteral(": ") + bert);
    EXPECT_TRUE(on.owner.isEnabled());
    EXPECT_FALSE(on.work.held());
    const QString database = QString::fromLatin1(contents(on.patientDbPath));
    EXPECT_TRUE(database.contains(QFileInfo(bert).fileName())) << database.toStdString();
    EXPECT_EQ(ProgramIni(on.stub.state.iniPath).lastOpen(QString()), QFileInfo(bert).absolutePath() + QLatin1Char('/'));
    EXPECT_EQ(recentFiles(on), QStringList{anna});
    EXPECT_TRUE(on.stub.failedWrites.isEmpty()) << on.stub.failedWrites.join(QLatin1Char('|')).toStdString();

    // Opened once more under its own spelling, the first file stays one entry.
    ModalScript again;
    again.then(testing_support::chooseFile(anna));
    on.commands->open();
    EXPECT_EQ(state.currentFile, anna);
    EXPECT_EQ(recentFiles(on), (QStringList{bert, anna}));

    // Work under way: no dialog, and the document stays as it is.
    {
        const shell::ExclusiveWork::Hold busy(on.work);
        ModalScript none;
        on.commands->open();
        EXPECT_EQ(none.seen(), 0);
    }
    EXPECT_EQ(state.currentFile, anna);
}

// A file that cannot be read whole is named in its one message (with the model's prefix once its
// header named the model) and leaves no trace: it is not the document's file, the owner's title,
// a row of the patient database or a recent file, and the next Open starts as before.
TEST(DocumentCommandsAlone, ADamagedFileIsNamedAndNothingOfItIsKept)
{
    QByteArray badMagic = statistics_fixture::k5WeekFile();
    badMagic[0] = 0x12;
    QByteArray cut = statistics_fixture::k5WeekFile();
    cut.chop(2 + 10);
    const struct {
        const char *name;
        QByteArray bytes;
        txt::Id reason;
        const char *prefix;
    } cases[] = {
        {"not a data file", badMagic, txt::TDFFILEReading, "Pelora:"},
        {"cut short", cut, txt::non_valid_info, "PeloraK5:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CommandsOnStub on;
        const QString path = writeFile(on.dir.filePath(QStringLiteral("damaged.tdf")), c.bytes);

        EXPECT_EQ(on.commands->read(path), 1);

        ASSERT_EQ(on.stub.messages.size(), 1) << on.stub.messages.join(QLatin1Char('|')).toStdString();
        const QString message = on.stub.messages.first();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
        EXPECT_TRUE(message.startsWith(QLatin1String(c.prefix))) << message.toStdString();
        EXPECT_TRUE(message.contains(on.stub.texts.text(c.reason))) << message.toStdString();
        EXPECT_TRUE(on.document.state().currentFile.isEmpty());
        EXPECT_FALSE(on.owner.windowTitle().contains(path)) << on.owner.windowTitle().toStdString();
        EXPECT_FALSE(contents(on.patientDbPath).contains("damaged"));
        EXPECT_TRUE(recentFiles(on).isEmpty());
        EXPECT_FALSE(on.work.held());
        EXPECT_TRUE(on.owner.isEnabled());
    }
}

// The data shown are drawn again without a window, as a new interface language asks: the period
// the user chose, the page on view and the document's unsaved change stay. Data in the document
// but not shown, before the first load and after the pages were cleared, are not drawn.
TEST(DocumentCommandsAlone, ShownDataAreDrawnAgainKeepingThePeriodAndThePage)
{
    CommandsOnStub on;
    on.stub.messagesExpected = false;
    on.fill();
    on.commands->reshowLoaded();
    EXPECT_FALSE(on.save->isEnabled()) << "data never shown were drawn";

    ASSERT_TRUE(on.commands->loadFollowUp());
    const analysis::PeriodDates whole = on.set.calendar->chosenPeriod();
    on.set.calendar->showPeriod({whole.start.addDays(2), whole.end.addDays(-1)});
    const analysis::PeriodDates chosen = on.set.calendar->chosenPeriod();
    ASSERT_NE(chosen.start, whole.start);
    ASSERT_TRUE(on.tabShown(on.set.calendar));
    on.set.pageControl->setCurrentWidget(on.set.calendar);
    on.document.editPatient(on.document.patient());
    on.commands->reshowLoaded();
    EXPECT_EQ(on.set.pageControl->currentWidget(), on.set.calendar);
    EXPECT_EQ(on.set.calendar->chosenPeriod().start, chosen.start);
    EXPECT_EQ(on.set.calendar->chosenPeriod().end, chosen.end);
    EXPECT_TRUE(on.document.state().modifiedFlag);
    EXPECT_TRUE(on.save->isEnabled());

    on.commands->clear();
    on.fill();
    on.commands->reshowLoaded();
    EXPECT_FALSE(on.save->isEnabled()) << "cleared data were drawn again";
}
