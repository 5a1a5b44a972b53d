// The user guide: its pages, where the right column stands by the loaded data, and the command.
#include "ReportFixture.h"
#include "TextRecords.h"

#include <QDir>
#include <QMenu>

#include "shell/UserGuide.h"
#include "shell/WindowServices.h"
#include "shell/core/MenuAccelerators.h"

using namespace testing_support;

namespace {

double baselineOf(const QList<PdfWord> &words, const QString &text, int page)
{
    for (const PdfWord &w : words)
        if (w.text == text && w.page == page)
            return 842 - w.yMax;
    return -1;
}

TEST_F(ReportWindowTest, GuideColumnsFollowTheLoadedData)
{
    TMainForm &f = mainForm();
    struct Case {
        const char *data;
        double zoomY;
        bool onlineLine;
    };
    int plainImages = 0;
    for (const Case &c : {Case{"none", 610, false}, Case{"K5 breath", 525, true}, Case{"K6 detail", 585, true}}) {
        f.machineModelFlags = device::MachineModelFlags{};
        f.loadedDataSet.breathByteCount = f.loadedDataSet.detailByteCount = 0;
        if (QLatin1String(c.data) == QLatin1String("K5 breath")) {
            f.machineModelFlags.isPeloraK5 = true;
            f.loadedDataSet.breathByteCount = 8;
        } else if (QLatin1String(c.data) == QLatin1String("K6 detail")) {
            f.machineModelFlags.isPeloraK6 = true;
            f.loadedDataSet.detailByteCount = 8;
        }
        f.capabilityFlags = device::CapabilityFlags::derive(f.machineModelFlags, 0);
        const QString path = dir.filePath("guide.pdf");
        ASSERT_TRUE(shell::writeUserGuide(shell::guideParts(f), path)) << c.data;
        const auto info = pdfInfo(path);
        EXPECT_EQ(info.value("Pages"), "2");
        EXPECT_EQ(info.value("Title"), "Pelora: User's guide");
        const QStringList pages = pdfPageTexts(path);
        ASSERT_EQ(pages.size(), 2);
        EXPECT_TRUE(pages[0].contains("1/2"));
        EXPECT_TRUE(pages[1].contains("2/2"));
        const QList<PdfWord> words = pdfWords(path);
        // The descent of the words lies below their baseline.
        EXPECT_NEAR(baselineOf(words, "Graph", 1), c.zoomY - 2.5, 2.5) << c.data;
        EXPECT_EQ(pages[0].contains(f.PageControl2->tabText(f.PageControl2->indexOf(f.DataSum))),
                  QLatin1String(c.data) == QLatin1String("K5 breath"));
        EXPECT_EQ(pages[1].contains("Online : Start/Stop"), c.onlineLine) << c.data;
        // Every icon is placed: the data tabs and the online line add theirs.
        const int images = static_cast<int>(pdfImages(path).size());
        if (plainImages == 0)
            plainImages = images;
        const int extra = QLatin1String(c.data) == QLatin1String("K5 breath") ? 4 : QLatin1String(c.data) == QLatin1String("K6 detail") ? 2 : 0;
        EXPECT_EQ(images, plainImages + extra) << c.data;
    }
}

// In every language the guide's zoom lines come from the language table, and the device-clock
// sentence is broken between its two lines at a blank, never inside a word.
TEST_F(ReportWindowTest, GuideTextsFollowTheLanguageAndKeepWordsWhole)
{
    for (const char *language : {"0x0009", "0x0007", "0x001D", "0x0019", "0x0011"}) {
        form.reset();
        ini().writeString("Config", "LAN", QLatin1String(language));
        TMainForm &f = mainForm();
        const QString path = dir.filePath("guide.pdf");
        ASSERT_TRUE(shell::writeUserGuide(shell::guideParts(f), path)) << language;
        // The guide for a person to look at when PELORA_SCREENSHOTS names a folder.
        if (const QString shots = qEnvironmentVariable("PELORA_SCREENSHOTS"); !shots.isEmpty()) {
            const QString kept = QDir(shots).filePath(QStringLiteral("guide-%1.pdf").arg(QLatin1String(language)));
            QFile::remove(kept);
            QFile::copy(path, kept);
        }
        const QStringList pages = pdfPageTexts(path);
        ASSERT_EQ(pages.size(), 2) << language;
        const QString first = pages[0].simplified();
        for (txt::Id record : {txt::graphZooming, txt::flowGraphsYZoom, txt::allGraphsXZoom})
            EXPECT_TRUE(first.contains(f.recordText(record).simplified())) << language << " " << f.recordText(record).toStdString();
        // The zoom lines, which name both zoom keys, end on the page.
        const double pageWidth = pdfInfo(path).value(QStringLiteral("Page 1 size")).section(QLatin1Char(' '), 0, 0).toDouble();
        ASSERT_GT(pageWidth, 500) << language;
        for (const PdfWord &w : pdfWords(path))
            EXPECT_LE(w.xMax, pageWidth) << language << " \"" << w.text.toStdString() << "\" runs off the page";
        const QString sentence = f.recordText(txt::timeprogram);
        const QString second = pages[1].simplified();
        // Every word of the sentence up to its 157th character stands whole on the page.
        QString shown = sentence.left(157);
        if (sentence.size() > 157 && sentence.at(157) != QLatin1Char(' '))
            shown.truncate(shown.lastIndexOf(QLatin1Char(' ')));
        for (const QString &word : shown.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(second.contains(word)) << language << " word \"" << word.toStdString() << "\" cut";
    }
}

// With the product logo beside the program (a report wrote it), the footer stays clear of it.
TEST_F(ReportWindowTest, GuideFooterStaysClearOfTheProductLogo)
{
    TMainForm &f = mainForm();
    ASSERT_TRUE(QFile::copy(":/PeloraJPG", dir.filePath("Pelora.jpg")));
    const QString path = dir.filePath("guide.pdf");
    ASSERT_TRUE(shell::writeUserGuide(shell::guideParts(f), path));
    const QStringList images = pdfImages(path).filter(QRegularExpression(" 218 +78 "));
    EXPECT_EQ(images.size(), 1); // on the first page, 62 x 22 points from (30, 15)
    const QString caption = f.Index1->text().remove('&').section(' ', -1);
    int footers = 0;
    for (const PdfWord &w : pdfWords(path))
        if (w.text == caption && 842 - w.yMax < 40) {
            ++footers;
            EXPECT_GT(w.xMin, 30 + 218 * 2.0 / 7) << w.page;
        }
    EXPECT_EQ(footers, 2);
}

TEST_F(ReportWindowTest, HelpCommandWritesBesideTheProgramAndOpensIt)
{
    TMainForm &f = mainForm();
    f.Index1->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), dir.filePath("Help.pdf"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Help.pdf")));
    // No icon picture is left anywhere the program looks.
    EXPECT_TRUE(QDir(dir.path()).entryList({"icon*.jpg", "logo.jpg"}).isEmpty());
    EXPECT_TRUE(QDir::current().entryList({"icon*.jpg", "logo.jpg"}).isEmpty());

    openResult = platform::ShellOpenResult::NoAssociation;
    testing_support::ModalScript script;
    script.thenReturn(1);
    f.Index1->trigger();
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts().first().contains(shell::plainCaption(f.Aide1->title())));
    // Where the guide is and that no viewer is set, nothing of another system's settings.
    EXPECT_TRUE(QString(script.texts().first()).remove('\n').contains(QDir::toNativeSeparators(dir.filePath("Help.pdf"))))
        << script.texts().first().toStdString();
    EXPECT_TRUE(script.texts().first().contains("No PDF viewer is set up")) << script.texts().first().toStdString();
    EXPECT_FALSE(script.texts().first().contains("Folder Options"));
    // It is the guide that was written, and no error happened.
    EXPECT_TRUE(script.texts().first().contains("The user's guide was written to")) << script.texts().first().toStdString();
    EXPECT_FALSE(script.texts().first().contains("The report was written"));
}

TEST_F(ReportWindowTest, TutorialOpensItsPageOnlyWhenItIsThere)
{
    TMainForm &f = mainForm();
    f.Tutorial1->trigger();
    EXPECT_TRUE(opened.isEmpty());
    QFile page(dir.filePath("PeloraPC.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    f.Tutorial1->trigger();
    EXPECT_EQ(opened, QStringList{page.fileName()});
}

} // namespace
