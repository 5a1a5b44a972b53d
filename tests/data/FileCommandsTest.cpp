#include "data/TdfWindowFixture.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>

#include "common/FileDialogAnswer.h"
#include "common/ModalScript.h"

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
