// What a user types into the patient page becomes that value or is refused with a word, never
// another value: birth dates typed whole in the language's format, whole kilograms and
// centimetres, and the age that a chosen patient's birth date gives.
#include "data/DocumentRoadFixture.h"
#include "data/PatientPage.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "common/FieldMarkProbe.h"
#include "platform/TypedDateEdit.h"
#include "platform/core/DateTime.h"
#include "shell/core/ProgramIni.h"

using testing_support::ModalScript;

namespace {

constexpr int kOk = 1;

QWidget *field(TMainForm &f, const char *name)
{
    QWidget *w = f.findChild<QWidget *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A click at x inside a field lands on the control under it, as a person's click does.
void clickAt(QWidget *w, int x)
{
    const QPoint at(x, w->height() / 2);
    QWidget *target = w->childAt(at) ? w->childAt(at) : w;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w, at));
    QCoreApplication::processEvents();
}

data::PatientHeader savedHeader(const QString &path)
{
    return data::readTdfHeaderFile(path).header;
}

QDate savedBirthDate(const QString &path)
{
    bool ok = false;
    const int day = savedHeader(path).birthDate.toInt(&ok);
    return ok ? platform::DateTime::toDate(day) : QDate();
}

} // namespace

// A date typed whole into the empty birth date, wherever the click fell and whether or not the
// field's text was selected first, is that date in every language's own way of writing it.
TEST_F(DocumentRoadTest, ABirthDateTypedWholeIsThatDate)
{
    const struct {
        const char *lan;
        const char *typed;
        bool selectAll;
        QDate date;
    } cases[] = {
        {"0x001D", "1956-03-14", false, QDate(1956, 3, 14)}, // Swedish
        {"0x0009", "3/14/1956", false, QDate(1956, 3, 14)},  // English
        {"0x0007", "14.03.1956", false, QDate(1956, 3, 14)}, // German
        {"0x0013", "14-03-1957", true, QDate(1957, 3, 14)},  // Dutch, Ctrl+A first
        {"0x0016", "15031956", false, QDate(1956, 3, 15)},   // Portuguese, digits only
        {"0x000A", "15031956", false, QDate(1956, 3, 15)},   // Spanish, digits only
    };
    for (const auto &c : cases) {
        for (const double where : {0.1, 0.5, 0.8}) {
            SCOPED_TRACE(std::string(c.lan) + " " + c.typed + " at " + std::to_string(where));
            setStartLanguage(QLatin1String(c.lan));
            const QString path = writeFile("anna.tdf", annaFile());
            TMainForm &f = mainForm();
            ASSERT_EQ(f.ReadTdf(path), 0);
            showPatientPage(f);
            QWidget *picker = field(f, "DateTimePickerBirthDate");
            ASSERT_NE(picker, nullptr);
            clickAt(picker, int(picker->width() * where));
            if (c.selectAll)
                QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(picker, QLatin1String(c.typed));
            QTest::keyClick(picker, Qt::Key_Tab);
            ModalScript script;
            script.thenReturn(kOk); // the file's message
            f.Save1Click(f.Save1());
            EXPECT_TRUE(script.allUsed());
            EXPECT_EQ(savedBirthDate(path).toString(Qt::ISODate).toStdString(), c.date.toString(Qt::ISODate).toStdString());
            form.reset();
        }
    }
}

// A decimal weight is refused with a word naming the field, in the user's language, and the
// file keeps the weight it had; selecting a full field and typing replaces it.
TEST_F(DocumentRoadTest, ADecimalWeightIsRefusedAndAFullFieldIsRetyped)
{
    const struct {
        const char *lan;
        const char *typed;
        const char *weightCaption;
    } cases[] = {{"0x0013", "74,5", "Gewicht"}, {"0x0016", "74,5", "Peso"}, {"0x000A", "74.5", "Peso"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lan);
        setStartLanguage(QLatin1String(c.lan));
        const QString path = writeFile("anna.tdf", annaFile());
        TMainForm &f = mainForm();
        ASSERT_EQ(f.ReadTdf(path), 0);
        showPatientPage(f);
        auto *weight = qobject_cast<QLineEdit *>(field(f, "WeightEdit"));
        ASSERT_NE(weight, nullptr);
        clickAt(weight, 5);
        weight->selectAll();
        {
            ModalScript refusal;
            refusal.thenReturn(kOk);
            QTest::keyClicks(weight, QLatin1String(c.typed));
            QTest::keyClick(weight, Qt::Key_Tab);
            ASSERT_EQ(refusal.texts().size(), 1);
            EXPECT_TRUE(refusal.texts().first().contains(QLatin1String(c.weightCaption))) << refusal.texts().first().toStdString();
        }
        // What was typed stays in view to be put right; no other value is taken for it.
        EXPECT_EQ(weight->text().toStdString(), c.typed);
        EXPECT_NE(field(f, "IMCEdit")->property("text").toString(), QStringLiteral("264,0"));
        {
            ModalScript saveRefused;
            saveRefused.thenReturn(kOk);
            f.Save1Click(f.Save1());
            ASSERT_EQ(saveRefused.texts().size(), 1);
            EXPECT_TRUE(saveRefused.texts().first().contains(QLatin1String(c.weightCaption)));
        }
        EXPECT_EQ(savedHeader(path).weight.toStdString(), "70");
        // Nor does a report print another weight: the word comes before the report's options.
        {
            ModalScript printRefused;
            printRefused.thenReturn(kOk);
            f.Print1Click(f.Print1());
            ASSERT_EQ(printRefused.texts().size(), 1);
            EXPECT_TRUE(printRefused.texts().first().contains(QLatin1String(c.weightCaption)));
        }

        // A triple click selects the full field; what is typed then replaces it.
        weight->setFocus();
        weight->selectAll();
        QTest::keyClicks(weight, "75");
        EXPECT_EQ(weight->text().toStdString(), "75");
        QTest::keyClick(weight, Qt::Key_Tab);
        ModalScript saved;
        saved.thenReturn(kOk);
        f.Save1Click(f.Save1());
        EXPECT_TRUE(saved.allUsed());
        EXPECT_EQ(savedHeader(path).weight.toStdString(), "75");
        form.reset();
    }
}

// An age typed that is refused, or cleared, leaves the birth date as it was before the age was
// touched, on the page and in the file saved; an age taken gives its birth date. Typed key by key
// into the page's age field of a patient born on 2 November 1975 (51 on 13 December 2026).
TEST_F(DocumentRoadTest, ARefusedOrClearedAgeLeavesTheBirthDateAsItWas)
{
    const QDate born(1975, 11, 2);
    const struct {
        const char *typed; // empty: the age cleared
        bool refused;
        QDate birth;     // the birth date shown as the keys are typed, and saved
        const char *age; // the age saved
    } cases[] = {
        {"131", true, born, "51"},
        {"99x", true, born, "51"},
        {"", false, born, "51"},
        {"40", false, QDate(1986, 11, 2), "40"},
        {"013", false, QDate(2013, 11, 2), "13"},
    };
    using Tag = data::PatientHeaderTag;
    const data::PatientHeader h = usage_log_file::header(
        {{Tag::PatientName, QStringLiteral("Nora")}, {Tag::BirthDate, QString::number(qint64(platform::DateTime::fromDate(born)))},
         {Tag::Age, QStringLiteral("51")}, {Tag::Firmware, QStringLiteral("PK2 1.50")}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString path = writeFile("nora.tdf", nightFile(h));
        TMainForm &f = mainForm();
        ASSERT_EQ(f.ReadTdf(path), 0);
        showPatientPage(f);
        const QString format = f.translatedTexts().languageDateFormat;
        QWidget *birth = field(f, "DateTimePickerBirthDate");
        auto *age = qobject_cast<QLineEdit *>(field(f, "AgeEdit"));
        ASSERT_NE(age, nullptr);
        ASSERT_EQ(age->text().toStdString(), "51");

        clickAt(age, 5);
        QTest::keyClick(age, Qt::Key_A, Qt::ControlModifier);
        if (*c.typed)
            QTest::keyClicks(age, QLatin1String(c.typed));
        else
            QTest::keyClick(age, Qt::Key_Backspace);
        EXPECT_EQ(birth->property("text").toString().toStdString(), c.birth.toString(format).toStdString());
        {
            ModalScript refusal;
            if (c.refused)
                refusal.thenReturn(kOk);
            QTest::keyClick(age, Qt::Key_Tab);
            EXPECT_TRUE(refusal.allUsed());
            if (c.refused) {
                EXPECT_TRUE(refusal.texts().value(0).contains(QStringLiteral("0 to 130"))) << refusal.texts().value(0).toStdString();
            }
        }
        EXPECT_EQ(birth->property("text").toString().toStdString(), c.birth.toString(format).toStdString());
        if (c.refused) {
            // What was typed stays to be put right; cleared, the age is the birth date's again.
            EXPECT_EQ(age->text().toStdString(), c.typed);
            clickAt(age, 5);
            QTest::keyClick(age, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(age, Qt::Key_Backspace);
            QTest::keyClick(age, Qt::Key_Tab);
        }
        EXPECT_EQ(age->text().toStdString(), c.age);
        ModalScript saved;
        saved.thenReturn(kOk); // the file's message
        f.Save1Click(f.Save1());
        EXPECT_TRUE(saved.allUsed());
        EXPECT_EQ(savedBirthDate(path).toString(Qt::ISODate).toStdString(), c.birth.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(savedHeader(path).age.toStdString(), c.age);
        form.reset();
    }
}

// A height, age or birth date that is no value is marked on its field from the key that made it
// so, while the document keeps the value the field held; leaving the field refuses it in a word
// naming the field by its label, the text staying, marked, to be put right; a value typed then
// unmarks the field and is the document's.
TEST_F(DocumentRoadTest, ARefusedValueIsMarkedOnItsFieldUntilAValueIsTyped)
{
    const QDate born(1975, 11, 2);
    using Tag = data::PatientHeaderTag;
    const data::PatientHeader h = usage_log_file::header(
        {{Tag::PatientName, QStringLiteral("Nora")}, {Tag::BirthDate, QString::number(qint64(platform::DateTime::fromDate(born)))},
         {Tag::Age, QStringLiteral("51")}, {Tag::Height, QStringLiteral("175")}, {Tag::Firmware, QStringLiteral("PK2 1.50")}});
    const struct {
        const char *lan;
        const char *field, *label;
        const char *refused, *value;
    } cases[] = {
        {"0x0009", "HeightEdit", "HeightLabel", "17", "170"},
        {"0x0009", "AgeEdit", "AgeLabel", "131", "40"},
        {"0x0009", "DateTimePickerBirthDate", "BirthDateLabel", "2/30/1980", "2/28/1980"},
        {"0x0009", "DateTimePickerBirthDate", "BirthDateLabel", "2/3", "2/3/1980"},
        {"0x0019", "HeightEdit", "HeightLabel", "17", "170"},
        {"0x0019", "DateTimePickerBirthDate", "BirthDateLabel", "30.02.1980", "28.02.1980"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.lan) + " " + c.field + " " + c.refused);
        setStartLanguage(QLatin1String(c.lan));
        const QString path = writeFile("nora.tdf", nightFile(h));
        TMainForm &f = mainForm();
        ASSERT_EQ(f.ReadTdf(path), 0);
        showPatientPage(f);
        const data::Patient before = f.document().patient();
        QWidget *w = field(f, c.field);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(testing_support::showsFieldMark(w));

        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, QString::fromUtf8(c.refused));
        EXPECT_TRUE(testing_support::showsFieldMark(w));
        EXPECT_EQ(f.document().patient().heightCm, before.heightCm);
        EXPECT_EQ(f.document().patient().birthDate, before.birthDate);
        {
            ModalScript refusal;
            refusal.thenReturn(kOk);
            QTest::keyClick(w, Qt::Key_Tab);
            ASSERT_EQ(refusal.texts().size(), 1);
            QString caption = field(f, c.label)->property("text").toString().trimmed();
            if (caption.endsWith(QLatin1Char(':')))
                caption.chop(1);
            EXPECT_TRUE(refusal.texts().first().contains(caption))
                << refusal.texts().first().toStdString() << " | " << caption.toStdString();
        }
        EXPECT_EQ(w->property("text").toString().toStdString(), c.refused);
        EXPECT_TRUE(testing_support::showsFieldMark(w));
        EXPECT_EQ(f.document().patient().heightCm, before.heightCm);
        EXPECT_EQ(f.document().patient().birthDate, before.birthDate);

        // The program filling the patient (a name chosen, a file read) shows its values, unmarked.
        data::Patient filled = before;
        filled.city = QStringLiteral("Elsewhere");
        f.document().setPatient(filled);
        EXPECT_NE(w->property("text").toString().toStdString(), c.refused);
        EXPECT_FALSE(testing_support::showsFieldMark(w));

        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, QString::fromUtf8(c.refused));
        EXPECT_TRUE(testing_support::showsFieldMark(w));
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, QString::fromUtf8(c.value));
        QTest::keyClick(w, Qt::Key_Tab);
        EXPECT_FALSE(testing_support::showsFieldMark(w));
        EXPECT_NE(f.document().patient(), filled);

        // No birth date is a value: the field emptied is not marked, and nothing is refused.
        if (w->objectName() == QLatin1String("DateTimePickerBirthDate")) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(w, Qt::Key_Backspace);
            EXPECT_FALSE(testing_support::showsFieldMark(w));
            QTest::keyClick(w, Qt::Key_Tab);
            EXPECT_FALSE(f.document().patient().birthDate);
        }
        form.reset();
    }
}

// Choosing a known patient in the name prompt gives the age that the patient's birth date gives,
// on the page and in the file, whether the database row held an age or not.
TEST_F(DocumentRoadTest, ThePatientChosenInTheNamePromptHasAnAge)
{
    const QString folder = writeCard("card", Card());
    TMainForm &f = mainForm();
    f.configState().cardFolder = folder;
    // Born 14 March 1956; the row holds no age.
    writePatientDatabase(f.patientDbPath(), {{1, "Schroeder.TDF"},
                                           {2, "Schroeder"},
                                           {3, "Anton"},
                                           {4, QByteArray::number(qint64(platform::DateTime::fromDate(QDate(1956, 3, 14))))},
                                           {12, "178"},
                                           {13, "92"},
                                           {23, (dir.path() + "/").toUtf8()}});

    ModalScript script;
    script.thenReturn(kOk);
    script.then(choosePatient("Schroeder"));
    script.thenReturn(kOk); // the temporary file's message
    int loaded = 0;
    QObject::connect(&f.document(), &data::Document::loaded, [&loaded] { ++loaded; });
    f.OpenFlashCardClick(f.OpenFlashCard());
    EXPECT_TRUE(script.allUsed());
    EXPECT_EQ(loaded, 1); // the card's data are the document's
    // Born 14 March 1956, on 13 December 2026: 70.
    EXPECT_EQ(field(f, "AgeEdit")->property("text").toString().toStdString(), "70");
    const QString written = f.DocumentState().deviceDataFile;
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(savedHeader(written).age.toStdString(), "70");
    EXPECT_EQ(savedBirthDate(written).toString(Qt::ISODate).toStdString(), "1956-03-14");
}
