// The offline settings window: what it shows as the type and serial number are given, the
// hold-to-repeat of its buttons, and the save with its questions and messages.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "platform/FolderChooser.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "common/ModalScript.h"
#include "common/StubDeviceRoom.h"
#include "common/TestTimeouts.h"
#include "common/NamedChild.h"
#include "data/PatientPage.h"
#include "platform/ColorButton.h"
#include "platform/core/AppPaths.h"
#include "platform/core/IniFile.h"
#include "shell/MainForm.h"
#include "shell/OffLineFormHost.h"
#include "therapy/OffLineRemote.h"

using testing_support::ModalScript;

namespace {

// The window over the parts its host is built from, without a main window.
class OffLineFormTest : public ::testing::Test {
protected:
    // The program folder is a setting of the whole process, so it is pointed at the temporary
    // folder before any window is built. The main window has to exist before open(), which takes
    // its parts and parent from it. A failed ASSERT here makes gtest skip the test body, but
    // TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::setProgramFolder(dir.path());
        card = dir.filePath("card");
        QDir().mkpath(card);
        room.face.useIni(dir.filePath("PeloraK2.ini"));
        if (overMainWindow())
            main = std::make_unique<TMainForm>(QStringList{});
        open();
    }
    // Asked from SetUp and not from a constructor, because a virtual call there would not reach
    // the override of the derived fixture.
    virtual bool overMainWindow() const { return false; }
    // The form goes first: its Qt parent is the main window or the stub room's window, and a
    // parent deletes its children. Were the parent to go first, the unique_ptr would delete the
    // form a second time. The program folder is reset for the tests that follow in the same
    // process.
    void TearDown() override
    {
        form.reset();
        main.reset();
        platform::AppPaths::setProgramFolder(QString());
    }
    // The window over the main window's parts when there is one, else over the stub room's.
    void open()
    {
        // The folder is held with its closing slash, the same form the window stores after the
        // user has chosen one.
        config().cardFolder = card + "/";
        // The cast gives both arms of the conditional one pointer type.
        QWidget *parent = main ? static_cast<QWidget *>(main.get()) : &room.window;
        const shell::DeviceRoomParts parts = main ? shell::deviceRoomParts(*main) : room.parts();
        form = std::make_unique<TOffLineForm>(parts.ui, offLineFormParts(parts), parent);
        // Calls the show handler directly instead of show(), so the window is set up without
        // appearing. The tests therefore ask isHidden(), a widget's own state; isVisible() would
        // be false for every child of a window not on screen.
        form->FormShow(form.get());
    }
    // Gives the state the open window works on. The answer changes once main is gone, so a test
    // that destroys the main window must copy what it needs beforehand.
    ConfigState &config() { return main ? main->configState() : room.face.state; }
    // Picks the device type and types the serial number as the user does.
    void prepare(int type, const char *serial)
    {
        // Typing sends one key event per character, so the checks made while typing run as they do
        // for a user. The keys add to the text already there: clear EdtSerial before calling this
        // a second time.
        form->CbBoxDeviceType->setCurrentIndex(type);
        QTest::keyClicks(form->EdtSerial, QString::fromLatin1(serial));
    }
    // The name must be the widget's object name. An unknown name gives null, and the tests use the
    // result at once.
    QLineEdit *edit(const char *name) { return form->findChild<QLineEdit *>(name); }
    platform::ColorButton *button(const char *name) { return form->findChild<platform::ColorButton *>(name); }
    QString cardFile() const { return card + "/SETTINGS.CRD"; }
    // A file that is missing or cannot be opened gives empty bytes, just as an empty file does.
    // Assert the size before indexing into the result.
    QByteArray cardBytes() const
    {
        QFile f(cardFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Makes one scripted answer: it checks the title and that the text contains the given words,
    // then returns the result to answer with. The text is captured by value because the function
    // runs later, when the dialog opens. The checks are EXPECTs, so the dialog is answered even
    // when its text is wrong.
    static testing_support::DialogAnswer expectText(const QString &text, int result)
    {
        return [text, result](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), "Pelora PCSW");
            EXPECT_TRUE(testing_support::dialogText(d).contains(text)) << testing_support::dialogText(d).toStdString();
            return result;
        };
    }

    // Members are destroyed in reverse order, so the form would go before its possible parents,
    // and the temporary folder goes last, after everything that may use files in it.
    QTemporaryDir dir;
    QString card;
    testing_support::StubDeviceRoom room;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TOffLineForm> form;
};

// The window as the main window's command opens it: its texts, messages and ini are the program's.
class OffLineFormWindowTest : public OffLineFormTest {
protected:
    bool overMainWindow() const override { return true; }
};

TEST_F(OffLineFormTest, OpensWithOnlyTheTypeAndSerialNumber)
{
    EXPECT_EQ(form->size(), QSize(325, 409));
    EXPECT_EQ(form->LblDeviceType->text(), "Product version:");
    EXPECT_EQ(form->LblSerial->text(), "Serial No:");
    EXPECT_EQ(form->CbBoxDeviceType->count(), 4);
    EXPECT_EQ(form->CbBoxDeviceType->itemText(3), "Pelora K7");
    EXPECT_EQ(form->CbBoxDeviceType->currentIndex(), -1);
    EXPECT_TRUE(form->EdtSerial->text().isEmpty());
    for (QWidget *w : std::initializer_list<QWidget *>{form->CPAPSet, form->ResetDefault, form->saveSettingsOnCard,
                                                       form->ChkCPAP, form->ChkBilevel, form->ChkQMode, form->ChkVelvi})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(button("PMinUp")->toolTip(), "Increase value");
    // The sign of the tag is the direction of the step: 1 raises the value, -1 lowers it.
    EXPECT_EQ(button("PMinUp")->property("Tag").toInt(), 1);
    EXPECT_EQ(button("PMinDown")->property("Tag").toInt(), -1);
    // The caption may be broken over lines, so breaks are read as spaces. text() returns a copy,
    // and the widget keeps its caption.
    EXPECT_EQ(form->ChkRampActive->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), "Start Ramp (Always)");
    EXPECT_EQ(form->ChkRampDisabled->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), "Ramp: Disabled");
}

TEST_F(OffLineFormTest, SerialNumberMessageAsItIsTyped)
{
    form->CbBoxDeviceType->setCurrentIndex(2);
    // A letter and a first digit pass without a message, and the letter is turned into upper case.
    QTest::keyClicks(form->EdtSerial, "x5");
    EXPECT_EQ(form->EdtSerial->text(), "X5");
    {
        // The answer must be in place before the key is typed, because the message runs modally
        // inside keyClicks, which returns only after it is closed. The braces end the script
        // before the next step.
        ModalScript script;
        script.then(expectText("Valid Serial Number required", QMessageBox::Ok));
        QTest::keyClicks(form->EdtSerial, "4");
    }
    form->EdtSerial->clear();
    {
        ModalScript script;
        script.then(expectText("Valid Serial Number required", QMessageBox::Ok));
        // A digit in the place of the leading letter is refused at the first key.
        QTest::keyClicks(form->EdtSerial, "1");
    }
}

TEST_F(OffLineFormTest, VelviSeriesSerialNumberMakesTheFirstTypeAK4)
{
    prepare(0, "X380386");
    EXPECT_FALSE(form->CPAPSet->isHidden());
    EXPECT_FALSE(form->ChkVelvi->isHidden());
    EXPECT_TRUE(form->ChkVelvi->isChecked());
    EXPECT_FALSE(edit("PMax")->isHidden());
    EXPECT_EQ(form->findChild<QLabel *>("PMaxLabel")->text(), "Velvi Level");
    EXPECT_FALSE(form->VelviRampOnly->isHidden());
    EXPECT_TRUE(form->VelviInactive->isChecked());

    form->EdtSerial->clear();
    // One number lower than the serial above, and the first type is a plain CPAP device again: no
    // Velvi box and no PMax row. The pair pins the border between 380385 and 380386.
    QTest::keyClicks(form->EdtSerial, "X380385");
    EXPECT_TRUE(form->ChkVelvi->isHidden());
    EXPECT_TRUE(form->ChkCPAP->isChecked());
    EXPECT_TRUE(edit("PMax")->isHidden());
}

TEST_F(OffLineFormTest, K5InQmode)
{
    prepare(1, "A123456");
    EXPECT_TRUE(form->ChkQMode->isChecked());
    EXPECT_EQ(form->findChild<QLabel *>("PMinLabel")->text(), "P_ cmH2O");
    // In this mode the ramp is not the user's choice: both boxes are locked, with the active one
    // checked.
    EXPECT_FALSE(form->ChkRampDisabled->isChecked());
    EXPECT_FALSE(form->ChkRampDisabled->isEnabled());
    EXPECT_TRUE(form->ChkRampActive->isChecked());
    EXPECT_FALSE(form->ChkRampActive->isEnabled());
    EXPECT_EQ(edit("PMin")->text(), "4");
    EXPECT_EQ(edit("PMax")->text(), "10");
    EXPECT_EQ(edit("TStart")->text(), "15");
    EXPECT_FALSE(edit("humidifier")->isEnabled());
    // Clicks near the left edge at half height, where the button's circle is. The default spot is
    // the middle of the widget, which may lie beyond the caption, and a radio button ignores
    // clicks there.
    QTest::mouseClick(form->HumidActive, Qt::LeftButton, {}, QPoint(5, form->HumidActive->height() / 2));
    EXPECT_TRUE(edit("humidifier")->isEnabled());
}

TEST_F(OffLineFormTest, ClickStepsOnceAndHoldingRepeatsUntilRelease)
{
    prepare(0, "K123456");
    platform::ColorButton *up = button("PMinUp");
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(edit("PMin")->text(), "8.5");
    // The timer exists only while a button is held, so a finished click must leave none behind.
    EXPECT_FALSE(form->repeatTimer());

    QTest::mousePress(up, Qt::LeftButton);
    ASSERT_TRUE(form->repeatTimer());
    EXPECT_EQ(form->repeatTimer()->interval(), 250);
    EXPECT_EQ(edit("PMin")->text(), "8.5"); // the first repeat comes a tick after the press
    // Compares with >= because more ticks may arrive between two looks at the value; an exact
    // match could be missed.
    QTRY_VERIFY_WITH_TIMEOUT(edit("PMin")->text().toDouble() >= 9.5, testing_support::testTimeoutMs(20000));
    QTest::mouseRelease(up, Qt::LeftButton);
    EXPECT_FALSE(form->repeatTimer());
    const QString released = edit("PMin")->text();
    // 600 ms is more than two intervals of 250 ms, so a timer that survived the release would have
    // changed the value by now.
    QTest::qWait(600);
    EXPECT_EQ(edit("PMin")->text(), released);
}

TEST_F(OffLineFormTest, SteppingStopsAtTheLimitsWithoutAMessage)
{
    prepare(3, "A123456");
    EXPECT_EQ(edit("TrigI")->text(), "auto");
    // "auto" is the lowest setting: a step down stays there, and a step up leads to 1. No answer
    // is scripted in this test, since stepping against a limit must not open a message.
    QTest::mouseClick(button("TrigIDown"), Qt::LeftButton);
    EXPECT_EQ(edit("TrigI")->text(), "auto");
    QTest::mouseClick(button("TrigIUp"), Qt::LeftButton);
    EXPECT_EQ(edit("TrigI")->text(), "1");
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(button("PMinUp"), Qt::LeftButton); // EPAP up to IPAP
    EXPECT_EQ(edit("PMin")->text(), "10");
}

TEST_F(OffLineFormTest, K7BilevelAt25SwitchedToCpapWritesNoMoreThanTheCpapMaximum)
{
    prepare(3, "A123456");
    // The order matters: PMin cannot pass the upper pressure, so PMax has to be raised first. In
    // the test above, PMin stopped at 10 for lack of that. Clicks beyond a limit change nothing,
    // so 40 is simply more than enough.
    for (const char *name : {"PMaxUp", "PMinUp", "PiUp"})
        for (int i = 0; i < 40; ++i)
            QTest::mouseClick(button(name), Qt::LeftButton);
    ASSERT_EQ(edit("PMin")->text(), "25"); // EPAP at IPAP 25
    QTest::mouseClick(form->ChkCPAP, Qt::LeftButton, {}, QPoint(8, form->ChkCPAP->height() / 2)); // on its circle
    ASSERT_TRUE(form->ChkCPAP->isChecked());
    // CPAP ends at 20, so the 25 left over from bilevel is cut down at the switch, and the ramp
    // start may not exceed it either.
    EXPECT_EQ(edit("PMin")->text(), "20");
    EXPECT_EQ(edit("PStart")->text(), "20");
    ModalScript script;
    script.then(expectText("Settings are saved on card", QMessageBox::Ok));
    QTest::mouseClick(form->saveSettingsOnCard, Qt::LeftButton);
    const QByteArray bytes = cardBytes();
    // The size of the file differs with the device type: 112 here, 110 and 108 in the saves of the
    // second and third type. Asserting it first guards the indexing below.
    ASSERT_EQ(bytes.size(), 112);
    EXPECT_EQ(quint8(bytes[27]), 2);
    // Pressures are stored in half cmH2O, so 20 is written as 40. The cast is needed because char
    // may be signed.
    EXPECT_EQ(quint8(bytes[34]), 40); // CPAP 20 cmH2O
    EXPECT_EQ(quint8(bytes[49 + 7]), 40); // CPAP ramp start
}

TEST_F(OffLineFormTest, SaveWritesTheCardFileAndAsksBeforeReplacingIt)
{
    prepare(1, "K123456");
    {
        ModalScript script;
        script.then(expectText("Settings are saved on card", QMessageBox::Ok));
        QTest::mouseClick(form->saveSettingsOnCard, Qt::LeftButton);
    }
    const QByteArray first = cardBytes();
    ASSERT_EQ(first.size(), 110);
    EXPECT_EQ(quint8(first[27]), 3);

    // Changes one setting, so that a file written in spite of the answer No would differ from the
    // first one.
    QTest::mouseClick(button("PMaxUp"), Qt::LeftButton);
    {
        ModalScript script;
        script.then(expectText("already exists. Do you want to replace it?", QMessageBox::No))
            .then(expectText("Could not save settings on card for this device", QMessageBox::Ok));
        form->saveSettingsOnCardClick(form->saveSettingsOnCard);
    }
    EXPECT_EQ(cardBytes(), first);
    {
        ModalScript script;
        // The question must name the full path of the file it is about to replace.
        script.then(expectText(cardFile() + " already exists", QMessageBox::Yes))
            .then(expectText("Settings are saved on card", QMessageBox::Ok));
        form->saveSettingsOnCardClick(form->saveSettingsOnCard);
    }
    // The one click above raised the maximum from 10 to 10.5, which is 21 half units.
    EXPECT_EQ(quint8(cardBytes()[46]), 21); // Q-mode maximum 10.5
}

// Over the main window the type and serial number read as its patient page words them.
TEST_F(OffLineFormWindowTest, TypeAndSerialCaptionsAreThePatientPages)
{
    // Compares with the page's own labels and not with fixed words, so the test holds when the
    // wording or the language changes.
    EXPECT_EQ(form->LblDeviceType->text(), namedChild<QLabel>(*main, "FirmwareLabel")->text());
    EXPECT_EQ(form->LblSerial->text(), namedChild<QLabel>(*main, "SerialLabel")->text());
}

TEST_F(OffLineFormWindowTest, TheReplaceQuestionAnswersInTheInterfaceLanguage)
{
    // Copied now, because after main.reset() config() would answer with the stub room's state. The
    // language is then written while no main window exists, so that the new one finds it when it
    // is built.
    const QString ini = config().iniPath;
    form.reset();
    main.reset();
    platform::IniFile(ini).writeString("Config", "LAN", "0x000B"); // Finnish
    main = std::make_unique<TMainForm>(QStringList{});
    open();
    prepare(1, "K123456");
    QFile old(cardFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QStringList captions;
    ModalScript script;
    script.then([&](QDialog &d) {
        // isVisibleTo() asks whether a button would show along with the dialog, which leaves out
        // buttons that are present but hidden.
        for (const QPushButton *b : d.findChildren<QPushButton *>())
            if (b->isVisibleTo(&d))
                captions << b->text();
        // The user's answer, by the button's own click.
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text() == "Ei")
                b->click();
        // The click has already closed the question, so its own result is handed on as the
        // script's answer.
        return d.result();
    });
    script.then([](QDialog &) { return int(QMessageBox::Ok); }); // "could not save", in Finnish
    QTest::mouseClick(form->saveSettingsOnCard, Qt::LeftButton);
    // The order of the buttons differs between platforms, so the captions are compared sorted.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"Ei", QString::fromUtf8("Kyllä")}));
    EXPECT_EQ(cardBytes(), "old");
}

TEST_F(OffLineFormTest, MissingCardFolderIsChosenAndRemembered)
{
    // Names a folder that does not exist, which makes the save ask for one first.
    config().cardFolder = dir.filePath("gone/");
    prepare(2, "A123456");
    {
        ModalScript script;
        script.then([&](QDialog &d) {
            auto *chooser = qobject_cast<platform::FolderChooser *>(&d);
            EXPECT_TRUE(chooser);
            EXPECT_EQ(d.windowTitle(), "Select the correct memory card drive.");
            chooser->setDirectory(card);
            chooser->selectFile(card);
            return int(QDialog::Accepted);
        });
        script.then(expectText("Settings are saved on card", QMessageBox::Ok));
        form->saveSettingsOnCardClick(form->saveSettingsOnCard);
    }
    EXPECT_EQ(cardBytes().size(), 108);
    EXPECT_EQ(config().cardFolder, card + "/");
    // Opened anew on the same path to see what was written. The folder must be stored under both
    // sections, INI_DIR and Dir.
    platform::IniFile ini(config().iniPath);
    EXPECT_EQ(ini.readString("INI_DIR", "FlashCard", ""), card + "/");
    EXPECT_EQ(ini.readString("Dir", "FlashCard", ""), card + "/");
}

// An ini that cannot keep the chosen folder says so in the user's language; the folder is used
// for this run and the file is written there.
TEST_F(OffLineFormWindowTest, AChosenCardFolderTheIniCannotKeepIsUsedAndTheUserIsTold)
{
    config().cardFolder = dir.filePath("gone/");
    prepare(2, "A123456");
    // Read-only permission makes the write to the ini fail. It is lifted again after the save,
    // before the checks.
    QFile::setPermissions(config().iniPath, QFileDevice::ReadOwner);
    QString failure;
    {
        ModalScript script;
        script.then([&](QDialog &d) {
            auto *chooser = qobject_cast<platform::FolderChooser *>(&d);
            EXPECT_TRUE(chooser);
            chooser->setDirectory(card);
            chooser->selectFile(card);
            return int(QDialog::Accepted);
        });
        // Three dialogs are expected in this order: the chooser, the failed ini write, then the
        // successful save. The text of the second is kept and checked after the save has returned.
        script.then([&](QDialog &d) {
            failure = testing_support::dialogText(d);
            return 1;
        });
        script.then(expectText("Settings are saved on card", QMessageBox::Ok));
        form->saveSettingsOnCardClick(form->saveSettingsOnCard);
    }
    QFile::setPermissions(config().iniPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(failure.contains("Could not save file")) << failure.toStdString();
    EXPECT_TRUE(failure.contains(config().iniPath)) << failure.toStdString();
    EXPECT_EQ(cardBytes().size(), 108);
    EXPECT_EQ(config().cardFolder, card + "/");
    // The choice lives only in the running program's state; the ini must still lack the key.
    EXPECT_EQ(platform::IniFile(config().iniPath).readString("Dir", "FlashCard", ""), "");
}

TEST_F(OffLineFormTest, NoFolderNoFileAndTheMessagesSaySo)
{
    config().cardFolder.clear();
    prepare(2, "A123456");
    {
        ModalScript script;
        // Cancelling the chooser ends the save with the general message and leaves the card folder
        // unset.
        script.thenReturn(QDialog::Rejected)
            .then(expectText("Could not save settings on card for this device", QMessageBox::Ok));
        form->saveSettingsOnCardClick(form->saveSettingsOnCard);
    }
    EXPECT_TRUE(config().cardFolder.isEmpty());

    // A folder where the file would go cannot be replaced by it.
    config().cardFolder = card + "/";
    // A folder with the file's name counts as existing, so the replace question comes first. Only
    // after Yes does creating the file fail, with a message of its own.
    QDir(card).mkdir("SETTINGS.CRD");
    {
        ModalScript script;
        script.thenReturn(QMessageBox::Yes).then(expectText("Could not create SETTINGS.CRD file", QMessageBox::Ok));
        form->saveSettingsOnCardClick(form->saveSettingsOnCard);
    }
    EXPECT_TRUE(QFileInfo(cardFile()).isDir());
}

TEST_F(OffLineFormTest, SaveRefusesAnInvalidSerialNumber)
{
    // Only the type is picked and no serial number is typed, so the save must stop before it asks
    // for or writes anything.
    form->CbBoxDeviceType->setCurrentIndex(2);
    ModalScript script;
    script.then(expectText("Valid Serial Number required", QMessageBox::Ok));
    form->saveSettingsOnCardClick(form->saveSettingsOnCard);
    EXPECT_FALSE(QFileInfo::exists(cardFile()));
}

// Pictures of the window for a look: opening, each device type with its mode rows.
TEST_F(OffLineFormTest, PicturesOfEachType)
{
    // The pictures go to the system's temporary folder, not to the fixture's, so they are still
    // there after the test. Their names are fixed, and each run replaces the last one's.
    auto shot = [&](const char *name) {
        const QString path = QDir::temp().filePath(QStringLiteral("pelora-offline-%1.png").arg(QLatin1String(name)));
        EXPECT_TRUE(form->grab().save(path)) << path.toStdString();
    };
    form->show();
    shot("opening");
    prepare(0, "X380386");
    QTest::mouseClick(form->VelviRampOnly, Qt::LeftButton, {}, QPoint(5, form->VelviRampOnly->height() / 2));
    shot("k4-velvi");
    // Cleared before each further prepare(), which would otherwise add to the old number.
    form->EdtSerial->clear();
    prepare(1, "A123456");
    shot("k5-qmode");
    form->EdtSerial->clear();
    prepare(2, "A123456");
    shot("k6-bilevel");
    form->EdtSerial->clear();
    prepare(3, "A123456");
    QTest::mouseClick(form->HumidActive, Qt::LeftButton, {}, QPoint(5, form->HumidActive->height() / 2));
    QTest::mouseClick(form->ChkRampDisabled, Qt::LeftButton, {}, QPoint(5, form->ChkRampDisabled->height() / 2));
    shot("k7-bilevel");
    form->ChkCPAP->click();
    shot("k7-cpap");
}

TEST_F(OffLineFormWindowTest, MainWindowCommandRunsTheWindowModally)
{
    // Set up before the click, because click() returns only once the modal window has closed.
    ModalScript script;
    script.then([&](QDialog &d) {
        EXPECT_TRUE(qobject_cast<TOffLineForm *>(&d));
        EXPECT_EQ(d.windowTitle(), main->BtnSaveCard()->toolTip());
        return int(QDialog::Rejected);
    });
    // The command's own button.
    main->BtnSaveCard()->click();
    // Without this the test would pass even if no window opened, since the checks inside the
    // answer would never have run.
    EXPECT_TRUE(script.allUsed());
}

} // namespace
