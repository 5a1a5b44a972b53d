// The patient database window over a document, a patient page and a stub of the program's face,
// no main window: the record chosen becomes the document's patient as the user's change, shown on
// the page and the tool bar's label, while the device and the notes of the data loaded stay.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "common/PatientPageOnStub.h"
#include "common/NamedChild.h"
#include "platform/TypedDateEdit.h"
#include "patients/PeloraPatDBSrce.h"
#include "patients/core/PatientDbColumns.h"
#include "platform/core/AppPaths.h"
#include "platform/core/DriveWatch.h"
#include "shell/MainForm.h"
#include "shell/PatientDatabaseCommand.h"
#include "shell/core/Mlb2.h"

namespace {

class PatientWindowAloneTest : public testing_support::PatientPageOnStub {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::setProgramFolder(dir.path());
        // The drive scan sees no drive.
        QFile mounts(dir.filePath("mounts"));
        ASSERT_TRUE(mounts.open(QIODevice::WriteOnly));
        mounts.close();
        platform::DriveWatch::setSystemFiles(dir.filePath("mounts"), dir.filePath("sys"));
        PatientPageOnStub::SetUp();
        face.useIni(dir.filePath("PeloraK2.ini"));
        databasePath = dir.filePath("PeloraPatDB.csv");
    }
    void TearDown() override
    {
        PatientPageOnStub::TearDown();
        platform::DriveWatch::setSystemFiles(QString(), QString());
        platform::AppPaths::setProgramFolder(QString());
    }

    // One record: Smith, Anna, born on day 25000 (11 June 1968), 175 cm and 70 kg, in Lyon.
    void writeDatabase() const
    {
        TMlb2 t;
        for (int p = 1; p <= PatientDbColumns::kCount; ++p)
            addField(t, PatientDbColumns::name(p));
        addRow(t);
        goLast(t);
        setData(t, "1", "P000.TDF");
        setData(t, "PI_LASTNAME", "Smith");
        setData(t, "PI_NAME", "Anna");
        setData(t, "PI_DATE_OF_BIRTH", "25000");
        setData(t, "PI_SEX", "F");
        setData(t, "PI_HEIGHT", "175");
        setData(t, "PI_WEIGHT", "70");
        setData(t, "PI_CITY", "Lyon");
        setData(t, "MASKTYPE", "Nasal");
        setData(t, "FOLDER", QFile::encodeName(dir.path()) + "/");
        ASSERT_TRUE(saveToFile(t, databasePath));
    }

    QTemporaryDir dir;
    // The database file, as the face's configuration holds it.
    QString &databasePath = face.state.patientDbPath;
    ThemeColours colours;
    QLabel patientLabel;
};

} // namespace

TEST_F(PatientWindowAloneTest, TheChosenRecordBecomesTheDocumentsPatientAndTheDeviceStays)
{
    writeDatabase();
    data::Patient loaded;
    loaded.name = QStringLiteral("Meyer");
    loaded.firmware = QStringLiteral("PK2 1.50");
    loaded.serialNumber = QStringLiteral("S1234");
    loaded.notes = QStringLiteral("slept well");
    document.setPatient(loaded);
    // A record is taken only into an open document.
    document.fileRead(dir.filePath("Meyer_S1234.TDF"));
    face.messagesExpected = true;

    TPeloraPatDBForm window(face.services(), document, *page, colours, nullptr);
    followChosenPatient(document, &patientLabel, window);
    window.show();
    QTreeWidgetItem *smith = nullptr;
    for (int r = 1; r <= window.gridRowCount(); ++r)
        if (window.gridCell(r, 2) == "Smith")
            smith = window.fileNode(r - 1);
    ASSERT_NE(smith, nullptr);
    window.FileListTreeView->setCurrentItem(smith);
    window.SelectPatClick(window.SelectPat);

    ASSERT_FALSE(face.messages.isEmpty());
    EXPECT_TRUE(face.messages.last().contains("Copy administrative and patient information")) << face.messages.last().toStdString();
    const data::Patient &p = document.patient();
    EXPECT_EQ(p.name, "Smith");
    EXPECT_EQ(p.firstName, "Anna");
    EXPECT_EQ(p.birthDate, QDate(1968, 6, 11));
    EXPECT_EQ(p.sex, data::Sex::Female);
    EXPECT_EQ(p.heightCm, 175);
    EXPECT_EQ(p.city, "Lyon");
    EXPECT_EQ(p.mask, "Nasal");
    EXPECT_EQ(p.firmware, "PK2 1.50");
    EXPECT_EQ(p.serialNumber, "S1234");
    EXPECT_EQ(p.notes, "slept well");
    EXPECT_TRUE(document.state().modifiedFlag);
    EXPECT_EQ(namedChild<QLineEdit>(*page, "NameEdit")->text(), "Smith");
    EXPECT_EQ(namedChild<QLineEdit>(*page, "IMCEdit")->text(), "22.9");
    EXPECT_EQ(namedChild<platform::TypedDateEdit>(*page, "DateTimePickerBirthDate")->date(), QDate(1968, 6, 11));
    EXPECT_EQ(patientLabel.text(), "Smith");
}
