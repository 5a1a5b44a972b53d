/*
 * Runs the settings window of a real main window and checks what its controls, the ini file and
 * the main window hold afterwards. Tests that need stored values write them to the ini first,
 * since the window takes them when mainForm() builds it; form.reset() followed by mainForm()
 * stands for a restart. Edits go through openSettings, which works on the window as a modal
 * dialog, and a further ModalScript inside it answers boxes that a click there opens. The spin
 * boxes and provider texts reach the ini through Save, while the colour, splash, folder and logo
 * controls write theirs at the click.
 */
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <QToolButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>

#include "MainWindowFixture.h"
#include "common/ModalScript.h"
#include "common/NamedChild.h"
#include "analysis/CalendarPage.h"
#include "data/PatientPage.h"
#include "data_core/RecordingFixture.h"
#include "platform/ColorButton.h"
#include "platform/core/IniFile.h"

using testing_support::ModalScript;

namespace {

// Opens the settings window; `edit` works on it while it is shown and returns its close result.
void openSettings(TMainForm &f, std::function<void(TPeloraK2Set &)> edit)
{
    // The step has to be queued before the window is opened, because it runs while the call below
    // is still inside the modal dialog. That is why callers may capture their locals by reference
    // and read them right after openSettings returns.
    ModalScript script;
    script.then([&](QDialog &d) {
        auto &s = static_cast<TPeloraK2Set &>(d);
        edit(s);
        // The window ends as not accepted whatever `edit` did, so a change that a test wants kept
        // must be stored inside `edit`, by Save or by a control that writes at once.
        return int(QDialog::Rejected);
    });
    f.CallFormReg(f.SetBtn());
}

} // namespace

TEST_F(MainWindowTest, SettingsDefaultsWithoutIni)
{
    TMainForm &f = mainForm();
    TPeloraK2Set &s = *f.settingsWindow();
    // The settings window comes into being with the main window and stays hidden, so tests can
    // read its controls without opening it.
    EXPECT_EQ(TPeloraK2Set::instance(), &s);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.minSessionMinutes(), 30);
    EXPECT_EQ(s.minTreatmentHours(), 3);
    EXPECT_EQ(s.dayStartTime(), QTime(12, 0, 0));
    EXPECT_EQ(s.providerNameText(), "Aldmark");
    // Nothing typed is nothing stored: the fields are empty and say what they hold as hints.
    EXPECT_EQ(s.providerAdressText(), "");
    EXPECT_EQ(s.providerTownText(), "");
    EXPECT_EQ(s.providerTelText(), "");
    EXPECT_EQ(s.ProviderAdress->placeholderText(), "Address");
    EXPECT_EQ(s.ProviderTown->placeholderText(), "City");
    EXPECT_EQ(s.ProviderTel->placeholderText(), "Phone");
    EXPECT_FALSE(s.keepHospitalName());
    EXPECT_TRUE(s.SplashScreen->isChecked());
    // The upper limits matter to the tests that type or step values: a number above them would not
    // be taken as entered.
    EXPECT_EQ(s.DayFiltMin->maximum(), 105);
    EXPECT_EQ(s.DayFiltTreat->maximum(), 5);
}

TEST_F(MainWindowTest, SettingsEachKeyReadOnItsOwn)
{
    {
        // One unreadable value must not spoil its neighbours: "abc" and "not a time" fall back to
        // 3 hours and 12:00, while the 45 minutes in the same section are taken as stored. The
        // values are written before mainForm(), which reads them.
        platform::IniFile ini(iniPath());
        ini.writeString("Sessions", "TreatMinDur", "abc");
        ini.writeString("Sessions", "SessMinDur", "45");
        ini.writeString("Sessions", "StartDayTime", "not a time");
        ini.writeString("Provider", "ProviderName", "Clinic");
        ini.writeString("Provider", "KeepHospitalName", "1");
        ini.writeString("SplashScreen", "ViewSplashScreen", "0");
    }
    TMainForm &f = mainForm();
    TPeloraK2Set &s = *f.settingsWindow();
    EXPECT_EQ(s.minTreatmentHours(), 3);
    EXPECT_EQ(s.minSessionMinutes(), 45);
    EXPECT_EQ(s.dayStartTime(), QTime(12, 0, 0));
    EXPECT_EQ(s.providerNameText(), "Clinic");
    EXPECT_TRUE(s.keepHospitalName());
    EXPECT_FALSE(s.SplashScreen->isChecked());
}

TEST_F(MainWindowTest, SettingsSaveAndCancelRoundTrips)
{
    TMainForm &f = mainForm();
    // Save stores the edits; the window stays open and Save is disabled again.
    openSettings(f, [](TPeloraK2Set &s) {
        // Save starts disabled because nothing has been edited yet, so its being enabled further
        // down is the work of the edits.
        EXPECT_FALSE(s.ApplySess->isEnabled());
        s.DayFiltMin->setValue(60);
        s.DayFiltTreat->setValue(4);
        s.DayStart->setTime(QTime(14, 30, 0));
        s.ProviderName->setText("Sleep Lab");
        s.keepHospitalNameChk->setChecked(true);
        EXPECT_TRUE(s.ApplySess->isEnabled());
        s.ApplySess->click();
        EXPECT_FALSE(s.ApplySess->isEnabled());
    });
    platform::IniFile ini(iniPath());
    EXPECT_EQ(ini.readInteger("Sessions", "SessMinDur", 0), 60);
    EXPECT_EQ(ini.readInteger("Sessions", "TreatMinDur", 0), 4);
    EXPECT_EQ(ini.readString("Sessions", "StartDayTime", ""), "14:30:00");
    EXPECT_EQ(ini.readString("Provider", "ProviderName", ""), "Sleep Lab");
    EXPECT_EQ(ini.readString("Provider", "KeepHospitalName", ""), "1");
    TPeloraK2Set &s = *f.settingsWindow();
    EXPECT_EQ(s.minSessionMinutes(), 60);
    EXPECT_EQ(s.dayStartTime(), QTime(14, 30, 0));

    // Cancel drops the edits: the controls and so the analysis use the stored values.
    openSettings(f, [](TPeloraK2Set &s) {
        // None of these three edits is followed by Save, so after the close the minutes must be 60
        // again, not 10, and the tick must be back.
        s.DayFiltMin->setValue(10);
        s.keepHospitalNameChk->setChecked(false);
        s.ProviderTel->setText("555");
        s.SettClose->click();
    });
    EXPECT_EQ(s.minSessionMinutes(), 60);
    EXPECT_TRUE(s.keepHospitalName());
    // Read back from the ini as it was saved: empty.
    EXPECT_EQ(s.providerTelText(), "");
    // The default "?" tells a key stored without text from a missing one: a missing key would come
    // back as "?".
    EXPECT_EQ(ini.readString("Provider", "ProviderTel", "?"), "");
    EXPECT_EQ(ini.readInteger("Sessions", "SessMinDur", 0), 60);

    // A new main window and settings window read the stored values back.
    form.reset();
    // The references f and s belong to the window that was just reset, so from here on the test
    // may reach the settings only through mainForm().
    EXPECT_EQ(mainForm().settingsWindow()->minTreatmentHours(), 4);
    EXPECT_EQ(mainForm().settingsWindow()->providerNameText(), "Sleep Lab");
}

TEST_F(MainWindowTest, SettingsColourIsStoredAtOnceAndReachesTheMainWindowOnClose)
{
    TMainForm &f = mainForm();
    openSettings(f, [](TPeloraK2Set &s) {
        // The colour dialog opens inside the click, while the outer script's step is still
        // running, so it needs a script of its own, queued before the click.
        ModalScript colour;
        colour.then([](QDialog &d) {
            static_cast<QColorDialog &>(d).setCurrentColor(QColor(0, 0, 128));
            return int(QDialog::Accepted);
        });
        s.BckColor->click();
        EXPECT_EQ(s.BckColor->faceColour(), QColor(0, 0, 128));
        EXPECT_EQ(s.BckColor->textColour(), QColor(Qt::white));
        s.SettClose->click();
    });
    // The ini holds the colour as one number with red in the lowest byte and blue in the third:
    // blue 128 alone gives 128 << 16. The default further down reads the same way: 255 << 16 plus
    // 220 << 8 plus 200 is 16768200, the colour 200, 220, 255.
    EXPECT_EQ(platform::IniFile(iniPath()).readInteger("Organization", "BckColor", 0), 128 << 16);
    EXPECT_EQ(f.themeColours().windowColour, QColor(0, 0, 128));
    EXPECT_EQ(f.themeColours().textColour, QColor(Qt::white));
    // The shade is derived from the window colour, here 40 more in each channel: 0 becomes 40 and
    // 128 becomes 168.
    EXPECT_EQ(f.themeColours().shadeColour, QColor(40, 40, 168));

    openSettings(f, [](TPeloraK2Set &s) { s.DefaultColor->click(); });
    EXPECT_EQ(platform::IniFile(iniPath()).readInteger("Organization", "BckColor", 0), 16768200);
    EXPECT_EQ(f.themeColours().windowColour, QColor(200, 220, 255));
}

TEST_F(MainWindowTest, SettingsSplashLogoAndFolder)
{
    TMainForm &f = mainForm();
    const QString chosen = dir.filePath("Elsewhere");
    // The folder must exist before the file dialog is asked to select it.
    QDir().mkpath(chosen);
    openSettings(f, [&](TPeloraK2Set &s) {
        // Showing makes the "Patients" folder and shows the "Save as" folder.
        EXPECT_TRUE(QDir(dir.filePath("Patients")).exists());
        EXPECT_EQ(s.Path->text(), dir.filePath("Patients"));
        // The splash tick is on by default, so one click turns it off. Save is not pressed
        // anywhere in this test; the "0" found in the ini later comes from the click itself.
        s.SplashScreen->click();
        ModalScript folder;
        folder.then([&](QDialog &d) {
            static_cast<QFileDialog &>(d).selectFile(chosen);
            return int(QDialog::Accepted);
        });
        s.Path->click();
        EXPECT_EQ(s.Path->text(), chosen);
        s.logodelete->click();
    });
    platform::IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("SplashScreen", "ViewSplashScreen", ""), "0");
    // The folder is shown without a closing slash but stored with one.
    EXPECT_EQ(ini.readString("Dir", "LastSave", ""), chosen + "/");
    // Deleting the logo keeps its key in the ini, which is why the key's presence is checked apart
    // from its value.
    EXPECT_TRUE(ini.valueExists("Organization", "ProviderLogo"));
    EXPECT_EQ(ini.readString("Organization", "ProviderLogo", "x"), "");
}

TEST_F(MainWindowTest, SettingsUnreadableStoredLogoIsReported)
{
    const QString logo = dir.filePath("logo.jpg");
    QFile file(logo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and can be read, so the failure comes from its content and not from a
    // missing path.
    file.write("not a picture");
    file.close();
    platform::IniFile(iniPath()).writeString("Organization", "ProviderLogo", logo);
    // The message appears while the main window is being built, so its answer must be waiting
    // before mainForm() is called.
    ModalScript script;
    QString text;
    script.then([&](QDialog &d) {
        text = testing_support::dialogText(d);
        return 1;
    });
    mainForm();
    EXPECT_TRUE(text.contains("Cannot open the image"));
    EXPECT_TRUE(form->settingsWindow()->ImageLogo->pixmap().isNull());
}

TEST_F(MainWindowTest, SettingsFontSizeFollowsTheWindowSize)
{
    TMainForm &f = mainForm();
    TPeloraK2Set &s = *f.settingsWindow();
    // The sizes sit on both limits: 650 by 500 just gets 10 points, while 649 by 520 fails on
    // width alone and 700 by 499 on height alone.
    const struct {
        QSize size;
        int points;
    } cases[] = {{{649, 520}, 8}, {{650, 500}, 10}, {{700, 499}, 8}, {{800, 600}, 10}};
    for (const auto &c : cases) {
        s.resize(c.size);
        // The window is not shown here, and Qt holds back the resize event of a hidden widget, so
        // the handler is called directly.
        s.FormResize(&s);
        EXPECT_EQ(s.layoutFontSize(), c.points) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(s.MinTreat->font().pointSize(), c.points);
        EXPECT_EQ(s.Panel4->height(), 35);
        // The 35 is the height of Panel4, and the halving is a whole-number division: for a height
        // of 600, 565 / 2 gives 282, less 50 is 232.
        EXPECT_EQ(s.Panel1->height(), (c.size.height() - 35) / 2 - 50);
    }
}

TEST_F(MainWindowTest, SettingsSaveFollowsEditsOfTheSpinBoxesAsTheUserMakesThem)
{
    TMainForm &f = mainForm();
    f.show();
    for (const char *how : {"arrow key", "typed", "typed and Enter", "wheel", "up button"}) {
        SCOPED_TRACE(how);
        openSettings(f, [how](TPeloraK2Set &s) {
            // Focus, key presses and clicks at a position need a visible window that has been laid
            // out; the events processed next complete that.
            s.show();
            QApplication::processEvents();
            EXPECT_FALSE(s.ApplySess->isEnabled());
            for (QAbstractSpinBox *box : std::initializer_list<QAbstractSpinBox *>{s.DayFiltMin, s.DayFiltTreat, s.DayStart}) {
                SCOPED_TRACE(box->objectName().toStdString());
                // The edit of the previous box has already enabled Save. Without this reset the
                // check at the end of the loop would pass for the later boxes even if they did
                // nothing.
                s.ApplySess->setEnabled(false);
                box->setFocus();
                const std::string way(how);
                if (way == "arrow key") {
                    QTest::keyClick(box, Qt::Key_Up);
                } else if (way.starts_with("typed")) {
                    // Over the hour of the day start, the number of a filter (up to its unit).
                    QTest::keyClick(box, Qt::Key_Home);
                    // The day start is a time, so only its two hour digits are selected, one
                    // Shift+Right for each, and the minutes stay. A filter is a single number, so
                    // the selection runs on to the end.
                    if (box == s.DayStart) {
                        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
                        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
                    } else {
                        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
                    }
                    // The typed numbers must differ from the stored ones to count as an edit: 13
                    // replaces the hour 12, and 2 replaces 30 minutes or 3 hours while staying
                    // within both ranges. No pass presses Save, so each one starts from the same
                    // values.
                    QTest::keyClicks(box, box == s.DayStart ? "13" : "2");
                    // Enter confirms the number and opens nothing (a dialog here fails the test).
                    if (way.ends_with("Enter"))
                        QTest::keyClick(box, Qt::Key_Return);
                } else if (way == "wheel") {
                    // An angle of 120 is one notch of a usual wheel, in Qt's eighths of a degree,
                    // and positive turns away from the user, which steps the value up.
                    QWheelEvent wheel(QPointF(box->rect().center()), QPointF(box->mapToGlobal(box->rect().center())), QPoint(),
                                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(box, &wheel);
                } else {
                    // Where the up button lies depends on the style, so the style is asked for its
                    // rectangle, and the click goes to the middle of it.
                    QStyleOptionSpinBox option;
                    option.initFrom(box);
                    option.subControls = QStyle::SC_SpinBoxUp;
                    const QRect up = box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, box);
                    QTest::mouseClick(box, Qt::LeftButton, {}, up.center());
                }
                EXPECT_TRUE(s.ApplySess->isEnabled());
            }
            s.hide();
        });
    }
}

// A read-only ini: Save says so in the interface's language, stays enabled and keeps what
// was typed; the next start still has the old value, and Save after the fix stores it.
TEST_F(MainWindowTest, SettingsSaveThatCannotWriteTheIniSaysSo)
{
    platform::IniFile(iniPath()).writeString("Provider", "ProviderName", "Old Clinic");
    TMainForm &f = mainForm();
    // The file is locked only after the main window has read it, so "Old Clinic" is loaded and
    // just the writing fails.
    QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    openSettings(f, [&](TPeloraK2Set &s) {
        // The real edit's own handling: typing enables Save.
        s.ProviderName->selectAll();
        QTest::keyClicks(s.ProviderName, "New Clinic");
        // Inside this lambda a failed ASSERT leaves the lambda only; the test goes on after
        // openSettings.
        ASSERT_TRUE(s.ApplySess->isEnabled());
        ModalScript failed;
        QString text;
        failed.then([&](QDialog &d) {
            text = testing_support::dialogText(d);
            return 1;
        });
        s.ApplySess->click();
        // Exactly one message for the whole Save, however many keys it would have written.
        EXPECT_EQ(failed.seen(), 1);
        EXPECT_TRUE(text.contains("Could not save file")) << text.toStdString();
        EXPECT_TRUE(text.contains(iniPath())) << text.toStdString();
        EXPECT_TRUE(s.ApplySess->isEnabled());
        EXPECT_EQ(s.ProviderName->text(), "New Clinic");

        // The same window is still open with the typed name in it, so pressing Save again is
        // enough to store it, without another edit.
        QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        s.ApplySess->click();
        EXPECT_FALSE(s.ApplySess->isEnabled());
    });
    EXPECT_EQ(platform::IniFile(iniPath()).readString("Provider", "ProviderName", ""), "New Clinic");
}

// Save changes the loaded data's views once the ini holds the new day start: a Save the ini
// refuses leaves them on the stored settings, the same Save once the file takes it reruns them.
TEST_F(MainWindowTest, SettingsSaveRerunsTheViewsWhenTheIniHoldsTheChange)
{
    TMainForm &f = mainForm();
    ASSERT_EQ(f.ReadTdf(writeFile("bert.tdf", recording_fixture::k5File())), 0);
    // This is a copy, not a reference, so that its serial can be compared with the page's period
    // after each Save.
    const analysis::ChosenPeriod loaded = f.Tabuse()->chosen();
    ASSERT_TRUE(loaded.made());
    ASSERT_EQ(loaded.dayStart, QTime(12, 0));
    openSettings(f, [&](TPeloraK2Set &s) {
        s.DayStart->setTime(QTime(18, 0));
        ASSERT_TRUE(s.ApplySess->isEnabled());
        QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        ModalScript failed;
        failed.then([](QDialog &) { return 1; });
        s.ApplySess->click();
        EXPECT_EQ(failed.seen(), 1);
        // The serial stands for one making of the period: the same serial means that nothing was
        // rerun, a different one that the views were made anew.
        EXPECT_EQ(f.Tabuse()->chosen().serial, loaded.serial) << "a refused Save reruns nothing";
        // The program's settings must stay at 12:00 along with the views, although the control
        // already shows 18:00.
        EXPECT_EQ(f.programSettings().sessions.dayStart, QTime(12, 0));

        QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        s.ApplySess->click();
        EXPECT_FALSE(s.ApplySess->isEnabled());
        EXPECT_NE(f.Tabuse()->chosen().serial, loaded.serial);
        EXPECT_EQ(f.Tabuse()->chosen().dayStart, QTime(18, 0));

        // The report's header is no session setting: the period stands as it was made.
        const quint64 rerun = f.Tabuse()->chosen().serial;
        s.ProviderName->setText("Clinic");
        s.ApplySess->click();
        EXPECT_FALSE(s.ApplySess->isEnabled());
        // The Save itself succeeded, as the disabled button shows, yet the serial is unchanged,
        // because only the provider's name was edited.
        EXPECT_EQ(f.Tabuse()->chosen().serial, rerun);
    });
    EXPECT_EQ(f.Tabuse()->chosen().dayStart, QTime(18, 0)) << "closing the window keeps the stored settings";
}

TEST_F(MainWindowTest, SettingsWritesThatCannotReachTheIniSayItInRussian)
{
    // The language has to be in the ini before the main window is built, and before the file is
    // made read-only.
    platform::IniFile(iniPath()).writeString("Config", "LAN", "0x0019");
    TMainForm &f = mainForm();
    QFile::setPermissions(iniPath(), QFileDevice::ReadOwner);
    QStringList texts;
    openSettings(f, [&](TPeloraK2Set &s) {
        ModalScript failures;
        failures
            .then([](QDialog &d) {
                // The box is enlarged to its size hint first, so that the picture taken of it does
                // not cut the text.
                d.resize(d.sizeHint().expandedTo(d.size()));
                d.grab().save(QDir::temp().filePath("pelora-ini-not-saved-ru.png"));
                return 1;
            })
            .thenReturn(1);
        // These two controls write at once and without Save, so each click meets the read-only
        // file on its own and brings its own message: two in all.
        s.SplashScreen->click();
        s.DefaultColor->click();
        EXPECT_EQ(failures.seen(), 2);
        texts = failures.texts();
    });
    for (const QString &text : texts)
        EXPECT_TRUE(text.contains(QString::fromUtf8("Не удалось сохранить файл"))) << text.toStdString();
}

// Provider texts typed in the settings window come back from the ini byte for byte after a
// restart: blanks at either end, quotes, Cyrillic, Japanese, emoji and the longest text.
TEST_F(MainWindowTest, SettingsProviderTextsComeBackAsTyped)
{
    const QStringList typed = {
        QStringLiteral("\"Sleep Lab\""),
        QStringLiteral("  Rue de la Paix 1 "),
        QString::fromUtf8("Клиника «Сон» 'Север'"),
        QString::fromUtf8(" 睡眠クリニック　"),
        QString::fromUtf8("😀 sleep@example.org 😀"),
    };
    TMainForm &f = mainForm();
    openSettings(f, [&](TPeloraK2Set &s) {
        // The order of the edits is that of the texts in `typed`; the reads after the restart rely
        // on the same pairing.
        QLineEdit *edits[] = {s.ProviderName, s.ProviderAdress, s.ProviderTown, s.ProviderTel, s.ProviderWeb};
        for (int i = 0; i < 5; ++i)
            edits[i]->setText(typed[i]);
        s.ApplySess->click();
        EXPECT_FALSE(s.ApplySess->isEnabled());
    });
    form.reset();
    TPeloraK2Set &s = *mainForm().settingsWindow();
    EXPECT_EQ(s.providerNameText(), typed[0]);
    EXPECT_EQ(s.providerAdressText(), typed[1]);
    EXPECT_EQ(s.providerTownText(), typed[2]);
    EXPECT_EQ(s.providerTelText(), typed[3]);
    EXPECT_EQ(s.ProviderWeb->text(), typed[4]);

    // The text is exactly kMaxValueLength characters: one less of a Cyrillic letter, then a blank.
    // The letter takes two bytes in UTF-8, so a limit counted in bytes would show, and the blank
    // shows whether the last place survives the ini.
    const QString longest = QString(platform::IniFile::kMaxValueLength - 1, QChar(0x0416)) + QLatin1Char(' ');
    openSettings(mainForm(), [&](TPeloraK2Set &w) {
        // The clipboard holds more than the limit. Pasting goes through the edit's own input
        // handling, which must drop "cut off" and keep the blank before it.
        QApplication::clipboard()->setText(longest + QStringLiteral("cut off"));
        w.ProviderName->clear();
        w.ProviderName->paste();
        EXPECT_EQ(w.ProviderName->text(), longest);
        w.ApplySess->click();
    });
    form.reset();
    EXPECT_EQ(mainForm().settingsWindow()->providerNameText(), longest);
}

// An ini that the older program wrote in code page 1251 with an English interface, on a system
// whose language is neither: Preferences show the clinic's name in its own letters, Save keeps
// them, and the conversion is told once, in the interface language, with the copy's place.
TEST_F(MainWindowTest, OlderIniOfAnotherSystemKeepsItsLettersAndItsConversionIsTold)
{
    // The variable belongs to the whole process, so its value is kept here and put back at the end
    // for the tests that follow.
    const QByteArray oldLang = qgetenv("LC_ALL");
    qputenv("LC_ALL", "de_DE.UTF-8");
    // The name is given as single bytes of the old code page, and the window has to show it as
    // Клиника Сон. Neither the English LAN value nor the German locale points to that code page.
    const QByteArray content = "[Config]\r\nLAN=0x0409\r\n[SplashScreen]\r\nViewSplashScreen=0\r\n[Provider]\r\nProviderName="
                               "\xCA\xEB\xE8\xED\xE8\xEA\xE0 \xD1\xEE\xED\r\n[Dir]\r\nExeDir=C:\\Pelora\\\r\n";
    {
        // The bytes are written through QFile so that they reach the disk unchanged, and the block
        // closes the file before the program reads it.
        QFile ini(iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(content);
    }
    ModalScript told;
    told.thenReturn(1);
    TMainForm &f = mainForm();
    f.show();
    // The message comes from the event loop some time after the window is shown, so the test waits
    // for it, for at most five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.seen() == 1; }, 5000));
    ASSERT_EQ(told.texts().size(), 1);
    const QString text = told.texts().first();
    EXPECT_TRUE(text.contains(iniPath() + " was written by an older version of the program")) << text.toStdString();
    EXPECT_TRUE(text.contains("kept as " + iniPath() + ".bak")) << text.toStdString();
    QFile backup(iniPath() + ".bak");
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    // The copy must equal the old file byte for byte, in its old encoding, since it is what the
    // user can go back to.
    EXPECT_EQ(backup.readAll(), content);

    openSettings(f, [](TPeloraK2Set &s) {
        EXPECT_EQ(s.ProviderName->text(), QString::fromUtf8("Клиника Сон"));
        // Another field is edited so that Save becomes enabled while the clinic's name stays as
        // the conversion left it.
        s.ProviderTown->setFocus();
        s.ProviderTown->clear();
        QTest::keyClicks(s.ProviderTown, QStringLiteral("Moscow"));
        ASSERT_TRUE(s.ApplySess->isEnabled());
        QTest::mouseClick(s.ApplySess, Qt::LeftButton);
    });
    QFile ini(iniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The raw bytes are read, not the values through IniFile, to see that the file itself now
    // holds the name as UTF-8.
    const QByteArray saved = ini.readAll();
    EXPECT_TRUE(saved.contains(QString::fromUtf8("ProviderName=Клиника Сон").toUtf8())) << saved.toStdString();
    EXPECT_TRUE(saved.contains("ProviderTown=Moscow")) << saved.toStdString();
    // This gives the event loop time to bring up a second message, if there were one, before the
    // count is checked again.
    QTest::qWait(50);
    EXPECT_EQ(told.seen(), 1) << "told once";
    // qgetenv gives an empty result for an unset variable too, so in that case the variable is
    // removed and not set to an empty text.
    if (oldLang.isEmpty())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", oldLang);
}
