// The patient page's fields over a document and a stub of the program's face: names without the
// characters file names cannot hold, the body mass index, age and birth date, the notes and the
// sex hint; every change is the document's.
#include "common/PatientPageOnStub.h"
#include "common/NamedChild.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/TypedDateEdit.h"
#include "data/PatientPage.h"
#include "data/core/PatientRules.h"
#include "platform/core/DateTime.h"

namespace {

using PatientFieldsTest = testing_support::PatientPageOnStub;

} // namespace

TEST_F(PatientFieldsTest, TypedNamesLoseTheFileNameCharacters)
{
    PatientPage &p = shown();
    for (const char *typed : {"A/B:C", "x*y?z<>|\""}) {
        QLineEdit *edit = namedChild<QLineEdit>(p, "NameEdit");
        edit->clear();
        markUnmodified();
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        EXPECT_EQ(edit->text(), data::withoutFileNameCharacters(QString::fromLatin1(typed))) << typed;
        EXPECT_EQ(document.patient().name, edit->text());
        EXPECT_TRUE(document.state().modifiedFlag);
    }
    // Text set by pasting loses the file-name characters too.
    namedChild<QLineEdit>(p, "NameEdit")->setText("A/B");
    EXPECT_EQ(namedChild<QLineEdit>(p, "NameEdit")->text(), "AB");
    EXPECT_EQ(document.patient().name, "AB");
}

TEST_F(PatientFieldsTest, RejectedKeysLeaveTheDocumentUnmodified)
{
    PatientPage &p = shown();
    markUnmodified();
    QTest::keyClicks(namedChild<QLineEdit>(p, "NameEdit"), "/:*");
    EXPECT_TRUE(namedChild<QLineEdit>(p, "NameEdit")->text().isEmpty());
    EXPECT_FALSE(document.state().modifiedFlag);
}

TEST_F(PatientFieldsTest, BodyMassIndexFollowsHeightAndWeight)
{
    PatientPage &p = shown();
    QTest::keyClicks(namedChild<QLineEdit>(p, "WeightEdit"), "70");
    EXPECT_TRUE(namedChild<QLineEdit>(p, "IMCEdit")->text().isEmpty()); // no height yet
    QTest::keyClicks(namedChild<QLineEdit>(p, "HeightEdit"), "17");
    EXPECT_TRUE(namedChild<QLineEdit>(p, "IMCEdit")->text().isEmpty()); // 17 cm is no one's height
    QTest::keyClicks(namedChild<QLineEdit>(p, "HeightEdit"), "5");
    EXPECT_EQ(namedChild<QLineEdit>(p, "IMCEdit")->text(), "22.9");
    EXPECT_EQ(document.patient().heightCm, 175);
    EXPECT_EQ(document.patient().weightKg, 70);
    QTest::keyClick(namedChild<QLineEdit>(p, "WeightEdit"), Qt::Key_Backspace);
    QTest::keyClick(namedChild<QLineEdit>(p, "WeightEdit"), Qt::Key_Backspace);
    EXPECT_TRUE(namedChild<QLineEdit>(p, "IMCEdit")->text().isEmpty()); // no weight
    EXPECT_FALSE(document.patient().weightKg);
}

TEST_F(PatientFieldsTest, AgeAndBirthDate)
{
    PatientPage &p = shown();
    // Typing an age into an empty birth date gives 1 January of that many years ago.
    QTest::keyClicks(namedChild<QLineEdit>(p, "AgeEdit"), "40");
    EXPECT_EQ(namedChild<platform::TypedDateEdit>(p, "DateTimePickerBirthDate")->date(), QDate(1986, 1, 1));
    EXPECT_EQ(document.patient().birthDate, QDate(1986, 1, 1));

    // A birth date with the birthday still ahead this year.
    data::Patient patient = document.patient();
    patient.setBirthDate(QDate(1980, 12, 15));
    document.setPatient(patient);
    EXPECT_EQ(namedChild<QLineEdit>(p, "AgeEdit")->text(), "45");
    EXPECT_EQ(document.patient().toHeader(QDate(2026, 12, 13)).age, "45");

    // An empty birth date stays empty when entered; its arrows start from today 40 years ago.
    document.setPatient(data::Patient());
    markUnmodified();
    platform::TypedDateEdit *picker = namedChild<platform::TypedDateEdit>(p, "DateTimePickerBirthDate");
    picker->setFocus();
    EXPECT_TRUE(picker->shownText().isEmpty());
    EXPECT_FALSE(document.state().modifiedFlag);
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(picker->date(), QDate(1986, 12, 13));
    EXPECT_EQ(namedChild<QLineEdit>(p, "AgeEdit")->text(), "40");
    EXPECT_TRUE(document.state().modifiedFlag);
}

TEST_F(PatientFieldsTest, NotesKeepSixLinesAndSexHintFollowsTheChoice)
{
    PatientPage &p = *page;
    namedChild<QPlainTextEdit>(p, "NotesMemo")->setPlainText("1\n2\n3\n4\n5\n6\n7");
    EXPECT_EQ(namedChild<QPlainTextEdit>(p, "NotesMemo")->toPlainText().split('\n').first(6), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_FALSE(namedChild<QPlainTextEdit>(p, "NotesMemo")->toPlainText().contains('7'));

    markUnmodified();
    namedChild<QComboBox>(p, "SexEdit")->setCurrentIndex(2);
    emit namedChild<QComboBox>(p, "SexEdit")->activated(2);
    EXPECT_EQ(namedChild<QComboBox>(p, "SexEdit")->toolTip(), "Female");
    EXPECT_EQ(document.patient().sex, data::Sex::Female);
    EXPECT_TRUE(document.state().modifiedFlag);
    namedChild<QComboBox>(p, "SexEdit")->setCurrentIndex(0);
    emit namedChild<QComboBox>(p, "SexEdit")->activated(0);
    EXPECT_EQ(namedChild<QComboBox>(p, "SexEdit")->toolTip(), "Default");
}
