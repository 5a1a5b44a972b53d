#include "data/TdfOnStubFixture.h"
#include "data/TdfWindowFixture.h"

#include <QAction>
#include <QFileDialog>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "common/FileDialogAnswer.h"
#include "common/ModalScript.h"
#include "common/NamedChild.h"
#include "data/PatientPage.h"
#include "data_core/RecordingFixture.h"
#include "platform/core/AppPaths.h"
#include "platform/core/IniFile.h"

#include <QTest>

#include <sys/stat.h>

namespace file_commands_test {

using testing_support::ModalScript;
using testing_support::chooseFile;

namespace {

constexpr int kYes = 6;

} // namespace

// A save killed at its rename leaves its temporary beside the data: the next save of that file,
// and the next start for the ini and the patient database, remove it. Files that only look
// alike, and another instance's save under way, stay.
TEST_F(TdfWindowTest, StaleSaveTemporariesAreRemovedAtTheNextSaveAndStart)
{
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    const auto make = [&](const QString &name, bool stale) {
        const QString path = writeFile(name, "partial");
        QFile file(path);
        if (stale) {
            EXPECT_TRUE(file.open(QIODevice::ReadWrite));
            EXPECT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        return path;
    };
    const QString staleIni = make("PeloraK2.ini.cAlEDw", true);
    const QString staleDb = make("PeloraPatDB.csv.x7QpLm", true);
    const QString path = writeFile("K7.tdf", annaFile());
    const QString staleTdf = make("K7.tdf.cAlEDw", true);
    const QString underWay = make("K7.tdf.Qw3rTy", false);
    const QString usersOwn = make("K7.tdf.Backup", true);
    const QString otherFile = make("K8.tdf.cAlEDw", true);

    TMainForm &f = mainForm();
    EXPECT_FALSE(QFile::exists(staleIni));
    EXPECT_FALSE(QFile::exists(staleDb));
    EXPECT_TRUE(QFile::exists(staleTdf));
    ASSERT_EQ(f.ReadTdf(path), 0);
    ModalScript script;
    script.thenReturn(1); // W2
    f.Save1Click(f.Save1());
    EXPECT_TRUE(f.DocumentState().savedFlag);
    EXPECT_FALSE(QFile::exists(staleTdf));
    for (const QString &kept : {underWay, usersOwn, otherFile})
        EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();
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
        f.SaveAs1Click(f.SaveAs1());
        EXPECT_TRUE(script.allUsed());
    }
    EXPECT_TRUE(question.contains("ist bereits vorhanden")) << question.toStdString();
    EXPECT_TRUE(question.contains("Die vorhandene Datei enthält Daten, die der neuen Datei fehlen:")) << question.toStdString();
    EXPECT_TRUE(question.contains("\tDetaildaten")) << question.toStdString();
    EXPECT_TRUE(question.contains("\tAnzahl Sitzungen: 3 / 1")) << question.toStdString();
    EXPECT_FALSE(question.contains("Atemdaten")) << question.toStdString(); // both hold breath data
    EXPECT_TRUE(noIsDefault);
    EXPECT_FALSE(f.DocumentState().savedFlag);
    EXPECT_EQ(readAll(target), rich);

    // Yes replaces it, as the user chose.
    ModalScript script;
    script.then(chooseFile(target)).thenReturn(kYes).thenReturn(1); // dialog, question, W2
    f.SaveAs1Click(f.SaveAs1());
    EXPECT_TRUE(f.DocumentState().savedFlag);
    EXPECT_NE(readAll(target), rich);
}

// The save offer before loaded data are replaced: No clears the document unsaved, Cancel keeps
// it as it was; neither writes the file.
TEST_F(TdfOnStubTest, SaveQuestionBeforeLoadedDataAreReplaced)
{
    const QString path = on.writeFile("anna.tdf", tdf_files::annaFile());
    const struct {
        const char *name;
        shell::MessageAnswer answer;
        bool goesOn;
    } cases[] = {{"no", shell::MessageAnswer::No, true}, {"cancel", shell::MessageAnswer::Cancel, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(read(path), 0);
        namedChild<QLineEdit>(*on.set.patient, "NameEdit")->setText("Anna B"); // an edit marks the document modified
        const data::DocumentState &state = on.document.state();
        ASSERT_TRUE(state.modifiedFlag);
        forgetTold();
        on.stub.answer = c.answer;
        EXPECT_EQ(on.commands->mayClear(), c.goesOn);
        EXPECT_TRUE(told().contains("This file was changed")) << told().toStdString();
        EXPECT_EQ(state.currentFile.isEmpty(), c.goesOn);
        EXPECT_EQ(namedChild<QLineEdit>(*on.set.patient, "NameEdit")->text().isEmpty(), c.goesOn);
        EXPECT_NE(state.modifiedFlag, c.goesOn); // an emptied document is unmodified
        on.stub.answer = shell::MessageAnswer::Ok;
        on.commands->clear();
    }
    EXPECT_EQ(on.fileBytes(path), tdf_files::annaFile()); // neither answer wrote the file
}

TEST_F(TdfOnStubTest, YesSavesUnderTheChosenNameBeforeClearing)
{
    ASSERT_EQ(read(on.writeFile("anna.tdf", tdf_files::annaFile())), 0);
    namedChild<QLineEdit>(*on.set.patient, "FirstNameEdit")->setText("Eva");
    const QString target = on.dir.filePath("Patients/anna2.TDF");
    on.stub.answer = shell::MessageAnswer::Yes;
    ModalScript script;
    script.then(chooseFile(target));
    EXPECT_TRUE(on.commands->mayClear());
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(on.document.state().currentFile.isEmpty());
    ASSERT_TRUE(QFile::exists(target));
    // The saved file holds the edit.
    EXPECT_EQ(read(target), 0);
    EXPECT_EQ(namedChild<QLineEdit>(*on.set.patient, "FirstNameEdit")->text(), "Eva");
}

TEST_F(TdfOnStubTest, SaveWritesTheOpenFileWithoutADialog)
{
    const QString path = on.writeFile("anna.tdf", tdf_files::annaFile());
    ASSERT_EQ(read(path), 0);
    namedChild<QLineEdit>(*on.set.patient, "MaskEdit")->setText("Nasal M");
    ModalScript none;
    on.commands->save();
    EXPECT_EQ(none.seen(), 0);
    const data::DocumentState &state = on.document.state();
    EXPECT_TRUE(state.savedFlag);
    EXPECT_FALSE(state.modifiedFlag);
    EXPECT_NE(on.fileBytes(path), tdf_files::annaFile());
    on.commands->clear();
    ASSERT_EQ(read(path), 0);
    EXPECT_EQ(namedChild<QLineEdit>(*on.set.patient, "MaskEdit")->text(), "Nasal M");
}

TEST_F(TdfOnStubTest, SaveAsNeedsAPatientName)
{
    on.commands->saveAs();
    EXPECT_FALSE(on.document.state().savedFlag);
    EXPECT_TRUE(told().contains("You must type a value in this field")) << told().toStdString();
}

TEST_F(TdfOnStubTest, OpenChecksTheExactExtension)
{
    const QString mixed = on.writeFile("anna.Tdf", tdf_files::annaFile());
    const struct {
        QString path;
        const char *message;
    } cases[] = {{mixed, "This file is not a aldmark tdf file."}, {on.dir.filePath("gone.tdf"), "Specified file can not be found"}};
    for (const auto &c : cases) {
        forgetTold();
        ModalScript script;
        script.then(chooseFile(c.path));
        on.commands->open();
        EXPECT_TRUE(script.allUsed());
        EXPECT_TRUE(told().contains(c.message)) << told().toStdString();
        EXPECT_TRUE(on.document.state().currentFile.isEmpty());
    }
    // A proper file opens without a question when nothing is loaded.
    const QString good = on.writeFile("bert.tdf", tdf_files::annaFile());
    ModalScript script;
    script.then(chooseFile(good));
    on.commands->open();
    EXPECT_EQ(on.document.state().currentFile, good);
}

// A name typed into the Save As dialog is the name used, double quotes and all: the dialog's
// own reading takes them for separators of several names. The real dialog's accept runs.
TEST_F(TdfOnStubTest, SaveAsUsesTheTypedNameWithQuotes)
{
    const QString typed = QString::fromUtf8("copy 😀 \"q\".tdf");
    ASSERT_EQ(read(on.writeFile("anna.tdf", tdf_files::annaFile())), 0);
    const QString folder = on.dir.path();
    const auto typeName = [&](QDialog &d) {
        auto &dialog = static_cast<QFileDialog &>(d);
        dialog.setDirectory(folder);
        auto *edit = dialog.findChild<QLineEdit *>("fileNameEdit");
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return int(QDialog::Rejected);
        edit->setText(typed);
        static_cast<QDialog &>(dialog).accept();
        return dialog.result();
    };
    const data::DocumentState &state = on.document.state();
    ModalScript script;
    script.then(typeName);
    on.commands->saveAs();
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(state.savedFlag);
    EXPECT_EQ(state.currentFile, on.dir.filePath(typed));
    EXPECT_EQ(data::readTdfHeaderFile(on.dir.filePath(typed)).header.patientName, "Anna");
    EXPECT_FALSE(QFile::exists(on.dir.filePath("q.TDF")));

    // Saving under the same typed name again is saving the document onto its own file: the
    // name is read whole again and no replace question comes.
    forgetTold();
    ModalScript again;
    again.then(typeName);
    on.commands->saveAs();
    EXPECT_TRUE(again.allUsed());
    EXPECT_EQ(on.stub.messages.size(), 1) << told().toStdString(); // the written file's notice only
    EXPECT_TRUE(state.savedFlag);
    EXPECT_EQ(state.currentFile, on.dir.filePath(typed));
    EXPECT_FALSE(QFile::exists(on.dir.filePath("q.TDF")));
}

// A new file saved under a name the user chose is the clinic's: its owner and group have what the
// umask gives them, others nothing; a file saved over keeps the mode it had.
TEST_F(TdfOnStubTest, SaveAsSharesANewFileWithTheGroupAndKeepsAnOldFilesMode)
{
    ASSERT_EQ(read(on.writeFile("anna.tdf", tdf_files::annaFile())), 0);
    const QString older = on.writeFile("older.tdf", tdf_files::annaFile());
    const QFileDevice::Permissions olderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(older, olderMode));
    const auto modeBits = [](const QString &path) {
        return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    const mode_t umaskBefore = ::umask(022);
    const struct {
        QString path;
        QFileDevice::Permissions mode;
    } saves[] = {
        {on.dir.filePath("Patients/anna2.TDF"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup},
        {older, olderMode},
    };
    for (const auto &c : saves) {
        SCOPED_TRACE(c.path.toStdString());
        on.stub.answer = shell::MessageAnswer::Yes; // the file saved over is replaced
        ModalScript script;
        script.then(chooseFile(c.path));
        on.commands->saveAs();
        EXPECT_TRUE(script.allUsed());
        EXPECT_TRUE(on.document.state().savedFlag);
        EXPECT_EQ(modeBits(c.path), c.mode);
    }
    ::umask(umaskBefore);
}

// A long patient name: the name Save As proposes, with its extension, fits the 255 bytes a file
// name may take, and saving under it works.
TEST_F(TdfOnStubTest, SaveAsProposesANameWithinTheFileSystemsLimit)
{
    ASSERT_EQ(read(on.writeFile("anna.tdf", tdf_files::annaFile())), 0);
    // The data stay, but no file is theirs.
    on.document.discarded();
    const data::DocumentState &state = on.document.state();
    const QString longName = QString(130, QChar(0x0416));
    namedChild<QLineEdit>(*on.set.patient, "NameEdit")->setText(longName);
    namedChild<QLineEdit>(*on.set.patient, "SerialNbEdit")->setText("K2-123456");
    QString proposed;
    ModalScript script;
    script.then([&](QDialog &d) {
        auto &dialog = static_cast<QFileDialog &>(d);
        proposed = dialog.selectedFiles().value(0);
        static_cast<QDialog &>(dialog).accept();
        return dialog.result();
    });
    on.commands->saveAs();
    EXPECT_TRUE(script.allUsed());
    const QString name = QFileInfo(proposed).fileName();
    EXPECT_LE(QFile::encodeName(name).size(), 255) << name.toStdString();
    EXPECT_TRUE(name.startsWith(QString(100, QChar(0x0416)))) << name.toStdString();
    EXPECT_TRUE(name.endsWith("_K2-123456.TDF")) << name.toStdString();
    EXPECT_TRUE(state.savedFlag);
    EXPECT_TRUE(QFile::exists(state.currentFile));
}

} // namespace file_commands_test
