#include "data/TdfWindowFixture.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "common/FileDialogAnswer.h"
#include "common/ModalScript.h"
#include "data_core/RecordingFixture.h"
#include "platform/core/AppPaths.h"
#include "platform/core/IniFile.h"

#include <QTest>

using testing_support::ModalScript;
using testing_support::chooseFile;

namespace {

constexpr int kYes = 6, kNo = 7, kCancel = 2;

} // namespace

TEST_F(TdfWindowTest, SaveQuestionBeforeLoadedDataAreReplaced)
{
    const QString path = writeFile("anna.tdf", annaFile());
    const struct {
        const char *name;
        int answer;
        bool goesOn;
    } cases[] = {{"no", kNo, true}, {"cancel", kCancel, false}};
    for (const auto &c : cases) {
        TMainForm &f = mainForm();
        ASSERT_EQ(f.ReadTdf(path), 0);
        f.NameEdit->setText("Anna B"); // an edit marks the document modified
        ASSERT_TRUE(f.DocumentState.modifiedFlag);
        ModalScript script;
        QString seen;
        script.then([&](QDialog &d) {
            seen = testing_support::dialogText(d);
            return c.answer;
        });
        EXPECT_EQ(f.Clear_Prev_Action(), c.goesOn) << c.name;
        EXPECT_TRUE(seen.contains("This file was changed")) << seen.toStdString();
        EXPECT_EQ(f.DocumentState.currentFile.isEmpty(), c.goesOn) << c.name;
        EXPECT_EQ(f.NameEdit->text().isEmpty(), c.goesOn) << c.name;
        EXPECT_NE(f.DocumentState.modifiedFlag, c.goesOn) << c.name; // an emptied document is unmodified
        form.reset();
    }
    EXPECT_EQ(readAll(path), annaFile()); // neither answer wrote the file
}

TEST_F(TdfWindowTest, YesSavesUnderTheChosenNameBeforeClearing)
{
    const QString path = writeFile("anna.tdf", annaFile());
    TMainForm &f = mainForm();
    ASSERT_EQ(f.ReadTdf(path), 0);
    f.FirstNameEdit->setText("Eva");
    const QString target = dir.filePath("Patients/anna2.TDF");
    ModalScript script;
    script.thenReturn(kYes).then(chooseFile(target)).thenReturn(1); // question, dialog, W2
    EXPECT_TRUE(f.Clear_Prev_Action());
    EXPECT_TRUE(f.DocumentState.currentFile.isEmpty());
    ASSERT_TRUE(QFile::exists(target));
    // The saved file holds the edit.
    EXPECT_EQ(f.ReadTdf(target), 0);
    EXPECT_EQ(f.FirstNameEdit->text(), "Eva");
}

TEST_F(TdfWindowTest, SaveWritesTheOpenFileWithoutADialog)
{
    const QString path = writeFile("anna.tdf", annaFile());
    TMainForm &f = mainForm();
    ASSERT_EQ(f.ReadTdf(path), 0);
    f.MaskEdit->setText("Nasal M");
    ModalScript script;
    script.thenReturn(1); // W2 only
    f.Save1Click(f.Save1);
    EXPECT_TRUE(f.DocumentState.savedFlag);
    EXPECT_FALSE(f.DocumentState.modifiedFlag);
    EXPECT_NE(readAll(path), annaFile());
    f.clear_prev_info();
    ASSERT_EQ(f.ReadTdf(path), 0);
    EXPECT_EQ(f.MaskEdit->text(), "Nasal M");
}

TEST_F(TdfWindowTest, SaveAsNeedsAPatientName)
{
    TMainForm &f = mainForm();
    ModalScript script;
    QString seen;
    script.then([&](QDialog &d) {
        seen = testing_support::dialogText(d);
        return 1;
    });
    f.SaveAs1Click(f.SaveAs1);
    EXPECT_FALSE(f.DocumentState.savedFlag);
    EXPECT_TRUE(seen.contains("You must type a value in this field")) << seen.toStdString();
}

TEST_F(TdfWindowTest, OpenChecksTheExactExtension)
{
    const QString mixed = writeFile("anna.Tdf", annaFile());
    TMainForm &f = mainForm();
    const struct {
        QString path;
        const char *message;
    } cases[] = {{mixed, "This file is not a aldmark tdf file."}, {dir.filePath("gone.tdf"), "Specified file can not be found"}};
    for (const auto &c : cases) {
        ModalScript script;
        QString seen;
        script.then(chooseFile(c.path)).then([&](QDialog &d) {
            seen = testing_support::dialogText(d);
            return 1;
        });
        f.Open1Click(f.Open1);
        EXPECT_TRUE(seen.contains(c.message)) << seen.toStdString();
        EXPECT_TRUE(f.DocumentState.currentFile.isEmpty());
    }
    // A proper file opens without a question when nothing is loaded.
    const QString good = writeFile("bert.tdf", annaFile());
    ModalScript script;
    script.then(chooseFile(good));
    f.Open1Click(f.Open1);
    EXPECT_EQ(f.DocumentState.currentFile, good);
}

// Save As onto a file that holds more (a re-download with the detail log declined, saved under
// the proposed name): the question is the user's language, names what would be lost and answers
// No to Enter; No leaves the file as it was and offers the dialog again.
TEST_F(TdfWindowTest, ReplacingARicherFileAsksInTheUsersLanguageWithNoTheDefault)
{
    platform::IniFile(platform::AppPaths::iniPath()).writeString("Config", "LAN", "0x0007");
    using recording_fixture::Night;
    const QList<Night> nights = recording_fixture::defaultNights();
    const QString target = dir.filePath("Patients/Schroeder_A12343.TDF");
    QDir().mkpath(dir.filePath("Patients"));
    const QByteArray rich = recording_fixture::k5File(nights);
    writeFile("Patients/Schroeder_A12343.TDF", rich);
    const QString poor = writeFile("poor.tdf", recording_fixture::k5File({Night{nights.first().start, 7, 0, 0}}));

    TMainForm &f = mainForm();
    ASSERT_EQ(f.ReadTdf(poor), 0);
    QString question;
    bool noIsDefault = false;
    {
        ModalScript script;
        script.then(chooseFile(target));
        script.then([&](QDialog &d) {
            question = testing_support::dialogText(d);
            auto *no = d.findChild<QPushButton *>("NoButton");
            noIsDefault = no && no->isDefault();
            // Enter, as a person pressing it in the real box.
            d.show();
            QTest::keyClick(&d, Qt::Key_Return);
            return d.result();
        });
        script.thenReturn(QDialog::Rejected); // the dialog again: cancelled
        f.SaveAs1Click(f.SaveAs1);
        EXPECT_TRUE(script.allUsed());
    }
    EXPECT_TRUE(question.contains("ist bereits vorhanden")) << question.toStdString();
    EXPECT_TRUE(question.contains("Die vorhandene Datei enthält Daten, die der neuen Datei fehlen:")) << question.toStdString();
    EXPECT_TRUE(question.contains("\tDetaildaten")) << question.toStdString();
    EXPECT_TRUE(question.contains("\tAnzahl Sitzungen: 3 / 1")) << question.toStdString();
    EXPECT_FALSE(question.contains("Atemdaten")) << question.toStdString(); // both hold breath data
    EXPECT_TRUE(noIsDefault);
    EXPECT_FALSE(f.DocumentState.savedFlag);
    EXPECT_EQ(readAll(target), rich);

    // Yes replaces it, as the user chose.
    ModalScript script;
    script.then(chooseFile(target)).thenReturn(kYes).thenReturn(1); // dialog, question, W2
    f.SaveAs1Click(f.SaveAs1);
    EXPECT_TRUE(f.DocumentState.savedFlag);
    EXPECT_NE(readAll(target), rich);
}
