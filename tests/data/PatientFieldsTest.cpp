#include "data/TdfWindowFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/core/DateTime.h"

TEST_F(TdfWindowTest, TypedTextIsFiltered)
{
    TMainForm &f = mainForm();
    f.show();
    const struct {
        QLineEdit *TMainForm::*field;
        const char *typed;
        const char *result;
    } cases[] = {
        {&TMainForm::NameEdit, "A/B:C", "ABC"},
        {&TMainForm::NameEdit, "x*y?z<>|\"", "xyz"},
        {&TMainForm::AgeEdit, "4a5-67", "456"},
        {&TMainForm::HeightEdit, "1x80", "180"},
        {&TMainForm::WeightEdit, "1234", "123"},
    };
    for (const auto &c : cases) {
        QLineEdit *edit = f.*(c.field);
        edit->clear();
        f.DocumentState.modifiedFlag = false;
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.result)) << c.typed;
        EXPECT_TRUE(f.DocumentState.modifiedFlag);
    }
    // Text set by pasting loses the file-name characters too.
    f.NameEdit->setText("A/B");
    EXPECT_EQ(f.NameEdit->text(), "AB");
}

TEST_F(TdfWindowTest, RejectedKeysLeaveTheDocumentUnmodified)
{
    TMainForm &f = mainForm();
    f.show();
    f.DocumentState.modifiedFlag = false;
    QTest::keyClicks(f.NameEdit, "/:*");
    EXPECT_TRUE(f.NameEdit->text().isEmpty());
    EXPECT_FALSE(f.DocumentState.modifiedFlag);
}

TEST_F(TdfWindowTest, BodyMassIndexFollowsKeyReleases)
{
    TMainForm &f = mainForm();
    f.show();
    QTest::keyClicks(f.WeightEdit, "70");
    EXPECT_TRUE(f.IMCEdit->text().isEmpty()); // no height yet
    QTest::keyClicks(f.HeightEdit, "17");
    EXPECT_TRUE(f.IMCEdit->text().isEmpty()); // two characters of height are not enough
    QTest::keyClicks(f.HeightEdit, "5");
    EXPECT_EQ(f.IMCEdit->text(), "22.9");
    QTest::keyClick(f.WeightEdit, Qt::Key_Backspace);
    EXPECT_TRUE(f.IMCEdit->text().isEmpty()); // one character of weight clears it
}

TEST_F(TdfWindowTest, AgeAndBirthDate)
{
    TMainForm &f = mainForm();
    f.show();
    // Typing an age into an empty birth date gives 1 January of that many years ago.
    QTest::keyClicks(f.AgeEdit, "40");
    EXPECT_EQ(f.DateTimePickerBirthDate->date(), QDate(1986, 1, 1));

    // A birth date with the birthday still ahead this year.
    f.setBirthDateValue(platform::DateTime::fromDate(QDate(1980, 12, 15)));
    f.Calcage();
    EXPECT_EQ(f.AgeEdit->text(), "45");

    // Entering an empty picker shows today 40 years ago and marks the document modified.
    f.clear_edit();
    f.DocumentState.modifiedFlag = false;
    f.DateTimePickerBirthDateEnter();
    EXPECT_EQ(f.DateTimePickerBirthDate->date(), QDate(1986, 12, 13));
    EXPECT_EQ(f.AgeEdit->text(), "40");
    EXPECT_TRUE(f.DocumentState.modifiedFlag);
}

TEST_F(TdfWindowTest, NotesKeepSixLinesAndSexHintFollowsTheChoice)
{
    TMainForm &f = mainForm();
    f.NotesMemo->setPlainText("1\n2\n3\n4\n5\n6\n7");
    EXPECT_EQ(f.NotesMemo->toPlainText().split('\n').first(6), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_FALSE(f.NotesMemo->toPlainText().contains('7'));

    f.DocumentState.modifiedFlag = false;
    f.SexEdit->setCurrentIndex(2);
    f.SexEditChange();
    EXPECT_EQ(f.SexEdit->toolTip(), "Female");
    EXPECT_TRUE(f.DocumentState.modifiedFlag);
    f.SexEdit->setCurrentIndex(0);
    f.SexEditChange();
    EXPECT_EQ(f.SexEdit->toolTip(), "Default");
}
