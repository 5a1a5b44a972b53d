#include "data/TdfWindowFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "data/BirthDateEdit.h"
#include "data/PatientPage.h"
#include "data/core/PatientRules.h"
#include "platform/core/DateTime.h"

TEST_F(TdfWindowTest, TypedNamesLoseTheFileNameCharacters)
{
    TMainForm &f = mainForm();
    f.show();
    for (const char *typed : {"A/B:C", "x*y?z<>|\""}) {
        QLineEdit *edit = f.Tabpat->nameEdit();
        edit->clear();
        f.DocumentState.modifiedFlag = false;
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        EXPECT_EQ(edit->text(), data::withoutFileNameCharacters(QString::fromLatin1(typed))) << typed;
        EXPECT_EQ(f.document.patient().name, edit->text());
        EXPECT_TRUE(f.DocumentState.modifiedFlag);
    }
    // Text set by pasting loses the file-name characters too.
    f.Tabpat->nameEdit()->setText("A/B");
    EXPECT_EQ(f.Tabpat->nameEdit()->text(), "AB");
    EXPECT_EQ(f.document.patient().name, "AB");
}

TEST_F(TdfWindowTest, RejectedKeysLeaveTheDocumentUnmodified)
{
    TMainForm &f = mainForm();
    f.show();
    f.DocumentState.modifiedFlag = false;
    QTest::keyClicks(f.Tabpat->nameEdit(), "/:*");
    EXPECT_TRUE(f.Tabpat->nameEdit()->text().isEmpty());
    EXPECT_FALSE(f.DocumentState.modifiedFlag);
}

TEST_F(TdfWindowTest, BodyMassIndexFollowsHeightAndWeight)
{
    TMainForm &f = mainForm();
    f.show();
    QTest::keyClicks(f.Tabpat->weightEdit(), "70");
    EXPECT_TRUE(f.Tabpat->bmiEdit()->text().isEmpty()); // no height yet
    QTest::keyClicks(f.Tabpat->heightEdit(), "17");
    EXPECT_TRUE(f.Tabpat->bmiEdit()->text().isEmpty()); // 17 cm is no one's height
    QTest::keyClicks(f.Tabpat->heightEdit(), "5");
    EXPECT_EQ(f.Tabpat->bmiEdit()->text(), "22.9");
    EXPECT_EQ(f.document.patient().heightCm, 175);
    EXPECT_EQ(f.document.patient().weightKg, 70);
    QTest::keyClick(f.Tabpat->weightEdit(), Qt::Key_Backspace);
    QTest::keyClick(f.Tabpat->weightEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(f.Tabpat->bmiEdit()->text().isEmpty()); // no weight
    EXPECT_FALSE(f.document.patient().weightKg);
}

TEST_F(TdfWindowTest, AgeAndBirthDate)
{
    TMainForm &f = mainForm();
    f.show();
    // Typing an age into an empty birth date gives 1 January of that many years ago.
    QTest::keyClicks(f.Tabpat->ageEdit(), "40");
    EXPECT_EQ(f.Tabpat->birthDatePicker()->date(), QDate(1986, 1, 1));
    EXPECT_EQ(f.document.patient().birthDate, QDate(1986, 1, 1));

    // A birth date with the birthday still ahead this year.
    data::Patient p = f.document.patient();
    p.setBirthDate(QDate(1980, 12, 15));
    f.document.setPatient(p);
    EXPECT_EQ(f.Tabpat->ageEdit()->text(), "45");
    EXPECT_EQ(f.document.patient().toHeader(QDate(2026, 12, 13)).age, "45");

    // An empty birth date stays empty when entered; its arrows start from today 40 years ago.
    f.clear_edit();
    f.DocumentState.modifiedFlag = false;
    BirthDateEdit *picker = f.Tabpat->birthDatePicker();
    picker->setFocus();
    EXPECT_TRUE(picker->shownText().isEmpty());
    EXPECT_FALSE(f.DocumentState.modifiedFlag);
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(picker->date(), QDate(1986, 12, 13));
    EXPECT_EQ(f.Tabpat->ageEdit()->text(), "40");
    EXPECT_TRUE(f.DocumentState.modifiedFlag);
}

TEST_F(TdfWindowTest, NotesKeepSixLinesAndSexHintFollowsTheChoice)
{
    TMainForm &f = mainForm();
    f.Tabpat->notesMemo()->setPlainText("1\n2\n3\n4\n5\n6\n7");
    EXPECT_EQ(f.Tabpat->notesMemo()->toPlainText().split('\n').first(6), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_FALSE(f.Tabpat->notesMemo()->toPlainText().contains('7'));

    f.DocumentState.modifiedFlag = false;
    f.Tabpat->sexEdit()->setCurrentIndex(2);
    emit f.Tabpat->sexEdit()->activated(2);
    EXPECT_EQ(f.Tabpat->sexEdit()->toolTip(), "Female");
    EXPECT_EQ(f.document.patient().sex, data::Sex::Female);
    EXPECT_TRUE(f.DocumentState.modifiedFlag);
    f.Tabpat->sexEdit()->setCurrentIndex(0);
    emit f.Tabpat->sexEdit()->activated(0);
    EXPECT_EQ(f.Tabpat->sexEdit()->toolTip(), "Default");
}

// Each field of a file's header lands in its own field of the patient page and comes back as
// the header the page gives for the next write.
TEST_F(TdfWindowTest, EveryHeaderFieldComesBackAsTheFileHeldIt)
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
    TMainForm &f = readIntoWindow("anna.tdf", file);
    EXPECT_EQ(f.document.patient().toHeader(QDate(2026, 12, 13)), h);
    EXPECT_EQ(f.Tabpat->cityEdit()->text(), "Bern");
    EXPECT_EQ(f.Tabpat->sexEdit()->currentText(), "F");
    EXPECT_EQ(f.Tabpat->notesMemo()->toPlainText(), "line one\nline two");
    EXPECT_EQ(f.Labelpat->text(), "Anna");
    EXPECT_EQ(f.SernbLabel->text(), "SN-1");
}
