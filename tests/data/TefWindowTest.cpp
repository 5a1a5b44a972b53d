#include "data/DocumentRoadFixture.h"
#include "data/TdfOnStubFixture.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "data/PatientPage.h"
#include "data_core/TdfFixture.h"
#include "platform/core/IniFile.h"
#include "shell/core/ApplicationTitle.h"
#include "common/NamedChild.h"
#include "common/ProcessReads.h"
#include "platform/core/FileAccess.h"
#include "platform/core/FileName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::ModalScript;

// Every road that opens a file deciphers a .tef into "~<name>.TDF" beside it and fills the
// same data set as reading the TDF file itself.
TEST_F(DocumentRoadTest, TefOpensFromEveryRoadLikeItsTdf)
{
    const QString tdf = writeFile("bert.tdf", k5File());
    TMainForm &direct = mainForm();
    ASSERT_EQ(direct.ReadTdf(tdf), 0);
    const data::LoadedDataSet expected = direct.loadedDataSet();
    const QString expectedLog = direct.eventLogMemo()->toPlainText();
    form.reset();

    const QString password = QStringLiteral("Grüße");
    const QString deciphered = dir.filePath("~bert.TDF");
    const struct {
        const char *road;
        std::function<void(const QString &)> open;
    } roads[] = {
        {"Open command",
         [this](const QString &tef) {
             ModalScript script;
             script.then(chooseFile(tef)).then(typePassword(QStringLiteral("Grüße"), QStringLiteral("pelora-password-query.png")));
             mainForm().Open1Click(mainForm().Open1());
         }},
        {"command line",
         [this](const QString &tef) {
             ModalScript script;
             script.then(typePassword(QStringLiteral("Grüße")));
             mainForm({tef}).show();
         }},
        {"recent files",
         [this](const QString &tef) {
             ModalScript script;
             script.then(typePassword(QStringLiteral("Grüße")));
             mainForm().openRecentFile(tef);
         }},
    };
    for (const auto &r : roads) {
        const QString tef = writeTef("bert.tef", k5File(), password);
        QFile::remove(deciphered);
        r.open(tef);
        TMainForm &f = mainForm();
        EXPECT_EQ(f.DocumentState().currentFile, deciphered) << r.road;
        EXPECT_EQ(readAll(deciphered), k5File()) << r.road;
        EXPECT_EQ(QFileInfo(deciphered).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ReadUser | QFileDevice::WriteUser),
                  0)
            << r.road;
        EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text(), "Bert") << r.road;
        EXPECT_EQ(f.deviceModel(), device::DeviceModel::PeloraK5) << r.road;
        EXPECT_EQ(f.loadedDataSet().complianceWords, expected.complianceWords) << r.road;
        EXPECT_EQ(f.loadedDataSet().eventIndexValues, expected.eventIndexValues) << r.road;
        EXPECT_EQ(f.loadedDataSet().detailBytes, expected.detailBytes) << r.road;
        EXPECT_EQ(f.loadedDataSet().alarmCount, expected.alarmCount) << r.road;
        EXPECT_EQ(f.eventLogMemo()->toPlainText(), expectedLog) << r.road;
        form.reset();
    }
}

// A password the interface's code page cannot carry is refused with a message and nothing
// is deciphered; in the language whose code page carries it, the same password opens the file.
TEST_F(DocumentRoadTest, PasswordTheInterfaceCannotCarryIsRefused)
{
    const QString password = QString::fromUtf8("пароль");
    QByteArray tef;
    ASSERT_EQ(data::encipherTef(k5File(), data::tef::tefKeyFromPassword(platform::CodePage::fromUnicode(1251, password)), tef)
                  .status,
              data::CipherStatus::Ok);
    const QString path = writeFile("cyr.tef", tef);
    const QString output = dir.filePath("~cyr.TDF");
    const struct {
        const char *lan;
        bool opens;
    } cases[] = {{"0x0009", false}, {"0x0019", true}};
    for (const auto &c : cases) {
        QFile::remove(output);
        platform::IniFile(platform::AppPaths::iniPath()).writeString("Config", "LAN", QLatin1String(c.lan));
        TMainForm &f = mainForm();
        ModalScript script;
        script.then([&password](QDialog &d) {
            auto *edit = d.findChild<QLineEdit *>(QStringLiteral("valueEdit"));
            EXPECT_NE(edit, nullptr);
            if (edit)
                edit->setText(password);
            return int(QDialog::Accepted);
        });
        if (!c.opens)
            script.thenReturn(1);
        f.DecryptTEF(path);
        EXPECT_TRUE(script.allUsed()) << c.lan;
        EXPECT_EQ(QFile::exists(output), c.opens) << c.lan;
        EXPECT_EQ(f.DocumentState().currentFile, c.opens ? output : QString()) << c.lan;
        if (!c.opens) {
            EXPECT_TRUE(script.texts().value(1).contains("This password contains characters that cannot be used in this language"))
                << script.texts().value(1).toStdString();
        }
        form.reset();
    }
}

// A .tef that cannot be deciphered in place names itself in its message's title, not the file
// opened before it.
TEST_F(TdfOnStubTest, FailedTefOpenNamesTheFileBeingOpened)
{
    ASSERT_EQ(read(on.writeFile("bert.tdf", tdf_files::k5File())), 0);
    const QString tef = on.writeFile("anna.tef", DocumentRoadTest::tefBytes(tdf_files::annaFile(), "right"));
    // A folder stands where the deciphered file would go.
    ASSERT_TRUE(QDir().mkpath(on.dir.filePath("~anna.TDF")));
    forgetTold();
    on.stub.answer = shell::MessageAnswer::Yes; // replace what stands there
    // The error box takes the program's title as it stands when the error is told.
    QStringList titles;
    shell::UiServices ui = on.stub.services();
    const auto tell = ui.reportError;
    ui.reportError = [&](const QString &text) {
        titles << applicationTitle();
        tell(text);
    };
    on.makeCommands(ui);
    ModalScript script;
    script.then(DocumentRoadTest::typePassword(QStringLiteral("right")));
    on.commands->openEnciphered(tef);
    EXPECT_TRUE(script.allUsed());
    EXPECT_EQ(on.stub.messages.size(), 1) << told().toStdString(); // whether to replace what stands there
    ASSERT_EQ(on.stub.errors.size(), 1);
    ASSERT_EQ(titles.size(), 1);
    const QString title = titles.first();
    EXPECT_TRUE(on.stub.errors.first().contains("Cannot create file")) << on.stub.errors.first().toStdString();
    EXPECT_FALSE(title.contains("bert")) << title.toStdString();
    EXPECT_TRUE(title.contains("anna.tef")) << title.toStdString();
    EXPECT_EQ(on.document.state().currentFile, on.dir.filePath("bert.tdf"));
}

// A .tef in a folder whose name is not text (Latin-1 "café"): its deciphered copy cannot be made
// under that name, and the error names the copy as the window shows names and says why; the
// .tef is kept as it was.
TEST_F(TdfOnStubTest, ATefWhoseFolderNameIsNotTextSaysWhyItIsNotDeciphered)
{
    const QByteArray folder = QFile::encodeName(on.dir.path()) + "/caf\xe9";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray bytes = DocumentRoadTest::tefBytes(tdf_files::annaFile(), "right");
    const int fd = ::open((folder + "/anna.tef").constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
    const QString tef = platform::fileNameFromBytes(folder + "/anna.tef");
    forgetTold();
    ModalScript script;
    script.then(DocumentRoadTest::typePassword(QStringLiteral("right")));
    on.commands->openEnciphered(tef);
    EXPECT_TRUE(script.allUsed());
    ASSERT_EQ(on.stub.errors.size(), 1) << told().toStdString();
    const QString error = platform::shownFileName(on.stub.errors.first());
    EXPECT_TRUE(error.contains("Cannot create file")) << error.toStdString();
    EXPECT_TRUE(error.contains("caf\\xE9/~anna.TDF")) << error.toStdString();
    EXPECT_TRUE(error.contains("A name holds bytes that are not text")) << error.toStdString();
    EXPECT_EQ(platform::readFileBytes(tef, 1 << 20).bytes, bytes);
    EXPECT_FALSE(on.document.isOpen());
    // Given a text name again, so that the test's folder can be removed.
    EXPECT_EQ(::rename(folder.constData(), (QFile::encodeName(on.dir.path()) + "/cafe").constData()), 0);
}

// A wrong password or a damaged file shows its message and leaves nothing: no "~" file,
// no temporary file, nothing loaded.
TEST_F(TdfOnStubTest, BadTefFilesLeaveNothingBehind)
{
    QByteArray good;
    const data::tef::TefKey key = data::tef::tefKeyFromPassword("right");
    ASSERT_EQ(data::encipherTef(tdf_files::annaFile(), key, good).status, data::CipherStatus::Ok);
    QByteArray countNine = good;
    QByteArray last(8, '\0');
    last[7] = 9;
    data::tef::BlockTransform(key).apply(last.data(), 8);
    countNine.replace(countNine.size() - 8, 8, last);
    // The transform works byte by byte: one changed byte of the .tef changes the same TDF byte,
    // here the high byte of the version word (3 becomes 0x0103).
    QByteArray unknownVersion = good;
    unknownVersion[2] = char(unknownVersion[2] ^ 0x01);
    // A wrong password under which the final block still counts 0 to 7 bytes: only the
    // deciphered start shows that the file is no TDF file.
    QByteArray plausible;
    for (int i = 0; plausible.isEmpty(); ++i) {
        QByteArray back;
        const QByteArray candidate = "wrong" + QByteArray::number(i);
        if (data::decipherTef(good, data::tef::tefKeyFromPassword(candidate), back).status == data::CipherStatus::Ok)
            plausible = candidate;
    }

    const struct {
        const char *name;
        QByteArray tef;
        QByteArray password;
        const char *message;
    } cases[] = {
        {"wrong password", good, plausible, "The password is wrong or the file is damaged."},
        {"wrong password breaking the final block", good, "wrong", "The password is wrong or the file is damaged."},
        {"five bytes", good.left(5), "right", "The password is wrong or the file is damaged."},
        {"final block counts nine", countNine, "right", "The password is wrong or the file is damaged."},
        {"one byte of the version word changed", unknownVersion, "right", "The password is wrong or the file is damaged."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString tef = on.writeFile("anna.tef", c.tef);
        forgetTold();
        ModalScript script;
        script.then(DocumentRoadTest::typePassword(QString::fromLatin1(c.password)));
        on.commands->openEnciphered(tef);
        EXPECT_TRUE(script.allUsed());
        ASSERT_EQ(on.stub.messages.size(), 1) << told().toStdString();
        const QString seen = on.stub.messages.first() + "\n";
        EXPECT_TRUE(seen.contains(QLatin1String(c.message))) << seen.toStdString();
        // The message names the file it is about.
        EXPECT_TRUE(seen.contains(tef + "\n")) << seen.toStdString();
        EXPECT_FALSE(QFile::exists(on.dir.filePath("~anna.TDF")));
        EXPECT_EQ(QDir(on.dir.path()).entryList({"*.TDF", "*.tdf", "*~*"}, QDir::Files), QStringList());
        EXPECT_TRUE(on.document.state().currentFile.isEmpty());
        EXPECT_EQ(on.document.dataSet().complianceByteCount, 0);
    }
}

TEST_F(TdfOnStubTest, ExistingDecipheredFileIsReplacedOnlyOnYes)
{
    const QString tef = on.writeFile("anna.tef", DocumentRoadTest::tefBytes(tdf_files::annaFile(), QStringLiteral("pw")));
    const QString old = on.writeFile("~anna.TDF", "older contents");
    {
        forgetTold();
        on.stub.answer = shell::MessageAnswer::No;
        ModalScript script;
        script.then(DocumentRoadTest::typePassword(QStringLiteral("pw")));
        on.commands->openEnciphered(tef);
        ASSERT_EQ(on.stub.messages.size(), 1) << told().toStdString();
        EXPECT_EQ(on.stub.captions.first(), "Decrypt file");
        EXPECT_TRUE(on.stub.messages.first().contains(old + " already exists. Do you want to replace it?")) << told().toStdString();
        EXPECT_EQ(on.fileBytes(old), "older contents");
        EXPECT_TRUE(on.document.state().currentFile.isEmpty());
    }
    {
        on.stub.answer = shell::MessageAnswer::Yes;
        ModalScript script;
        script.then(DocumentRoadTest::typePassword(QStringLiteral("pw")));
        on.commands->openEnciphered(tef);
        EXPECT_EQ(on.fileBytes(old), tdf_files::annaFile());
        EXPECT_EQ(on.document.state().currentFile, old);
    }
}

// Nothing happens, and no dialog shows, for a missing file, another extension or a Cancel.
TEST_F(TdfOnStubTest, TefCommandIgnoresWhatItCannotOpen)
{
    on.commands->openEnciphered(on.dir.filePath("none.tef"));
    on.commands->openEnciphered(on.writeFile("anna.tdf", tdf_files::annaFile()));
    on.commands->openEnciphered(QString()); // no command-line argument
    const QString tef = on.writeFile("Report.TeF", DocumentRoadTest::tefBytes(tdf_files::annaFile(), QStringLiteral("pw")));
    ModalScript script;
    script.thenReturn(QDialog::Rejected);
    on.commands->openEnciphered(tef);
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(on.stub.messages.isEmpty()) << told().toStdString();
    EXPECT_FALSE(QFile::exists(on.dir.filePath("~Report.TDF")));
    EXPECT_TRUE(on.document.state().currentFile.isEmpty());
}

// A .tef cut where its last whole block reads as a final block deciphers without complaint
// from the cipher; the commands still refuse it as a wrong password or a damaged file, and no "~" file stays.
TEST_F(TdfOnStubTest, CutTefFileLeavesNothingBehind)
{
    const QByteArray tdf = tdf_fixture::k5FileWithZeroDetail();
    const data::tef::TefKey key = data::tef::tefKeyFromPassword("pw");
    QByteArray tef;
    ASSERT_EQ(data::encipherTef(tdf, key, tef).status, data::CipherStatus::Ok);
    // Cut in the middle of the zero detail bytes: the cipher alone calls that a whole file.
    const QByteArray cut = tef.left(tef.size() / 2 / 8 * 8);
    QByteArray plain;
    ASSERT_EQ(data::decipherTef(cut, key, plain).status, data::CipherStatus::Ok);
    const QString path = on.writeFile("cut.tef", cut);
    ModalScript script;
    script.then(DocumentRoadTest::typePassword("pw"));
    on.commands->openEnciphered(path);
    EXPECT_TRUE(script.allUsed());
    ASSERT_EQ(on.stub.messages.size(), 1) << told().toStdString();
    EXPECT_TRUE(on.stub.messages.first().contains("The password is wrong or the file is damaged.")) << told().toStdString();
    EXPECT_FALSE(QFile::exists(on.dir.filePath("~cut.TDF")));
    EXPECT_TRUE(on.document.state().currentFile.isEmpty());
}

// A data file over its kind's limit is refused from its size on every road that opens one (Open
// and the recent files, the command line's read, the decipher before its password): named with its
// size, nothing of it read, nothing asked, nothing loaded.
TEST_F(TdfOnStubTest, AFileOverItsLimitIsRefusedUnreadOnEveryRoad)
{
    const qint64 size = 2306867200LL;
    const QString tdf = on.dir.filePath("huge.tdf");
    const QString tef = on.dir.filePath("huge.tef");
    ASSERT_TRUE(testing_support::makeSparseFile(tdf, tdf_files::annaFile(), size));
    ASSERT_TRUE(testing_support::makeSparseFile(tef, DocumentRoadTest::tefBytes(tdf_files::annaFile(), "pw"), size));
    const struct {
        const char *road;
        QString path;
        std::function<void()> open;
    } roads[] = {
        {"read", tdf, [&] { EXPECT_EQ(read(tdf), 1); }},
        {"open or recent file", tdf, [&] { on.commands->openFile(tdf); }},
        {"decipher", tef, [&] { on.commands->openEnciphered(tef); }},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        forgetTold();
        const qint64 before = testing_support::bytesReadByProcess();
        ASSERT_GE(before, 0);
        {
            ModalScript script; // no password is asked of a file no password opens
            r.open();
        }
        EXPECT_LT(testing_support::bytesReadByProcess() - before, testing_support::kNothingOfItRead);
        ASSERT_EQ(on.stub.messages.size(), 1) << told().toStdString();
        EXPECT_TRUE(on.stub.messages.first().contains("System can not open file")) << told().toStdString();
        EXPECT_TRUE(on.stub.messages.first().contains(r.path)) << told().toStdString();
        EXPECT_TRUE(on.stub.messages.first().contains("It is too large: 2,306,867,200 bytes")) << told().toStdString();
        EXPECT_TRUE(on.document.state().currentFile.isEmpty());
        EXPECT_FALSE(QFile::exists(on.dir.filePath("~huge.TDF")));
    }
}

// A file in a folder whose name is not text (Latin-1 "café" from a stick written elsewhere) opens
// by its own bytes; a missing one beside it is told missing, not its folder gone; its name reads
// as \xE9 in what the window says; a save under that name is refused with its cause, the file kept.
TEST_F(TdfOnStubTest, AFileWhoseFolderNameIsNotTextOpensAndIsNamedTruly)
{
    const QByteArray folder = QFile::encodeName(on.dir.path()) + "/caf\xe9";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray bytes = tdf_files::annaFile();
    const int fd = ::open((folder + "/anna.tdf").constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
    const QString path = platform::fileNameFromBytes(folder + "/anna.tdf");

    EXPECT_EQ(read(path), 0) << platform::shownFileName(told()).toStdString();
    EXPECT_EQ(on.document.state().currentFile, path);
    EXPECT_EQ(on.document.patient().name, "Anna");
    // Neither the database nor the recent files keep a name they would hold as another one.
    EXPECT_FALSE(QFile::exists(on.patientDbPath));
    forgetTold();
    on.commands->addRecentFile(path);
    EXPECT_TRUE(told().isEmpty()) << platform::shownFileName(told()).toStdString();
    EXPECT_TRUE(on.stub.failedWrites.isEmpty()) << on.stub.failedWrites.join(", ").toStdString();
    EXPECT_FALSE(platform::IniFile(on.stub.state.iniPath).readString("MRU", "1", QString()).contains("caf"));

    forgetTold();
    EXPECT_EQ(read(platform::fileNameFromBytes(folder + "/none.tdf")), 1);
    const QString shown = platform::shownFileName(told());
    EXPECT_TRUE(shown.contains("caf\\xE9/none.tdf")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("The file does not exist.")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("Its folder does not exist any more.")) << shown.toStdString();

    ASSERT_EQ(read(path), 0);
    forgetTold();
    namedChild<QLineEdit>(*on.set.patient, "MaskEdit")->setText("Nasal M");
    ModalScript none;
    on.commands->save();
    const QString refused = platform::shownFileName(told());
    EXPECT_TRUE(refused.contains("Could not save file")) << refused.toStdString();
    EXPECT_TRUE(refused.contains("A name holds bytes that are not text")) << refused.toStdString();
    EXPECT_FALSE(on.document.state().savedFlag);
    EXPECT_EQ(platform::readFileBytes(path, 1 << 20).bytes, bytes);
}
