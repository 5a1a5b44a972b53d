// Every letter of a name in the report's text layer, of every script and of the planes above the
// first, as an independent reader (poppler) gives it back; a letter no face has drawn as a box a
// reader sees, and named after the report; the blanks of a line with a shaped name as wide as
// elsewhere, and a line one face has every letter of drawn in that face.
#include "ReportOnStub.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "common/NamedChild.h"
#include "common/ScriptNames.h"
#include "reports/core/ReportDays.h"
#include "TextRecords.h"

using namespace testing_support;

namespace {

// Names of the planes above the first: CJK Extension B (𠮷 in no face here, 𩸽 in the Japanese
// face), mathematical letters, Egyptian hieroglyphs (in no face here) and an emoji; and Bamum
// letters of the first plane, in no face here either.
const QString kExtensionB = QString::fromUtf8("\U00020BB7\u7530 \U00029E3D\u5B50");
const QString kMathematical = QString::fromUtf8("\U0001D504\U0001D529\U0001D526\U0001D520\U0001D522");
const QString kHieroglyphs = QString::fromUtf8("\U00013000\U00013050");
const QString kEmoji = QString::fromUtf8("Anna\U0001F600");
const QString kBamum = QString::fromUtf8("\uA6A0\uA6A1\uA6A2");
const QString kMathematicalSurname = QString::fromUtf8("Smith\U0001D504\U00013000");

// Where each name is typed on the patient's page: a field, or a line of the notes.
const std::pair<const char *, const char *> kFieldScripts[] = {
    {"AdressEdit", "Tamil"},      {"CityEdit", "Bengali"},   {"Phone1Edit", "Devanagari"}, {"Phone2Edit", "Gujarati"},
    {"SSNBEdit", "Malayalam"},    {"InsEdit", "Telugu"},     {"PhyEdit", "Khmer"},         {"EmployEdit", "Thai"},
    {"InsNbEdit", "Myanmar"},     {"HosEdit", "Ethiopic"},   {"AdmNotesEdit", "Hebrew with points"},
    {"MaskEdit", "Arabic"}};
const QStringList kNotesScripts{"Chinese", "Korean", "Japanese", "Cyrillic"};

QString readable(const QString &text)
{
    return withoutDirectionMarks(text).normalized(QString::NormalizationForm_C);
}

// The words a reader finds on a page that read exactly as text.
QList<PdfWord> wordsReading(const QString &path, int page, const QString &text)
{
    QList<PdfWord> found;
    for (const PdfWord &w : pdfWords(path))
        if (w.page == page && readable(w.text) == readable(text))
            found << w;
    return found;
}

// The dark pixels, drawn at 150 dpi, of the part of a word's box from fraction `from` to `to` of its width.
int inkOf(const QString &path, const PdfWord &w, double from = 0, double to = 1)
{
    constexpr double kScale = 150.0 / 72;
    const double left = w.xMin + from * (w.xMax - w.xMin), right = w.xMin + to * (w.xMax - w.xMin);
    return darkPixels(path, w.page, int(left * kScale), int(w.yMin * kScale), std::max(1, int((right - left) * kScale)),
                      std::max(1, int((w.yMax - w.yMin) * kScale)), 150);
}

class ReportLettersTest : public ReportRoomTest {
protected:
    // The names typed into the patient's page of a K2 file, its summary page written in English.
    QString reportOfEveryScript()
    {
        resetRoom();
        loadK2();
        ReportRoom &f = room();
        PatientPage &p = *f.pages().patient;
        namedChild<QLineEdit>(p, "NameEdit")->setText(kMathematicalSurname);
        namedChild<QLineEdit>(p, "FirstNameEdit")->setText(nameOfScript("Sinhala"));
        for (const auto &[field, script] : kFieldScripts)
            namedChild<QLineEdit>(p, QLatin1String(field))->setText(nameOfScript(QLatin1String(script)));
        QStringList notes;
        for (const QString &script : kNotesScripts)
            notes << nameOfScript(script);
        namedChild<QPlainTextEdit>(p, "NotesMemo")
            ->setPlainText(notes.join(QStringLiteral("   ")) + QLatin1Char('\n') + kMathematical + QStringLiteral("   ") + kEmoji
                           + QLatin1Char('\n') + kExtensionB + QStringLiteral("   ") + kHieroglyphs + QStringLiteral("   ") + kBamum);
        setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "0"}, {"DetailOption", "0"}, {"Breath", "0"},
                     {"BrGraphs", "0"}, {"ClipImages", "0"}});
        f.on.stub.messagesExpected = true;
        EXPECT_TRUE(f.writeReport());
        keepForALook(QStringLiteral("letters-0x0009.pdf"));
        return f.reportPath();
    }
    // A K5 recording of 𠮷田 𩸽子 with its summary page and its first detail day, in a language.
    QString reportOfExtensionB(const char *language)
    {
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(language));
        loadK5();
        ReportRoom &f = room();
        PatientPage &p = *f.pages().patient;
        namedChild<QLineEdit>(p, "NameEdit")->setText(kExtensionB.section(QLatin1Char(' '), 0, 0));
        namedChild<QLineEdit>(p, "FirstNameEdit")->setText(kExtensionB.section(QLatin1Char(' '), 1, 1));
        namedChild<QLineEdit>(p, "AdressEdit")->setText(kMathematicalSurname.left(kMathematicalSurname.size() - 2));
        setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "0"}, {"DetailOption", "1"}, {"Breath", "0"},
                     {"BrGraphs", "0"}, {"ClipImages", "0"}});
        reports::setReportDaySelected(f.dataSet(), false, 0, true);
        f.on.stub.messagesExpected = true;
        EXPECT_TRUE(f.writeReport()) << language;
        keepForALook(QStringLiteral("extension-b-%1.pdf").arg(QLatin1String(language)));
        return f.reportPath();
    }
    // The report for a person to look at when PELORA_SCREENSHOTS names a folder.
    void keepForALook(const QString &name)
    {
        if (const QString shots = qEnvironmentVariable("PELORA_SCREENSHOTS"); !shots.isEmpty()) {
            QFile::remove(QDir(shots).filePath(name));
            QFile::copy(room().reportPath(), QDir(shots).filePath(name));
        }
    }
};

TEST_F(ReportLettersTest, EveryScriptAndPlaneReadsBackAndALetterNoFaceHasIsABoxAndNamed)
{
    const QString path = reportOfEveryScript();
    const QString page = readable(pdfText(path, 1, 1));
    QStringList names{kMathematicalSurname, kExtensionB, kMathematical, kEmoji, kHieroglyphs, kBamum, nameOfScript("Sinhala")};
    for (const auto &[field, script] : kFieldScripts)
        names << nameOfScript(QLatin1String(script));
    for (const QString &script : kNotesScripts)
        names << nameOfScript(script);
    for (const QString &name : names)
        EXPECT_TRUE(page.contains(readable(name))) << name.toStdString() << "\n" << page.toStdString();
    // The heading names the patient whole.
    EXPECT_TRUE(page.contains(readable(kMathematicalSurname + QLatin1Char(' ') + nameOfScript("Sinhala")))) << page.toStdString();

    // The blanks of the line with the Sinhala first name are the body text's own, as wide as
    // those of another caption of three words.
    auto gapAfter = [&](const QString &first, const QString &second) {
        const QList<PdfWord> words = pdfWords(path);
        for (qsizetype i = 0; i + 1 < words.size(); ++i)
            if (words.at(i).page == 1 && words.at(i).text == first && words.at(i + 1).text == second && words.at(i).yMax > 150)
                return words.at(i + 1).xMin - words.at(i).xMax;
        ADD_FAILURE() << "no \"" << first.toStdString() << " " << second.toStdString() << "\"";
        return 0.0;
    };
    EXPECT_NEAR(gapAfter("First", "name:"), gapAfter("Date", "of"), 0.3);

    // The hieroglyphs and the Bamum letters, which no face has, print as boxes a reader sees,
    // and the texts they stand in are named after the report.
    for (const QString &missing : {kHieroglyphs, kBamum}) {
        const QList<PdfWord> boxes = wordsReading(path, 1, missing);
        EXPECT_EQ(boxes.size(), 1) << missing.toStdString() << "\n" << page.toStdString();
        for (const PdfWord &box : boxes)
            EXPECT_GT(inkOf(path, box), 20) << missing.toStdString();
    }
    const QStringList &told = room().on.stub.messages;
    ASSERT_EQ(told.size(), 1) << told.join("\n").toStdString();
    for (const QString &name : {kMathematicalSurname, kExtensionB + QStringLiteral("   ") + kHieroglyphs + QStringLiteral("   ") + kBamum})
        EXPECT_TRUE(told.first().contains(name)) << name.toStdString() << "\n" << told.first().toStdString();
    for (const QString &drawn : {kMathematical, kEmoji, nameOfScript("Ethiopic")})
        EXPECT_FALSE(told.first().contains(drawn)) << drawn.toStdString();
}

TEST_F(ReportLettersTest, ExtensionBNamesReadBackOnTheFirstAndADetailPageInThreeLanguages)
{
    const QString surname = kExtensionB.section(QLatin1Char(' '), 0, 0), firstName = kExtensionB.section(QLatin1Char(' '), 1, 1);
    for (const char *language : {"0x0009", "0x0011", "0x0019"}) {
        const QString path = reportOfExtensionB(language);
        const QStringList pages = pdfPageTexts(path);
        ASSERT_EQ(pages.size(), 2) << language;
        for (int p = 0; p < 2; ++p)
            EXPECT_TRUE(readable(pages.at(p)).contains(kExtensionB)) << language << " page " << p + 1 << "\n" << pages.at(p).toStdString();
        // The fields of the first page too, and the mathematical letter of the address.
        EXPECT_EQ(wordsReading(path, 1, surname).size(), 2) << language;
        EXPECT_EQ(wordsReading(path, 1, firstName).size(), 2) << language;
        EXPECT_TRUE(readable(pages.first()).contains(kMathematicalSurname.left(kMathematicalSurname.size() - 2))) << language;
        // 𠮷, which no face has, stands as a box at the start of the heading on both pages.
        for (int p = 1; p <= 2; ++p) {
            const QList<PdfWord> heading = wordsReading(path, p, surname);
            EXPECT_FALSE(heading.isEmpty()) << language << " page " << p;
            if (!heading.isEmpty()) {
                EXPECT_GT(inkOf(path, heading.first(), 0, 0.4), 10) << language << " page " << p;
            }
        }
        EXPECT_EQ(room().on.stub.messages.size(), 1) << language;
        if (QLatin1String(language) != QLatin1String("0x0011"))
            continue;
        // The Japanese face has every letter of the last settings line: its words stand in one
        // face, as high as each other.
        const QString lastSet = room().texts().text(txt::LASTPressure);
        const QList<PdfWord> words = pdfWords(path);
        const auto start = std::find_if(words.cbegin(), words.cend(), [&](const PdfWord &w) { return w.page == 1 && w.text == lastSet; });
        ASSERT_NE(start, words.cend()) << lastSet.toStdString();
        int onTheLine = 0;
        for (const PdfWord &w : words)
            if (w.page == 1 && std::abs(w.yMax - start->yMax) < 2 && w.xMin >= start->xMin && w.xMin < 300) {
                ++onTheLine;
                EXPECT_NEAR(w.yMin, start->yMin, 0.3) << w.text.toStdString();
                EXPECT_NEAR(w.yMax, start->yMax, 0.3) << w.text.toStdString();
            }
        EXPECT_GE(onTheLine, 5);
    }
}

} // namespace
