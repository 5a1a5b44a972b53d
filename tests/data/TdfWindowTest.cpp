#include "analysis/GraphViewsFixture.h"
#include "data/TdfOnStubFixture.h"
#include "data/TdfWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "analysis/Clips.h"
#include "data/PatientPage.h"
#include "patients/core/PatientDatabase.h"
#include "platform/core/IniFile.h"
#include "shell/core/Mlb2.h"
#include "shell/core/RecentFiles.h"
#include "common/NamedChild.h"

using testing_support::ModalScript;

// The pages over a stub face with the TDF files of the window tests read into the document.
using TdfPagesTest = GraphViewsTest;

// The tool bar names the patient and the device a file's header names, and neither once the
// file is closed.
TEST_F(TdfWindowTest, TheToolBarNamesThePatientAndTheDeviceOfTheFileUntilItIsClosed)
{
    using Tag = data::PatientHeaderTag;
    using T = data::ComplianceEventType;
    const data::PatientHeader h =
        usage_log_file::header({{Tag::Firmware, "PK2 1.50"}, {Tag::PatientName, "Bert"}, {Tag::SerialNumber, "SN-7"}});
    const QString path =
        writeFile("bert.tdf", usage_log_file::file(h, {valueWord(T::NEWYEAR_INFO, 2008), timeWord(T::FAULTAL, 1, 1, 10, 0)}));
    TMainForm &f = mainForm({path});
    f.show(); // the first showing opens the file named on the command line

    ASSERT_EQ(f.DocumentState().currentFile, path);
    EXPECT_EQ(f.Labelpat()->text(), "Bert");
    EXPECT_EQ(f.SernbLabel()->text(), "SN-7");
    f.CloseFile()->trigger();
    EXPECT_TRUE(f.DocumentState().currentFile.isEmpty());
    EXPECT_EQ(f.Labelpat()->text(), "");
    EXPECT_EQ(f.SernbLabel()->text(), "");
}

TEST_F(TdfWindowTest, CommandLineFileIsReadRegisteredAndItsBadDatesNoted)
{
    const QString path = writeFile("anna.tdf", annaFile());
    TMainForm &f = mainForm({path});
    f.show(); // the first showing opens the file named on the command line

    EXPECT_EQ(f.DocumentState().currentFile, path);
    EXPECT_FALSE(f.DocumentState().modifiedFlag);
    EXPECT_TRUE(f.windowTitle().endsWith(": " + path));
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text(), "Anna");
    EXPECT_EQ(f.Labelpat()->text(), "Anna");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "FirstNameEdit")->text(), "Maria");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "IMCEdit")->text(), "22.9");
    EXPECT_EQ(namedChild<QComboBox>(*f.Tabpat(), "SexEdit")->currentIndex(), 2);
    EXPECT_EQ(namedChild<QPlainTextEdit>(*f.Tabpat(), "NotesMemo")->toPlainText(), "line one\nline two");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "SerialNbEdit")->text(), ""); // "Prototype" shows empty
    EXPECT_FALSE(namedChild<QLineEdit>(*f.Tabpat(), "SerialNbEdit")->isReadOnly());
    EXPECT_EQ(f.deviceModel(), device::DeviceModel::PeloraK2);
    EXPECT_EQ(f.loadedDataSet().hardwareNumber, 50);
    EXPECT_EQ(f.configState().messagePrefix, "PeloraK2:");
    EXPECT_EQ(f.loadedDataSet().alarmCount, 1);
    EXPECT_EQ(f.DocumentState().invalidDateCount, 1);
    EXPECT_FALSE(f.eventLogMemo()->toPlainText().isEmpty());
    EXPECT_TRUE(f.PageControl1()->isVisibleTo(&f));
    EXPECT_TRUE(f.Save1()->isEnabled());
    // A picture of the loaded patient tab, for a person to look at.
    f.resize(1024, 740);
    f.grab().save(QDir::temp().filePath("pelora-loaded-patient.png"));

    // Registered in the patient database, which the read created with its 24 columns.
    const QString db = dir.filePath("PeloraPatDB.csv");
    ASSERT_TRUE(QFile::exists(db));
    TMlb2 table;
    ASSERT_TRUE(loadFromFile(table, db));
    EXPECT_EQ(fieldCount(table), 24);
    EXPECT_EQ(rowCount(table), 1);

    platform::IniFile error(dir.filePath("Error.ini"));
    EXPECT_EQ(error.readInteger("DateTimeProblem", " nb of invalidate dates :", 0), 1);
    EXPECT_EQ(error.readString("DateTimeProblem", "The File: ", ""), path);

    // Reading the same file again adds no second row.
    f.clear_prev_info();
    EXPECT_EQ(f.ReadTdf(path), 0);
    ASSERT_TRUE(loadFromFile(table, db));
    EXPECT_EQ(rowCount(table), 1);
}

// A command that waits in the event queue while a file loads (here a click on a recent file)
// runs once the load has ended: the window never shows one file's data under the other's name.
TEST_F(TdfWindowTest, ACommandQueuedDuringALoadRunsAfterIt)
{
    const QString anna = writeFile("anna.tdf", annaFile());
    const QString bert = writeFile("bert.tdf", k5File());
    platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("MRU", "1", bert);
    TMainForm &f = mainForm();
    ASSERT_FALSE(f.mruItems().isEmpty());
    QMetaObject::invokeMethod(f.mruItems().first(), &QAction::trigger, Qt::QueuedConnection);
    ModalScript script; // neither file brings a message
    ASSERT_EQ(f.ReadTdf(anna), 0);
    EXPECT_EQ(f.DocumentState().currentFile, anna);
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text(), "Anna");
    EXPECT_EQ(f.deviceModel(), device::DeviceModel::PeloraK2);
    EXPECT_EQ(f.DocumentState().invalidDateCount, 1);

    QCoreApplication::processEvents();
    EXPECT_EQ(f.DocumentState().currentFile, bert);
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text(), "Bert");
    EXPECT_EQ(f.deviceModel(), device::DeviceModel::PeloraK5);
    EXPECT_EQ(script.seen(), 0);
}

TEST_F(TdfPagesTest, ReadFailuresShowTheirMessageAndLoadNothing)
{
    QByteArray version2 = tdf_files::annaFile();
    version2[3] = 2;
    QByteArray version4 = tdf_files::annaFile();
    version4[3] = 4;
    QByteArray version99 = tdf_files::annaFile();
    version99[3] = 99;
    QByteArray badMagic = tdf_files::annaFile();
    badMagic[0] = 0x12;
    QByteArray noHeaderLength = tdf_files::annaFile();
    noHeaderLength[4] = noHeaderLength[5] = 0;
    QByteArray longestHeaderLength = tdf_files::annaFile();
    longestHeaderLength[4] = longestHeaderLength[5] = char(0xFF);
    // A K5 file whose detail block is cut short.
    QByteArray shortDetail = tdf_files::k5File();
    shortDetail.chop(2 + 10);

    const struct {
        const char *name;
        QByteArray bytes;
        const char *expected;
    } cases[] = {
        {"missing", QByteArray(), "System can not open file"},
        {"magic", badMagic, "TDF file reading"},
        {"older", version2, "Zento7/7n"},
        {"newer", version4, "TDF file reading"},
        {"version 99", version99, "TDF file reading"},
        {"header length 0", noHeaderLength, "TDF file reading"},
        {"header length 0xFFFF", longestHeaderLength, "TDF file reading"},
        {"detail", shortDetail, "PeloraK5: "},
        {"detail", shortDetail, "(Length of Detail Data is not OK)"},
    };
    PagesOnStub &f = pagesOnStub(QSize(1024, 740), LanguageTable::kEnglishId, false);
    f.stub.messagesExpected = true;
    for (const auto &c : cases) {
        const QString path = QString::fromLatin1(c.name) == "missing" ? f.dir.filePath("none.tdf")
                                                                       : f.writeFile(QString::fromLatin1(c.name) + ".tdf", c.bytes);
        f.stub.messages.clear();
        f.stub.captions.clear();
        EXPECT_EQ(f.read(path), 1) << c.name;
        // One message, told with its caption.
        EXPECT_EQ(f.stub.messages.size(), 1) << c.name;
        const QString seen = (f.stub.captions + f.stub.messages).join(QLatin1Char('\n'));
        EXPECT_TRUE(seen.contains(QString::fromLatin1(c.expected))) << c.name << ": " << seen.toStdString();
        // Every file that cannot be read is named, but the older models' files, which are refused by their kind.
        if (QString::fromLatin1(c.name) != "older") {
            EXPECT_TRUE(seen.contains(path)) << c.name << ": " << seen.toStdString();
        }
        EXPECT_TRUE(f.document.state().currentFile.isEmpty()) << c.name;
        f.commands->clear();
    }
}




// One file spelt two ways in the ini is one item, and the items number the files 1, 2, ... without
// a gap where a place is empty; an item opens the file its caption names, and the next change
// writes the list back with each file once.
TEST_F(TdfWindowTest, RecentFilesNameEachFileOnceNumberedInTurn)
{
    QDir().mkpath(dir.filePath("home"));
    const QString anna = writeFile("home/anna.tdf", annaFile());
    const QString bert = writeFile("bert.tdf", k5File());
    const QString annaAgain = dir.path() + "/home/../home/anna.tdf";
    {
        platform::IniFile ini(dir.filePath("PeloraK2.ini"));
        ini.writeString("MRU", "1", annaAgain);
        ini.writeString("MRU", "2", anna);
        ini.writeString("MRU", "4", bert);
    }
    TMainForm &f = mainForm();
    const auto shown = [&f] {
        QStringList texts;
        for (QAction *item : f.mruItems())
            if (item->isVisible())
                texts << item->text();
        return texts;
    };
    const QString annaItem = anna, bertItem = bert;
    EXPECT_EQ(shown(), (QStringList{"&1: " + annaItem, "&2: " + bertItem}));

    ModalScript script; // the file brings no message
    f.mruItems()[1]->trigger();
    EXPECT_EQ(f.DocumentState().currentFile, bert);
    ASSERT_TRUE(f.Clear_Prev_Action());
    platform::IniFile ini(dir.filePath("PeloraK2.ini"));
    EXPECT_EQ(ini.readString("MRU", "1", ""), bert);
    EXPECT_EQ(ini.readString("MRU", "2", ""), annaAgain);
    EXPECT_EQ(ini.readString("MRU", "3", ""), "");
    EXPECT_EQ(ini.readString("MRU", "4", ""), "");
    EXPECT_EQ(shown(), (QStringList{"&1: " + bertItem, "&2: " + annaItem}));
}

// A file closed by opening another from the recent list enters the list; entries name the file
// by its clean path and places that never held a file show no item.
TEST_F(TdfWindowTest, RecentFilesListEveryClosedFileByItsCleanPath)
{
    const QString anna = writeFile("anna.tdf", annaFile());
    QDir().mkpath(dir.filePath("prog"));
    const QString bert = writeFile("bert.tdf", k5File());
    const QString bertViaProg = dir.path() + "/prog/../bert.tdf";
    platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("MRU", "1", bertViaProg);
    TMainForm &f = mainForm();
    ASSERT_EQ(f.mruItems().size(), 4);
    EXPECT_TRUE(f.mruItems()[0]->isVisible());
    EXPECT_FALSE(f.mruItems()[0]->text().contains("..")) << f.mruItems()[0]->text().toStdString();
    for (int k = 1; k < 4; ++k)
        EXPECT_FALSE(f.mruItems()[k]->isVisible()) << "place " << k + 1 << ": " << f.mruItems()[k]->text().toStdString();

    ModalScript script; // neither file brings a message
    ASSERT_EQ(f.ReadTdf(anna), 0);
    f.mruItems()[0]->trigger();
    EXPECT_EQ(f.DocumentState().currentFile, bert);
    platform::IniFile ini(dir.filePath("PeloraK2.ini"));
    EXPECT_EQ(ini.readString("MRU", "1", ""), anna);
    EXPECT_EQ(ini.readString("MRU", "2", ""), bertViaProg);
    EXPECT_TRUE(f.mruItems()[1]->isVisible());

    // Closed by the next command: it enters the list once, as the file it is.
    ASSERT_TRUE(f.Clear_Prev_Action());
    EXPECT_EQ(ini.readString("MRU", "1", ""), bert);
    EXPECT_EQ(ini.readString("MRU", "2", ""), anna);
    EXPECT_EQ(ini.readString("MRU", "3", ""), "");
    EXPECT_FALSE(f.mruItems()[2]->isVisible());
}

// One file is one file however it is reached: opened from its folder, then through a link to it
// and through a linked folder, it has one row in the patient database, one place in the recent
// files and one open mark; the menu names it by its own place, never by a path through "..".
TEST_F(TdfWindowTest, AFileReachedThroughLinksIsOneFileEverywhere)
{
    QDir().mkpath(dir.filePath("Patients"));
    const QString file = writeFile("Patients/Rossi_A12345.TDF", annaFile());
    const QString linked = dir.filePath("Rossi.TDF");
    ASSERT_TRUE(QFile::link(file, linked));
    ASSERT_TRUE(QFile::link(dir.filePath("Patients"), dir.filePath("Linked")));
    const QString viaFolder = dir.filePath("Linked/Rossi_A12345.TDF");
    const QString own = QFileInfo(file).canonicalFilePath();
    TMainForm &f = mainForm();

    ModalScript script; // the file brings no message, and is never said to be open elsewhere
    for (const QString &path : {file, linked, viaFolder, dir.filePath("Patients/../Patients/Rossi_A12345.TDF")}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_EQ(f.ReadTdf(path), 0);
        ASSERT_TRUE(f.Clear_Prev_Action());
        EXPECT_EQ(PatientDatabase::countRows(f.patientDbPath()), 1);
        TMlb2 table;
        ASSERT_TRUE(loadFromFile(table, f.patientDbPath()));
        goRow(table, 1);
        EXPECT_EQ(getData(table, "1"), QFileInfo(own).fileName().toUtf8());
        EXPECT_EQ(getData(table, "FOLDER"), (QFileInfo(own).absolutePath() + "/").toUtf8());
        // Saved from there, its row is still the one.
        ASSERT_EQ(f.ReadTdf(path), 0);
        f.document().editPatient(f.document().patient());
        script.thenReturn(1); // the written file's notice
        f.Save1Click(f.Save1());
        EXPECT_TRUE(QFileInfo(linked).isSymLink());
        EXPECT_EQ(PatientDatabase::countRows(f.patientDbPath()), 1);
        ASSERT_TRUE(f.Clear_Prev_Action());
    }
    EXPECT_TRUE(script.allUsed());
    const platform::IniFile ini(dir.filePath("PeloraK2.ini"));
    EXPECT_EQ(ini.readString("MRU", "1", ""), own);
    EXPECT_EQ(ini.readString("MRU", "2", ""), "");
    EXPECT_EQ(f.mruItems()[0]->text(), "&1: " + own);
    EXPECT_FALSE(f.mruItems()[1]->isVisible());
}

TEST_F(TdfOnStubTest, WrittenFileReadsBackByteForByte)
{
    const QByteArray original = tdf_files::annaFile();
    const QString path = on.writeFile("anna.tdf", original);
    ASSERT_EQ(on.commands->read(path), 0);

    const QString copy = on.dir.filePath("copy.tdf");
    forgetTold();
    EXPECT_TRUE(on.commands->write(copy));
    EXPECT_TRUE(told().contains(copy)) << told().toStdString();
    // The serial number "Prototype" was shown empty, so it is written empty.
    QByteArray expected = original;
    const QByteArray prototype("\0P\0r\0o\0t\0o\0t\0y\0p\0e", 18);
    expected.remove(expected.indexOf(prototype), prototype.size());
    expected[5] = char(expected[5] - 9); // the header is nine words shorter
    EXPECT_EQ(on.fileBytes(copy), expected);
}

TEST_F(TdfOnStubTest, FailedWriteKeepsTheOldFile)
{
    const QString path = on.writeFile("anna.tdf", tdf_files::annaFile());
    ASSERT_EQ(on.commands->read(path), 0);
    const QString target = on.dir.filePath("no-such-folder/out.tdf");
    forgetTold();
    EXPECT_FALSE(on.commands->write(target));
    EXPECT_TRUE(told().contains("Could not save file")) << told().toStdString();
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(TdfOnStubTest, ClearingReturnsToTheEmptyState)
{
    const QString path = on.writeFile("anna.tdf", tdf_files::annaFile());
    ASSERT_EQ(on.commands->read(path), 0);
    ASSERT_TRUE(on.set.pageControl->isVisibleTo(&on.owner));
    const QString clip = on.writeFile("clip.jpg", "x");
    on.clips->add(clip);
    on.clips->add(on.dir.filePath("gone.jpg"));
    on.commands->clear();
    on.commands->clear(); // twice is the same as once
    EXPECT_TRUE(namedChild<QLineEdit>(*on.set.patient, "NameEdit")->text().isEmpty());
    EXPECT_EQ(namedChild<QComboBox>(*on.set.patient, "SexEdit")->currentIndex(), 0);
    EXPECT_EQ(on.document.dataSet().complianceByteCount, 0);
    EXPECT_FALSE(on.set.pageControl->isVisibleTo(&on.owner));
    EXPECT_FALSE(on.save->isEnabled());
    EXPECT_EQ(on.stub.state.messagePrefix, "Pelora:");
    EXPECT_FALSE(QFile::exists(clip));
    EXPECT_TRUE(on.clips->files().isEmpty());
    // The model of the data loaded before stays.
    EXPECT_EQ(on.document.dataSet().deviceModel, device::DeviceModel::PeloraK2);
}

// Each field of a file's header lands in its own field of the patient page and comes back as
// the header the page gives for the next write.
TEST_F(TdfOnStubTest, EveryHeaderFieldComesBackAsTheFileHeldIt)
{
    using Tag = data::PatientHeaderTag;
    const data::PatientHeader h = usage_log_file::header(
        {{Tag::FirstName, "Maria"},         {Tag::SocialSecurityNumber, "2 61 05"}, {Tag::Address, "Hauptstr. 1"},
         {Tag::City, "Bern"},               {Tag::Phone1, "031 111"},               {Tag::Phone2, "031 222"},
         {Tag::Age, "47"},                  {Tag::Sex, "F"},                        {Tag::Height, "168"},
         {Tag::Weight, "61"},               {Tag::Insurance, "Kasse"},              {Tag::InsuranceNumber, "77-1"},
         {Tag::Employer, "Mill"},           {Tag::Physician, "Dr Roth"},            {Tag::Hospital, "Insel"},
         {Tag::AdminNotes, "admitted 2008"}, {Tag::Notes, "line one\nline two"},   {Tag::Firmware, "PK2 1.50"},
         {Tag::PatientName, "Anna"},        {Tag::Mask, "Nasal"},                   {Tag::SerialNumber, "SN-1"}});
    using T = data::ComplianceEventType;
    const QByteArray file = usage_log_file::file(h, {valueWord(T::NEWYEAR_INFO, 2008), timeWord(T::FAULTAL, 1, 1, 10, 0)});
    ASSERT_EQ(on.commands->read(on.writeFile("anna.tdf", file)), 0);
    EXPECT_EQ(on.document.patient().toHeader(QDate(2026, 12, 13)), h);
    EXPECT_EQ(namedChild<QLineEdit>(*on.set.patient, "CityEdit")->text(), "Bern");
    EXPECT_EQ(namedChild<QComboBox>(*on.set.patient, "SexEdit")->currentText(), "F");
    EXPECT_EQ(namedChild<QPlainTextEdit>(*on.set.patient, "NotesMemo")->toPlainText(), "line one\nline two");
    EXPECT_EQ(on.patientLabel->text(), "Anna");
    EXPECT_EQ(on.serialLabel->text(), "SN-1");
}
