/*
 * Opens the main window's themed dialogs (message boxes, patient-name prompt, download and report
 * questions) and checks their geometry, texts, keys and answers. A test first queues handlers in a
 * ModalScript and then calls the form method that opens a dialog; the handler inspects the dialog,
 * and the number it returns becomes the answer the method reports. What a handler sees leaves it
 * through variables captured by reference, since the dialog's widgets are not there to ask
 * afterwards. Language tests drop the form, write LAN to the ini and build the form again, in that
 * order, as the language is taken up at the start. Name-prompt tests write the patient database
 * first and close it before the prompt opens. The keyboard test runs the real modal loop instead
 * of a script, and the last test checks button widening without a main window.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "LogPromptCases.h"
#include "MainWindowFixture.h"
#include "TextRecords.h"
#include "common/ModalScript.h"
#include "common/NamedChild.h"
#include "shell/core/ProgramCaption.h"
#include "platform/TypedDateEdit.h"
#include "data/PatientPage.h"
#include "platform/core/DateTime.h"
#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "platform/core/IniFile.h"
#include "shell/core/DocumentSteps.h"
#include "shell/core/LanguageTable.h"

using testing_support::ModalScript;

namespace {

// Gives null when the dialog has no button of that name, so callers test the result before using
// it.
QPushButton *button(QDialog &d, const char *name) { return d.findChild<QPushButton *>(name); }

// Clicks a button of the dialog the way a user would and reports the result it set.
int press(QDialog &d, const char *name)
{
    // A missing button is reported as a failure and answered with Rejected, so the dialog still
    // closes and the test goes on to its next case.
    QPushButton *b = button(d, name);
    EXPECT_NE(b, nullptr) << name;
    if (!b)
        return QDialog::Rejected;
    // Qt ignores click() on a disabled button, and the result read below would then be the one the
    // dialog had before. This check tells that case apart from a button that sets a wrong result.
    EXPECT_TRUE(b->isEnabled()) << name;
    b->click();
    return d.result();
}

// Width in pixels of the primary screen, the bound the box width is measured against.
int screenWidth() { return QGuiApplication::primaryScreen()->geometry().width(); }

} // namespace

// Pins the pixel layout of the box for the button sets and the answer each press gives. Closing
// the box without a button counts as Cancel, even where OK is the sole button.
TEST_F(MainWindowTest, MessageBoxGeometryButtonsAndResults)
{
    TMainForm &f = mainForm();
    using shell::MessageAnswer;
    using shell::MessageButtons;
    // An empty lefts list leaves the button positions unchecked; they are given once per button
    // set, in the row that comes first for it, and again for the closed OK box.
    const struct {
        MessageButtons buttons;
        const char *press; // nullptr: the close box
        MessageAnswer result;
        std::initializer_list<std::pair<const char *, int>> lefts;
    } cases[] = {
        {MessageButtons::Ok, "OkButton", MessageAnswer::Ok, {{"OkButton", 130}}},
        {MessageButtons::Ok, nullptr, MessageAnswer::Cancel, {{"OkButton", 130}}},
        {MessageButtons::YesNoCancel, "YesButton", MessageAnswer::Yes, {{"YesButton", 23}, {"NoButton", 129}, {"CancelButton", 237}}},
        {MessageButtons::YesNoCancel, "NoButton", MessageAnswer::No, {}},
        {MessageButtons::YesNoCancel, "CancelButton", MessageAnswer::Cancel, {}},
        {MessageButtons::YesNo, "YesButton", MessageAnswer::Yes, {{"YesButton", 80}, {"NoButton", 180}}},
        {MessageButtons::YesNo, "NoButton", MessageAnswer::No, {}},
        {MessageButtons::None, nullptr, MessageAnswer::Cancel, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.buttons));
        ModalScript script;
        script.then([&](QDialog &d) {
            // 40 characters: 40 x 5.5 + 100 = 320 wide; text area 40 high.
            EXPECT_EQ(d.size(), QSize(320, 160));
            // The caption is passed below as "Pelora Soft: &Close": the title must come out
            // without the ampersand, which marks a shortcut letter in menu and button texts.
            EXPECT_EQ(d.windowTitle(), "Pelora Soft: Close");
            auto *text = d.findChild<QLabel *>("messageText");
            // The text starts at 50 and is 40 high, so it ends where the buttons begin: 50 + 40 =
            // 90, the top expected of them below.
            EXPECT_EQ(text->geometry(), QRect(30, 50, 270, 40));
            EXPECT_TRUE(text->wordWrap());
            EXPECT_EQ(text->text(), "Pelora: Do you really want to quit?");
            for (const auto &[name, left] : c.lefts) {
                EXPECT_NE(button(d, name), nullptr) << name;
                if (button(d, name)) {
                    EXPECT_EQ(button(d, name)->geometry(), QRect(left, 90, 60, 25)) << name;
                }
            }
            // A box without buttons can be left by its close box alone, so its row has no button
            // to press.
            if (c.buttons == MessageButtons::None) {
                EXPECT_TRUE(d.findChildren<QPushButton *>().isEmpty());
            }
            return c.press ? press(d, c.press) : int(QDialog::Rejected);
        });
        // The last two numbers are the text width in characters and the text height in pixels.
        // They are given by the caller, not counted from the message, which is shorter than 40
        // characters.
        EXPECT_EQ(f.MyMessageBox({"Pelora: Do you really want to quit?", "Pelora Soft: &Close", shell::MessageIcon::Question,
                                  c.buttons, shell::DefaultButton::First, 40, 40}),
                  c.result);
    }
}

// Crosses icons, button sets and default buttons. DefaultButton::Second must make No the default,
// while First leaves no button marked as default, so that Enter goes to the focused one.
TEST_F(MainWindowTest, EveryIconAndButtonSetGetsItsBox)
{
    TMainForm &f = mainForm();
    using shell::MessageAnswer;
    using shell::MessageButtons;
    using shell::MessageIcon;
    const struct {
        MessageIcon icon;
        MessageButtons buttons;
        shell::DefaultButton enter;
        bool iconShown;
        QStringList shownButtons;
        const char *press; // nullptr: the close box
        MessageAnswer result;
        const char *defaultButton; // nullptr: Enter presses the focused one
    } cases[] = {
        {MessageIcon::Warning, MessageButtons::Ok, shell::DefaultButton::First, true, {"OkButton"}, "OkButton",
         MessageAnswer::Ok, nullptr},
        {MessageIcon::Error, MessageButtons::Ok, shell::DefaultButton::First, true, {"OkButton"}, nullptr,
         MessageAnswer::Cancel, nullptr},
        {MessageIcon::Information, MessageButtons::YesNoCancel, shell::DefaultButton::First, true,
         {"YesButton", "NoButton", "CancelButton"}, "NoButton", MessageAnswer::No, nullptr},
        {MessageIcon::Question, MessageButtons::YesNo, shell::DefaultButton::First, true, {"YesButton", "NoButton"},
         "YesButton",
         MessageAnswer::Yes, nullptr},
        {MessageIcon::Question, MessageButtons::YesNo, shell::DefaultButton::Second, true, {"YesButton", "NoButton"},
         "NoButton",
         MessageAnswer::No, "NoButton"},
        {MessageIcon::None, MessageButtons::YesNoCancel, shell::DefaultButton::First, false,
         {"YesButton", "NoButton", "CancelButton"}, "CancelButton", MessageAnswer::Cancel, nullptr},
        {MessageIcon::Question, MessageButtons::YesNoCancel, shell::DefaultButton::Second, true,
         {"YesButton", "NoButton", "CancelButton"}, "NoButton", MessageAnswer::No, "NoButton"},
        {MessageIcon::None, MessageButtons::None, shell::DefaultButton::First, false, {}, nullptr,
         MessageAnswer::Cancel, nullptr},
    };
    for (const auto &c : cases) {
        // The three enum values name the failing row, since several rows share an icon or a button
        // set.
        SCOPED_TRACE(::testing::Message() << int(c.icon) << " " << int(c.buttons) << " " << int(c.enter));
        ModalScript script;
        script.then([&](QDialog &d) {
            // MessageIcon::None must leave out the icon label itself, not show an empty one.
            EXPECT_EQ(d.findChild<QLabel *>("messageIcon") != nullptr, c.iconShown);
            QStringList shown;
            for (const QPushButton *b : d.findChildren<QPushButton *>()) {
                shown << b->objectName();
                // With a null defaultButton the left side of && is false, so the name is not
                // compared and each button of the box must be a non-default one.
                EXPECT_EQ(b->isDefault(), c.defaultButton && b->objectName() == c.defaultButton) << b->objectName().toStdString();
            }
            // The lists are compared in order, and findChildren gives direct children in the order
            // they were added, so this also pins the sequence Yes, No, Cancel.
            EXPECT_EQ(shown, c.shownButtons);
            return c.press ? press(d, c.press) : int(QDialog::Rejected);
        });
        EXPECT_EQ(f.MyMessageBox({"text", "caption", c.icon, c.buttons, c.enter, 20, 40}), c.result);
    }
}

// Covers Qt's own QMessageBox, not the themed one: the captions of its standard buttons must
// follow the language the main window was started in.
TEST_F(MainWindowTest, StandardButtonsOfOtherMessageBoxesSpeakTheInterfaceLanguage)
{
    const struct {
        const char *language;
        QStringList captions; // Yes, No, OK, Cancel
    } cases[] = {
        {"0x000B", {QString::fromUtf8("Kyllä"), "Ei", "OK", "Peruuta"}},
        {"0x0019", {QString::fromUtf8("Да"), QString::fromUtf8("Нет"), QString::fromUtf8("ОК"), QString::fromUtf8("Отмена")}},
        {"0x0011", {QString::fromUtf8("はい"), QString::fromUtf8("いいえ"), "OK", QString::fromUtf8("キャンセル")}},
        {"0x0009", {"Yes", "No", "OK", "Cancel"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // The old window goes before the ini is written, so the one built next starts with the new
        // LAN value.
        form.reset();
        platform::IniFile(iniPath()).writeString("Config", "LAN", QString::fromLatin1(c.language));
        // Called for its effect: starting the window is what puts the button captions into the
        // chosen language. The returned form is not needed.
        mainForm();
        // The box is not run. Its standard buttons exist with their captions as soon as it is
        // constructed, which is enough to read them.
        QMessageBox box(QMessageBox::Question, "Pelora PCSW", "text",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        QStringList shown;
        for (const QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel})
            shown << box.button(b)->text();
        EXPECT_EQ(shown, c.captions);
    }
    // Texts that are not the four captions stay as they are.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), "Save");
    // Translations are looked up by context and text together. Qt asks for its standard button
    // captions under "QPlatformTheme", so the same word "Cancel" under another context must stay
    // untouched.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Cancel"), "Cancel");
}

TEST_F(MainWindowTest, ALongMessageGrowsItsBoxUntilEveryLineShows)
{
    // The communication error is given half its length in characters and 40 pixels of text:
    // in most languages it wraps to more lines than that.
    for (const char *language : {"0x0009", "0x0019", "0x0011", "0x0007"}) {
        SCOPED_TRACE(language);
        form.reset();
        platform::IniFile(iniPath()).writeString("Config", "LAN", QString::fromLatin1(language));
        TMainForm &f = mainForm();
        // The real text of the language table is used, as its length and its line breaks differ by
        // language.
        const QString text = f.recordText(txt::commErrorMsg);
        ModalScript script;
        script.then([&](QDialog &d) {
            auto *label = d.findChild<QLabel *>("messageText");
            QPushButton *ok = button(d, "OkButton");
            // The checks in this handler are EXPECT_ ones with an early return, because the
            // ASSERT_ macros of gtest leave with a plain return, which a lambda returning int
            // cannot do.
            EXPECT_TRUE(label && ok);
            if (!label || !ok)
                return 1;
            // heightForWidth gives the height the wrapped text needs at the width the label really
            // got, so the label may be taller than that but not shorter.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            EXPECT_GE(ok->y(), label->geometry().bottom());
            EXPECT_LE(ok->geometry().bottom(), d.height());
            // QRect::bottom() is the last row inside the rectangle, so a difference of 1 means the
            // button starts directly under the label. A label at 50 with height 40 has bottom 89,
            // and the button then stands at 90.
            EXPECT_EQ(ok->y() - label->geometry().bottom(), 1); // the gap the layout keeps under the text
            return press(d, "OkButton");
        });
        // Half the length in characters makes the text wrap: a message of 100 characters asks for
        // 50, which is 50 x 5.5 + 100 = 375 pixels of box. The height of 40 is thus a minimum that
        // the box must outgrow.
        f.MyMessageBox({text, f.recordText(txt::commError), shell::MessageIcon::Error, shell::MessageButtons::Ok,
                        shell::DefaultButton::First, int(text.size() / 2), 40});
    }
}

// 100000 characters would ask for 550100 pixels. The box must stop 100 short of the screen width,
// so 1820 on a screen 1920 wide.
TEST_F(MainWindowTest, MessageBoxWidthStopsShortOfTheScreen)
{
    TMainForm &f = mainForm();
    ModalScript script;
    // Both start with values the checks at the end reject, so a handler that did not run cannot
    // pass for a good box.
    int width = 0;
    bool icon = true;
    script.then([&](QDialog &d) {
        width = d.width();
        icon = d.findChild<QLabel *>("messageIcon") != nullptr;
        return 1;
    });
    f.MyMessageBox({"text", "caption", shell::MessageIcon::None, shell::MessageButtons::Ok, shell::DefaultButton::First, 100000, 30});
    EXPECT_EQ(width, screenWidth() - 100);
    EXPECT_FALSE(icon);
}

// The tick of the report box and the form's preview setting are one state: the box opens with the
// setting's value, and a tick changed in the box is found in the setting after Yes.
TEST_F(MainWindowTest, ReportMessageBoxKeepsTheViewReportTick)
{
    TMainForm &f = mainForm();
    // Set explicitly, so that the single click in the handler is known to turn the tick on.
    f.setPreviewReportChecked(false);
    ModalScript script;
    script.then([&](QDialog &d) {
        auto *tick = d.findChild<QCheckBox *>("ViewReportBox");
        EXPECT_FALSE(tick->isChecked());
        EXPECT_EQ(tick->text(), "View report");
        tick->click();
        return press(d, "YesButton");
    });
    EXPECT_EQ(f.ReportMessageBox({"Attach the report?", "Mail", shell::MessageIcon::Question, shell::MessageButtons::YesNoCancel,
                                  shell::DefaultButton::First, 20, 30}),
              shell::MessageAnswer::Yes);
    EXPECT_TRUE(f.previewReportChecked());
}

// Runs the shared table of prompt cases: which boxes are offered, which are ticked and how the
// prompt is left decide the answer and the two byte counts.
TEST_F(MainWindowTest, AskForConfirmation)
{
    TMainForm &f = mainForm();
    for (const auto &c : testing_support::kLogPromptCases) {
        SCOPED_TRACE(::testing::Message() << c.breathMemory << c.tickDetail << c.tickBreath << (c.press ? c.press : "close"));
        // The counts are passed in and changed by the prompt, so they are set again for each case.
        // Different values show which of the two was altered.
        qint32 detail = 100, breath = 200;
        ModalScript script;
        script.then([&](QDialog &d) {
            // The width is 20 characters x 5 + 100 = 200. The second tick box adds 30 pixels, both
            // to the height (200 to 230) and to the top of the Yes button (120 to 150).
            EXPECT_EQ(d.size(), QSize(20 * 5 + 100, c.breathMemory ? 230 : 200));
            auto *yes = button(d, "confirmYesButton");
            // With nothing ticked there is nothing to download, so Yes starts disabled.
            EXPECT_FALSE(yes->isEnabled());
            EXPECT_EQ(yes->y(), c.breathMemory ? 150 : 120);
            EXPECT_EQ(d.findChild<QCheckBox *>("confirmBreathBox") != nullptr, c.breathMemory);
            // Ticking and clearing a box enables and disables Yes.
            auto *detailBox = d.findChild<QCheckBox *>("confirmDetailBox");
            auto *breathBox = d.findChild<QCheckBox *>("confirmBreathBox");
            detailBox->setChecked(true);
            EXPECT_TRUE(yes->isEnabled());
            detailBox->setChecked(false);
            EXPECT_FALSE(yes->isEnabled());
            // The toggling above ends with the box cleared, so from here the ticks are just those
            // of the case. A case that presses Yes needs at least one, or press() reports the
            // button as disabled.
            detailBox->setChecked(c.tickDetail);
            // The breath box exists only where the case has breath memory.
            if (breathBox)
                breathBox->setChecked(c.tickBreath);
            return c.press ? press(d, c.press) : int(QDialog::Rejected);
        });
        EXPECT_EQ(f.AskForConfirmation("Download?", "Detail", "Breath", "Device", shell::MessageIcon::Question, 20,
                                       c.breathMemory, detail, breath), c.result);
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(breath, c.breath);
    }
}

namespace {

// Header with the 24 columns by position: 2 file, 3 last, 4 first, 6 id, 24 folder.
QByteArray patientDatabase(const QList<QList<QByteArray>> &rows)
{
    // The order of these names is what counts for the rows below: the cells are written by
    // position, and the header needs the same 24 columns.
    QList<QByteArray> header{"NO", "1", "PI_LASTNAME", "PI_NAME", "PI_DATE_OF_BIRTH", "PI_ID", "PI_STREET", "PI_CITY",
                             "PI_PHONE1", "PI_PHONE2", "PI_AGE", "PI_SEX", "PI_HEIGHT", "PI_WEIGHT", "AI_INSURANCE_COMPANY",
                             "AI_INSURANCE_NUMBER", "AI_EMPLOYER", "AI_PHYSICIAN", "AI_HOSPITAL", "AI_ADMISSION_NOTE",
                             "MASKTYPE", "X22", "X23", "FOLDER"};
    QByteArray bytes = header.join(';') + "\r\n";
    for (const auto &cells : rows) {
        // A row starts as 24 empty cells and takes those given, so short rows are filled up to the
        // full width. More than 24 cells would write past the end, and a cell must hold no
        // semicolon, since nothing is quoted.
        QList<QByteArray> row(24);
        for (int i = 0; i < cells.size(); ++i)
            row[i] = cells[i];
        bytes += row.join(';') + "\r\n";
    }
    return bytes;
}

QList<QByteArray> patient(QByteArray file, QByteArray last, QByteArray first, QByteArray id, QByteArray folder = "/data/")
{
    // The indexes count from 0, so they are one less than the column positions named above. Tests
    // fill further cells the same way: 4 birth date, 6 street, 7 city, 11 sex, 12 height, 20 mask.
    QList<QByteArray> row(24);
    row[1] = file;
    row[2] = last;
    row[3] = first;
    row[5] = id;
    row[23] = folder;
    return row;
}

} // namespace

// Follows one patient from the database file through the list of the prompt to the fields of the
// patient page, and checks how the list items are put together from incomplete rows.
TEST_F(MainWindowTest, InputQueryColListsPatientsOfTheDatabase)
{
    TMainForm &f = mainForm();
    QList<QByteArray> smith = patient("a.tdf", " Smith ", "Anna", "12");
    // Dates are stored as a count of days from 30 December 1899, so 25569 lands on the first day
    // of 1970.
    smith[4] = "25569"; // 1 January 1970
    smith[6] = "Main Street 1";
    smith[11] = "F";
    smith[12] = "170";
    smith[20] = "Nasal";
    QFile db(f.patientDbPath());
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write(patientDatabase({
        patient("b.tdf", "", "Eva", "7"), // before any separator: run together
        smith,
        patient("c.tdf", "", "", ""),     // only a data file
        patient("d.tdf", "", "Max", "9"), // after a separator: with blanks
        patient("", "", "", "", ""),      // nothing at all: no item
        patient("e.tdf", "smith", "Bob", ""),
    }));
    // Closing writes out what QFile still buffers. Without it the prompt could find the file empty
    // or cut short.
    db.close();

    ModalScript script;
    QStringList items;
    QString pathShown;
    script.then([&](QDialog &d) {
        EXPECT_EQ(d.size(), QSize(460, 200));
        auto *list = d.findChild<QComboBox *>("nameList");
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        const int index = list->findText("Smith Anna 12");
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the handler emits it to have the choice acted upon.
        emit list->activated(index);
        // Read here because the label belongs to the dialog and is not available once the prompt
        // has returned.
        pathShown = d.findChild<QLabel *>("nameQueryPathLabel")->text();
        return press(d, "OkButton");
    });
    QString name = "typed";
    EXPECT_EQ(f.InputQueryCol(name, shell::MessageIcon::Question, "Download", "Patient name"), shell::MessageAnswer::Ok);
    // The items come sorted, not in file order (Eva, Smith, Not Given, Max, smith). The blanks
    // around " Smith " are gone, and the row without any data has no item.
    EXPECT_EQ(items, (QStringList{"Eva7", "Max 9", "Not Given", "Smith Anna 12", "smith Bob"}));
    EXPECT_EQ(pathShown, "/data/a.tdf");
    // The caller gets the last name alone, not the whole item "Smith Anna 12", and its earlier
    // "typed" is replaced.
    EXPECT_EQ(name, "Smith");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text(), "Smith");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "FirstNameEdit")->text(), "Anna");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "SSNBEdit")->text(), "12");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "AdressEdit")->text(), "Main Street 1");
    EXPECT_EQ(namedChild<QComboBox>(*f.Tabpat(), "SexEdit")->currentIndex(), 2);
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "HeightEdit")->text(), "170");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "MaskEdit")->text(), "Nasal");
    EXPECT_EQ(namedChild<platform::TypedDateEdit>(*f.Tabpat(), "DateTimePickerBirthDate")->date(), QDate(1970, 1, 1));
}

// A name prompt opened while another is open keeps to its own list, table and path label:
// once it has closed, the outer prompt still shows the chosen patient's file and clears it
// when a letter is typed (the label was once a member the inner prompt emptied).
TEST_F(MainWindowTest, NestedNamePromptsEachKeepTheirOwnWidgets)
{
    TMainForm &f = mainForm();
    QFile db(f.patientDbPath());
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    // The two rows have different folders, so a path shows at once which row, and so which
    // prompt's choice, it came from.
    db.write(patientDatabase({patient("a.tdf", "Smith", "Anna", "12"), patient("d.tdf", "", "Max", "9", "/other/")}));
    db.close();

    // Picks an item as a user would and returns the path then shown by the dialog it was given, so
    // it serves the outer and the inner prompt alike.
    auto choose = [](QDialog &d, const char *item) {
        auto *list = d.findChild<QComboBox *>("nameList");
        const int index = list->findText(QLatin1String(item));
        EXPECT_GE(index, 0) << item;
        list->setCurrentIndex(index);
        emit list->activated(index);
        return d.findChild<QLabel *>("nameQueryPathLabel")->text();
    };
    QString innerPath, outerPath, outerAfterTyping, innerName;
    ModalScript script;
    script.then([&](QDialog &outer) {
        // Opens the second prompt while the first one's handler is still running. The script's
        // next handler answers it, which is why the inner handler is queued second although it
        // finishes first.
        EXPECT_EQ(f.InputQueryCol(innerName, shell::MessageIcon::Question, "Card", "Patient name"), shell::MessageAnswer::Ok);
        outerPath = choose(outer, "Max 9");
        auto *list = outer.findChild<QComboBox *>("nameList");
        // One typed letter makes the text a name of its own, no longer the chosen patient, so the
        // path must go.
        QTest::keyClick(list, Qt::Key_X);
        outerAfterTyping = outer.findChild<QLabel *>("nameQueryPathLabel")->text();
        // Selecting everything makes the keys that follow replace the chosen item and the stray
        // letter, leaving just "Doe".
        list->lineEdit()->selectAll();
        QTest::keyClicks(list, "Doe");
        return press(outer, "OkButton");
    });
    script.then([&](QDialog &inner) {
        innerPath = choose(inner, "Smith Anna 12");
        return press(inner, "OkButton");
    });
    QString name;
    EXPECT_EQ(f.InputQueryCol(name, shell::MessageIcon::Question, "Download", "Patient name"), shell::MessageAnswer::Ok);
    EXPECT_TRUE(script.allUsed());
    EXPECT_EQ(innerName, "Smith");
    EXPECT_EQ(innerPath, "/data/a.tdf");
    EXPECT_EQ(outerPath, "/other/d.tdf");
    EXPECT_TRUE(outerAfterTyping.isEmpty()) << outerAfterTyping.toStdString();
    // Each call returns its own name: the "Smith" of the inner prompt must not reach the outer
    // one.
    EXPECT_EQ(name, "Doe");
}

// Uses a row with a data file but no name, an unreadable birth date and a city. The city comes
// after the date in the row, so it shows whether filling goes on past the bad cell.
TEST_F(MainWindowTest, InputQueryColNotGivenAndBadBirthDate)
{
    TMainForm &f = mainForm();
    QList<QByteArray> row = patient("c.tdf", "", "", "");
    row[4] = "not a date";
    row[7] = "Town";
    QFile db(f.patientDbPath());
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write(patientDatabase({row}));
    db.close();

    // The row labelled "Not Given" chosen with the keys: it gives no name, so the prompt asks for
    // one as after an OK without one, with nothing in its field. The chosen row leaves the field
    // empty, "Not Given" standing in grey, not as a name typed.
    QStringList prompts, fieldTexts, placeholders;
    ModalScript script;
    script.then([&](QDialog &d) {
        auto *list = d.findChild<QComboBox *>("nameList");
        prompts << d.findChild<QLabel *>("promptLabel")->text();
        list->setFocus();
        // The key takes the list to its first and only row, by the keyboard path instead of an
        // emitted signal.
        QTest::keyClick(list, Qt::Key_Down);
        fieldTexts << list->currentText();
        placeholders << list->lineEdit()->placeholderText();
        return press(d, "OkButton");
    });
    script.then([&](QDialog &d) {
        prompts << d.findChild<QLabel *>("promptLabel")->text();
        fieldTexts << d.findChild<QComboBox *>("nameList")->currentText();
        // Refusing the second prompt ends the asking; another OK without a name would open a
        // third.
        return int(QDialog::Rejected);
    });
    QString name;
    EXPECT_EQ(shell::askPatientNameUntilGiven(f.themedPrompts(), name, "Card", "Card", "You must type a name", "Patient name"),
              shell::MessageAnswer::Cancel);
    EXPECT_TRUE(script.allUsed());
    EXPECT_EQ(fieldTexts, (QStringList{"", ""}));
    EXPECT_EQ(placeholders, (QStringList{"Not Given"}));
    // Stops the test here if the second prompt did not open, as prompts[1] is read next.
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_TRUE(prompts[1].contains("You must type a name")) << prompts[1].toStdString();
    EXPECT_TRUE(name.isEmpty()) << name.toStdString();
    EXPECT_TRUE(f.document().patient().name.isEmpty()) << f.document().patient().name.toStdString();
    EXPECT_TRUE(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text().isEmpty());
    // An unreadable stored birth date leaves no date and the later fields still fill.
    EXPECT_FALSE(namedChild<platform::TypedDateEdit>(*f.Tabpat(), "DateTimePickerBirthDate")->date());
    EXPECT_FALSE(f.document().patient().birthDate);
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "CityEdit")->text(), "Town");
}

// A modal window that closes after the window it was opened over went away (a progress window
// hidden meanwhile) gives the keyboard back to the window it stood over, not to no window.
TEST_F(MainWindowTest, AClosedQuestionGivesTheKeyboardBackToItsWindow)
{
    // The progress window has no parent and is active when the question opens, so the keyboard
    // would go back to a window that is hidden by then. The question's parent, the main window,
    // must get it instead.
    TMainForm &f = mainForm();
    f.show();
    QWidget progress;
    progress.show();
    progress.activateWindow();
    // Activation is reported by the window system some time after the request, so the test waits
    // for it instead of checking once.
    QTRY_COMPARE(QApplication::activeWindow(), &progress);
    QDialog question(&f);
    // The real modal loop, as the program runs it: the question shows, the progress window goes,
    // and No closes the question.
    const platform::ModalHandler kept = platform::setModalHandler({});
    // Queued before the modal loop starts, because execModal does not return until the question is
    // closed. The timer runs as soon as that loop handles events, and it hides the progress window
    // before it closes the question.
    QTimer::singleShot(0, &question, [&] {
        progress.hide();
        question.reject();
    });
    platform::execModal(question);
    // Puts back the handler that was installed before. Otherwise later tests would enter the real
    // modal loop, with no user there to close their dialogs.
    platform::setModalHandler(kept);
    // Told by the window system in the events that follow, not after a wait.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget *>(&f));
}

// A window's title is whole in its bar: the name prompt and the themed boxes are as wide as
// their titles need beside the bar's icon and close box, however short their texts.
TEST_F(MainWindowTest, ThemedWindowsAreAsWideAsTheirTitles)
{
    // The texts are kept short so that the title must set the width: "Ok?" with 3 characters asks
    // for only 3 x 5.5 + 100, about 117 pixels, far less than this caption needs.
    TMainForm &f = mainForm();
    const QString caption = QStringLiteral("Cargar datos de la tarjeta de memoria del equipo de terapia");
    QList<int> widths, titles;
    ModalScript script;
    const auto measure = [&](QDialog &d) {
        widths << d.width();
        titles << QFontMetrics(QApplication::font()).horizontalAdvance(d.windowTitle());
        return int(QDialog::Rejected);
    };
    // The same handler is queued twice: first for the name prompt, then for the message box.
    script.then(measure).then(measure);
    QString name;
    f.InputQueryCol(name, shell::MessageIcon::Question, caption, QStringLiteral("Name"));
    f.MyMessageBox({QStringLiteral("Ok?"), kProgramCaption + QStringLiteral(": ") + caption, shell::MessageIcon::Question,
                    shell::MessageButtons::YesNo, shell::DefaultButton::First, 3, 30});
    // Both dialogs must have been measured before the lists are read by index.
    ASSERT_EQ(widths.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_GE(widths[i], titles[i] + 100) << i;
}

TEST_F(MainWindowTest, InputQueryColWithoutDatabase)
{
    TMainForm &f = mainForm();
    // The test rests on there being no database, so it stops if a file is already there.
    ASSERT_FALSE(QFile::exists(f.patientDbPath()));
    const struct {
        const char *press;
        shell::MessageAnswer result;
        const char *name;
    } cases[] = {{"OkButton", shell::MessageAnswer::Ok, "Doe"},
                 {"CancelButton", shell::MessageAnswer::Cancel, "before"},
                 {nullptr, shell::MessageAnswer::Cancel, "before"}};
    for (const auto &c : cases) {
        ModalScript script;
        script.then([&](QDialog &d) {
            // Without a database there are no files to point to: the path label is absent, and the
            // list is an empty field with the caller's name in it.
            EXPECT_EQ(d.findChild<QLabel *>("nameQueryPathLabel"), nullptr);
            auto *list = d.findChild<QComboBox *>("nameList");
            EXPECT_EQ(list->count(), 0);
            EXPECT_EQ(list->currentText(), "before");
            EXPECT_TRUE(d.findChild<QLabel *>("promptLabel")->text().startsWith("Pelora: Patient name"));
            list->setEditText("D");
            // File-name characters cannot be typed into the name.
            for (const char *typed : {"/", "o", "?", "e"}) {
                // The event carries the character as its text and no key code, so it does not
                // depend on a keyboard layout. From "D", the keys "/", "o", "?" and "e" must give
                // "Doe".
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(typed));
                QCoreApplication::sendEvent(list->lineEdit(), &key);
            }
            return c.press ? press(d, c.press) : int(QDialog::Rejected);
        });
        QString name = "before";
        EXPECT_EQ(f.InputQueryCol(name, shell::MessageIcon::Question, "Card", "Patient name"), c.result);
        // After Cancel or the close box the caller's name is unchanged, although the field already
        // held "Doe".
        EXPECT_EQ(name, c.name);
    }
}

// Return and Enter are two keys in Qt, the main one and the one on the keypad, and both must act
// as OK. The keys must work with and without a patient list.
TEST_F(MainWindowTest, InputQueryColTakesEnterAsOkAndEscapeAsCancel)
{
    TMainForm &f = mainForm();
    const struct {
        bool database;
        Qt::Key key;
        shell::MessageAnswer result;
        const char *name;
    } cases[] = {
        {false, Qt::Key_Return, shell::MessageAnswer::Ok, "Doe"},
        {false, Qt::Key_Enter, shell::MessageAnswer::Ok, "Doe"},
        {false, Qt::Key_Escape, shell::MessageAnswer::Cancel, "before"},
        {true, Qt::Key_Return, shell::MessageAnswer::Ok, "Doe"},
        {true, Qt::Key_Escape, shell::MessageAnswer::Cancel, "before"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.database ? "with" : "without") << " a patient list, key " << c.key);
        // One form serves all the cases, so the file of an earlier case is removed here, and the
        // prompt is expected to look for the database anew each time it opens.
        QFile::remove(f.patientDbPath());
        if (c.database) {
            // Leaving this block destroys the QFile, which closes it and writes it out before the
            // prompt opens.
            QFile db(f.patientDbPath());
            ASSERT_TRUE(db.open(QIODevice::WriteOnly));
            db.write(patientDatabase({patient("a.tdf", "Smith", "Anna", "12")}));
        }
        ModalScript script;
        script.then([&](QDialog &d) {
            // The keys go where the keyboard sends them: to the list, its edit's focus proxy.
            QComboBox *list = d.findChild<QComboBox *>("nameList");
            list->lineEdit()->selectAll();
            // Without a patient list the file-name characters cannot be typed.
            QTest::keyClicks(list, c.database ? "Doe" : "D/o?e");
            QTest::keyClick(list, c.key);
            // No button is pressed here: the result must have been set by the key alone.
            return d.result();
        });
        QString name = "before";
        EXPECT_EQ(f.InputQueryCol(name, shell::MessageIcon::Question, "Download", "Patient name"), c.result);
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(MainWindowTest, FwMessageBoxStoresItsTick)
{
    TMainForm &f = mainForm();
    ModalScript script;
    script.then([&](QDialog &d) {
        // 10 characters x 5 + 100 = 150 wide.
        EXPECT_EQ(d.size(), QSize(10 * 5 + 100, 150));
        d.findChild<QCheckBox *>("ShowMessageBox")->click();
        return press(d, "OkButton");
    });
    f.FwMessageBox("New firmware", "Do not show again", "Firmware", shell::MessageIcon::Information, 10);
    // Read through a new IniFile, so the tick must have reached the file and not just the form.
    EXPECT_EQ(platform::IniFile(iniPath()).readString("FW", "ShowMessage", ""), "1");
}

namespace {

// A themed button's caption stands on one line, clear of the bevel and the focus frame.
void expectCaptionsOnOneLine(QDialog &d)
{
    // Goes over the buttons of the dialog and also compares them in pairs, since a button widened
    // for its caption could run into the next one or out of the window.
    for (const QPushButton *b : d.findChildren<QPushButton *>()) {
        SCOPED_TRACE(b->objectName().toStdString() + " " + b->text().toStdString());
        // The caption must leave 8 pixels of the width free: a button 60 wide holds a caption of
        // up to 52.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width() - 8);
        EXPECT_GE(b->x(), 0);
        // right() is the last column inside the button, so a button may touch the window's edge
        // but not cross it.
        EXPECT_LE(b->geometry().right(), d.width() - 1);
        for (const QPushButton *other : d.findChildren<QPushButton *>())
            EXPECT_TRUE(other == b || !other->geometry().intersects(b->geometry())) << other->objectName().toStdString();
    }
}

} // namespace

// Opens four dialogs in each of the eleven languages with the texts the program itself puts
// together, so that a long translation shows up as a cut line, tick caption or button.
TEST_F(MainWindowTest, QuestionsShowTheirTextsWholeInEveryLanguage)
{
    for (int lan : {0x0C, 0x07, 0x09, 0x0A, 0x1D, 0x13, 0x16, 0x10, 0x19, 0x11, 0x0B}) {
        SCOPED_TRACE(lan);
        form.reset();
        // columnKeyOf turns the number into the form in which the ini stores a language.
        platform::IniFile(iniPath()).writeString("Config", "LAN", LanguageTable::columnKeyOf(lan));
        TMainForm &f = mainForm();
        auto r = [&f](txt::Id record) { return f.recordText(record); };
        ModalScript script;
        // The patient name: every line of the prompt above the name list.
        script.then([&](QDialog &d) {
            auto *prompt = d.findChild<QLabel *>("promptLabel");
            auto *names = d.findChild<QComboBox *>("nameList");
            EXPECT_TRUE(prompt && names);
            // The 2 returned here and in the handlers below is the modal result for Cancel, so
            // nothing is taken over from these dialogs.
            if (!prompt || !names)
                return 2;
            EXPECT_GE(prompt->height(), prompt->heightForWidth(prompt->width()));
            EXPECT_LT(prompt->geometry().bottom(), names->y());
            EXPECT_LE(button(d, "OkButton")->geometry().bottom(), d.height() - 1);
            expectCaptionsOnOneLine(d);
            return 2;
        });
        QString name;
        // The prompt has several lines, one of them indented by a tab, so its height depends on
        // line breaks as well as on wrapping.
        f.InputQueryCol(name, shell::MessageIcon::Question, r(txt::readFromCPAP),
                        r(txt::download_from) + " /dev/ttyUSB0\n" + r(txt::value) + "\n\t" + r(txt::patientname) + ":");
        // The memories to download: each line of the question and each tick caption whole.
        const QString detail = r(txt::memory) + ": " + r(txt::Main_detail_307) + "->" + r(txt::DownloadTime) + "52 s";
        const QString breath = r(txt::memory) + ": " + r(txt::breath) + "->" + r(txt::DownloadTime) + "10 s";
        const QString question = "PeloraK5: " + r(txt::confirm) + "\n" + r(txt::memory) + ": " + r(txt::calendar) + "->"
            + r(txt::DownloadTime) + "2 sec\n\n" + r(txt::AskDetailBreath) + "\n";
        script.then([&](QDialog &d) {
            auto *text = d.findChild<QLabel *>("messageText");
            EXPECT_NE(text, nullptr);
            if (!text)
                return 2;
            // The width the label would like to have must fit into the one it got, or a line would
            // be wrapped or cut.
            EXPECT_LE(text->sizeHint().width(), text->width());
            EXPECT_LE(text->geometry().right(), d.width() - 1);
            for (const QCheckBox *tick : d.findChildren<QCheckBox *>())
                EXPECT_LE(tick->sizeHint().width(), tick->width()) << tick->text().toStdString();
            expectCaptionsOnOneLine(d);
            return 2;
        });
        qint32 detailBytes = 1, breathBytes = 1;
        // The width is asked for by the longer of two texts, the last line of the question and the
        // caption of the detail box. The remaining lines and the breath caption have to fit as
        // well, which the handler checks.
        f.AskForConfirmation(question, detail, breath, r(txt::readFromCPAP), shell::MessageIcon::Question,
                             int(std::max(r(txt::AskDetailBreath).size(), detail.size())), true, detailBytes, breathBytes);
        // Yes, No and Cancel: the question before leaving downloaded data unsaved.
        script.then([&](QDialog &d) {
            expectCaptionsOnOneLine(d);
            return 2;
        });
        const QString save = f.configState().messagePrefix + " " + r(txt::saveBeforeExit);
        f.MyMessageBox({save, r(txt::readFromCPAP), shell::MessageIcon::Question, shell::MessageButtons::YesNoCancel,
                        shell::DefaultButton::First, int(save.size()), 40});
        // Whether to attach a report, with its tick box.
        script.then([&](QDialog &d) {
            // These tick boxes are measured from their left edge to the edge of the window, not
            // against their own width.
            for (const QCheckBox *tick : d.findChildren<QCheckBox *>())
                EXPECT_LE(tick->x() + tick->sizeHint().width(), d.width() - 1) << tick->text().toStdString();
            expectCaptionsOnOneLine(d);
            return 2;
        });
        f.AskForReport();
        // Shows that all four dialogs really opened. A handler left over would mean its checks did
        // not run.
        EXPECT_TRUE(script.allUsed());
    }
}

namespace {

// A themed button widened for its caption.
struct Fitted {
    // The places of both buttons after fitting, copied out because the buttons end with their
    // window.
    QRect ok, cancel;
};

// Ok and Cancel side by side in a window 300 wide, Cancel with the given caption.
Fitted fit(const QRect &ok, const QRect &cancel, const QString &caption)
{
    // The window owns the two buttons and deletes them at the end of the function. It need not be
    // shown, as fitting works on the geometry alone.
    QWidget window;
    window.resize(300, 150);
    auto *okButton = new platform::ColorButton(QStringLiteral("OK"), &window);
    okButton->setGeometry(ok);
    auto *cancelButton = new platform::ColorButton(caption, &window);
    cancelButton->setGeometry(cancel);
    // Comes after both geometries and captions are set, since the room around a button depends on
    // where its neighbour stands.
    platform::fitButtonTexts(window);
    return {okButton->geometry(), cancelButton->geometry()};
}

} // namespace

// A button grows evenly to both sides while there is room, and otherwise takes what it lacks on
// one side from the other. It keeps 4 pixels from its neighbour and from the window's edge.
TEST(ColorButton, ALongCaptionWidensItsButtonWithinTheRoomAroundIt)
{
    const QString longCaption = QStringLiteral("Abbrechen und schließen");
    // The caption and 12 pixels around it are the full width the button should reach.
    const int need = QWidget().fontMetrics().horizontalAdvance(longCaption) + 12;
    // Makes sure the caption is far too long for a button 60 wide on whatever font the machine
    // has; otherwise the cases would test nothing.
    ASSERT_GT(need, 100);
    const struct {
        const char *name;
        QRect ok, cancel;
        QString caption;
    } cases[] = {
        {"short caption", {20, 90, 60, 25}, {120, 90, 60, 25}, QStringLiteral("Cancel")},
        {"room on both sides", {20, 90, 60, 25}, {150, 90, 60, 25}, longCaption},
        {"a neighbour 10 px to the left", {20, 90, 60, 25}, {90, 90, 60, 25}, longCaption},
        {"the window's edge to the right", {20, 90, 60, 25}, {230, 90, 60, 25}, longCaption},
        {"boxed in", {20, 90, 60, 25}, {84, 90, 60, 25}, longCaption},
        {"the neighbour on another row", {20, 40, 60, 25}, {84, 90, 60, 25}, longCaption},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Fitted f = fit(c.ok, c.cancel, c.caption);
        // The neighbour's own caption fits, so it must stay exactly where it was and not give way.
        EXPECT_EQ(f.ok, c.ok);
        EXPECT_EQ(f.cancel.top(), c.cancel.top());
        EXPECT_EQ(f.cancel.height(), c.cancel.height());
        EXPECT_FALSE(f.cancel.intersects(f.ok));
        EXPECT_GE(f.cancel.left(), 0);
        EXPECT_LE(f.cancel.right(), 299);
        // The length tells the short "Cancel" from the long caption: a button that is wide enough
        // must not change at all.
        if (c.caption.size() < 10) {
            EXPECT_EQ(f.cancel, c.cancel);
            continue;
        }
        EXPECT_GT(f.cancel.width(), c.cancel.width() - 1);
        // A button on another row does not limit the growth, so there the room reaches to the
        // window's left edge.
        const bool neighbourBeside = c.ok.top() == c.cancel.top();
        // With Ok at 20 to 79 and Cancel starting at 90, the gap is 90 - 79 - 1 = 10 pixels, and 6
        // are left after the distance of 4. In the boxed-in case it is 84 - 79 - 1 - 4 = 0.
        const int roomLeft = (neighbourBeside ? c.cancel.left() - c.ok.right() - 1 : c.cancel.left()) - 4;
        const int roomRight = 300 - 4 - 1 - c.cancel.right();
        // The growth is halved, an odd pixel going to the right: from 60 to 161 is 101, so 50 are
        // needed on the left and 51 on the right.
        if (roomLeft >= (need - 60) / 2 && roomRight >= need - 60 - (need - 60) / 2) {
            EXPECT_EQ(f.cancel.width(), need);
            EXPECT_LE(std::abs(f.cancel.center().x() - c.cancel.center().x()), 1); // stays centred
        } else {
            // When one side is too tight, the other makes up for it. Boxed in with a need of 160,
            // there are 0 pixels on the left and 300 - 4 - 1 - 143 = 152 on the right, so the full
            // 160 is still reached. The width falls short only if both sides together are too
            // small.
            EXPECT_EQ(f.cancel.width(), std::min(need, 60 + std::max(0, roomLeft) + std::max(0, roomRight)));
        }
    }
}
