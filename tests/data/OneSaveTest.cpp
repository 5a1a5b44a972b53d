// One save for the document: a file changed on disk since it was read is not overwritten
// unasked (another program or another window of this one), a read-only file stays read-only
// for root too, and the first file saved in a fresh installation is entered in the patient
// database.
#include "data/DocumentRoadFixture.h"
#include "data/PatientPage.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSaveFile>
#include <QTest>

#include <cerrno>

#include "common/SpecialFiles.h"

#include "patients/core/PatientDatabase.h"
#include "platform/core/FileAccess.h"
#include "shell/core/Mlb2.h"

namespace one_save_test {

using testing_support::ModalScript;

namespace {

constexpr int kOk = 1, kYes = 6, kNo = 7, kCancel = 2;

template <typename T = QWidget>
T *control(TMainForm &f, const char *name)
{
    T *w = f.findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The file replaced whole by another program, as a copy or a download of another file lands.
void replaceFromOutside(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    ASSERT_TRUE(f.commit());
}

void typeNote(TMainForm &f, const QString &text)
{
    auto *notes = control<QPlainTextEdit>(f, "NotesMemo");
    notes->moveCursor(QTextCursor::End);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(notes, Qt::Key_Return);
        QTest::keyClicks(notes, lines[i]);
    }
}

void pressSave(TMainForm &f)
{
    QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
}

// Ctrl+S with the question that comes answered Cancel: the question's text.
QString saveCancelled(TMainForm &f)
{
    ModalScript script;
    QString question;
    script.then([&](QDialog &d) {
        question = testing_support::dialogText(d);
        return kCancel;
    });
    pressSave(f);
    EXPECT_TRUE(script.allUsed());
    return question;
}

} // namespace

// The other patient's data that replaced the file stay whole unless the user chooses to
// overwrite them, after a question that names the file; Save As keeps both.
TEST_F(DocumentRoadTest, AFileReplacedOnDiskIsNotOverwrittenUnasked)
{
    const QString path = writeFile("anna.tdf", annaFile());
    TMainForm &f = mainForm();
    ASSERT_EQ(showWithFile(f, path), 0);
    showPatientPage(f);
    const QByteArray other = k5File();
    replaceFromOutside(path, other);
    typeNote(f, "\nseen today");

    const QString question = saveCancelled(f);
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(path))) << question.toStdString();
    EXPECT_EQ(readAll(path), other); // Cancel wrote nothing
    EXPECT_TRUE(f.DocumentState().modifiedFlag);

    // No saves under another name, and Enter in the real box answers No: a key pressed without
    // reading keeps the replaced file as the other program left it.
    const QString elsewhere = dir.filePath("Patients/anna-seen.TDF");
    {
        ModalScript script;
        script.then([](QDialog &d) {
            d.show();
            QTest::keyClick(&d, Qt::Key_Return);
            return d.result();
        });
        script.then(chooseFile(elsewhere)).thenReturn(kOk);
        pressSave(f);
        EXPECT_TRUE(script.allUsed());
    }
    EXPECT_EQ(readAll(path), other);
    EXPECT_TRUE(data::readTdfHeaderFile(elsewhere).header.notes.endsWith("seen today"));
    EXPECT_EQ(f.DocumentState().currentFile.toStdString(), elsewhere.toStdString());
    EXPECT_FALSE(f.DocumentState().modifiedFlag);
}

namespace {

// The window, shown, opens a file another window has open: it is told so, naming the file.
void openedElsewhere(TMainForm &f, const QString &path)
{
    f.resize(1024, 740);
    f.show();
    ModalScript script;
    QString notice;
    script.then([&](QDialog &d) {
        notice = testing_support::dialogText(d);
        return kOk;
    });
    EXPECT_EQ(f.ReadTdf(path), 0);
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(path))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(f.recordText(txt::fileOpenElsewhere))) << notice.toStdString();
}

} // namespace

// Two windows of the program on one file: the second is told it is open in the first, and each
// save that would undo the other's is asked first; Yes overwrites only then.
TEST_F(DocumentRoadTest, TwoWindowsOnOneFileLoseNoSavedChange)
{
    const QString path = writeFile("anna.tdf", annaFile());
    TMainForm &a = mainForm();
    ASSERT_EQ(showWithFile(a, path), 0);
    auto second = std::make_unique<TMainForm>(QStringList{});
    TMainForm &b = *second;
    openedElsewhere(b, path);

    showPatientPage(b);
    QTest::keyClicks(control(b, "InsEdit"), "Mutual");
    const QByteArray before = readAll(path);
    EXPECT_TRUE(saveCancelled(b).contains(b.recordText(txt::fileOpenElsewhereSave)));
    EXPECT_EQ(readAll(path), before); // Cancel wrote nothing
    {
        ModalScript script;
        script.thenReturn(kYes).thenReturn(kOk); // overwrite, though a has the file open; the file's message
        pressSave(b);
        EXPECT_TRUE(script.allUsed());
    }
    ASSERT_EQ(data::readTdfHeaderFile(path).header.insurance.toStdString(), "Mutual");

    showPatientPage(a);
    typeNote(a, "\nseen today");
    const QString question = saveCancelled(a);
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(path))) << question.toStdString();
    EXPECT_TRUE(question.contains(a.recordText(txt::fileChangedOnDisk))) << question.toStdString();
    EXPECT_EQ(data::readTdfHeaderFile(path).header.insurance.toStdString(), "Mutual");
    {
        ModalScript script;
        script.thenReturn(kYes).thenReturn(kOk); // overwrite, then the file's message
        pressSave(a);
        EXPECT_TRUE(script.allUsed());
    }
    const data::PatientHeader saved = data::readTdfHeaderFile(path).header;
    EXPECT_TRUE(saved.notes.endsWith("seen today"));
    // After its own save the window writes again without asking.
    typeNote(a, "!");
    {
        ModalScript script;
        script.thenReturn(kOk);
        pressSave(a);
        EXPECT_TRUE(script.allUsed());
    }
    second.reset();
}

// Another running instance of the program has the file open: this one is told when it opens it,
// and its saves ask until the other has closed it.
TEST_F(DocumentRoadTest, AFileOpenInAnotherInstanceIsToldAndItsSavesAsked)
{
    const QString path = writeFile("anna.tdf", annaFile());
    QProcess other;
    other.start(QStringLiteral(OPEN_FILE_HOLDER), {path});
    ASSERT_TRUE(other.waitForReadyRead(30000));
    ASSERT_EQ(other.readLine().trimmed(), "held");

    TMainForm &f = mainForm();
    openedElsewhere(f, path);

    showPatientPage(f);
    typeNote(f, "\nseen today");
    const QByteArray before = readAll(path);
    const QString question = saveCancelled(f);
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(path))) << question.toStdString();
    EXPECT_TRUE(question.contains(f.recordText(txt::fileOpenElsewhereSave))) << question.toStdString();
    EXPECT_EQ(readAll(path), before);
    EXPECT_TRUE(f.DocumentState().modifiedFlag);

    // The other instance closes the file: the save writes at once.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(30000));
    {
        ModalScript script;
        script.thenReturn(kOk);
        pressSave(f);
        EXPECT_TRUE(script.allUsed());
    }
    EXPECT_TRUE(data::readTdfHeaderFile(path).header.notes.endsWith("seen today"));
    EXPECT_FALSE(f.DocumentState().modifiedFlag);
}

// A data file of mode 444 in a folder of mode 555 is not written, for root neither: the user
// is told, and file and mode stay as they were.
TEST_F(DocumentRoadTest, AReadOnlyFileStaysReadOnly)
{
    const QString folder = dir.filePath("locked");
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath("anna.tdf");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(annaFile());
    }
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    TMainForm &f = mainForm();
    ASSERT_EQ(showWithFile(f, path), 0);
    showPatientPage(f);
    QTest::keyClicks(control(f, "MaskEdit"), "Nasal");
    ModalScript script;
    script.thenReturn(kOk);
    pressSave(f);
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(script.texts().value(0).contains(QDir::toNativeSeparators(path))) << script.texts().value(0).toStdString();
    EXPECT_EQ(readAll(path), annaFile());
    EXPECT_EQ(QFileInfo(path).permissions() & QFileDevice::Permissions(0x7077), readOnly); // owner, group and others
    EXPECT_TRUE(f.DocumentState().modifiedFlag);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// With no patient database yet, the first file saved creates it with its row.
TEST_F(DocumentRoadTest, TheFirstSavedFileOfAFreshInstallationIsInTheDatabase)
{
    const QString folder = writeCard("card", Card());
    TMainForm &f = mainForm();
    f.configState().cardFolder = folder;
    {
        ModalScript script;
        script.thenReturn(kOk).then(typeName("Nova")).thenReturn(kOk);
        f.OpenFlashCardClick(f.OpenFlashCard());
        EXPECT_TRUE(script.allUsed());
    }
    ASSERT_FALSE(QFile::exists(f.patientDbPath()));
    const QString saved = dir.filePath("Patients/Nova_K5-0042.TDF");
    {
        ModalScript script;
        script.then(chooseFile(saved)).thenReturn(kOk);
        f.SaveAs1Click(f.SaveAs1());
        EXPECT_TRUE(script.allUsed());
    }
    ASSERT_TRUE(QFile::exists(saved));
    ASSERT_TRUE(QFile::exists(f.patientDbPath()));
    TMlb2 table;
    ASSERT_TRUE(loadFromFile(table, f.patientDbPath()));
    bool registered = false;
    for (int r = 1; r <= rowCount(table); ++r)
        registered = registered || getCell(table, 2, r) == "Nova_K5-0042.TDF";
    EXPECT_TRUE(registered);
}


// A save that fails says why, after the system's own words and the file: its folder removed since
// the file was opened (not that the file was changed on disk), a full disk, a patient database that
// is read-only. Nothing of the data is lost: the window keeps them unsaved.
TEST_F(DocumentRoadTest, ASaveThatFailsSaysWhy)
{
    // The window on anna.tdf in the folder, a note typed; Ctrl+S answers `dialogs` boxes with OK.
    const auto editedIn = [this](const QString &folder) -> TMainForm & {
        writeFileIn(folder, "anna.tdf", annaFile());
        TMainForm &f = mainForm();
        EXPECT_EQ(showWithFile(f, QDir(folder).filePath("anna.tdf")), 0);
        showPatientPage(f);
        return f;
    };
    const auto saveTold = [](TMainForm &f, int dialogs) {
        typeNote(f, "\nseen today");
        ModalScript script;
        for (int i = 0; i < dialogs; ++i)
            script.thenReturn(kOk);
        pressSave(f);
        platform::setWriteErrorForTests({});
        EXPECT_TRUE(script.allUsed());
        return script.texts().join(QLatin1Char('\n'));
    };
    {
        const QString folder = dir.filePath("removed");
        ASSERT_TRUE(QDir().mkpath(folder));
        TMainForm &f = editedIn(folder);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        const QString told = saveTold(f, 1);
        EXPECT_TRUE(told.contains("Could not save file: \n" + QDir(folder).filePath("anna.tdf") + "\nIts folder does not exist any more."))
            << told.toStdString();
        EXPECT_FALSE(told.contains(f.recordText(txt::fileChangedOnDisk))) << told.toStdString();
        EXPECT_TRUE(f.DocumentState().modifiedFlag);
        form.reset();
    }
    {
        // A small disk of its own where the superuser may mount one, filled up before the save;
        // else the system's answer put at the write.
        const QString folder = dir.filePath("small");
        const testing_support::SmallDisk disk(folder, 64 * 1024);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath("anna.tdf");
        TMainForm &f = editedIn(folder);
        if (disk.mounted()) {
            QFile filler(QDir(folder).filePath("filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            while (filler.write(QByteArray(4096, 'f')) == 4096) {
            }
        } else {
            platform::setWriteErrorForTests([path](const QString &written) { return written == path ? ENOSPC : 0; });
        }
        const QString told = saveTold(f, 1);
        EXPECT_TRUE(told.contains("Could not save file: \n" + path + "\nThere is no space left on the disk.")) << told.toStdString();
        EXPECT_EQ(readAll(path), annaFile());
        EXPECT_TRUE(f.DocumentState().modifiedFlag);
        form.reset();
    }
    {
        TMainForm &f = editedIn(dir.path());
        ASSERT_TRUE(QFile::exists(f.patientDbPath()));
        ASSERT_TRUE(QFile::setPermissions(f.patientDbPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        const QByteArray database = readAll(f.patientDbPath());
        const QString told = saveTold(f, 2); // the file saved, the database not
        EXPECT_TRUE(told.contains("Could not save file: \n" + f.patientDbPath() + "\nThe file or its folder is read-only."))
            << told.toStdString();
        EXPECT_EQ(readAll(f.patientDbPath()), database);
        QFile::setPermissions(f.patientDbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

} // namespace one_save_test
