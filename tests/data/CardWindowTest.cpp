#include "data/DocumentRoadFixture.h"
#include "analysis/DetailPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLocale>
#include <QCoreApplication>
#include <QFileDialog>

#include "platform/FolderChooser.h"
#include "platform/core/FileName.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>
#include <cstdio>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <optional>

#include "common/SpecialFiles.h"
#include "common/NamePromptAnswer.h"
#include "common/StubDeviceRoom.h"
#include "data/CardOnStubFixture.h"
#include "shell/CardCommandsOnStub.h"
#include "common/NamedChild.h"
#include "shell/core/ProgramCaption.h"
#include "data/CardWindow.h"
#include "data/PatientPage.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/core/MenuAccelerators.h"
#include "data/core/TdfCodec.h"
#include "shell/core/ProgramIni.h"

namespace card_window_test {

using testing_support::ModalScript;

namespace {

constexpr int kOk = 1;

// Runs `seen` each time `watched` receives an event of `type`.
class EventWatch : public QObject {
public:
    EventWatch(QObject *watched, QEvent::Type type, std::function<void()> seen)
        : QObject(watched), m_type(type), m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

testing_support::DialogAnswer chooseFolder(const QString &folder)
{
    return [folder](QDialog &d) {
        auto *dialog = qobject_cast<platform::FolderChooser *>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->windowTitle(), "Select the correct memory card drive.");
        if (folder.isEmpty())
            return int(QDialog::Rejected);
        dialog->setDirectory(folder);
        dialog->selectFile(folder);
        return int(QDialog::Accepted);
    };
}

} // namespace

// The whole road: notice, name prompt (an empty name asks again), the card read into the
// data set, the follow-up, and the temporary TDF file, which reads back as the same data.
TEST_F(DocumentRoadTest, CardImportFillsTheDataSetAndWritesItsTemporaryFile)
{
    const QString folder = writeCard("card", Card());
    TMainForm &f = mainForm();
    f.configState().cardFolder = folder;
    QString notice, written;
    {
        ModalScript script;
        script.then(noteAndAnswer(notice, kOk)).then(typeName(QString(""))).then(typeName("Carla")).then(noteAndAnswer(written, kOk));
        f.OpenFlashCardClick(f.OpenFlashCard());
    }
    EXPECT_TRUE(notice.contains("This action downloads the data from the memory card onto your computer .")) << notice.toStdString();
    const QString file = deviceDataFile("K5-0042");
    EXPECT_EQ(f.DocumentState().deviceDataFile, file);
    EXPECT_TRUE(written.contains(file)) << written.toStdString();
    // The program's temporary copy of the card's data is its user's alone, whatever the umask shares.
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(f.DocumentState().unsavedDeviceDataFlag);
    EXPECT_TRUE(f.DocumentState().currentFile.isEmpty());
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text(), "Carla");
    EXPECT_EQ(f.Labelpat()->text(), "Carla");
    // The title names the card's data as a download's: by their patient and device, not saved.
    EXPECT_EQ(f.windowTitle(), kProgramCaption + QStringLiteral(": Carla K5-0042 (not saved)"));
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "FirmwareEdit")->text(), "PK5 1.20");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "SerialNbEdit")->text(), "K5-0042");
    EXPECT_EQ(f.SernbLabel()->text(), "K5-0042");
    EXPECT_TRUE(namedChild<QLineEdit>(*f.Tabpat(), "SerialNbEdit")->isReadOnly());
    EXPECT_EQ(f.configState().messagePrefix, "PeloraK5:");
    EXPECT_EQ(f.loadedDataSet().sessionCount, 1);
    EXPECT_EQ(f.loadedDataSet().alarmCount, 1);
    EXPECT_EQ(f.loadedDataSet().detailBytes, QByteArray(64, '\x21'));
    EXPECT_EQ(f.loadedDataSet().breathBytes, QByteArray(32, '\x42'));
    EXPECT_TRUE(f.PageControl1()->isTabVisible(f.PageControl1()->indexOf(f.DetailMEM())));
    EXPECT_TRUE(f.PageControl1()->isTabVisible(f.PageControl1()->indexOf(f.Graphs())));
    EXPECT_TRUE(f.Save1()->isEnabled());
    f.resize(1024, 740);
    f.grab().save(QDir::temp().filePath("pelora-card-import.png"));

    // The same file as the headless inspector makes from the card.
    QProcess inspect;
    const QString out = dir.filePath("inspect.tdf");
    inspect.start(QStringLiteral(PELORA_INSPECT), {"card", folder, out, "--name", "Carla"});
    ASSERT_TRUE(inspect.waitForFinished(60000));
    EXPECT_EQ(inspect.exitCode(), 0) << inspect.readAllStandardError().toStdString();
    EXPECT_EQ(readAll(out), readAll(file));

    // Reading the temporary file gives the data set the card gave.
    const data::LoadedDataSet fromCard = f.loadedDataSet();
    form.reset();
    TMainForm &g = mainForm();
    ASSERT_EQ(g.ReadTdf(file), 0);
    EXPECT_EQ(g.loadedDataSet().complianceWords, fromCard.complianceWords);
    EXPECT_EQ(g.loadedDataSet().eventIndexValues, fromCard.eventIndexValues);
    EXPECT_EQ(g.loadedDataSet().detailBytes, fromCard.detailBytes);
    EXPECT_EQ(g.loadedDataSet().breathBytes, fromCard.breathBytes);
    EXPECT_EQ(g.loadedDataSet().sessionCount, fromCard.sessionCount);
    EXPECT_EQ(namedChild<QLineEdit>(*g.Tabpat(), "NameEdit")->text(), "Carla");
}

// The card import stands on the window's parts alone, no main window: what the card names reaches
// the document, the tool bar's names and the model; the device's file is written once the load
// decoded sessions, and a cancelled load leaves the document unsaved with no file named.
// The name query says that a name must be typed only after an OK without one, and then asks again.
TEST_F(DocumentRoadTest, CardImportAsksForANameOnlyAfterAnEmptyOk)
{
    const QString folder = writeCard("card", Card());
    TMainForm &f = mainForm();
    f.configState().cardFolder = folder;
    QStringList prompts;
    {
        ModalScript script;
        script.thenReturn(kOk)
            .then(testing_support::notePromptAndEnterName(prompts, QString()))
            .then(testing_support::notePromptAndEnterName(prompts, QString()))
            .thenReturn(int(QDialog::Rejected));
        f.OpenFlashCardClick(f.OpenFlashCard());
        EXPECT_TRUE(script.allUsed());
    }
    ASSERT_EQ(prompts.size(), 2);
    const QString nameLine = "\n\tPatient name:";
    ASSERT_TRUE(prompts[0].endsWith(nameLine)) << prompts[0].toStdString();
    EXPECT_FALSE(prompts[0].contains("You must type a value in this field")) << prompts[0].toStdString();
    QString refused = prompts[0];
    refused.insert(refused.size() - nameLine.size(), "\nYou must type a value in this field");
    EXPECT_EQ(prompts[1], refused);
    EXPECT_TRUE(f.DocumentState().deviceDataFile.isEmpty());
}

TEST_F(DocumentRoadTest, CardHostOverTheWindowsPartsAlone)
{
    const QString folder = writeCard("card", Card());
    for (const bool cancelLoad : {false, true}) {
        SCOPED_TRACE(cancelLoad ? "load cancelled" : "load done");
        testing_support::StubDeviceRoom room;
        room.face.messagesExpected = true;
        room.face.state.cardFolder = folder;
        room.face.useIni(dir.filePath("PeloraK2.ini"));
        QStringList steps;
        room.views.nameAnswer = [&](QString &name, const QString &, const QString &) {
            steps << "name";
            name = "Carla";
            return shell::MessageAnswer::Ok;
        };
        room.views.onLoad = [&] {
            steps << "load";
            // The pages' load decoded the card's night.
            room.document.dataSet().sessionCount = 1;
            return !cancelLoad;
        };
        room.views.onClear = [&] {
            steps << "clear";
            room.document.setPatient(data::Patient());
        };
        shell::importCard(room.parts(), QString(), room.toolBarNames());

        ASSERT_FALSE(room.face.messages.isEmpty());
        EXPECT_TRUE(room.face.messages[0].contains("This action downloads the data from the memory card onto your computer ."))
            << room.face.messages[0].toStdString();
        EXPECT_EQ(room.patientLabel->text(), "Carla");
        EXPECT_EQ(room.face.state.messagePrefix, "PeloraK5:");
        EXPECT_EQ(room.document.dataSet().detailBytes, QByteArray(64, '\x21'));
        const data::DocumentState &state = room.document.state();
        if (cancelLoad) {
            EXPECT_EQ(steps, (QStringList{"name", "load", "clear"}));
            EXPECT_FALSE(state.unsavedDeviceDataFlag);
            EXPECT_TRUE(state.deviceDataFile.isEmpty());
            continue;
        }
        EXPECT_EQ(steps, (QStringList{"name", "load"}));
        EXPECT_EQ(room.document.patient().name, "Carla");
        EXPECT_EQ(room.document.patient().serialNumber, "K5-0042");
        EXPECT_EQ(room.serialLabel->text(), "K5-0042");
        EXPECT_TRUE(state.unsavedDeviceDataFlag);
        EXPECT_EQ(state.deviceDataFile, deviceDataFile("K5-0042"));
        // Written and told, as the window's save writes and tells.
        EXPECT_TRUE(QFile::exists(state.deviceDataFile));
        EXPECT_TRUE(room.face.messages.last().contains(state.deviceDataFile)) << room.face.messages.last().toStdString();
    }
}

// A typed name with quotes follows one rule everywhere: the name field, the label above the
// pages, the saved header and pelora-inspect all keep it without the double quotes.
TEST_F(DocumentRoadTest, CardImportNameWithQuotesIsTheSameEverywhere)
{
    const QString typed = QString::fromUtf8("O'Brien \"Ёж\"");
    const QString kept = QString::fromUtf8("O'Brien Ёж");
    const QString folder = writeCard("card", Card());
    TMainForm &f = mainForm();
    f.configState().cardFolder = folder;
    {
        ModalScript script;
        script.thenReturn(kOk).then(typeName(typed)).thenReturn(kOk);
        f.OpenFlashCardClick(f.OpenFlashCard());
    }
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text(), kept);
    EXPECT_EQ(f.Labelpat()->text(), kept);
    const QString file = deviceDataFile("K5-0042");
    EXPECT_EQ(data::readTdfHeaderFile(file).header.patientName, kept);

    QProcess inspect;
    const QString out = dir.filePath("inspect.tdf");
    inspect.start(QStringLiteral(PELORA_INSPECT), {"card", folder, out, "--name", typed});
    ASSERT_TRUE(inspect.waitForFinished(60000));
    EXPECT_EQ(inspect.exitCode(), 0) << inspect.readAllStandardError().toStdString();
    EXPECT_EQ(readAll(out), readAll(file));
}

// Where the card is looked for, and what the user is told when it is not there.
TEST_F(DocumentRoadTest, CardFolderSearchAndItsMessages)
{
    const QString card = writeCard("card", Card());
    const QString stick = dir.filePath("stick");
    QDir().mkpath(stick);
    TMainForm &f = mainForm();
    const QString ini = f.configState().iniPath;
    struct Step {
        const char *name;
        QString cardFolder;
        std::vector<testing_support::DialogAnswer> answers;
        const char *lastMessage; // text of the last message box, or null
        QString folderAfter;
        bool newRun = false;     // a new start of the program: no search has failed yet
    };
    QString seen;
    auto note = [&seen](QDialog &d) {
        seen = testing_support::dialogText(d);
        return kOk;
    };
    const Step steps[] = {
        {"no folder, no removable drive: told, then the folder choice", QString(), {note, note, chooseFolder(QString())},
         "Connect the memory card driver to the PC", QString()},
        // Told once: from then on the folder choice is the road to a reader that is not removable.
        {"no folder again: the folder choice", QString(), {note, chooseFolder(stick), note},
         "Check that the data were copied on the memory card .", stick},
        {"first failed search: told, then the folder choice", stick, {note, note, chooseFolder(QString())},
         "Please, check that the card is correctly inserted", stick, true},
        {"later search: chosen folder lacks the files", stick, {note, chooseFolder(stick), note},
         "Check that the data were copied on the memory card .", stick},
        {"later search: folder choice cancelled", stick, {note, chooseFolder(QString())}, nullptr, stick},
        {"later search: chosen folder holds the card", stick, {note, chooseFolder(card), typeName(QString())}, nullptr, card},
    };
    for (const Step &s : steps) {
        f.configState().cardFolder = s.cardFolder;
        if (s.newRun)
            f.configState().cardFolderPrompted = false;
        seen.clear();
        {
            ModalScript script;
            for (const auto &a : s.answers)
                script.then(a);
            f.OpenFlashCardClick(f.OpenFlashCard());
            EXPECT_TRUE(script.allUsed()) << s.name;
        }
        if (s.lastMessage) {
            EXPECT_TRUE(seen.contains(QLatin1String(s.lastMessage))) << s.name << ": " << seen.toStdString();
        }
        EXPECT_EQ(f.configState().cardFolder, s.folderAfter) << s.name;
        EXPECT_EQ(f.loadedDataSet().complianceByteCount, 0) << s.name; // nothing was read
        EXPECT_TRUE(f.DocumentState().deviceDataFile.isEmpty()) << s.name;
    }
    EXPECT_EQ(ProgramIni(ini).flashCard(), card + "/");

    // The last removable drive is taken when no card folder is known.
    writeFile("mounts", ("/dev/sdb1 " + card + " vfat rw 0 0\n").toUtf8());
    QDir().mkpath(dir.filePath("sys/block/sdb"));
    writeFile("sys/block/sdb/removable", "1\n");
    f.configState().cardFolder.clear();
    {
        ModalScript script;
        script.then(note).then(typeName(QString()));
        f.OpenFlashCardClick(f.OpenFlashCard());
        EXPECT_EQ(f.configState().cardFolder, card + "/");
    }

    // An ini that cannot keep the drive found says so; the drive is used all the same.
    ProgramIni(ini).setFlashCard(QString());
    f.configState().cardFolder.clear();
    QFile::setPermissions(ini, QFileDevice::ReadOwner);
    QString failure;
    ModalScript script;
    script.then(note).then(noteAndAnswer(failure, 1)).then(typeName(QString()));
    f.OpenFlashCardClick(f.OpenFlashCard());
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(failure.contains("Could not save file")) << failure.toStdString();
    EXPECT_TRUE(failure.contains(ini)) << failure.toStdString();
    EXPECT_EQ(f.configState().cardFolder, card + "/");
    EXPECT_EQ(ProgramIni(ini).flashCard(), QString());
}

// Cancel in the progress box ends the import: the empty state, no file, the program goes on.
TEST_F(DocumentRoadTest, CancelDuringImportReturnsToTheEmptyState)
{
    const QString folder = writeLargeCard();
    TMainForm &f = mainForm();
    f.configState().cardFolder = folder;
    bool boxShown = false, windowEnabled = false, commandsLocked = false;
    QString boxText;
    {
        ModalScript script;
        script.thenReturn(kOk).then([&](QDialog &d) {
            QTimer::singleShot(0, &f, [&] {
                boxShown = f.downloadProgressBox()->isVisible() && f.CancelDLD()->isVisible();
                windowEnabled = f.isEnabled();
                commandsLocked = !f.menuBar()->isEnabled() && !f.ToolBar1()->isEnabled();
                boxText = f.eraselab()->text();
                f.CancelDLD()->click();
            });
            return typeName("Eve")(d);
        });
        f.OpenFlashCardClick(f.OpenFlashCard());
    }
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(windowEnabled);
    EXPECT_TRUE(commandsLocked);
    EXPECT_EQ(boxText, "Load data from memory card:\nDownload Time:max: ~6 s");
    EXPECT_FALSE(f.downloadProgressBox()->isVisible());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_FALSE(f.loadRunning());
    EXPECT_EQ(f.loadedDataSet().complianceByteCount, 0);
    EXPECT_TRUE(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text().isEmpty());
    EXPECT_FALSE(f.PageControl1()->isVisibleTo(&f));
    EXPECT_FALSE(f.DocumentState().unsavedDeviceDataFlag);
    EXPECT_TRUE(f.DocumentState().deviceDataFile.isEmpty());
    EXPECT_FALSE(QFile::exists(deviceDataFile("K5-0042")));

    // The next import runs to its end.
    importCard(folder, "Eve");
    EXPECT_TRUE(QFile::exists(deviceDataFile("K5-0042")));
    EXPECT_EQ(f.loadedDataSet().detailByteCount, 500000);
}

// While a large card is imported the window locks its commands as the download does: the menu
// bar, the tool bar and the pages take no input, the window itself stays enabled, from the box's
// showing through the load's decoding behind it, and the progress box's Cancel, clicked as the
// user clicks it, ends the import. Afterwards every part takes input again, whether the import
// ended whole, was cancelled or could not write its file.
TEST_F(DocumentRoadTest, AnImportLocksTheCommandsAsTheDownloadDoes)
{
    enum class End { Whole, Cancelled, WriteFails };
    for (const End end : {End::Whole, End::Cancelled, End::WriteFails}) {
        SCOPED_TRACE(int(end));
        const QString folder = writeLargeCard();
        TMainForm &f = mainForm();
        f.show();
        f.configState().cardFolder = folder;
        struct Seen {
            bool shown = false, window = false, menuBar = true, toolBar = true, pages = true, cancel = false;
        } atShow, atLoad;
        bool clicked = false;
        const auto look = [&f] {
            return Seen{f.downloadProgressBox()->isVisible() && f.downloadProgressBox()->isEnabled(), f.isEnabled(),
                        f.menuBar()->isEnabled(), f.ToolBar1()->isEnabled(), f.centralWidget()->isEnabled(),
                        f.CancelDLD()->isVisible() && f.CancelDLD()->isEnabled()};
        };
        auto *watch = new EventWatch(f.downloadProgressBox(), QEvent::Show, [&] { atShow = look(); });
        QObject::connect(f.documentCommands(), &shell::DocumentCommands::loadHolds, watch, [&](bool held) {
            if (held)
                atLoad = look();
            if (!held || end != End::Cancelled)
                return;
            EXPECT_TRUE(f.CancelDLD()->isEnabled());
            QTest::mouseClick(f.CancelDLD(), Qt::LeftButton);
            clicked = true;
        });
        if (end == End::WriteFails) {
            ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        QString written;
        {
            ModalScript script;
            script.thenReturn(kOk).then(typeName("Eve"));
            if (end != End::Cancelled)
                script.then(noteAndAnswer(written, kOk));
            f.OpenFlashCardClick(f.OpenFlashCard());
            EXPECT_TRUE(script.allUsed());
        }
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        delete watch;

        for (const Seen &seen : {atShow, atLoad}) {
            EXPECT_TRUE(seen.shown);
            EXPECT_TRUE(seen.window);
            EXPECT_FALSE(seen.menuBar);
            EXPECT_FALSE(seen.toolBar);
            EXPECT_FALSE(seen.pages);
            EXPECT_TRUE(seen.cancel);
        }
        EXPECT_EQ(clicked, end == End::Cancelled);
        EXPECT_FALSE(f.downloadProgressBox()->isVisible());
        EXPECT_TRUE(f.isEnabled());
        EXPECT_TRUE(f.menuBar()->isEnabled());
        EXPECT_TRUE(f.ToolBar1()->isEnabled());
        EXPECT_TRUE(f.centralWidget()->isEnabled());
        EXPECT_TRUE(f.OpenFlashCard()->isEnabled());
        if (end != End::Cancelled) {
            EXPECT_TRUE(written.contains(deviceDataFile("K5-0042"))) << written.toStdString();
        }
        EXPECT_EQ(QFile::exists(deviceDataFile("K5-0042")), end == End::Whole);
        EXPECT_EQ(f.loadedDataSet().detailByteCount, end == End::Cancelled ? 0 : 500000);
        QFile::remove(deviceDataFile("K5-0042"));
        form.reset();
    }
}

// Closing the main window while a large card loads is refused without a question: the import
// ends whole, its file is written and the window stays.
TEST_F(DocumentRoadTest, CloseDuringAnImportIsRefused)
{
    const QString folder = writeLargeCard();
    TMainForm &f = mainForm();
    f.configState().cardFolder = folder;
    f.show();
    bool closed = true;
    ModalScript script;
    script.thenReturn(kOk).then([&](QDialog &d) {
        QTimer::singleShot(0, &f, [&] { closed = f.close(); });
        return typeName("Eve")(d);
    });
    QString saved;
    script.then(noteAndAnswer(saved, kOk));
    f.OpenFlashCardClick(f.OpenFlashCard());
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(saved.contains(deviceDataFile("K5-0042"))) << saved.toStdString();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(QFile::exists(deviceDataFile("K5-0042")));
    EXPECT_EQ(f.loadedDataSet().detailByteCount, 500000);
}

// A card on a removable drive just inserted is offered for import; the card folder stays the
// one the user chose, whatever is mounted.
TEST_F(DocumentRoadTest, InsertedCardIsOfferedForImport)
{
    const QString card = writeCard("card", Card());
    const QString stick = dir.filePath("stick");
    QDir().mkpath(stick);
    TMainForm &f = mainForm();
    f.configState().cardFolder = QStringLiteral("/before/");
    ProgramIni(f.configState().iniPath).setFlashCard(QStringLiteral("/before/"));
    auto folderKept = [&f](const char *step) {
        EXPECT_EQ(f.configState().cardFolder, "/before/") << step;
        EXPECT_EQ(ProgramIni(f.configState().iniPath).flashCard(), "/before/") << step;
    };

    f.WndProc(64, stick); // another notification
    folderKept("other notification");
    f.WndProc(platform::DriveWatch::MediaInserted, stick); // no card files: no question
    folderKept("stick without a card");
    f.WndProc(platform::DriveWatch::DriveAdded, card); // a mount that is no removable drive: none of ours
    folderKept("fixed mount");

    QString offer;
    {
        ModalScript script;
        script.then(noteAndAnswer(offer, QMessageBox::No));
        f.WndProc(platform::DriveWatch::MediaInserted, card);
    }
    EXPECT_TRUE(offer.startsWith("Pelora PCSW\nLoad data from memory card (" + card + ")\n\tK5-0042: PK5 1.20\n"))
        << offer.toStdString();
    folderKept("offer declined");
    EXPECT_EQ(f.loadedDataSet().complianceByteCount, 0);
    // The other notification of the same insertion asks nothing again.
    f.WndProc(platform::DriveWatch::DriveAdded, card);
    QCoreApplication::processEvents();

    {
        ModalScript script;
        script.thenReturn(QMessageBox::Yes).thenReturn(kOk).then(typeName("Fred")).thenReturn(kOk);
        f.WndProc(platform::DriveWatch::MediaInserted, card);
        EXPECT_TRUE(script.allUsed());
    }
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text(), "Fred");
    EXPECT_TRUE(QFile::exists(deviceDataFile("K5-0042")));
    folderKept("card imported from the drive");
    QCoreApplication::processEvents();

    // A removable drive told as a drive added is offered as well.
    const QString second = writeCard("second", Card());
    writeFile("mounts", ("/dev/sdc1 " + second + " vfat rw 0 0\n").toUtf8());
    QDir().mkpath(dir.filePath("sys/block/sdc"));
    writeFile("sys/block/sdc/removable", "1\n");
    ModalScript script;
    script.then(noteAndAnswer(offer, QMessageBox::No));
    f.WndProc(platform::DriveWatch::DriveAdded, second);
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(offer.contains("(" + second + ")")) << offer.toStdString();
}

// The folder the user chose stays when a folder of another program is mounted, and a card
// read that fails in it offers the folder choice after saying so.
TEST_F(DocumentRoadTest, ANewMountNeverReplacesTheChosenCardFolder)
{
    const QString card = writeCard("card", Card());
    const QString other = dir.filePath("other-program");
    QDir().mkpath(other);
    TMainForm &f = mainForm();
    ASSERT_NE(f.driveWatch(), nullptr);
    QString told;
    {
        ModalScript script;
        script.thenReturn(kOk).then(noteAndAnswer(told, kOk)).then(chooseFolder(card)).then(typeName(QString()));
        f.OpenFlashCard()->trigger();
        EXPECT_TRUE(script.allUsed());
    }
    EXPECT_TRUE(told.contains("Connect the memory card driver to the PC")) << told.toStdString();
    EXPECT_EQ(f.configState().cardFolder, card);
    const QString chosen = ProgramIni(f.configState().iniPath).flashCard();
    EXPECT_EQ(chosen, card + "/");

    // A read-only folder of another program appears: nothing is asked and nothing changes.
    writeFile("mounts", ("/dev/loop7 " + other + " squashfs ro 0 0\n").toUtf8());
    emit f.driveWatch()->driveEvent(platform::DriveWatch::DriveAdded, other);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.configState().cardFolder, card);
    EXPECT_EQ(ProgramIni(f.configState().iniPath).flashCard(), chosen);

    // The next start, the card taken out: told once, then the folder choice at once.
    for (const char *name : {"EVENT.CRD", "DETAIL.CRD", "BREATH.CRD", "SETTINGS.CRD"})
        QFile::remove(QDir(card).filePath(QLatin1String(name)));
    form.reset();
    TMainForm &g = mainForm();
    EXPECT_EQ(g.configState().cardFolder, chosen);
    ModalScript script;
    script.thenReturn(kOk).then(noteAndAnswer(told, kOk)).then(chooseFolder(QString()));
    g.OpenFlashCard()->trigger();
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(told.contains("Please, check that the card is correctly inserted")) << told.toStdString();
    EXPECT_EQ(ProgramIni(g.configState().iniPath).flashCard(), chosen);
}

// A card on a stick whose folder name is not text (Latin-1 "café", written elsewhere): the folder
// choice lists it, shown as caf\xE9, and chosen there it is imported; the ini, which cannot keep
// the name as it is, says so and keeps the folder it had, and the import goes on from the folder.
TEST_F(DocumentRoadTest, ACardInAFolderWhoseNameIsNotTextIsListedAndImported)
{
    const QString written = writeCard("card", Card());
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/caf\xe9";
    ASSERT_EQ(::rename(QFile::encodeName(written).constData(), bytes.constData()), 0);
    const QString card = platform::fileNameFromBytes(bytes);
    TMainForm &f = mainForm();
    f.configState().cardFolder = dir.filePath("no-card");
    f.configState().cardFolderPrompted = true;
    QStringList listed;
    QString keptNot, saved;
    ModalScript script;
    script.thenReturn(kOk).then([&](QDialog &d) {
        auto *chooser = qobject_cast<platform::FolderChooser *>(&d);
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return int(QDialog::Rejected);
        chooser->setDirectory(dir.path());
        auto *list = d.findChild<QListWidget *>(QStringLiteral("folderList"));
        EXPECT_NE(list, nullptr);
        for (int row = 0; list && row < list->count(); ++row)
            listed << list->item(row)->text();
        const QList<QListWidgetItem *> found = list ? list->findItems(QStringLiteral("caf\\xE9"), Qt::MatchExactly) : QList<QListWidgetItem *>();
        EXPECT_EQ(found.size(), 1);
        if (found.isEmpty())
            return int(QDialog::Rejected);
        list->setCurrentItem(found.first());
        // Its OK, as a person presses it.
        auto *buttons = d.findChild<QDialogButtonBox *>(QStringLiteral("folderButtons"));
        EXPECT_NE(buttons, nullptr);
        if (buttons)
            buttons->button(QDialogButtonBox::Ok)->click();
        return d.result();
    });
    script.then(noteAndAnswer(keptNot, kOk)).then(typeName(QStringLiteral("Carla"))).then(noteAndAnswer(saved, kOk));
    f.OpenFlashCard()->trigger();
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(listed.contains(QStringLiteral("caf\\xE9"))) << listed.join(", ").toStdString();
    EXPECT_TRUE(keptNot.contains("A name holds bytes that are not text")) << keptNot.toStdString();
    EXPECT_EQ(f.configState().cardFolder, card);
    EXPECT_NE(ProgramIni(f.configState().iniPath).flashCard(), card + "/");
    EXPECT_TRUE(f.DocumentState().unsavedDeviceDataFlag);
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "SerialNbEdit")->text(), "K5-0042");
    EXPECT_TRUE(QFile::exists(f.DocumentState().deviceDataFile)) << saved.toStdString();
}

// The folder choice lists every folder the file system holds, one whose name is not text too
// (shown with \xHH, sorted among the others); a path typed with \xHH goes to that folder and Return
// there only goes to it; Up goes up; OK chooses the folder selected, else the one listed.
TEST(FolderChooser, ListsAndChoosesAFolderWhoseNameIsNotText)
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    ASSERT_EQ(::mkdir((root + "/caf\xe9").constData(), 0700), 0);
    ASSERT_EQ(::mkdir((root + "/caf\xe9/card").constData(), 0700), 0);
    ASSERT_TRUE(QDir(dir.path()).mkpath("Archive"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("zeta"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(".hidden"));
    ASSERT_TRUE(QFile(dir.filePath("file.txt")).open(QIODevice::WriteOnly));
    const QString cafe = platform::fileNameFromBytes(root + "/caf\xe9");

    platform::FolderChooser chooser(nullptr, QStringLiteral("Choose"), dir.path());
    auto *list = chooser.findChild<QListWidget *>(QStringLiteral("folderList"));
    auto *edit = chooser.findChild<QLineEdit *>(QStringLiteral("folderEdit"));
    ASSERT_TRUE(list && edit);
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown << list->item(row)->text();
    EXPECT_EQ(shown, (QStringList{"Archive", "caf\\xE9", "zeta"}));

    // Typed as it shows, Return goes there and chooses nothing.
    edit->setText(dir.path() + "/caf\\xE9");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(chooser.result(), 0);
    EXPECT_EQ(chooser.directory(), cafe);
    EXPECT_EQ(edit->text(), dir.path() + "/caf\\xE9");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "card");
    EXPECT_EQ(chooser.selectedFiles(), QStringList{cafe});

    // Up, then the folder selected in the list is the one chosen.
    chooser.findChild<QToolButton *>(QStringLiteral("folderUp"))->click();
    EXPECT_EQ(chooser.directory(), dir.path());
    list->setCurrentItem(list->findItems(QStringLiteral("caf\\xE9"), Qt::MatchExactly).value(0));
    EXPECT_EQ(chooser.selectedFiles(), QStringList{cafe});
    // A double click on it goes into it.
    emit list->itemActivated(list->currentItem());
    EXPECT_EQ(chooser.directory(), cafe);
}

// A stick inserted while a card import asks for the patient's name starts nothing inside it:
// the import ends with its own card alone, then the stick's card is offered, once.
TEST_F(DocumentRoadTest, AStickInsertedDuringAnImportIsOfferedAfterIt)
{
    const QString folder = writeCard("card", Card());
    Card other;
    other.identification = "PK3 1.23";
    other.serial = "K3-0007";
    const QString stick = writeCard("stick", other);
    TMainForm &f = mainForm();
    ASSERT_NE(f.driveWatch(), nullptr);
    f.configState().cardFolder = folder;
    bool heldDuringPrompt = false;
    QString offer;
    ModalScript script;
    script.thenReturn(kOk).then([&](QDialog &d) {
        emit f.driveWatch()->driveEvent(platform::DriveWatch::DriveAdded, stick);
        emit f.driveWatch()->driveEvent(platform::DriveWatch::MediaInserted, stick);
        heldDuringPrompt = true;
        return typeName("Gina")(d);
    });
    script.thenReturn(kOk).then(noteAndAnswer(offer, QMessageBox::No));
    f.OpenFlashCard()->trigger();
    EXPECT_TRUE(heldDuringPrompt);
    EXPECT_TRUE(offer.isEmpty()) << "offered inside the import: " << offer.toStdString();
    QTRY_VERIFY_WITH_TIMEOUT(script.allUsed(), 20000);
    EXPECT_TRUE(offer.contains("(" + stick + ")\n\tK3-0007: PK3 1.23")) << offer.toStdString();
    // The import kept its own card only.
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text(), "Gina");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "SerialNbEdit")->text(), "K5-0042");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "FirmwareEdit")->text(), "PK5 1.20");
    const data::TdfReadResult r = data::readTdfFile(deviceDataFile("K5-0042"), true);
    ASSERT_EQ(r.status, data::TdfStatus::Ok);
    EXPECT_EQ(r.header.serialNumber, "K5-0042");
    EXPECT_EQ(r.header.patientName, "Gina");
    EXPECT_EQ(r.complianceWords.size(), Card().words.size());
    EXPECT_FALSE(QFile::exists(deviceDataFile("K3-0007")));
    QCoreApplication::processEvents(); // nothing is offered a second time
    EXPECT_EQ(script.seen(), 4);
}

// A card taken into a patient the database knows: the body-mass index follows the height and
// weight the patient brings, on the patient page and in what is copied from it.
TEST_F(DocumentRoadTest, CardImportIntoAKnownPatientShowsTheBodyMassIndex)
{
    const QString folder = writeCard("card", Card());
    TMainForm &f = mainForm();
    f.configState().cardFolder = folder;
    writePatientDatabase(f.patientDbPath(),
                         {{1, "Schroeder.TDF"}, {2, "Schroeder"}, {3, "Anton"}, {12, "178"}, {13, "92"}, {23, (dir.path() + "/").toUtf8()}});

    ModalScript script;
    script.thenReturn(kOk);
    script.then(choosePatient("Schroeder"));
    script.thenReturn(kOk); // the temporary file's message
    f.OpenFlashCardClick(f.OpenFlashCard());
    EXPECT_TRUE(script.allUsed());
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text(), "Schroeder");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "HeightEdit")->text(), "178");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "IMCEdit")->text(), QLocale().toString(29.0, 'f', 1));
    f.BtnCopyClib()->click();
    EXPECT_TRUE(QApplication::clipboard()->text().contains(namedChild<QLineEdit>(*f.Tabpat(), "IMCEdit")->text())) << QApplication::clipboard()->text().toStdString();
}

// The card import's notice is headed by the card command's caption as the File menu shows it, and
// the name prompt's title ends with it, in each language (the keyboard mark the menu gives it, "(&L)" in
// Japanese, left out).
TEST_F(DocumentRoadTest, CardImportIsHeadedByTheMenusCaptionInEachLanguage)
{
    const QString folder = writeCard("card", Card());
    TMainForm &f = mainFormWithSettings();
    f.configState().cardFolder = folder;
    for (const int tag : {0x09, 0x11, 0x0C, 0x19}) {
        SCOPED_TRACE(tag);
        chooseLanguage(f, tag);
        const QString menuCaption = shell::plainCaption(f.OpenFlashCard()->text());
        ASSERT_FALSE(menuCaption.isEmpty());
        if (tag == 0x11) {
            EXPECT_TRUE(f.OpenFlashCard()->text().endsWith(QLatin1Char(')'))) << f.OpenFlashCard()->text().toStdString();
        }
        QString noticeTitle, prompt;
        {
            ModalScript script;
            script.then([&noticeTitle](QDialog &d) {
                noticeTitle = d.windowTitle();
                return kOk;
            });
            script.then([&prompt](QDialog &d) {
                prompt = d.windowTitle();
                return int(QDialog::Rejected);
            });
            f.OpenFlashCardClick(f.OpenFlashCard());
        }
        EXPECT_EQ(noticeTitle, menuCaption);
        EXPECT_TRUE(prompt.endsWith(QStringLiteral(": ") + menuCaption)) << prompt.toStdString();
    }
}


// Too little usage data is an empty memory: one message, no file; with enough words they
// are decoded and the follow-up says so once.
TEST_F(CardOnStubTest, EmptyCardMemoryWritesNoFile)
{
    const quint32 mode = valueWord(T::MODE, 2);
    const struct {
        const char *name;
        QList<quint32> words;
        bool decoded;
    } cases[] = {{"20 bytes", QList<quint32>(5, mode), false}, {"24 bytes", QList<quint32>(6, mode), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each card on commands of its own, the ones before gone first.
        card.reset();
        card = std::make_unique<card_commands_alone::CardCommandsOnStub>();
        Card logs;
        logs.identification = "PK3 1.23";
        logs.serial = "K3SN";
        logs.words = c.words;
        importFrom(writeCard(QString::fromLatin1(c.name), logs));
        const QStringList empty = on().stub.messages.filter("Memory Empty");
        ASSERT_EQ(empty.size(), 1) << on().stub.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(empty.first().contains("PeloraK3: Memory Empty")) << empty.first().toStdString();
        EXPECT_FALSE(QFile::exists(on().document.state().deviceDataFile));
        EXPECT_EQ(on().document.dataSet().eventIndexValues.has_value(), c.decoded);
        EXPECT_EQ(on().set.pageControl->isVisibleTo(&on().owner), c.decoded);
    }
}

// A log file larger than a card can hold is refused at once: its name and why (too large, by
// how much), no name prompt, nothing read, no file written.
TEST_F(CardOnStubTest, OversizedCardFileIsRefusedAtOnce)
{
    const QString folder = writeCard("card", Card());
    QFile event(QDir(folder).filePath("EVENT.CRD"));
    ASSERT_TRUE(event.resize(300LL * 1024 * 1024)); // sparse: a damaged or foreign file
    importFrom(folder);
    const QStringList &told = on().stub.messages;
    ASSERT_EQ(told.size(), 2) << told.join(QLatin1Char('|')).toStdString(); // the notice, the refusal
    EXPECT_TRUE(told[1].contains(event.fileName() + " cannot be read.\nIt is too large: 314,572,800 bytes, where such a file "
                                                     "holds at most 131,584 bytes."))
        << told[1].toStdString();
    EXPECT_EQ(card->namePrompts, 0);
    EXPECT_EQ(on().document.dataSet().complianceByteCount, 0);
    EXPECT_TRUE(on().document.state().deviceDataFile.isEmpty());
    EXPECT_TRUE(namedChild<QLineEdit>(*on().set.patient, "NameEdit")->text().isEmpty());
}

// A write position inside a word of a wrapped event log: the words are read whole from the
// next word on, so the card's nights are there and no empty memory is reported.
TEST_F(CardOnStubTest, WritePositionInsideAWordReadsTheCardsNights)
{
    const QList<quint32> older{valueWord(T::NEWYEAR_INFO, 2008), valueWord(T::MODE, 2),           timeWord(T::SESSTART, 1, 1, 22, 0),
                               timeWord(T::SESSSTOP, 1, 2, 6, 0),  valueWord(T::MEANPRES, 95),     timeWord(T::SESSTART, 1, 2, 22, 0),
                               timeWord(T::SESSSTOP, 1, 3, 6, 0)};
    const QList<quint32> newer{timeWord(T::SESSTART, 1, 3, 22, 0), timeWord(T::SESSSTOP, 1, 4, 6, 0)};
    auto bytesOf = [](const QList<quint32> &words) {
        QByteArray out;
        for (quint32 w : words) {
            char b[4];
            qToLittleEndian(w, b);
            out.append(b, 4);
        }
        return out;
    };
    const Card logs;
    const QString folder = writeCard("card", logs);
    // Two new words, the word being written (its first two bytes new), then the older cycle.
    const QByteArray area = bytesOf(newer) + QByteArray("\x01\x02", 2) + bytesOf({older.last()}).mid(2) + bytesOf(older);
    DocumentRoadTest::writeFileIn(folder, "EVENT.CRD", crd_fixture::crdFile(logs.identification, logs.serial, 10, area));
    importFrom(folder);
    EXPECT_EQ(card->namePrompts, 1);
    EXPECT_EQ(on().document.dataSet().complianceWords.size(), older.size() + newer.size());
    EXPECT_EQ(on().document.dataSet().sessionCount, 3);
    EXPECT_TRUE(on().stub.messages.filter("Memory Empty").isEmpty()) << on().stub.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFile::exists(on().document.state().deviceDataFile));
}

// A log file that is empty or cut is named: without DETAIL.CRD the card still names its model
// and serial number in its other headers and is imported; without EVENT.CRD there is nothing
// to import and the user is told why, not that the memory is empty.
TEST_F(CardOnStubTest, EmptyOrCutCardLogFilesAreNamed)
{
    const struct {
        const char *name;
        const char *file;
        int bytes;
        bool imported;
    } cases[] = {
        {"empty detail log", "DETAIL.CRD", 0, true},
        {"cut detail log", "DETAIL.CRD", 100, true},
        {"empty usage log", "EVENT.CRD", 0, false},
        {"cut usage log", "EVENT.CRD", 100, false},
    };
    // The device's file as the import names it on the fixed clock.
    const QString deviceFileName =
        QStringLiteral("~K5-0042_%1.TDF").arg(QDateTime(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC).toSecsSinceEpoch());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        card.reset();
        card = std::make_unique<card_commands_alone::CardCommandsOnStub>();
        const QString folder = writeCard(QString::fromLatin1(c.name), Card());
        const QString path = QDir(folder).filePath(QLatin1String(c.file));
        ASSERT_TRUE(QFile(path).resize(c.bytes));
        on().stub.state.cardFolder = folder;
        card->cardCommand->trigger();
        const QString told = on().stub.messages.join(QLatin1Char('\n'));

        QProcess inspect;
        const QString out = on().dir.filePath("inspect.tdf");
        inspect.start(QStringLiteral(PELORA_INSPECT), {"card", folder, out, "--name", "Carla"});
        ASSERT_TRUE(inspect.waitForFinished(60000));
        const data::LoadedDataSet &set = on().document.dataSet();
        const data::DocumentState &state = on().document.state();
        if (c.imported) {
            const QString said = "PeloraK5: " + path
                + " is empty or cut short: its data cannot be read.\nThe other files of the card were imported without it.";
            EXPECT_EQ(card->namePrompts, 1);
            EXPECT_TRUE(told.contains(said)) << told.toStdString();
            EXPECT_EQ(namedChild<QLineEdit>(*on().set.patient, "FirmwareEdit")->text(), "PK5 1.20");
            EXPECT_EQ(namedChild<QLineEdit>(*on().set.patient, "SerialNbEdit")->text(), "K5-0042");
            EXPECT_EQ(on().stub.state.messagePrefix, "PeloraK5:");
            EXPECT_TRUE(set.detailBytes.isEmpty());
            EXPECT_EQ(set.breathBytes, Card().breath);
            const QString file = state.deviceDataFile;
            EXPECT_EQ(QFileInfo(file).fileName(), deviceFileName);
            EXPECT_TRUE(on().stub.messages.last().contains(file)) << told.toStdString();
            const data::TdfReadResult r = data::readTdfFile(file, true);
            ASSERT_EQ(r.status, data::TdfStatus::Ok);
            EXPECT_EQ(r.header.firmware, "PK5 1.20");
            EXPECT_EQ(r.header.serialNumber, "K5-0042");
            // The inspector writes the same file and says the same.
            EXPECT_EQ(inspect.exitCode(), 0) << inspect.readAllStandardError().toStdString();
            EXPECT_EQ(QString::fromUtf8(inspect.readAllStandardOutput()), said + "\n");
            EXPECT_EQ(on().fileBytes(out), on().fileBytes(file));
        } else {
            const QString said = "Pelora: " + path
                + " is empty or cut short: its data cannot be read.\nCheck that the data were copied on the memory card .";
            EXPECT_EQ(card->namePrompts, 0);
            EXPECT_TRUE(told.contains(said)) << told.toStdString();
            EXPECT_FALSE(told.contains("Memory Empty"));
            EXPECT_EQ(set.complianceByteCount, 0);
            EXPECT_EQ(set.detailByteCount, 0);
            EXPECT_TRUE(namedChild<QLineEdit>(*on().set.patient, "NameEdit")->text().isEmpty());
            EXPECT_TRUE(state.deviceDataFile.isEmpty());
            EXPECT_EQ(inspect.exitCode(), 1);
            EXPECT_EQ(QString::fromUtf8(inspect.readAllStandardError()).trimmed(),
                      "pelora-inspect: " + QString(said).replace('\n', ' '));
            EXPECT_FALSE(QFile::exists(out));
        }
    }
}


namespace {

// Pressed on the window with a guard beside its thread: should the command wait on one of the
// pipes, the pipes are let go after a generous bound, and the result is false.
bool pressedWithoutWaiting(TMainForm &f, int key, const QStringList &pipes)
{
    testing_support::PipeGuard guard(pipes);
    QTest::keyClick(&f, Qt::Key(key), Qt::ControlModifier);
    return guard.finish();
}

const QString kNotRegular = "It is not a regular file (a pipe, socket, device or folder), so it is not opened.";

} // namespace

// A card whose usage or detail log is a pipe or a socket, beside a patient database that is a
// pipe (the name prompt lists its patients): Ctrl+L, pressed on the window, reads nothing of them
// and waits on none. The message names the file and why; a detail log left out leaves the import
// of the rest.
TEST_F(DocumentRoadTest, PipesAndSocketsOnTheCardNeverHoldTheWindow)
{
    enum Kind { Pipe, Socket };
    const struct {
        const char *file;
        Kind kind;
    } cases[] = {{"EVENT.CRD", Pipe}, {"EVENT.CRD", Socket}, {"DETAIL.CRD", Pipe}, {"DETAIL.CRD", Socket}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.kind == Pipe ? " pipe" : " socket"));
        const QString folder = writeCard(QStringLiteral("card%1").arg(++n), Card());
        const QString path = QDir(folder).filePath(QLatin1String(c.file));
        ASSERT_TRUE(QFile::remove(path));
        std::optional<testing_support::SocketFile> socket;
        if (c.kind == Pipe)
            ASSERT_TRUE(testing_support::makeFifo(path));
        else
            ASSERT_TRUE(socket.emplace(path).made());
        const QString database = dir.filePath(QStringLiteral("db%1/PeloraPatDB.csv").arg(n));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(database).absolutePath()));
        ASSERT_TRUE(testing_support::makeFifo(database));

        TMainForm &f = mainForm();
        f.patientDbPath() = database;
        f.configState().cardFolder = folder;
        showPatientPage(f);
        const bool usageLog = QLatin1String(c.file) == QLatin1String("EVENT.CRD");
        ModalScript script;
        script.thenReturn(kOk); // the notice
        if (usageLog)
            script.thenReturn(kOk); // the refusal
        else
            script.then(typeName("Carla")).thenReturn(kOk).thenReturn(kOk); // the name, the file left out, the file written
        EXPECT_TRUE(pressedWithoutWaiting(f, Qt::Key_L, {path, database})) << "the command waited on a pipe";
        EXPECT_TRUE(script.allUsed());
        const QString told = script.texts().join(QLatin1Char('\n'));
        EXPECT_TRUE(told.contains(path + " cannot be read.\n" + kNotRegular)) << told.toStdString();
        if (usageLog) {
            EXPECT_EQ(f.loadedDataSet().complianceByteCount, 0);
        } else {
            EXPECT_TRUE(told.contains("The other files of the card were imported without it.")) << told.toStdString();
            EXPECT_EQ(f.loadedDataSet().sessionCount, 1);
            EXPECT_TRUE(QFile::exists(f.DocumentState().deviceDataFile));
            // Gone before the next case's window starts, which would otherwise offer it as left over.
            QFile::remove(f.DocumentState().deviceDataFile);
        }
        form.reset();
    }
}

// A patient database that is a pipe or a socket: a file opened with Ctrl+O is read and shown, its
// row cannot be added, and the message names the database as not read (nothing was saved to it)
// and why; nothing waits on it.
TEST_F(DocumentRoadTest, APipeOrSocketAsTheDatabaseNeverHoldsTheWindow)
{
    const QString file = writeFile("anna.tdf", annaFile());
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "socket");
        const QString database = dir.filePath(pipe ? "pipe/PeloraPatDB.csv" : "socket/PeloraPatDB.csv");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(database).absolutePath()));
        std::optional<testing_support::SocketFile> socket;
        if (pipe)
            ASSERT_TRUE(testing_support::makeFifo(database));
        else
            ASSERT_TRUE(socket.emplace(database).made());
        TMainForm &f = mainForm();
        f.patientDbPath() = database;
        showPatientPage(f);
        ModalScript script;
        script.then(chooseFile(file)).thenReturn(kOk);
        EXPECT_TRUE(pressedWithoutWaiting(f, Qt::Key_O, {database})) << "the command waited on a pipe";
        EXPECT_TRUE(script.allUsed());
        const QString told = script.texts().join(QLatin1Char('\n'));
        EXPECT_TRUE(told.contains("Could not open file: \n" + database + "\n" + kNotRegular)) << told.toStdString();
        EXPECT_EQ(f.DocumentState().currentFile, file);
        EXPECT_FALSE(QFileInfo(database).isFile()) << "the database's place was taken";
        form.reset();
    }
}

} // namespace card_window_test
