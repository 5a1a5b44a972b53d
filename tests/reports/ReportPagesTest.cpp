// The report's pages on real K5 and K6 files as a reader sees them: every page kind in order
// with its total, the detail, breath statistics and breath graph texts and pictures, the
// summary's numbers against the statistics, the page size and the languages.
#include "analysis/BreathPage.h"
#include "ReportOnStub.h"
#include "analysis/DetailPage.h"
#include "analysis/Clips.h"
#include "analysis/UsageProfilePage.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "analysis/DataSummaryPage.h"
#include "data/PatientPage.h"
#include "data/SessionTreeView.h"
#include "inspect/InspectReportRoom.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "common/NamedChild.h"

using namespace testing_support;
using log_fixture::at;

namespace {

// Nights whose detail data are long enough to count: a Q-mode night with a ramp, a short CPAP
// night whose detail is too short to qualify, and a CPAP night after 03:00.
QList<recording_fixture::Night> k5Nights()
{
    return {{at(2024, 3, 1, 22), 7, 2400, 420, 3}, {at(2024, 3, 2, 23, 30), 1, 300, 20, 2}, {at(2024, 3, 4, 3), 11, 3000, 600, 2}};
}

QString tab(testing_support::ReportRoom &f, QWidget *page)
{
    for (QTabWidget *tabs : {f.pages().pageControl, f.pages().graphsControl})
        if (tabs->indexOf(page) >= 0)
            return tabs->tabText(tabs->indexOf(page)).simplified();
    return QString();
}

// Pictures per page, the product logo included.
QMap<int, int> picturesPerPage(const QString &path)
{
    QMap<int, int> count;
    for (const QString &line : pdfImages(path))
        ++count[line.simplified().section(QLatin1Char(' '), 0, 0).toInt()];
    return count;
}

// Words that leave the page, or that overlap another word of their page by more than a point
// across and by more than two fifths of their height (the boxes of the lines of a plot's stacked
// labels run into each other by the faces' ascent and descent, which a reader measures from
// the face's box, not from its letters).
QStringList misplacedWords(const QString &path, double width, double height)
{
    QStringList found;
    const QList<PdfWord> words = pdfWords(path);
    for (int i = 0; i < words.size(); ++i) {
        const PdfWord &a = words[i];
        if (a.xMin < 0 || a.yMin < 0 || a.xMax > width || a.yMax > height)
            found << QStringLiteral("off page %1: %2").arg(a.page).arg(a.text);
        for (int j = i + 1; j < words.size() && words[j].page == a.page; ++j) {
            const PdfWord &b = words[j];
            const double dx = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
            const double dy = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
            if (dx > 1 && dy > 0.4 * std::min(a.yMax - a.yMin, b.yMax - b.yMin))
                found << QStringLiteral("page %1: \"%2\" over \"%3\"").arg(a.page).arg(a.text, b.text);
        }
    }
    return found;
}

class ReportPagesTest : public ReportRoomTest {
protected:
    // Every switch on, detail days 1 and 2 and breath days 1 and 3 ticked, one clip; before the
    // report the test may change the pages.
    testing_support::ReportRoom &fullK5Report(const std::function<void(testing_support::ReportRoom &)> &before = {})
    {
        loadK5(k5Nights());
        testing_support::ReportRoom &f = room();
        if (before)
            before(f);
        f.clips->add(writeJpeg("clip.jpg", 300, 200));
        namedChild<QPlainTextEdit>(*f.pages().patient, "NotesMemo")->setPlainText("first note\nsecond note");
        setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}, {"DetailOption", "1"}, {"Breath", "1"},
                     {"BrGraphs", "1"}, {"ClipImages", "1"}});
        reports::setReportDaySelected(f.dataSet(), false, 0, true);
        reports::setReportDaySelected(f.dataSet(), false, 1, true);
        reports::setReportDaySelected(f.dataSet(), true, 0, true);
        reports::setReportDaySelected(f.dataSet(), true, 2, true);
        breathPlotWasEnabled = namedChild<Tsp_XYPlot>(*f.pages().breath, "BreaPlot")->isEnabled();
        EXPECT_TRUE(f.writeReport());
        return f;
    }
    bool breathPlotWasEnabled = false;
};

TEST_F(ReportPagesTest, K5ReportHoldsEveryPageKindInOrder)
{
    testing_support::ReportRoom &f = fullK5Report();
    const shell::PageSet &p = f.pages();
    const QString titles[] = {tab(f, p.patient), "Usage graphs",   tab(f, p.usageProfile), tab(f, p.detail), tab(f, p.detail),
                              tab(f, p.graphs),  tab(f, p.breath), tab(f, p.breath),       "Clipboard"};
    const QStringList pages = pdfPageTexts(f.reportPath());
    ASSERT_EQ(pages.size(), 9);
    EXPECT_EQ(pdfInfo(f.reportPath()).value("Pages"), "9");
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(pages[i].simplified().contains(titles[i])) << i << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("%1/9").arg(i + 1))) << i;
    }

    // The Q-mode night: its settings, means and oximetry; no AHI line on a K5 Q-mode session.
    const QString detail = pages[3].simplified();
    for (const char *line : {"Q-mode: P\u0304 4.0/12.0cmH2O", "Q-mode (Mean): 9.5 cmH2O", "Leakage (Mean): 12 l/min",
                             "SpO2 min: 90 %", "HR mean: 62 / min"})
        EXPECT_TRUE(detail.contains(QString::fromUtf8(line))) << line << "\n" << detail.toStdString();
    EXPECT_FALSE(detail.contains("AHI"));
    // A day whose detail is too short for the minimum session: no settings, no means.
    const QString short_ = pages[4].simplified();
    EXPECT_TRUE(short_.contains(" : --")) << short_.toStdString();
    EXPECT_TRUE(short_.contains("Leakage (Mean): -- l/min")) << short_.toStdString();

    // The breath statistics of the whole recording (the breath log's leak, not the compliance log's) and the two breath days.
    const QString stats = pages[5].simplified();
    for (const char *text : {"Pmean: 9.5", "P95: 9.5", "Lmean: 14.0", "ARDI (Anor/Total)", "AHI (Full recording):", "ODI:"})
        EXPECT_TRUE(stats.contains(QLatin1String(text))) << text << "\n" << stats.toStdString();
    const QString qmodeDay = pages[6].simplified();
    for (const char *line : {"Ramp:Pi :4.5cmH2O/ Ti:15min", "Q-mode (Mean): 9.5 cmH2O", "Leakage (Mean): 14.0 l/min", "AHI (Mean): 4.0"})
        EXPECT_TRUE(qmodeDay.contains(QLatin1String(line))) << line << "\n" << qmodeDay.toStdString();
    const QString cpapDay = pages[7].simplified();
    for (const char *line : {"CPAP:9.0cmH2O", "CPAP (Mean): 9.5 cmH2O", "AHI (Mean): 6.0"})
        EXPECT_TRUE(cpapDay.contains(QLatin1String(line))) << line << "\n" << cpapDay.toStdString();

    // The plots are drawn as lines and text, not pictures: the only pictures are the product
    // logo of every page and the clip; the plots' captions read on their pages.
    const QMap<int, int> pictures = picturesPerPage(f.reportPath());
    for (int page = 1; page <= 8; ++page)
        EXPECT_EQ(pictures.value(page), 1) << page;
    EXPECT_EQ(pictures.value(9), 2);
    for (const char *caption : {"Pressure", "SpO2"})
        EXPECT_TRUE(pages[3].contains(QLatin1String(caption))) << caption;

    // The window is as before: no tick left, the breath-index plot as the view had it, though
    // the Q-mode day enabled it and the CPAP day disabled it.
    for (bool breath : {false, true})
        for (int d = 0; d < reports::reportDayCount(f.dataSet(), breath); ++d)
            EXPECT_FALSE(reports::reportDay(f.dataSet(), breath, d).reportSelected);
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.pages().breath, "BreaPlot")->isEnabled(), breathPlotWasEnabled);
    EXPECT_TRUE(f.pages().reportDrawing); // until the command that ran the report ends
}

TEST_F(ReportPagesTest, SummaryNumbersAreTheStatisticsTexts)
{
    testing_support::ReportRoom &f = fullK5Report();
    const QString summary = pdfPageTexts(f.reportPath()).value(0).simplified();
    const analysis::PeriodStats &s = f.on.period.stats;
    for (const QString &value : {s.totalUseText, s.periodDayCountText, s.usedDayCountText, s.meanPressureText,
                                 s.treatedDayCountText, s.sessionsPerDayText, s.meanUsePerPeriodDayText,
                                 s.meanUsePerUsedDayText, s.maskOffPercentText + " %", s.treatedDayPercentText + " %",
                                 s.meanLeakText.trimmed(), s.meanAhiText.trimmed()})
        EXPECT_TRUE(summary.contains(value)) << value.toStdString() << "\n" << summary.toStdString();
    EXPECT_TRUE(summary.contains(f.texts().calendarStatLabels[0] + s.totalUseText)) << summary.toStdString();
    // The breath block's values are the Data Summary's all days' row.
    const QTableWidget *grid = namedChild<QTableWidget>(*f.pages().dataSummary, "StringGrid1");
    const int all = grid->rowCount() - 1;
    for (int c : {0, 5, 10, 11, 12, 13}) {
        const QString cell = grid->item(all, c)->text();
        EXPECT_TRUE(summary.contains(c == 0 ? cell : cell + " cmH2O")) << c << " " << cell.toStdString();
    }
    EXPECT_TRUE(summary.contains(grid->item(all, 4)->text() + " cmH2O/min"));
}

TEST_F(ReportPagesTest, K6BilevelDaysHaveNoMeanPressureAndNoBreathPages)
{
    loadK6();
    testing_support::ReportRoom &f = room();
    setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "0"}, {"DetailOption", "1"}, {"Breath", "1"},
                 {"BrGraphs", "1"}, {"ClipImages", "0"}});
    ASSERT_EQ(reports::reportDayCount(f.dataSet(), false), 2);
    reports::setReportDaySelected(f.dataSet(), false, 0, true);
    reports::setReportDaySelected(f.dataSet(), false, 1, true);
    ASSERT_TRUE(f.writeReport());
    const QStringList pages = pdfPageTexts(f.reportPath());
    ASSERT_EQ(pages.size(), 3);
    for (int i = 1; i < 3; ++i) {
        const QString page = pages[i].simplified();
        EXPECT_TRUE(page.contains(tab(f, f.pages().detail))) << i;
        EXPECT_TRUE(page.contains(QStringLiteral("%1/3").arg(i + 1))) << i;
        EXPECT_TRUE(page.contains("IPAP: 12.0/EPAP:6.0cmH2O")) << page.toStdString();
        EXPECT_TRUE(page.contains("Leakage (Mean): 25 l/min")) << page.toStdString();
        EXPECT_FALSE(page.contains("cmH2O (")) << page.toStdString();
        EXPECT_FALSE(page.contains("(Mean): 8.5")) << page.toStdString();
    }
}

// A bi-level K6 keeps no pressure in its usage log: its empty pressure chart says why; a K2's
// chart, which has its bars, says nothing of the kind. In Russian the leak's unit is Russian.
TEST_F(ReportPagesTest, AnEmptyPressureChartSaysWhyAndUnitsSpeakTheLanguage)
{
    for (const char *language : {"0x0009", "0x0019"}) {
        for (bool k6 : {true, false}) {
            resetRoom();
            ini().writeString("Config", "LAN", QLatin1String(language));
            if (k6)
                loadK6();
            else
                loadK2();
            testing_support::ReportRoom &f = room();
            setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}, {"DetailOption", "0"}, {"Breath", "0"},
                         {"BrGraphs", "0"}, {"ClipImages", "0"}});
            ASSERT_TRUE(f.writeReport());
            const QStringList pages = pdfPageTexts(f.reportPath());
            ASSERT_EQ(pages.size(), 3);
            const QString why = f.texts().text(txt::pressureNotLogged);
            EXPECT_EQ(pages[1].simplified().contains(why), k6) << language << " " << k6 << "\n" << pages[1].toStdString();
            const QString all = pages.join(QLatin1Char('\n'));
            if (QLatin1String(language) == QLatin1String("0x0019")) {
                EXPECT_FALSE(all.contains(QLatin1String("l/min"))) << all.toStdString();
            }
        }
    }
}

// Every word on its page and clear of the others, on A4 and Letter.
// The figures say what they are: the breath page keeps the units the window shows, the two
// AHI figures say what each averages, and the usage profile's rules and bars stay out of the
// dates and figures.
TEST_F(ReportPagesTest, FiguresKeepTheirUnitsAndSayWhatTheyAverage)
{
    testing_support::ReportRoom &f = fullK5Report();
    const QStringList pages = pdfPageTexts(f.reportPath());
    ASSERT_EQ(pages.size(), 9);

    const QString stats = pages[5].simplified();
    EXPECT_TRUE(stats.contains(QRegularExpression("Desat dur mean: [0-9]+\\.[0-9] s"))) << stats.toStdString();
    EXPECT_TRUE(stats.contains("SpO2 min: 90 %")) << stats.toStdString();
    EXPECT_TRUE(stats.contains("Red = Mean of all the days")) << stats.toStdString();
    // Beside the red row's mean of the days, the recording's AHI says it is the whole recording's.
    EXPECT_TRUE(stats.contains("AHI (Full recording):")) << stats.toStdString();
    EXPECT_FALSE(stats.contains("Mean AHI")) << stats.toStdString();
    const QString summary = pages[0].simplified();
    EXPECT_TRUE(summary.contains("AHI (Full recording)")) << summary.toStdString();
    EXPECT_FALSE(summary.contains("AHI (Mean)")) << summary.toStdString();

    // The profile page: dates in the first column, use times in the fourth.
    const QRegularExpression date("^[0-9]+/[0-9]+/[0-9]{4}$");
    const QRegularExpression useTime("^[0-9]{2}:[0-9]{2}$");
    QList<PdfWord> dates, uses;
    for (const PdfWord &w : pdfWords(f.reportPath())) {
        if (w.page != 3)
            continue;
        if (date.match(w.text).hasMatch() && w.xMin < 100)
            dates << w;
        else if (useTime.match(w.text).hasMatch() && w.xMin > 300)
            uses << w;
    }
    ASSERT_FALSE(dates.isEmpty());
    double top = dates.first().yMin, bottom = dates.first().yMax;
    for (const PdfWord &w : dates) {
        top = std::min(top, w.yMin);
        bottom = std::max(bottom, w.yMax);
    }
    // The heading's clock times ("12:00") and the footer's stand above and below the rows.
    uses.removeIf([&](const PdfWord &w) { return w.yMax < top || w.yMin > bottom; });
    ASSERT_EQ(uses.size(), dates.size());
    // Between the table's left edge and the dates nothing is drawn over the rows.
    EXPECT_EQ(darkPixels(f.reportPath(), 3, 52, int(std::ceil(top)), 2, int(std::floor(bottom) - std::ceil(top))), 0);
    // A figure's box holds its letters, not a bar under them.
    for (const PdfWord &w : uses) {
        const int x = int(std::ceil(w.xMin)), y = int(std::ceil(w.yMin));
        const int width = int(std::floor(w.xMax)) - x, height = int(std::floor(w.yMax)) - y;
        const int dark = darkPixels(f.reportPath(), 3, x, y, width, height);
        EXPECT_LT(dark, width * height * 4 / 10) << w.text.toStdString() << " " << dark << " of " << width * height;
    }
}

// The histograms' pictures on the breath statistics page keep their last axis label ("20",
// "100") whole, clear of the picture's edge.
TEST_F(ReportPagesTest, HistogramsKeepTheirLastAxisLabelWhole)
{
    testing_support::ReportRoom &f = fullK5Report();
    // The three histograms stand 130 points wide from x 25, 165 and 305: no label runs over
    // their right edges, and each has labels under it.
    const float rights[] = {155, 295, 435};
    const QList<PdfWord> words = pdfWords(f.reportPath());
    // The histograms stand under the row of their labels ("Pmean: ...").
    double labelRow = 0;
    for (const PdfWord &w : words)
        if (w.page == 6 && w.text.startsWith(QLatin1String("Pmean")))
            labelRow = w.yMax;
    ASSERT_GT(labelRow, 0);
    QMap<int, int> labels;
    for (const PdfWord &w : words) {
        if (w.page != 6 || w.yMin < labelRow + 2 || w.yMin > labelRow + 120)
            continue;
        for (int h = 0; h < 3; ++h) {
            EXPECT_FALSE(w.xMin < rights[h] && w.xMax > rights[h] + 0.5) << w.text.toStdString() << " runs over " << rights[h];
            if (w.xMin > rights[h] - 130 && w.xMax <= rights[h])
                ++labels[h];
        }
    }
    EXPECT_GE(labels.value(0), 3);
    EXPECT_GE(labels.value(1), 3);
}

TEST_F(ReportPagesTest, NothingRunsOffThePageOrOverlaps)
{
    for (auto [paper, width, height] : {std::tuple{"qq_DE.UTF-8", 595.0, 842.0}, std::tuple{"qq_US.UTF-8", 612.0, 792.0}}) {
        ::setenv("LC_PAPER", paper, 1);
        resetRoom();
        testing_support::ReportRoom &f = fullK5Report();
        const QStringList misplaced = misplacedWords(f.reportPath(), width, height);
        EXPECT_TRUE(misplaced.isEmpty()) << paper << "\n" << misplaced.join('\n').toStdString();
    }
}

TEST_F(ReportPagesTest, DayPagesSpeakTheInterfaceLanguage)
{
    for (const char *language : {"0x0009", "0x0019", "0x0011"}) {
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(language));
        testing_support::ReportRoom &f = fullK5Report();
        // Kept for a person to look at when PELORA_SCREENSHOTS names a folder.
        if (const QString shots = qEnvironmentVariable("PELORA_SCREENSHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            QFile::copy(f.reportPath(), QDir(shots).filePath(QStringLiteral("report-%1.pdf").arg(QLatin1String(language))));
        }
        const QString text = pdfText(f.reportPath()).simplified();
        for (QWidget *page : std::initializer_list<QWidget *>{f.pages().detail, f.pages().graphs, f.pages().breath})
            EXPECT_TRUE(text.contains(tab(f, page))) << language << " " << tab(f, page).toStdString();
        for (txt::Id record : {txt::leakage, txt::mean, txt::QMode, txt::unit})
            EXPECT_TRUE(text.contains(f.texts().text(record).simplified())) << language << " " << txt::position(record);
        EXPECT_FALSE(text.contains(QLatin1String("??"))) << language;
        // Minutes, seconds and beats a minute in the language's own words, none in Latin letters.
        if (QLatin1String(language) != QLatin1String("0x0009")) {
            static const QRegularExpression latin(QStringLiteral("[0-9] ?(min|s)\\b|(?<![lL])/ ?min\\b"));
            EXPECT_FALSE(latin.match(text).hasMatch()) << language << ": " << latin.match(text).captured(0).toStdString();
            for (txt::Id unit : {txt::Main_hour_326, txt::sec})
                EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("[0-9] ?") + QRegularExpression::escape(f.texts().text(unit)))))
                    << language << " " << txt::position(unit);
        }
    }
}

// The breath statistics page writes the Data Summary as the grid holds it, every column's box
// ticked: in each language each head and each figure reads back as a word of its own, in its
// column's order, clear of its neighbours.
TEST_F(ReportPagesTest, DataSummaryColumnsStandApartInEveryLanguage)
{
    for (const char *language : {"0x0009", "0x0007", "0x0011", "0x0019", "0x000C"}) {
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(language));
        analysis::DataSummaryRows grid;
        testing_support::ReportRoom &f = fullK5Report([&grid](testing_support::ReportRoom &room) {
            for (QCheckBox *box : room.pages().dataSummary->findChildren<QCheckBox *>())
                if (!box->isChecked())
                    box->click();
            grid = room.pages().dataSummaryPage().shownRows();
        });
        ASSERT_GE(grid.cells.size(), 3) << language;
        // The lines as they should read: the head at 680 points, then the written rows 10 apart
        // from 660 (the selected days' row left out).
        QList<QStringList> lines{grid.header};
        for (int r = 0; r < grid.cells.size(); ++r)
            if (grid.shown.value(r) && r != grid.cells.size() - 2)
                lines << grid.cells[r];
        const double height = 842;
        const QList<PdfWord> words = pdfWords(f.reportPath());
        for (int i = 0; i < lines.size(); ++i) {
            const double baseline = height - (i == 0 ? 680 : 660 - 10 * (i - 1));
            QList<PdfWord> found;
            for (const PdfWord &w : words)
                if (w.page == 6 && w.xMin < 560 && std::abs((w.yMin + w.yMax) / 2 - (baseline - 3)) < 4)
                    found << w;
            std::sort(found.begin(), found.end(), [](const PdfWord &a, const PdfWord &b) { return a.xMin < b.xMin; });
            QStringList read, expected;
            QList<int> cellOf; // the cell each expected word belongs to
            for (const PdfWord &w : std::as_const(found))
                read << w.text;
            for (int c = 0; c < lines[i].size(); ++c)
                for (const QString &word : lines[i][c].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    expected << word;
                    cellOf << c;
                }
            ASSERT_EQ(read.join(QLatin1String(" | ")).toStdString(), expected.join(QLatin1String(" | ")).toStdString())
                << language << " line " << i;
            // Between two cells more room than a blank takes.
            for (int k = 1; k < found.size(); ++k) {
                if (cellOf[k] != cellOf[k - 1]) {
                    EXPECT_GT(found[k].xMin - found[k - 1].xMax, 4.0)
                        << language << " line " << i << ": " << found[k - 1].text.toStdString() << " " << found[k].text.toStdString();
                }
            }
        }
    }
}

// Clips are turned upright: a wide one runs up the page, a tall one is made smaller so that it
// stays on the page.
TEST_F(ReportPagesTest, ClipsStayOnThePage)
{
    loadK2();
    testing_support::ReportRoom &f = room();
    f.clips->add(writeJpeg("wide.jpg", 320, 200, Qt::black));
    f.clips->add(writeJpeg("tall.jpg", 200, 320, Qt::black));
    setSwitches({{"SimplifiedReportOption", "0"}, {"UsageGraphsOption", "0"}, {"ClipImages", "1"}});
    ASSERT_TRUE(f.writeReport());
    for (int page : {1, 2}) {
        EXPECT_EQ(darkPixels(f.reportPath(), page, 0, 0, 28, 842), 0) << page;   // the left margin
        EXPECT_GT(darkPixels(f.reportPath(), page, 300, 600, 100, 100), 9000) << page; // the picture
    }
}

// The Russian report draws with the system's faces: it writes no font file beside the program.
TEST_F(ReportRoomTest, RussianReportWritesNoFontFilesBesideTheProgram)
{
    ini().writeString("Config", "LAN", "0x0019");
    loadK2();
    ASSERT_TRUE(room().writeReport());
    const QStringList fonts = QDir(dir.path()).entryList({"*.ttf", "*.TTF", "*.pfb", "*.pfm", "*.otf"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(fonts.isEmpty()) << fonts.join(' ').toStdString();
}

} // namespace

// The usage profile page heads each column with the text the grid paints over it.
TEST_F(ReportPagesTest, UsageProfileHeadsAreThoseOfTheGrid)
{
    using device::DeviceModel;
    const struct {
        DeviceModel model;
        int mode;
        const char *valueHead; // what the grid paints over the pressure or leak column
    } cases[] = {
        {DeviceModel::PeloraK2, 2, "P Mean cmH2O"},
        {DeviceModel::PeloraK6, 1, "Mean leakage"},
        {DeviceModel::PeloraK7, 1, "Mean leakage"},
    };
    for (const auto &c : cases) {
        resetRoom();
        loadCompliance(c.model, c.mode, 120, 60);
        testing_support::ReportRoom &f = room();
        setSwitches({{"SimplifiedReportOption", "0"}, {"UsageGraphsOption", "1"}, {"ClipImages", "0"}});
        ASSERT_TRUE(f.writeReport()) << int(c.model);
        ASSERT_EQ(namedChild<QTableWidget>(*f.pages().usageProfile, "CompGrid")->item(0, 3)->text(), c.valueHead) << int(c.model);
        const QString page = pdfPageTexts(f.reportPath()).value(1).simplified();
        for (int col = 2; col < namedChild<QTableWidget>(*f.pages().usageProfile, "CompGrid")->columnCount(); ++col)
            EXPECT_TRUE(page.contains(namedChild<QTableWidget>(*f.pages().usageProfile, "CompGrid")->item(0, col)->text()))
                << int(c.model) << " " << col << "\n" << page.toStdString();
        if (QLatin1String(c.valueHead) != QLatin1String("P Mean cmH2O")) {
            EXPECT_FALSE(page.contains("P Mean")) << int(c.model) << "\n" << page.toStdString();
        }
    }
}

// The titration block and the breath statistics page give the statistics of the whole breath
// recording, as the breath view shows them for the same window, not the compliance log's.
TEST_F(ReportPagesTest, TitrationFiguresAreThoseOfTheBreathWindow)
{
    QList<recording_fixture::Night> nights;
    for (int d = 0; d < 6; ++d)
        nights << recording_fixture::Night{at(2024, 3, 1, 22) + d, 7, 0, 7 * 60, 3};
    loadK5(nights);
    testing_support::ReportRoom &f = room();
    ASSERT_EQ(f.dataSet().breathSessionCount(), f.dataSet().sessionCount);
    ASSERT_NE(f.on.period.stats.periodMeanLeak, 14.0f); // the compliance log's leak differs from the breath log's
    setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "0"}, {"Breath", "1"}, {"BrGraphs", "0"}, {"ClipImages", "0"}});
    ASSERT_TRUE(f.writeReport());
    const QStringList pages = pdfPageTexts(f.reportPath());
    ASSERT_EQ(pages.size(), 2);

    // The breath view over the whole recording.
    f.on.owner.resize(1280, 860);
    f.on.owner.show();
    f.pages().pageControl->setCurrentWidget(f.pages().graphs);
    QTreeWidgetItem *root = namedChild<QTreeWidget>(*f.pages().graphs, "TreeView1")->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    QTreeWidget *tree = namedChild<QTreeWidget>(*f.pages().graphs, "TreeView1");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(root).center());
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    const QString leak = namedChild<QLabel>(*f.pages().breath, "Lmean")->text().simplified();
    EXPECT_EQ(leak, "Lmean: 14.0");
    const QString ahi = namedChild<QLabel>(*f.pages().breath, "AHI_Label")->text().section(':', 1).simplified();
    for (int p = 0; p < 2; ++p) {
        const QString page = pages[p].simplified();
        EXPECT_TRUE(page.contains(leak)) << p << "\n" << page.toStdString();
        EXPECT_TRUE(page.contains(ahi)) << p << " " << ahi.toStdString() << "\n" << page.toStdString();
    }
    // The titration's AHI is the breath recording's, the days' AHIs weighed by their use.
    EXPECT_EQ(ahi, QString::number(f.dataSet().recordingAhi, 'f', 1));
    // Both pages note that the ramp is included, as the language table writes it.
    for (int p = 0; p < 2; ++p)
        EXPECT_TRUE(pages[p].contains("(Inc.Ramp)")) << p << "\n" << pages[p].toStdString();
}

namespace {

// What a user sees of the detail and breath views: the ranges, the window-length buttons, the
// statistics texts, the plots' looks and their time-axis labels.
struct ViewsSeen {
    QStringList values;
    static ViewsSeen of(testing_support::ReportRoom &f)
    {
        ViewsSeen v;
        const DetailPage &detail = *f.pages().detail;
        const BreathPage &breath = *f.pages().breath;
        QList<Tsp_XYPlot *> plots;
        for (const char *name : {"RealTimePresPlot", "RealTimeFlowPlot", "RealTimeLeakPlot", "RealTimeSpO2Plot"})
            plots << namedChild<Tsp_XYPlot>(detail, QLatin1String(name));
        for (const char *name : {"PresPlot", "LeakPlot", "BreaPlot", "SpO2Plot", "TimePlot", "PresStat", "LeakStat", "SpO2Stat"})
            plots << namedChild<Tsp_XYPlot>(breath, QLatin1String(name));
        plots << namedChild<Tsp_XYPlot>(detail, QStringLiteral("DetailedSpO2Stat"));
        for (Tsp_XYPlot *p : std::as_const(plots)) {
            const Tsp_Axis &a = p->bottomAxis();
            v.values << QStringLiteral("%1 %2..%3 labels %4 adjusted %5 margin %6 enabled %7 field %8 font %9")
                            .arg(p->objectName())
                            .arg(platform::DateTime::toMs(a.min()))
                            .arg(platform::DateTime::toMs(a.max()))
                            .arg(!a.noTicksLabel())
                            .arg(a.ticksAdjusted())
                            .arg(a.margin())
                            .arg(p->isEnabled())
                            .arg(p->fieldColor().name(), p->fontColor().name());
        }
        QList<QLabel *> labels;
        for (const char *name : {"PmeanLabel", "P95Label", "Lmean", "AHI_Label", "ARDI_Label", "SpO2MeanLabel", "ODI_Label"})
            labels << namedChild<QLabel>(breath, QLatin1String(name));
        for (const char *name : {"DetailedSpO2MeanLabel", "DetailedODI_Label"})
            labels << namedChild<QLabel>(detail, QLatin1String(name));
        for (QLabel *l : std::as_const(labels))
            v.values << l->objectName() + QStringLiteral(": ") + l->text();
        const QList<QRadioButton *> buttons{namedChild<QRadioButton>(breath, QStringLiteral("fullRecordingRadioBtnBreath")),
                                            namedChild<QRadioButton>(breath, QStringLiteral("tenMinRadioBtnBreath")),
                                            namedChild<QRadioButton>(detail, QStringLiteral("fullRecordingRadioBtnDetail")),
                                            namedChild<QRadioButton>(detail, QStringLiteral("tenMinRadioBtnDetail"))};
        for (QRadioButton *b : buttons)
            v.values << b->objectName() + (b->isChecked() ? QStringLiteral(" checked") : QStringLiteral(" clear"));
        return v;
    }
};

void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// A mouse press on a line of a session tree, as the user selects it.
void clickTreeLine(QTreeWidget *tree, int line)
{
    QTreeWidgetItem *item = sessionTreeItem(*tree, line);
    ASSERT_NE(item, nullptr);
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    settle();
}

int dayLine(const QList<data::TreeLine> &lines, int day)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].level == 1 && day-- == 0)
            return int(i);
    return -1;
}

} // namespace

// A report leaves the detail and breath views as the user left them: each on its own night at its
// own window length, with its statistics, looks and time axis.
TEST_F(ReportPagesTest, ViewsStayAsTheUserLeftThem)
{
  // The breath view on the last night at ten minutes, the detail view on the first night; either
  // chosen last.
  for (bool breathLast : {false, true}) {
    SCOPED_TRACE(breathLast ? "breath view chosen last" : "detail view chosen last");
    resetRoom();
    loadK5(k5Nights());
    testing_support::ReportRoom &f = room();
    f.on.owner.resize(1280, 860);
    f.on.owner.show();
    settle();
    auto chooseBreath = [&f] {
        f.pages().pageControl->setCurrentWidget(f.pages().graphs);
        settle();
        clickTreeLine(namedChild<QTreeWidget>(*f.pages().graphs, "TreeView1"), dayLine(f.pages().breath->treeLines(), 2));
        QTest::mouseClick(namedChild<QRadioButton>(*f.pages().breath, "tenMinRadioBtnBreath"), Qt::LeftButton);
        settle();
    };
    auto chooseDetail = [&f] {
        f.pages().pageControl->setCurrentWidget(f.pages().detail);
        settle();
        clickTreeLine(namedChild<QTreeWidget>(*f.pages().detail, "TreeView2"), dayLine(f.pages().detail->treeLines(), 0));
    };
    if (breathLast) {
        chooseDetail();
        chooseBreath();
    } else {
        chooseBreath();
        chooseDetail();
    }
    ASSERT_TRUE(namedChild<QRadioButton>(*f.pages().breath, "tenMinRadioBtnBreath")->isChecked());
    const ViewsSeen before = ViewsSeen::of(f);

    setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}, {"DetailOption", "1"}, {"Breath", "1"},
                 {"BrGraphs", "1"}, {"ClipImages", "0"}});
    for (int d = 0; d < reports::reportDayCount(f.dataSet(), false); ++d)
        reports::setReportDaySelected(f.dataSet(), false, d, true);
    for (int d = 0; d < reports::reportDayCount(f.dataSet(), true); ++d)
        reports::setReportDaySelected(f.dataSet(), true, d, true);
    ASSERT_TRUE(f.writeReport());
    settle();
    const QStringList after = ViewsSeen::of(f).values;
    for (int i = 0; i < before.values.size(); ++i)
        EXPECT_EQ(after.value(i).toStdString(), before.values.value(i).toStdString());

    // On the other page too, once the user turns to it.
    f.pages().pageControl->setCurrentWidget(breathLast ? f.pages().detail : f.pages().graphs);
    settle();
    const ViewsSeen otherPage = ViewsSeen::of(f);
    for (int i = 0; i < before.values.size(); ++i)
        EXPECT_EQ(otherPage.values.value(i).toStdString(), before.values.value(i).toStdString());
  }
}

// A report that drew days with oximetry leaves the Detail page laid out as the user left it: on the
// whole recording, which holds oximetry, at ten minutes of a night without, the plots fill the
// page and the oximetry panel stays hidden.
TEST_F(ReportPagesTest, TheDetailPageKeepsItsLayoutAfterAReport)
{
    QList<recording_fixture::Night> nights = k5Nights();
    nights[0].spo2 = false;
    loadK5(nights);
    testing_support::ReportRoom &f = room();
    f.on.owner.resize(1280, 860);
    f.on.owner.show();
    settle();
    f.pages().pageControl->setCurrentWidget(f.pages().detail);
    settle();
    clickTreeLine(namedChild<QTreeWidget>(*f.pages().detail, "TreeView2"), 0);
    QTest::mouseClick(namedChild<QRadioButton>(*f.pages().detail, "tenMinRadioBtnDetail"), Qt::LeftButton);
    settle();
    const DetailPage &detail = *f.pages().detail;
    auto layout = [&detail] {
        QStringList placed;
        for (const char *name : {"RealTimePresPlot", "RealTimeFlowPlot", "RealTimeLeakPlot", "RealTimeSpO2Plot", "ScrollBar2"}) {
            const QWidget *w = namedChild<QWidget>(detail, QLatin1String(name));
            placed << QStringLiteral("%1 %2,%3 %4x%5 %6").arg(name).arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                          .arg(w->isVisible() ? "shown" : "hidden");
        }
        return placed;
    };
    const QStringList before = layout();
    ASSERT_TRUE(before[3].endsWith("hidden")) << before.join('\n').toStdString();

    setSwitches({{"SimplifiedReportOption", "0"}, {"UsageGraphsOption", "0"}, {"DetailOption", "1"}, {"Breath", "0"},
                 {"BrGraphs", "0"}, {"ClipImages", "0"}});
    for (int d = 0; d < reports::reportDayCount(f.dataSet(), false); ++d)
        reports::setReportDaySelected(f.dataSet(), false, d, true);
    ASSERT_TRUE(f.writeReport());
    settle();
    EXPECT_EQ(layout(), before);
}

// The report command of pelora-inspect draws the pages without the main window, standing them
// where the window at 1280 x 860 stands its page control once data are loaded: the room it
// assumes is the window's.
TEST_F(ReportWindowTest, TheInspectorsPageRoomIsTheWindows)
{
    loadK5();
    TMainForm &f = mainForm();
    f.resize(inspect::kReportWindowSize);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.size(), inspect::kReportWindowSize);
    EXPECT_EQ(f.PageControl1()->geometry(), inspect::kReportPageRoom);
}
