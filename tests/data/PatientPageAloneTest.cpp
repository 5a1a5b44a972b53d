// The patient page on its own, over a document and a stub of the program's face, no main window:
// it shows the document's patient, takes what is typed in the stub's date format as values of
// the document and refuses what is no value with the stub's words.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "common/StubUiServices.h"
#include "common/NamedChild.h"
#include "data/BirthDateEdit.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"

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

    QTest::keyClicks(namedChild<BirthDateEdit>(page, "DateTimePickerBirthDate"), "14.03.1956");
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
