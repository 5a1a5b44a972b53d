// The patient page on its own, over a document and a stub of the program's face, no main window:
// it shows the document's patient, takes what is typed in the stub's date format as values of
// the document, refuses what is no value with the stub's words and words its own captions.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "common/PatientPageOnStub.h"
#include "common/StubUiServices.h"
#include "common/NamedChild.h"
#include "platform/TypedDateEdit.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/TranslatedTextsTable.h"

using testing_support::StubUiServices;

TEST(PatientPageAlone, ShowsTheDocumentsPatientAndTakesOrRefusesWhatIsTypedInTheServicesWords)
{
    StubUiServices face;
    face.texts.languageDateFormat = QStringLiteral("dd.MM.yyyy");
    face.texts.invalidFieldTexts = {QStringLiteral("No birth date"), QStringLiteral("No weight"), QStringLiteral("No age"),
                                    QStringLiteral("No height")};
    face.texts.setText(txt::wholeNumberRange, QStringLiteral("from %s to %s"));
    data::Document document;
    data::Patient anna;
    anna.name = QStringLiteral("Anna");
    document.setPatient(anna);
    QStringList refusals;
    shell::UiServices ui = face.services();
    ui.reportError = [&refusals](const QString &text) { refusals << text; };

    PatientPage page(document, ui, nullptr);
    page.buildPanel();
    page.buildControls();
    page.connectFields();
    page.showPatient();
    EXPECT_EQ(namedChild<QLineEdit>(page, "NameEdit")->text(), "Anna");

    QTest::keyClicks(namedChild<platform::TypedDateEdit>(page, "DateTimePickerBirthDate"), "14.03.1956");
    QTest::keyClicks(namedChild<QLineEdit>(page, "WeightEdit"), "75");
    ASSERT_TRUE(page.commitEdits());
    EXPECT_EQ(document.patient().birthDate, QDate(1956, 3, 14));
    EXPECT_EQ(document.patient().weightKg, 75.0);
    EXPECT_TRUE(document.state().modifiedFlag);
    EXPECT_TRUE(refusals.isEmpty());

    namedChild<QLineEdit>(page, "WeightEdit")->selectAll();
    QTest::keyClicks(namedChild<QLineEdit>(page, "WeightEdit"), "999");
    EXPECT_FALSE(page.commitEdits());
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals[0].startsWith("No weight\nfrom ")) << refusals[0].toStdString();
    EXPECT_EQ(namedChild<QLineEdit>(page, "WeightEdit")->text(), "999"); // it stays in view to be put right
}

using PatientPageWords = testing_support::PatientPageOnStub;

// The page words its boxes, captions and hints itself in the language of the texts it is given:
// switched from its first English to the carried table's English, Russian and Japanese, it shows
// each language's records with the page's own additions (the colon, the phone's number, the
// device's name, the body mass index's formula, the chosen sex, the birth date's letters).
TEST_F(PatientPageWords, CaptionsBoxesAndHintsFollowTheLanguage)
{
    LanguageTable table;
    ASSERT_TRUE(table.loadFromBytes(LanguageTable::builtInBytes()));
    TranslationContext male;
    male.sexItem = 1;
    EXPECT_EQ(page->captionText(PatientPage::Field::Name), "Name") << "not worded yet";
    const struct {
        int language;
        const char *name, *phone1, *patientIdBox, *deviceBox, *ageHint, *bmiHint, *sexHint, *birthDateHint;
    } cases[] = {
        {0x09, "Name:", "Phone 1:", "Patient identification", "Device Pelora", "Age computed from the date of birth",
         "Weight (kg)/(Height (cm)/100)²", "Male", "m/d/yyyy"},
        {0x19, "Фамилия:", "Телефон 1:",
         "Идентификация пациента",
         "Аппарат Pelora",
         "Возраст по дате рождения",
         "Вес (кг)/(Рост (см)/100)²",
         "Мужской", "дд.мм.гггг"},
        {0x11, "姓:", "電話 1:", "患者の識別", "装置 Pelora",
         "生年月日から計算した年齢",
         "体重 (kg)/(身長 (cm)/100)²", "男性", "yyyy/mm/dd"},
    };
    using F = PatientPage::Field;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        face.texts.languageColumnKey = LanguageTable::columnKeyOf(c.language);
        TranslationInput input;
        input.columnKey = face.texts.languageColumnKey;
        translateTexts(face.texts, table, input);
        page->retranslate(face.texts, male);
        EXPECT_EQ(page->captionText(F::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(page->captionText(F::Phone1), QString::fromUtf8(c.phone1));
        EXPECT_EQ(page->captionText(PatientPage::Box::PatientId), QString::fromUtf8(c.patientIdBox));
        EXPECT_EQ(page->captionText(PatientPage::Box::Device), QString::fromUtf8(c.deviceBox));
        EXPECT_EQ(page->hint(F::Age), QString::fromUtf8(c.ageHint));
        EXPECT_EQ(page->hint(F::BodyMassIndex), QString::fromUtf8(c.bmiHint));
        EXPECT_EQ(namedChild<QComboBox>(*page, "SexEdit")->toolTip(), QString::fromUtf8(c.sexHint));
        EXPECT_EQ(namedChild<QLabel>(*page, "BirthDateLabel")->toolTip(), QString::fromUtf8(c.birthDateHint));
    }
}
