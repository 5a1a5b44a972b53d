// The name and log prompts over a plain owner widget, no main window: they stand over the owner
// in the theme's colours and the texts' captions, the log prompt's ticks decide its Yes and the
// byte counts it gives back, and a patient chosen from the database's list fills the document.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "LogPromptCases.h"
#include "common/ModalScript.h"
#include "common/ShownPart.h"
#include "data/core/Document.h"
#include "platform/ColorButton.h"
#include "shell/MainForm.h"
#include "shell/ThemedPrompts.h"
#include "shell/core/TranslatedTexts.h"

using testing_support::ModalScript;

namespace {

// Finds the button by its object name and clicks it, so the dialog's own handlers set the result
// returned here as the script step's answer. A missing button is recorded as a test failure, not a
// crash, and the result the dialog already holds is returned.
int pressPromptButton(QDialog &d, const char *name)
{
    auto *button = d.findChild<QPushButton *>(QLatin1String(name));
    EXPECT_NE(button, nullptr) << name;
    if (button)
        button->click();
    return d.result();
}

// Holds what the prompts are built from, so a test can compare the dialog and the document with
// the very objects handed over. Tests declare it before the prompts, so it is destroyed after
// them.
struct PromptOwner {
    PromptOwner()
    {
        // The texts are filled first and the one caption changed afterwards, so "Nope" on a button
        // shows that it came from these texts.
        InitMainTexts(texts);
        texts.setText(txt::no, QStringLiteral("Nope"));
        state.messagePrefix = QStringLiteral("K5:");
        // Only the path is set here; no database exists in the temporary folder until a test
        // writes one.
        databasePath = dir.filePath("PeloraPatDB.csv");
    }
    // The document is worked on in place: a patient chosen in a prompt is read back from this
    // object's document member.
    shell::ThemedPrompts prompts() { return shell::ThemedPrompts(owner, colours, texts, state, databasePath, document); }

    QTemporaryDir dir;
    QWidget owner;
    ThemeColours colours{QColor(200, 220, 255), QColor(Qt::black), QColor(160, 180, 215)};
    TranslatedTexts texts;
    ConfigState state;
    QString databasePath;
    data::Document document;
};

} // namespace

TEST(ThemedPrompts, TheLogPromptsTicksDecideItsYesAndTheBytesItGivesBack)
{
    PromptOwner plain;
    const shell::ThemedPrompts prompts = plain.prompts();
    for (const auto &c : testing_support::kLogPromptCases) {
        SCOPED_TRACE(::testing::Message() << c.breathMemory << c.tickDetail << c.tickBreath << (c.press ? c.press : "close"));
        // Two different non-zero counts, so a count set to zero, one left alone and two swapped
        // ones all look different afterwards.
        qint32 detail = 100, breath = 200;
        ModalScript script;
        script.then([&](QDialog &d) {
            EXPECT_EQ(d.objectName(), "AskForConfirmation");
            EXPECT_EQ(d.parentWidget(), &plain.owner);
            EXPECT_EQ(d.palette().color(QPalette::Window), plain.colours.windowColour);
            auto *no = d.findChild<platform::ColorButton *>(QStringLiteral("NoButton"));
            EXPECT_EQ(no ? no->text() : QString(), "Nope");
            auto *yes = d.findChild<QPushButton *>(QStringLiteral("confirmYesButton"));
            auto *detailBox = d.findChild<QCheckBox *>(QStringLiteral("confirmDetailBox"));
            auto *breathBox = d.findChild<QCheckBox *>(QStringLiteral("confirmBreathBox"));
            EXPECT_EQ(breathBox != nullptr, c.breathMemory);
            // Both are dereferenced below, so the step ends here as a rejection if either is
            // missing, and the checks after the prompt still run.
            if (!yes || !detailBox)
                return int(QDialog::Rejected);
            // The boxes are clicked as the user clicks them; Yes follows.
            EXPECT_FALSE(yes->isEnabled());
            // Two clicks take the box to ticked and back, showing that Yes follows in both
            // directions. The case then starts from an unticked box, and a third click leaves it
            // ticked if tickDetail asks for that.
            detailBox->click();
            EXPECT_TRUE(yes->isEnabled());
            detailBox->click();
            EXPECT_FALSE(yes->isEnabled());
            if (c.tickDetail)
                detailBox->click();
            // The breath box is present only in cases with breath memory, so the pointer is tested
            // before the tick is applied.
            if (breathBox && c.tickBreath)
                breathBox->click();
            // A case with no button name stands for closing the dialog: nothing is clicked and the
            // rejection is returned directly.
            return c.press ? pressPromptButton(d, c.press) : int(QDialog::Rejected);
        });
        EXPECT_EQ(prompts.askLogs("Download?", "Detail", "Breath", "Device", shell::MessageIcon::Question, 20,
                                  c.breathMemory, detail, breath),
                  c.result);
        // The checks inside the step run only if a dialog opened, so a prompt that answered
        // without one would be caught here.
        EXPECT_TRUE(script.allUsed());
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(breath, c.breath);
    }
}

// The log prompt opens with the focus on its first box, shown, so Space ticks it; Enter answers as
// the button marked as default says: No (the usage log alone) while no box is ticked, Yes once one is.
TEST(ThemedPrompts, TheLogPromptShowsItsFocusAndEnterAnswersTheDefault)
{
    PromptOwner plain;
    const shell::ThemedPrompts prompts = plain.prompts();
    for (const bool tickFirst : {false, true}) {
        SCOPED_TRACE(tickFirst ? "box ticked with Space" : "nothing ticked");
        qint32 detail = 100, breath = 200;
        ModalScript script;
        script.then([&](QDialog &d) {
            // The focus widget is that of the active window, so the dialog has to be shown and
            // active before the focus is checked or keys are sent.
            d.show();
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            auto *detailBox = d.findChild<QCheckBox *>(QStringLiteral("confirmDetailBox"));
            auto *yes = d.findChild<QPushButton *>(QStringLiteral("confirmYesButton"));
            auto *no = d.findChild<QPushButton *>(QStringLiteral("NoButton"));
            EXPECT_EQ(QApplication::focusWidget(), detailBox);
            EXPECT_TRUE(detailBox && testing_support::focusMarkDrawn(*detailBox)) << "the box shows that it has the focus";
            EXPECT_TRUE(no->isDefault());
            if (tickFirst) {
                QTest::keyClick(detailBox, Qt::Key_Space);
                EXPECT_TRUE(detailBox->isChecked());
                EXPECT_TRUE(yes->isDefault());
                EXPECT_FALSE(no->isDefault());
            }
            // The key goes to the box that has the focus, not to a button, so the answer tells
            // which button was the default.
            QTest::keyClick(detailBox, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible()) << "Enter answered";
            return d.result();
        });
        const shell::MessageAnswer answer = prompts.askLogs("Download?", "Detail", "Breath", "Device", shell::MessageIcon::Question,
                                                            20, true, detail, breath);
        EXPECT_TRUE(script.allUsed());
        EXPECT_EQ(answer, tickFirst ? shell::MessageAnswer::Yes : shell::MessageAnswer::No);
        // Ticked, the detail count stays 100; unticked, it comes back as 0. The breath box is
        // offered but never ticked, so its 200 becomes 0 both times.
        EXPECT_EQ(detail, tickFirst ? 100 : 0);
        EXPECT_EQ(breath, 0);
    }
}

TEST(ThemedPrompts, ThePatientChosenFromTheDatabaseFillsTheDocumentATypedNameDoesNot)
{
    PromptOwner plain;
    const shell::ThemedPrompts prompts = plain.prompts();
    // The database's header by position: 2 file, 3 last name, 4 first name, 6 number, 24 folder.
    QList<QByteArray> header{"NO", "1", "PI_LASTNAME", "PI_NAME", "PI_DATE_OF_BIRTH", "PI_ID", "PI_STREET", "PI_CITY",
                             "PI_PHONE1", "PI_PHONE2", "PI_AGE", "PI_SEX", "PI_HEIGHT", "PI_WEIGHT", "AI_INSURANCE_COMPANY",
                             "AI_INSURANCE_NUMBER", "AI_EMPLOYER", "AI_PHYSICIAN", "AI_HOSPITAL", "AI_ADMISSION_NOTE",
                             "MASKTYPE", "X22", "X23", "FOLDER"};
    // One field for each of the 24 header columns. Indexes here start at 0 while the header's
    // positions start at 1, so smith[1] is position 2, the file, and smith[23] is position 24, the
    // folder.
    QList<QByteArray> smith(24);
    smith[1] = "a.tdf";
    smith[2] = "Smith";
    smith[3] = "Anna";
    smith[5] = "12";
    smith[7] = "Town";
    // The folder carries its own closing slash; followed by the file "a.tdf" it gives the
    // "/data/a.tdf" expected in the path label.
    smith[23] = "/data/";
    // Gives the document notes and a serial number but no name, so an empty name later shows that
    // no patient was filled in.
    data::Patient held;
    held.notes = QStringLiteral("kept note");
    held.serialNumber = QStringLiteral("SN 7");
    plain.document.setPatient(held);

    // The document is not reset between cases, so the one that fills it comes last; the two before
    // it expect the name still empty.
    const struct {
        const char *name;
        bool database;
        bool choose; // the patient taken from the list, else a name typed
        const char *typed;
        // What the prompt hands back, which can differ from what was typed: "D/o?e" comes back as
        // "Doe", without the slash and the question mark.
        const char *given;
        const char *documentName;
    } cases[] = {
        {"no database, a name typed", false, false, "D/o?e", "Doe", ""},
        {"a name typed over the list", true, false, "Doe", "Doe", ""},
        {"the patient chosen", true, true, "", "Smith", "Smith"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file an earlier case may have written, so each case has exactly the database
        // it asks for.
        QFile::remove(plain.databasePath);
        if (c.database) {
            // The file object lives only in this block, so its data is flushed and the file closed
            // before the prompt opens.
            QFile db(plain.databasePath);
            ASSERT_TRUE(db.open(QIODevice::WriteOnly));
            db.write(header.join(';') + "\r\n" + smith.join(';') + "\r\n");
        }
        // Label texts are copied out while the dialog is open and compared once it has answered.
        QString pathShown, promptShown;
        ModalScript script;
        script.then([&](QDialog &d) {
            EXPECT_EQ(d.objectName(), "InputQueryCol");
            EXPECT_EQ(d.parentWidget(), &plain.owner);
            promptShown = d.findChild<QLabel *>(QStringLiteral("promptLabel"))->text();
            auto *list = d.findChild<QComboBox *>(QStringLiteral("nameList"));
            EXPECT_EQ(list->count(), c.database ? 1 : 0);
            if (c.choose) {
                list->setCurrentIndex(0);
                // Setting the index from code does not send activated, which Qt keeps for a choice
                // by the user, so it is emitted by hand.
                emit list->activated(0);
                pathShown = d.findChild<QLabel *>(QStringLiteral("nameQueryPathLabel"))->text();
            } else {
                // Selecting everything first makes the typed keys replace any text already in the
                // field instead of adding to it.
                list->lineEdit()->selectAll();
                QTest::keyClicks(list, QLatin1String(c.typed));
            }
            // Enter confirms, as the keyboard sends it to the list.
            QTest::keyClick(list, Qt::Key_Return);
            return d.result();
        });
        // A starting value that no case expects, so a prompt that left the name untouched would
        // fail the comparison.
        QString name = QStringLiteral("before");
        EXPECT_EQ(prompts.askPatientName(name, shell::MessageIcon::Question, "Download", "Patient name"),
                  shell::MessageAnswer::Ok);
        EXPECT_TRUE(script.allUsed());
        EXPECT_EQ(name, c.given);
        EXPECT_TRUE(promptShown.startsWith("K5: Patient name")) << promptShown.toStdString();
        // A typed name is only given back to the caller; the document takes a name only from a
        // patient chosen in the list.
        EXPECT_EQ(plain.document.patient().name, c.documentName);
        if (c.choose) {
            EXPECT_EQ(pathShown, "/data/a.tdf");
            EXPECT_EQ(plain.document.patient().firstName, "Anna");
            EXPECT_EQ(plain.document.patient().city, "Town");
            // What the data about to come name stays.
            EXPECT_EQ(plain.document.patient().notes, "kept note");
            EXPECT_EQ(plain.document.patient().serialNumber, "SN 7");
        }
    }
}
