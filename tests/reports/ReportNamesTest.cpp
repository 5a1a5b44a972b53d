// Names of every script a clinic meets, and a surname of 120 letters, in one report of each of
// three interface languages: each name drawn from a face that has its letters and read back as
// typed, every text inside its own room; and the report's letters as large in every language.
#include "ReportOnStub.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "common/NamedChild.h"
#include "common/ScriptNames.h"

using namespace testing_support;

namespace {

// Where each script's name is typed: a field of the patient's page, or a line of the notes.
const std::pair<const char *, const char *> kFieldNames[] = {
    {"AdressEdit", "Devanagari"},   {"CityEdit", "Bengali"},   {"Phone1Edit", "Latin with diacritics"},
    {"Phone2Edit", "Vietnamese"},   {"SSNBEdit", "Tamil"},     {"InsEdit", "Gurmukhi"},
    {"PhyEdit", "Greek"},           {"EmployEdit", "Cyrillic"}, {"InsNbEdit", "Gujarati"},
    {"HosEdit", "Hebrew with points"}, {"AdmNotesEdit", "Arabic"}, {"MaskEdit", "Telugu"}};
const QList<QStringList> kNotesLines{{"Malayalam", "Sinhala", "Thai", "Khmer"},
                                     {"Myanmar", "Ethiopic", "Armenian", "Georgian"},
                                     {"Japanese", "Chinese", "Korean", "Turkish", "combining marks"}};

class ReportNamesTest : public ReportRoomTest {
protected:
    // A K2 file whose patient is named by the long surname, with the names of every script in
    // the patient's fields and the notes; its summary and usage pages written.
    QString reportOfEveryName(const char *language)
    {
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(language));
        loadK2();
        ReportRoom &f = room();
        PatientPage &p = *f.pages().patient;
        namedChild<QLineEdit>(p, "NameEdit")->setText(longSurname());
        namedChild<QLineEdit>(p, "FirstNameEdit")->setText(QStringLiteral("Maximilian"));
        for (const auto &[field, script] : kFieldNames)
            namedChild<QLineEdit>(p, QLatin1String(field))->setText(nameOfScript(QLatin1String(script)));
        QStringList notes;
        for (const QStringList &scripts : kNotesLines) {
            QStringList line;
            for (const QString &script : scripts)
                line << nameOfScript(script);
            notes << line.join(QStringLiteral("   "));
        }
        namedChild<QPlainTextEdit>(p, "NotesMemo")->setPlainText(notes.join(QLatin1Char('\n')));
        setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}, {"DetailOption", "0"}, {"Breath", "0"},
                     {"BrGraphs", "0"}, {"ClipImages", "0"}});
        EXPECT_TRUE(f.writeReport()) << language;
        if (const QString shots = qEnvironmentVariable("PELORA_SCREENSHOTS"); !shots.isEmpty()) {
            const QString kept = QDir(shots).filePath(QStringLiteral("names-%1.pdf").arg(QLatin1String(language)));
            QFile::remove(kept);
            QFile::copy(f.reportPath(), kept);
        }
        return f.reportPath();
    }
};

TEST_F(ReportNamesTest, EveryNameIsDrawnWholeAndReadBackInItsRoom)
{
    qsizetype placed = std::size(kFieldNames);
    for (const QStringList &line : kNotesLines)
        placed += line.size();
    ASSERT_EQ(placed, scriptNames().size()) << "every script's name has its place";
    for (const char *language : {"0x0009", "0x0019", "0x0011"}) {
        const QString path = reportOfEveryName(language);
        // Nothing told: every letter had a face (the room fails on a message it did not expect).
        const QString summary = withoutDirectionMarks(pdfText(path, 1, 1)).normalized(QString::NormalizationForm_C);
        for (const ScriptName &name : scriptNames())
            EXPECT_TRUE(summary.contains(name.name.normalized(QString::NormalizationForm_C)))
                << language << ", " << name.script << ": " << name.name.toStdString() << "\n" << summary.toStdString();
        // The header of every page names the patient whole, within its frame.
        const QStringList pages = pdfPageTexts(path);
        ASSERT_EQ(pages.size(), 3) << language;
        for (const QString &page : pages)
            EXPECT_TRUE(page.contains(longSurname() + QStringLiteral(" Maximilian"))) << language << "\n" << page.toStdString();
        const QList<PdfWord> words = pdfWords(path);
        double nameTop = 0;
        for (const PdfWord &w : words) {
            if (w.page == 1 && w.text.startsWith(longSurname().left(20)) && w.yMax < 120)
                nameTop = w.yMin;
            if (w.text.startsWith(longSurname().left(20))) {
                EXPECT_TRUE(w.xMin >= 30 && w.xMax <= 595 - 30) << language << ": " << w.xMin << " to " << w.xMax;
            }
        }
        // The letterhead keeps over the name's frame, whose top stands a few points over the name.
        ASSERT_GT(nameTop, 0) << language;
        for (const PdfWord &w : words) {
            if (w.page == 1 && w.yMax < nameTop) {
                EXPECT_LT(w.yMax, nameTop - 4) << language << ": \"" << w.text.toStdString() << "\" runs into the name's frame";
            }
        }
        const QByteArray content = pdfUncompressed(path);
        ASSERT_FALSE(content.isEmpty()) << language;
        EXPECT_EQ(emptyGlyphsDrawn(content), 0) << language;
        for (const auto &[text, drawn] : actualTextSpans(content))
            EXPECT_TRUE(drawn) << language << ": nothing drawn for " << text.toStdString();
        const QStringList overlaps = overlappingWords(words);
        EXPECT_TRUE(overlaps.isEmpty()) << language << "\n" << overlaps.join('\n').toStdString();
    }
}

// The height of the footer's page number, the same italic body text in every language's report.
double pageNumberHeight(const QString &path)
{
    static const QRegularExpression pageNumber(QStringLiteral("^1/[0-9]+$"));
    for (const PdfWord &w : pdfWords(path))
        if (w.page == 1 && pageNumber.match(w.text).hasMatch())
            return w.yMax - w.yMin;
    return 0;
}

TEST_F(ReportNamesTest, TheReportsLettersAreAsLargeInEveryLanguageAsInEnglish)
{
    double english = 0;
    for (const char *language : {"0x0009", "0x000C", "0x0007", "0x000A", "0x001D", "0x0013", "0x0016", "0x0010", "0x0019", "0x0011", "0x000B"}) {
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(language));
        loadK2();
        setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "0"}, {"DetailOption", "0"}, {"Breath", "0"},
                     {"BrGraphs", "0"}, {"ClipImages", "0"}});
        ASSERT_TRUE(room().writeReport()) << language;
        const double height = pageNumberHeight(room().reportPath());
        ASSERT_GT(height, 0) << language;
        if (english == 0)
            english = height;
        // A reader's box spans its face's own ascent and descent: the Japanese face's is a tenth shorter.
        EXPECT_NEAR(height, english, english * 0.15) << language;
    }
}

} // namespace
