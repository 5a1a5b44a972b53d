// The calendar with its usage profile over a document, a patient page and a stub of the
// program's face, no main window: a load's statistics fill the labels and the profile's rows, and
// the summary copied names the document's patient under the page's captions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "StatisticsFixture.h"
#include "analysis/CalendarPage.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "analysis/UsageProfilePage.h"
#include "analysis/core/ClipboardSummary.h"
#include "analysis/core/DataLoad.h"
#include "common/DocumentFromFile.h"
#include "common/PatientPageOnStub.h"
#include "common/NamedChild.h"
#include "platform/TypedDateEdit.h"
#include "platform/core/DateTime.h"
#include "platform/core/LanguageLocale.h"
#include "shell/MainForm.h"
#include "common/NamedChild.h"

using statistics_fixture::at;

namespace {

class CalendarPageAloneTest : public testing_support::PatientPageOnStub {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        PatientPageOnStub::SetUp();
    }
    void TearDown() override
    {
        calendar.reset();
        profile.reset();
        PatientPageOnStub::TearDown();
        QLocale::setDefault(QLocale::system());
    }

    // The file read into the document as the window reads it, and the load run over it.
    analysis::DataLoadResult load(const QByteArray &file)
    {
        testing_support::readIntoDocument(document, file, face.texts.languageDateFormat);
        analysis::DataLoadInput input;
        input.sessions = settings.sessions;
        input.now = platform::DateTime::now();
        input.dateFormat = face.texts.languageDateFormat;
        input.timeFormat = platform::LanguageLocale::longTimeFormat(QLocale());
        return analysis::runDataLoad(document.dataSet(), input);
    }

    // The usage profile and the calendar built from their parts, as the window builds them.
    CalendarPage &build()
    {
        const shell::UiServices ui = face.services();
        profile = std::make_unique<UsageProfilePage>(document, ui, analysis.profile, settings, colours, nullptr);
        profile->buildControls();
        calendar = std::make_unique<CalendarPage>(document, ui, analysis, face.texts, settings, *page,
                                                  [this] { return eventLog.toPlainText(); }, nullptr);
        shell::followCalendar(*calendar, *profile, eventLogFiles);
        calendar->buildControls();
        calendar->setUpPlots();
        return *calendar;
    }

    // A load shown on the calendar as the page set shows it: the calendar makes the period.
    void show(CalendarPage &c, analysis::DataLoadResult &loaded) { c.showLoad({loaded, c.chosen(), face.texts, [] {}}); }

    ProgramSettings settings;
    ThemeColours colours;
    analysis::PeriodAnalysis analysis;
    QPlainTextEdit eventLog;
    QStringList eventLogFiles;
    std::unique_ptr<UsageProfilePage> profile;
    std::unique_ptr<CalendarPage> calendar;
};

} // namespace

TEST_F(CalendarPageAloneTest, ALoadFillsTheLabelsTheProfileAndTheCopyFromTheDocument)
{
    analysis::DataLoadResult loaded = load(statistics_fixture::k5WeekFile());
    CalendarPage &c = build();
    show(c, loaded);

    EXPECT_EQ(namedChild<platform::TypedDateEdit>(c, "CompDateStart")->date(), QDate(2024, 3, 1));
    EXPECT_EQ(namedChild<platform::TypedDateEdit>(c, "CompDateEnd")->date(), QDate(2024, 3, 8));
    EXPECT_EQ(namedChild<QLabel>(c, "Label3Stat")->text(), QStringLiteral("48:00\n7\n6\n9.5\n12\n4"));
    EXPECT_EQ(namedChild<QLabel>(c, "Label4Stat")->text(), QStringLiteral("1\n06:51\n08:00\n0.00 %\n5.0\n57 %\n"));
    // The profile was set up once and shows a row a day.
    ASSERT_NE(namedChild<QTextEdit>(*profile, "RichEdit1"), nullptr);
    ASSERT_EQ(namedChild<QTableWidget>(*profile, "CompGrid")->rowCount(), 8);
    ASSERT_EQ(analysis.profile.profileDayCount, 7);

    c.copySummary();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, analysis::clipboardSummaryText(c.clipboardSummaryInput(), analysis.stats, face.texts));
    EXPECT_TRUE(copied.contains(namedChild<QLabel>(*page, "NameLabel")->text() + QStringLiteral("\tBert\n"))) << qPrintable(copied);
    EXPECT_TRUE(copied.contains(QStringLiteral("\tFemale\n"))) << qPrintable(copied);
    // The period in the short date of the services' language.
    const QString format = face.texts.languageDateFormat;
    EXPECT_TRUE(copied.contains(QDate(2024, 3, 1).toString(format) + QLatin1Char(' ')));
    EXPECT_TRUE(copied.contains(QLatin1Char(' ') + QDate(2024, 3, 8).toString(format) + QLatin1Char('\n')));
    EXPECT_TRUE(copied.contains(QStringLiteral("Total Power on time (h)\t48:00\n")));
}

// The pressure plot of a device whose usage log keeps no pressure says so in its field, in the
// words the report prints over it; a plot with bars says nothing of the kind.
TEST_F(CalendarPageAloneTest, AnEmptyPressurePlotSaysWhyOnTheScreen)
{
    // The note's grey letters: dark neutral pixels, darker than the grid's lines.
    const auto noteInk = [](QRgb p) { return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) < 110; };
    for (bool k6 : {true, false}) {
        analysis::DataLoadResult loaded = load(k6 ? statistics_fixture::k6File() : statistics_fixture::k5WeekFile());
        CalendarPage &c = build();
        show(c, loaded);
        Tsp_XYPlot *plot = namedChild<Tsp_XYPlot>(c, "sp_XYPlot4");
        plot->resize(600, 160);
        const QImage image = plot->grab().toImage();
        const QRect field = plot->fieldRect().adjusted(3, 3, -3, -3);
        int written = 0;
        for (int y = field.top(); y <= field.bottom(); ++y)
            for (int x = field.left(); x <= field.right(); ++x)
                written += noteInk(image.pixel(x, y));
        EXPECT_EQ(written > 20, k6) << written;
    }
}
