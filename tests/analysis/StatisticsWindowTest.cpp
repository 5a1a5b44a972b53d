#include "analysis/BreathPage.h"
#include "analysis/GraphViewsFixture.h"
#include "data/TdfWindowFixture.h"
#include "TextRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTreeWidgetItemIterator>
#include <QAction>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <sys/stat.h>

#include <tuple>

#include "StatisticsFixture.h"
#include "analysis/CalendarPage.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "analysis/core/ClipboardSummary.h"
#include "analysis/core/DataSummary.h"
#include "analysis/core/UsageProfileBars.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"
#include "shell/Sett.h"
#include "platform/core/IniFile.h"
#include "shell/core/ProgramIni.h"
#include "common/FieldMarkProbe.h"
#include "common/NamedChild.h"
#include "platform/TypedDateEdit.h"

using statistics_fixture::at;
using testing_support::ModalScript;

namespace {

// What pelora-inspect prints for the file data.tdf of a program folder (with the program's ini
// when `withIni`).
QString inspectFile(const QString &folder, const QString &command, bool withIni = false)
{
    const QDir dir(folder);
    QStringList arguments{command, dir.filePath(QStringLiteral("data.tdf"))};
    if (withIni)
        arguments = QStringList{QStringLiteral("--ini"), dir.filePath(QStringLiteral("PeloraK2.ini"))} + arguments;
    QProcess p;
    p.start(QString::fromUtf8(PELORA_INSPECT), arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class StatisticsWindowTest : public TdfWindowTest {
protected:
    void SetUp() override
    {
        TdfWindowTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override
    {
        TdfWindowTest::TearDown();
        QLocale::setDefault(QLocale::system());
    }
    TMainForm &loaded(const QByteArray &file, QWidget *(TMainForm::*page)() const = nullptr)
    {
        return readIntoWindow(QStringLiteral("data.tdf"), file, page);
    }
    QString inspect(const QString &command, bool withIni = false) { return inspectFile(dir.path(), command, withIni); }
};

// The pages over a stub face with a statistics file read into them, as the program reads it.
class StatisticsPagesTest : public GraphViewsTest {
protected:
    template <typename Page = QWidget>
    PagesOnStub &loaded(const QByteArray &file, Page *shell::PageSet::*page = nullptr)
    {
        PagesOnStub &f = pagesOnStub();
        EXPECT_EQ(f.read(QStringLiteral("data.tdf"), file), 0);
        if (page)
            f.show(f.set.*page);
        return f;
    }
};

QStringList rowOf(const QTableWidget *grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return cells;
}

// A TDF file of the patient and firmware whose usage log holds the words, as read from a device.
QByteArray fileOfWords(const char *patient, const char *firmware, std::initializer_list<quint32> words)
{
    data::LoadedDataSet set;
    for (quint32 w : words)
        set.complianceWords << qint32(w);
    set.complianceWordsAsRead = set.complianceWords;
    set.complianceByteCount = qint32(set.complianceWords.size() * 4);
    data::PatientHeader h;
    h.patientName = QString::fromUtf8(patient);
    h.firmware = QString::fromUtf8(firmware);
    return *data::encodeTdf(h, set);
}

// A pointer move over the grid's cells, as the viewport receives it.
void movePointer(QTableWidget *grid, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
}

} // namespace

TEST_F(StatisticsPagesTest, WeekFillsTheLabelsAndTheProfile)
{
    PagesOnStub &f = loaded(statistics_fixture::k5WeekFile());
    EXPECT_EQ(namedChild<platform::TypedDateEdit>(*f.set.calendar, "CompDateStart")->date(), QDate(2024, 3, 1));
    EXPECT_EQ(namedChild<platform::TypedDateEdit>(*f.set.calendar, "CompDateEnd")->date(), QDate(2024, 3, 8));
    EXPECT_EQ(f.set.calendar->lastResetEnd(), at(2024, 3, 8, 0));
    EXPECT_EQ(namedChild<QLabel>(*f.set.calendar, "Label3Stat")->text(), QStringLiteral("48:00\n7\n6\n9.5\n12\n4"));
    EXPECT_EQ(namedChild<QLabel>(*f.set.calendar, "Label4Stat")->text(), QStringLiteral("1\n06:51\n08:00\n0.00 %\n5.0\n57 %\n"));
    EXPECT_EQ(namedChild<QLabel>(*f.set.calendar, "meanAHILabel")->text(), QStringLiteral("Mean AHI"));

    QTableWidget *grid = namedChild<QTableWidget>(*f.set.usageProfile, "CompGrid");
    ASSERT_EQ(grid->rowCount(), 8);
    EXPECT_TRUE(grid->isRowHidden(0));
    for (int r = 1; r < 8; ++r)
        EXPECT_EQ(grid->rowHeight(r), UsageProfilePage::kRowHeight) << r;
    ASSERT_EQ(f.period.profile.profileDayCount, 7);
    EXPECT_EQ(f.period.profile.profileUseSeconds[5], 16 * 3600);
}

// The tool bar's copy button copies the week's summary as the pages show it, and as the
// inspector prints it.
TEST_F(StatisticsWindowTest, TheCopyButtonCopiesTheWeek)
{
    TMainForm &f = loaded(statistics_fixture::k5WeekFile());
    EXPECT_EQ(namedChild<QLabel>(*f.Tabuse(), "Label3Stat")->text(), QStringLiteral("48:00\n7\n6\n9.5\n12\n4"));
    f.BtnCopyClib()->click();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, analysis::clipboardSummaryText(f.Tabuse()->clipboardSummaryInput(), f.periodStats(), f.translatedTexts()));
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Name:\tBert\nFirst name:\tAnne\n"))) << qPrintable(copied);
    EXPECT_TRUE(copied.contains(QStringLiteral("\tFemale\n")));
    const QString format = f.translatedTexts().languageDateFormat;
    EXPECT_TRUE(copied.contains(QLatin1Char('\t') + QDate(2024, 3, 1).toString(format) + QStringLiteral(" - ")
                                + QDate(2024, 3, 8).toString(format) + QLatin1Char('\n')));
    EXPECT_TRUE(copied.contains(QStringLiteral("Total Power on time (h)\t48:00\n")));
    EXPECT_TRUE(copied.endsWith(QStringLiteral("Mean leakage:\t12\nMean AHI :\t5.0\n")));
    EXPECT_EQ(inspect(QStringLiteral("summary")), copied);
}

// Figures take the decimal sign of the interface language from the switch on, in the labels,
// the Data Summary, the usage profile and the trees, and go back with the language.
TEST_F(StatisticsWindowTest, FiguresTakeTheDecimalSignOfTheInterfaceLanguage)
{
    TMainForm &f = loaded(statistics_fixture::k5WeekFile());
    const QString shownInEnglish = namedChild<QLabel>(*f.Tabuse(), "Label3Stat")->text() + namedChild<QLabel>(*f.Tabuse(), "Label4Stat")->text();
    EXPECT_TRUE(shownInEnglish.contains(QStringLiteral("9.5"))) << shownInEnglish.toStdString();
    auto allTexts = [&f] {
        QStringList texts{namedChild<QLabel>(*f.Tabuse(), "Label3Stat")->text(), namedChild<QLabel>(*f.Tabuse(), "Label4Stat")->text()};
        for (const QTableWidget *grid : f.findChildren<QTableWidget *>())
            for (int r = 0; r < grid->rowCount(); ++r)
                texts += rowOf(grid, r);
        for (const QTreeWidget *tree : f.findChildren<QTreeWidget *>())
            for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
                texts << (*it)->text(0);
        return texts;
    };
    const QStringList english = allTexts();
    for (int language : {0x07, 0x1D}) {
        SCOPED_TRACE(language);
        QAction item;
        item.setData(language);
        f.LingoClick(&item);
        EXPECT_EQ(namedChild<QLabel>(*f.Tabuse(), "Label3Stat")->text(), QStringLiteral("48:00\n7\n6\n9,5\n12\n4"));
        EXPECT_EQ(namedChild<QLabel>(*f.Tabuse(), "Label4Stat")->text(), QStringLiteral("1\n06:51\n08:00\n0,00 %\n5,0\n57 %\n"));
        // No figure keeps a point; dates and times keep theirs where the language writes them so.
        const QRegularExpression pointFigure(QStringLiteral("(^|[ /:(])\\d+\\.\\d+( |$|/| %| cm| l| s)"));
        for (const QString &text : allTexts())
            EXPECT_FALSE(pointFigure.match(text).hasMatch()) << text.toStdString();
    }
    QAction english09;
    english09.setData(0x09);
    f.LingoClick(&english09);
    EXPECT_EQ(allTexts(), english);
}

// The inspector shows what the window shows where the two could part: stored settings outside
// the settings window's ranges, and sessions before the first day the period pickers can show.
TEST_F(StatisticsWindowTest, InspectorCopiesWhatTheWindowCopiesAtTheEdges)
{
    using T = data::ComplianceEventType;
    const QByteArray early = fileOfWords("Early", "PK2 1.50", {valueWord(T::NEWYEAR_INFO, 1700), timeWord(T::SESSTART, 3, 1, 22, 0),
                                                                valueWord(T::MODE, 2), timeWord(T::SESSSTOP, 3, 2, 6, 0)});
    const struct {
        const char *name;
        const char *treatMinDur; // stored [Sessions] TreatMinDur
        QByteArray file;
        const char *told; // the load's message, if any
    } cases[] = {
        {"a minimum treatment above the window's 5 hours", "9", statistics_fixture::k5WeekFile(), nullptr},
        // No device's clock dates a night in 1700: the load says so.
        {"sessions of the year 1700", "3", early, "The device's clock looks wrong: data are dated 3/1/1700"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Sessions", "TreatMinDur", QLatin1String(c.treatMinDur));
        writeFile(QStringLiteral("data.tdf"), c.file);
        TMainForm &f = mainForm();
        f.setSettingsWindow(new TPeloraK2Set(&f));
        ModalScript script;
        if (c.told)
            script.thenReturn(1);
        ASSERT_EQ(f.ReadTdf(dir.filePath(QStringLiteral("data.tdf"))), 0);
        if (c.told) {
            EXPECT_TRUE(script.texts().value(0).contains(QLatin1String(c.told))) << script.texts().value(0).toStdString();
        }
        f.BtnCopyClib()->click();
        EXPECT_EQ(inspect(QStringLiteral("summary"), true), QApplication::clipboard()->text());
        form.reset();
    }
}

// New session settings regroup what the pages show, as the settings window hands them on.
TEST_F(StatisticsPagesTest, NewSettingsRerunTheStatisticsAndTheGrid)
{
    PagesOnStub &f = loaded(statistics_fixture::k5WeekFile());
    ProgramSettings before = f.settings;
    f.settings.sessions.minSessionMinutes = 10;
    f.set.followSessionSettings({before, f.settings});
    // The 20-minute day now counts and shows.
    EXPECT_EQ(f.period.stats.usedDayCountText, QStringLiteral("7"));
    EXPECT_EQ(namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1")->rowHeight(5), 20);
    EXPECT_EQ(rowOf(namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1"), 9)[0], QStringLiteral("5 S/7 D"));

    // A period the user chose stays; its statistics follow the new day start.
    namedChild<platform::TypedDateEdit>(*f.set.calendar, "CompDateStart")->enterDate(QDate(2024, 3, 3));
    f.set.calendar->runStatistics();
    before = f.settings;
    f.settings.sessions.dayStart = QTime(20, 0);
    f.set.followSessionSettings({before, f.settings});
    EXPECT_EQ(namedChild<platform::TypedDateEdit>(*f.set.calendar, "CompDateStart")->date(), QDate(2024, 3, 3));
    EXPECT_DOUBLE_EQ(f.set.calendar->periodOutcome().periodStart, at(2024, 3, 3, 20));

    // Closing the data clears what the statistics hold.
    f.commands->clear();
    EXPECT_TRUE(f.period.dayRecords.isEmpty());
    EXPECT_EQ(f.period.profile.profileDayCount, 0);
    EXPECT_EQ(f.period.stats.periodMeanAhi, 255);
    EXPECT_TRUE(f.period.profile.profileUseSeconds.isEmpty());
}

// A change of the provider, or of the day start below the second the ini keeps, is no change of
// the sessions: the period stays the one made, with its statistics.
TEST_F(StatisticsPagesTest, ChangesOfNoSessionSettingRerunNothing)
{
    PagesOnStub &f = loaded(statistics_fixture::k5WeekFile());
    const quint64 made = f.set.calendar->chosen().serial;
    ASSERT_NE(made, 0u);
    const ProgramSettings before = f.settings;
    ProgramSettings provider = before;
    provider.provider.name = QStringLiteral("Sleep Clinic");
    ProgramSettings belowTheSecond = before;
    belowTheSecond.sessions.dayStart = before.sessions.dayStart.addMSecs(400);
    for (const ProgramSettings &after : {provider, belowTheSecond}) {
        f.set.followSessionSettings({before, after});
        EXPECT_EQ(f.set.calendar->chosen().serial, made);
    }
}

// Pictures of the Data Summary with two days selected and of the calendar's labels: each the
// size of the pages' room and showing its page, the selected rows drawn otherwise than the rest.
// The pictures are kept in the temporary folder for a person to look at.
TEST_F(StatisticsPagesTest, PicturesOfTheDataSummary)
{
    PagesOnStub &f = loaded(statistics_fixture::k5WeekFile(), &shell::PageSet::graphs);
    f.show(f.set.dataSummary);
    f.set.dataSummary->showSelection(0, 2, false);
    f.settle();
    const QImage summary = f.owner.grab().toImage();
    EXPECT_EQ(summary.size(), f.owner.size());
    EXPECT_TRUE(summary.save(QDir::temp().filePath("pelora-data-summary.png")));
    // The rows of the three days selected (1 to 3) in the selection's colour, the row below them
    // not, at the left of their date cells.
    QTableWidget *grid = namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1");
    const auto shade = [&](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        return summary.pixel(grid->viewport()->mapTo(&f.owner, QPoint(cell.left() + 2, cell.center().y())));
    };
    EXPECT_EQ(shade(1), shade(3));
    EXPECT_NE(shade(3), shade(4));

    f.show(f.set.calendar);
    const QImage labels = f.owner.grab().toImage();
    EXPECT_EQ(labels.size(), f.owner.size());
    EXPECT_NE(labels, summary);
    // The statistics' figures are drawn where their label stands: more than its background.
    QLabel *figures = namedChild<QLabel>(*f.set.calendar, "Label3Stat");
    const QImage part = labels.copy(QRect(figures->mapTo(&f.owner, QPoint(0, 0)), figures->size()));
    QSet<QRgb> colours;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            colours.insert(part.pixel(x, y));
    EXPECT_GT(colours.size(), 1) << "no figures drawn";
    EXPECT_TRUE(labels.save(QDir::temp().filePath("pelora-calendar-labels.png")));
}

TEST_F(StatisticsPagesTest, ClickOnADayRowSelectsItsDayInTheBreathTree)
{
    PagesOnStub &f = loaded(statistics_fixture::k5WeekFile(), &shell::PageSet::graphs);
    f.set.graphsControl->setCurrentWidget(f.set.dataSummary);
    QApplication::processEvents();
    QTableWidget *g = namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1");
    QObject::connect(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1"), &QTreeWidget::itemSelectionChanged, &f.owner, [&f] {
        // The breath view's hand-off, as far as the grid sees it.
        const QList<QTreeWidgetItem *> items = namedChild<QTreeWidget>(*f.set.graphs, "TreeView1")->selectedItems();
        if (items.size() == 1 && f.set.breath->treeLines().value(items.first()->data(0, Qt::UserRole).toInt()).level == 1) {
            const int day = f.set.breath->treeLines()[items.first()->data(0, Qt::UserRole).toInt()].data;
            f.set.dataSummary->showSelection(day, day, false);
        }
    });
    g->selectRow(4);
    f.set.dataSummary->takeClickedRows();
    QList<int> selectedDays;
    for (QTreeWidgetItem *item : namedChild<QTreeWidget>(*f.set.graphs, "TreeView1")->selectedItems())
        selectedDays << f.set.breath->treeLines()[item->data(0, Qt::UserRole).toInt()].data;
    EXPECT_EQ(selectedDays, QList<int>{3});
    EXPECT_EQ(rowOf(g, 8)[1], QStringLiteral("06:00"));

    // A click on a statistics row changes nothing.
    const QStringList before = rowOf(g, 8);
    g->selectRow(9);
    f.set.dataSummary->takeClickedRows();
    EXPECT_EQ(rowOf(g, 8), before);
    EXPECT_EQ(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1")->selectedItems().size(), 1);
}

TEST_F(StatisticsPagesTest, ProfileTextsMatchTheInspector)
{
    PagesOnStub &f = loaded(statistics_fixture::k6File());
    QStringList lines;
    QStringList header;
    for (int c = 0; c < namedChild<QTableWidget>(*f.set.usageProfile, "CompGrid")->columnCount(); ++c)
        header << (namedChild<QTableWidget>(*f.set.usageProfile, "CompGrid")->item(0, c) ? namedChild<QTableWidget>(*f.set.usageProfile, "CompGrid")->item(0, c)->text() : QString());
    EXPECT_EQ(namedChild<QTableWidget>(*f.set.usageProfile, "CompGrid")->columnCount(), 4);
    EXPECT_EQ(header[3], f.stub.texts.text(txt::meanleakage)); // the K6 shows its leak in column 3
    const QString printed = inspectFile(f.dir.path(), QStringLiteral("profile"));
    EXPECT_TRUE(printed.startsWith(header.join('\t') + '\n')) << qPrintable(printed.left(100));
    // Two nights without data are thin rows.
    EXPECT_EQ(printed.count(QLatin1Char('#')), 2);
    EXPECT_EQ(namedChild<QTableWidget>(*f.set.usageProfile, "CompGrid")->rowHeight(6), 2);
    EXPECT_EQ(namedChild<QLabel>(*f.set.calendar, "Label3Stat")->text().count('\n'), 4); // no pressure line on a bi-level model
    EXPECT_TRUE(namedChild<QLabel>(*f.set.calendar, "Label3Stat")->text().contains(QStringLiteral("--\n")) || namedChild<QLabel>(*f.set.calendar, "Label3Stat")->text().contains(QStringLiteral("12\n")));
    EXPECT_TRUE(namedChild<QLabel>(*f.set.calendar, "meanAHILabel")->text().isEmpty());
}

TEST_F(StatisticsPagesTest, DataSummaryRowsOfTheWeek)
{
    PagesOnStub &f = loaded(statistics_fixture::k5WeekFile());
    QTableWidget *g = namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1");
    // Seven breath days, the 20-minute day hidden, and the two statistics rows.
    ASSERT_EQ(g->rowCount(), 10);
    EXPECT_TRUE(g->isEnabled());
    QList<int> heights;
    for (int r = 1; r <= 7; ++r)
        heights << g->rowHeight(r);
    EXPECT_EQ(heights, (QList<int>{20, 20, 20, 20, 0, 20, 20}));
    EXPECT_EQ(rowOf(g, 0)[0], QStringLiteral("Date"));
    EXPECT_EQ(rowOf(g, 1).mid(0, 4), (QStringList{QDate(2024, 3, 1).toString(f.stub.texts.languageDateFormat), "08:00", "0.0%", "4.0/12.0"}));
    EXPECT_EQ(rowOf(g, 3)[1], QStringLiteral("02:00"));  // the hours carried over the day start
    EXPECT_EQ(rowOf(g, 3).mid(3, 2), (QStringList{"4.0/12.0", "4.5/15.0"})); // the settings of the session carried over
    EXPECT_EQ(rowOf(g, 9)[0], QStringLiteral("4 S/6 D"));
    EXPECT_EQ(rowOf(g, 9)[1], QStringLiteral("08:00"));

    // Column 8 is hidden after every rebuild and its box stored off; the others follow the ini.
    EXPECT_FALSE(namedChild<QCheckBox>(*f.set.dataSummary, "RChk")->isChecked());
    EXPECT_EQ(g->columnWidth(8), 0);
    EXPECT_GT(g->columnWidth(10), 0);
    ProgramIni ini(f.stub.state.iniPath);
    EXPECT_EQ(ini.file().readString("DataSummary", "RChk", "?"), QStringLiteral("0"));
    EXPECT_EQ(ini.file().readString("DataSummary", "P95Chk", "?"), QStringLiteral("1"));
    // A rebuild that changes no box leaves the settings file alone (a write makes a new file).
    const auto fileId = [&] {
        struct stat st {};
        if (::stat(QFile::encodeName(f.stub.state.iniPath).constData(), &st) != 0)
            return std::tuple<ino_t, time_t, long>{};
        return std::tuple<ino_t, time_t, long>{st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    };
    const auto before = fileId();
    f.set.dataSummary->fill();
    EXPECT_EQ(fileId(), before);
    namedChild<QCheckBox>(*f.set.dataSummary, "P95Chk")->click();
    EXPECT_NE(fileId(), before);
    EXPECT_EQ(g->columnWidth(10), 0);
    EXPECT_EQ(ini.file().readString("DataSummary", "P95Chk", "?"), QStringLiteral("0"));
    namedChild<QCheckBox>(*f.set.dataSummary, "RChk")->click();
    EXPECT_GT(g->columnWidth(8), 0);
    f.set.dataSummary->fill();
    EXPECT_FALSE(namedChild<QCheckBox>(*f.set.dataSummary, "RChk")->isChecked());
    EXPECT_FALSE(namedChild<QCheckBox>(*f.set.dataSummary, "P95Chk")->isChecked());
    EXPECT_EQ(g->columnWidth(10), 0);

    // The breath view hands its tree's days on: their rows and the selected days' statistics.
    f.set.dataSummary->showSelection(0, 1, false);
    bool enable = false;
    EXPECT_EQ(rowOf(g, 8), analysis::selectedDaysRow(f.document.dataSet(), analysis::dataSummaryInput(f.period, f.settings.sessions, f.stub.texts, *f.set.patient), 0, 1, enable));
    EXPECT_EQ(rowOf(g, 8)[0], QStringLiteral("2 S/2 D"));
    EXPECT_EQ(g->selectedRanges().first().topRow(), 1);
    EXPECT_EQ(g->selectedRanges().first().bottomRow(), 2);
    f.set.dataSummary->showSelection(0, 6, true);
    EXPECT_EQ(rowOf(g, 8), QStringList(16, QString()));

    // The rows the inspector prints are the rows the window holds.
    f.set.breath->fillTree();
    const int lastLine = int(f.set.breath->treeLines().size()) - 1;
    const data::TreeSelection sel = data::breathTreeSelection(f.document.dataSet(), f.set.breath->treeLines(), lastLine, lastLine);
    f.set.dataSummary->showSelection(sel.firstDay, sel.lastDay, false);
    QStringList shown;
    for (int r = 0; r < g->rowCount(); ++r)
        shown << (r >= 1 && r <= 7 && g->rowHeight(r) == 0 ? QStringLiteral("#") : QString()) + rowOf(g, r).join('\t');
    EXPECT_EQ(inspectFile(f.dir.path(), QStringLiteral("grid")), shown.join('\n') + '\n');
}

TEST_F(StatisticsPagesTest, ToolTipsOfSessionsAndAlerts)
{
    PagesOnStub &f = loaded(statistics_fixture::k5WeekFile());
    f.set.pageControl->setCurrentWidget(f.set.usageProfile);
    QApplication::processEvents();
    QTableWidget *g = namedChild<QTableWidget>(*f.set.usageProfile, "CompGrid");
    // The tip and the second one beside it; the colour of a tip on show says what it tells.
    const QTextEdit *popup = namedChild<QTextEdit>(*f.set.usageProfile, "RichEdit1");
    const QTextEdit *second = namedChild<QTextEdit>(*f.set.usageProfile, "RichEdit2");
    ASSERT_TRUE(g && popup && second);
    const QColor sessionColour(138, 255, 168), alertColour(255, 236, 236);
    auto shows = [](const QTextEdit *tip, const QColor &colour) {
        return tip->isVisible() && tip->palette().color(QPalette::Base) == colour;
    };
    f.resize(QSize(1280, 860));
    QApplication::processEvents();
    g->viewport()->repaint();
    // Day 4 (row 4): the session from 12:00 and the alert at 14:00.
    const QRect cell = g->visualRect(g->model()->index(4, 1));
    const analysis::DayBarLayout bar = analysis::layoutDayBar(f.document.dataSet(), f.period.profile.profileDayStarts[3], cell.left(), cell.width());
    ASSERT_EQ(bar.sessions.size(), 1);
    ASSERT_EQ(bar.alerts.size(), 1);
    EXPECT_EQ(f.period.profile.sessionBarSession[3], QList<qint32>{2});

    movePointer(g, QPoint(bar.sessions[0].left + 2, cell.center().y()));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(shows(popup, sessionColour));
    const QString tip = popup->toPlainText();
    EXPECT_TRUE(tip.startsWith(f.stub.texts.text(txt::sessions) + ' ' + f.stub.texts.text(txt::Number) + QStringLiteral(":3\n"))) << qPrintable(tip);
    EXPECT_TRUE(tip.contains(f.stub.texts.text(txt::sessdur) + QStringLiteral(":06 h:00 min:00 s\n")));
    EXPECT_TRUE(tip.contains(f.stub.texts.text(txt::index) + QStringLiteral(":5\n")));
    EXPECT_TRUE(f.owner.grab().save(QDir::temp().filePath("pelora-usage-profile-session-tip.png")));

    movePointer(g, QPoint(bar.alerts[0].left + 1, cell.center().y()));
    EXPECT_TRUE(shows(popup, alertColour));
    EXPECT_TRUE(popup->toPlainText().contains(QStringLiteral(" code :66:") + f.stub.texts.text(txt::ALARM_HIGH_PRESSURE) + '\n'))
        << qPrintable(popup->toPlainText());
    EXPECT_TRUE(f.owner.grab().save(QDir::temp().filePath("pelora-usage-profile-tip.png")));

    // The date column shows no tip; neither does a row the alert is not in.
    movePointer(g, QPoint(g->visualRect(g->model()->index(4, 0)).center()));
    EXPECT_FALSE(popup->isVisible());
    const QRect other = g->visualRect(g->model()->index(5, 1));
    movePointer(g, QPoint(bar.alerts[0].left + 1, other.center().y()));
    EXPECT_FALSE(shows(popup, alertColour) || shows(second, alertColour));
    EXPECT_FALSE(popup->isVisible());
}

// A K3 whose clock went wrong dated its second night 12/30/2190. The load names that date and
// shows the night of 1/1/2000; a year typed into the end picker that makes the period longer
// than a device's clock can date is refused with a word, and the pickers and totals stay.
TEST_F(StatisticsWindowTest, AWrongClocksNightIsNamedAndAPeriodTooLongIsRefusedAtThePicker)
{
    using T = data::ComplianceEventType;
    const QByteArray file = fileOfWords("Ines", "PK3 1.23", {valueWord(T::NEWYEAR_INFO, 2000), valueWord(T::MODE, 2),
                                                             timeWord(T::SESSTART, 1, 1, 22, 0), timeWord(T::SESSSTOP, 1, 2, 5, 0),
                                                             valueWord(T::NEWYEAR_INFO, 2190), timeWord(T::SESSTART, 12, 30, 22, 0),
                                                             timeWord(T::SESSSTOP, 12, 31, 5, 0)});
    ModalScript script;
    script.thenReturn(1).thenReturn(1);
    TMainForm &f = readIntoWindow(QStringLiteral("data.tdf"), file, &TMainForm::Tabuse);
    EXPECT_TRUE(script.texts().value(0).contains(QLatin1String("The device's clock looks wrong: data are dated 12/30/2190")))
        << script.texts().value(0).toStdString();
    auto *start = namedChild<platform::TypedDateEdit>(f, "CompDateStart");
    auto *end = namedChild<platform::TypedDateEdit>(f, "CompDateEnd");
    QLabel *values = namedChild<QLabel>(f, "Label3Stat");
    EXPECT_EQ(start->date(), QDate(2000, 1, 1));
    EXPECT_EQ(end->date(), QDate(2000, 1, 2));
    const QString shown = values->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("07:00\n1\n1\n"))) << shown.toStdString();

    // The end date typed over whole, as a person does, and the field left.
    end->setFocus();
    QTest::keyClick(end, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(end, QStringLiteral("1/2/2190"));
    QTest::keyClick(end, Qt::Key_Tab);
    ASSERT_EQ(script.texts().size(), 2) << end->text().toStdString();
    EXPECT_TRUE(script.texts().value(1).contains(QLatin1String("Choose a shorter period."))) << script.texts().value(1).toStdString();
    EXPECT_EQ(start->date(), QDate(2000, 1, 1));
    EXPECT_EQ(end->date(), QDate(2000, 1, 2));
    EXPECT_EQ(values->text(), shown);
    EXPECT_TRUE(script.allUsed());
}

// A part of a date or an impossible date typed into a period picker is marked on the picker from
// its first key, and changes nothing: no statistics run and the period stays. Leaving the picker
// refuses it in a word naming the field by its caption; the typed text stays, marked, until a
// whole date is typed, which unmarks the picker and is the period's.
TEST_F(StatisticsWindowTest, APartOfADateOrAnImpossibleDateIsMarkedOnThePickerAndChangesNothing)
{
    using T = data::ComplianceEventType;
    const QByteArray file = fileOfWords("Ines", "PK3 1.23", {valueWord(T::NEWYEAR_INFO, 2024), valueWord(T::MODE, 2),
                                                             timeWord(T::SESSTART, 3, 1, 22, 0), timeWord(T::SESSSTOP, 3, 2, 6, 0),
                                                             timeWord(T::SESSTART, 3, 20, 22, 0), timeWord(T::SESSSTOP, 3, 21, 6, 0)});
    const struct {
        const char *lan;
        const char *picker;
        const char *typed;
        const char *caption; // the field's name in the word
        const char *whole;   // a whole date of the period, then typed over
        QDate start, end;    // the period it gives
    } cases[] = {
        {"0x0009", "CompDateStart", "15", "Compliance data from", "3/15/2024", QDate(2024, 3, 15), QDate(2024, 3, 21)},
        {"0x0009", "CompDateEnd", "2/30/2024", "End of the period", "3/10/2024", QDate(2024, 3, 1), QDate(2024, 3, 10)},
        {"0x0019", "CompDateStart", "15.03", "\u0414\u0430\u043d\u043d\u044b\u0435", "15.03.2024", QDate(2024, 3, 15),
         QDate(2024, 3, 21)},
        {"0x0019", "CompDateEnd", "30.02.2024", "\u041a\u043e\u043d\u0435\u0446 \u043f\u0435\u0440\u0438\u043e\u0434\u0430",
         "10.03.2024", QDate(2024, 3, 1), QDate(2024, 3, 10)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.lan) + " " + c.picker + " " + c.typed);
        setStartLanguage(QLatin1String(c.lan));
        TMainForm &f = readIntoWindow(QStringLiteral("data.tdf"), file, &TMainForm::Tabuse);
        auto *picker = namedChild<platform::TypedDateEdit>(f, QLatin1String(c.picker));
        auto *start = namedChild<platform::TypedDateEdit>(f, "CompDateStart");
        auto *end = namedChild<platform::TypedDateEdit>(f, "CompDateEnd");
        QLabel *values = namedChild<QLabel>(f, "Label3Stat");
        ASSERT_EQ(start->date(), QDate(2024, 3, 1));
        ASSERT_EQ(end->date(), QDate(2024, 3, 21));
        const QString shown = values->text();
        EXPECT_FALSE(testing_support::showsFieldMark(picker));

        ModalScript script;
        script.thenReturn(1);
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(picker, QString::fromUtf8(c.typed));
        EXPECT_EQ(script.seen(), 0);
        EXPECT_TRUE(picker->marked());
        EXPECT_TRUE(testing_support::showsFieldMark(picker));
        EXPECT_EQ(values->text(), shown);
        EXPECT_EQ(start->date(), QDate(2024, 3, 1));
        EXPECT_EQ(end->date(), QDate(2024, 3, 21));

        QTest::keyClick(picker, Qt::Key_Tab);
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts().first().contains(QString::fromUtf8(c.caption))) << script.texts().first().toStdString();
        EXPECT_EQ(picker->text(), QString::fromUtf8(c.typed));
        EXPECT_TRUE(testing_support::showsFieldMark(picker));
        EXPECT_EQ(values->text(), shown);

        // Reset puts the period's dates back in both pickers, unmarked.
        QTest::mouseClick(namedChild<QWidget>(f, "ResetButton"), Qt::LeftButton);
        EXPECT_EQ(start->text(), QDate(2024, 3, 1).toString(start->dateFormat()));
        EXPECT_EQ(end->text(), QDate(2024, 3, 21).toString(end->dateFormat()));
        EXPECT_FALSE(testing_support::showsFieldMark(picker));
        EXPECT_EQ(values->text(), shown);

        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(picker, QString::fromUtf8(c.typed));
        EXPECT_TRUE(testing_support::showsFieldMark(picker));
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(picker, QLatin1String(c.whole));
        EXPECT_FALSE(picker->marked());
        EXPECT_FALSE(testing_support::showsFieldMark(picker));
        EXPECT_EQ(start->date(), c.start);
        EXPECT_EQ(end->date(), c.end);
        EXPECT_NE(values->text(), shown);
        EXPECT_EQ(script.seen(), 1);
        form.reset();
    }
}
