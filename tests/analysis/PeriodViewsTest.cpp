// One period for every view: the usage profile, the Data Summary and the trees take each period
// the user chooses, a night a device's clock cannot have dated is in none of them, and closed data
// leave every view empty.
#include "analysis/GraphViewsFixture.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <tuple>

#include "PeriodFixture.h"
#include "analysis/core/StatsFormat.h"
#include "common/NamedChild.h"
#include "platform/TypedDateEdit.h"

namespace period_views_test {

using log_fixture::at;

class PeriodViewsTest : public GraphViewsTest {
protected:
    PagesOnStub &read(const QByteArray &file)
    {
        PagesOnStub &f = pagesOnStub(QSize(1024, 740));
        EXPECT_EQ(f.read(QStringLiteral("vera.tdf"), file), 0);
        settle();
        return f;
    }
    // A date typed over the picker's date as a person types it, and the field left.
    static void typeDate(PagesOnStub &f, const char *picker, const QString &text)
    {
        auto *field = namedChild<platform::TypedDateEdit>(*f.set.calendar, QLatin1String(picker));
        f.show(f.set.calendar);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
        settle();
    }
    // The dates of the usage profile's rows as the grid shows them, and the use of each.
    static QStringList profileRows(PagesOnStub &f)
    {
        const analysis::UsageProfileDays &days = f.set.usageProfile->days();
        const QTableWidget *grid = namedChild<QTableWidget>(*f.set.usageProfile, "CompGrid");
        QStringList rows;
        EXPECT_EQ(grid->rowCount(), days.profileDayCount + 1);
        for (int d = 0; d < days.profileDayCount; ++d)
            rows << platform::DateTime::toDate(days.profileDayStarts[d]).toString(QStringLiteral("M/d")) + QLatin1Char(' ')
                        + analysis::formatUseTime(days.profileUseSeconds[d]);
        return rows;
    }
    // The dates of the day nodes of a tree.
    static QStringList treeDays(PagesOnStub &f)
    {
        const QTreeWidget *tree = f.set.pageControl->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        QStringList days;
        const QTreeWidgetItem *root = tree->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            days << root->child(i)->text(0).section(QStringLiteral("<<"), 0, 0);
        return days;
    }
    // The dates of the Data Summary's shown day rows and its all days' row.
    static QStringList summaryRows(PagesOnStub &f)
    {
        const QTableWidget *grid = namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1");
        QStringList rows;
        for (int r = 1; r < grid->rowCount() - 2; ++r)
            if (grid->rowHeight(r) > 0)
                rows << grid->item(r, 0)->text() + QLatin1Char(' ') + grid->item(r, 1)->text();
        rows << grid->item(grid->rowCount() - 1, 0)->text() + QLatin1Char(' ') + grid->item(grid->rowCount() - 1, 1)->text();
        return rows;
    }
};

// The profile lists the days of every period chosen: a start typed, the reset, a start picked
// from the calendar, and a new day start from the settings.
TEST_F(PeriodViewsTest, TheUsageProfileListsTheDaysOfEveryPeriodChosen)
{
    PagesOnStub &f = read(statistics_fixture::k5WeekFile());
    const QStringList week{"3/1 08:00", "3/2 02:00", "3/3 02:00", "3/4 06:00", "3/5 00:20", "3/6 16:00", "3/7 14:00"};
    EXPECT_EQ(profileRows(f), week);

    typeDate(f, "CompDateStart", QStringLiteral("3/4/2024"));
    EXPECT_EQ(namedChild<QLabel>(*f.set.calendar, "Label3Stat")->text().section(QLatin1Char('\n'), 0, 1), QStringLiteral("36:00\n4"));
    EXPECT_EQ(profileRows(f), week.mid(3));

    f.show(f.set.calendar);
    namedChild<QPushButton>(*f.set.calendar, "ResetButton")->click();
    settle();
    EXPECT_EQ(profileRows(f), week);

    auto *start = namedChild<platform::TypedDateEdit>(*f.set.calendar, "CompDateStart");
    start->setFocus();
    QTest::keyClick(start, Qt::Key_F4);
    ASSERT_NE(start->calendarWidget(), nullptr);
    Q_EMIT start->calendarWidget()->clicked(QDate(2024, 3, 6));
    settle();
    EXPECT_EQ(profileRows(f), week.mid(5));

    // Day start 18:00, at least 5 h a treated day: the week's days run from 18:00.
    f.set.calendar->reset();
    const ProgramSettings before = f.settings;
    f.settings.sessions.dayStart = QTime(18, 0);
    f.settings.sessions.minTreatmentHours = 5;
    f.set.followSessionSettings({before, f.settings});
    EXPECT_EQ(profileRows(f),
              (QStringList{"3/1 08:00", "3/2 04:00", "3/3 06:00", "3/4 00:00", "3/5 00:20", "3/6 22:00", "3/7 08:00"}));
    ASSERT_GT(f.set.usageProfile->days().profileDayCount, 0);
    EXPECT_EQ(platform::DateTime::toQDateTime(f.set.usageProfile->days().profileDayStarts[0]).time(), QTime(18, 0));
}

// A night dated 3/3/2100 by a wrong clock is named after the load and counted nowhere: the
// calendar, the Data Summary's rows and its all days' row and the breath tree hold the two
// nights of 2024 alike.
TEST_F(PeriodViewsTest, ANightAWrongClockDatedIsInNoView)
{
    PagesOnStub &f = pagesOnStub(QSize(1024, 740));
    f.stub.messagesExpected = true;
    EXPECT_EQ(f.read(QStringLiteral("vera.tdf"), period_fixture::misdatedK5File()), 0);
    settle();
    ASSERT_EQ(f.stub.messages.size(), 1);
    EXPECT_TRUE(f.stub.messages[0].contains(QLatin1String("3/3/2100"))) << f.stub.messages[0].toStdString();
    EXPECT_TRUE(f.stub.messages[0].contains(QLatin1String("06:00 h"))) << f.stub.messages[0].toStdString();

    EXPECT_EQ(f.period.stats.periodDayCountText, QStringLiteral("2"));
    EXPECT_EQ(f.period.stats.totalUseText, QStringLiteral("16:00"));
    EXPECT_EQ(f.period.stats.meanAhiText, QStringLiteral("5.0\n"));
    EXPECT_EQ(profileRows(f), (QStringList{"3/1 08:00", "3/2 08:00"}));
    EXPECT_EQ(summaryRows(f), (QStringList{"3/1/2024 08:00", "3/2/2024 08:00", "2 S/2 D 08:00"}));
    const QTableWidget *grid = namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1");
    EXPECT_EQ(grid->item(grid->rowCount() - 1, 15)->text(), QStringLiteral(" 5.0"));
    EXPECT_EQ(treeDays(f), (QStringList{"3/1/2024", "3/2/2024"}));

    // A period typed over the same days holds the same nights.
    typeDate(f, "CompDateStart", QStringLiteral("3/2/2024"));
    EXPECT_EQ(profileRows(f), QStringList{"3/2 08:00"});
    EXPECT_EQ(summaryRows(f), (QStringList{"3/2/2024 08:00", "1 S/1 D 08:00"}));
    EXPECT_EQ(treeDays(f), QStringList{"3/2/2024"});
}

// After the load the breath tree chooses its last day, 5 minutes the Data Summary hides: the
// grid stays open on the days it shows, and a click on one of them chooses it.
TEST_F(PeriodViewsTest, TheDataSummaryOpensOnTheDaysItShows)
{
    PagesOnStub &f = read(period_fixture::shortLastDayK5File());
    f.show(f.set.dataSummary);
    QTableWidget *grid = namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1");
    ASSERT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->rowHeight(3), 0);
    EXPECT_TRUE(grid->isEnabled());

    const QRect row = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
    settle();
    EXPECT_EQ(grid->item(4, 0)->text(), QStringLiteral("1 S/1 D"));
    EXPECT_EQ(grid->item(4, 1)->text(), QStringLiteral("06:00"));
    EXPECT_TRUE(grid->isEnabled());
}

// A day of the period whose therapy lies before the profile's first day has no day record of
// its own: its Data Summary row shows no mask-off share rather than the one the load's period
// gave it, and counts 0 in the all days' share.
TEST_F(PeriodViewsTest, ADataSummaryDayWithoutADayRecordShowsNoShareOfAnEarlierPeriod)
{
    // 8 h with 480 s of mask-off, 4 h from 10:00 across the day start with 240 s, 8 h with 960 s.
    period_fixture::Night first{at(2024, 3, 1, 22), 8 * 3600}, across{at(2024, 3, 3, 10), 4 * 3600}, last{at(2024, 3, 4, 22), 8 * 3600};
    first.maskOffSeconds = 480;
    across.maskOffSeconds = 240;
    last.maskOffSeconds = 960;
    PagesOnStub &f = read(period_fixture::nightsFile(device::DeviceModel::PeloraK5, QStringLiteral("PK5 1.20"), {first, across, last}));
    const auto shares = [&f] {
        const QTableWidget *grid = namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1");
        QStringList rows;
        for (int r = 1; r < grid->rowCount(); ++r)
            if (grid->rowHeight(r) > 0 && r != grid->rowCount() - 2)
                rows << grid->item(r, 0)->text() + QLatin1Char(' ') + grid->item(r, 2)->text();
        return rows.join(QLatin1Char('\n')).toStdString();
    };
    // 3/1: 480 s of 8 h; 3/2 and 3/3: 120 s of 2 h each; 3/4: 960 s of 8 h.
    EXPECT_EQ(shares(), "3/1/2024 1.7%\n3/2/2024 1.7%\n3/3/2024 1.7%\n3/4/2024 3.3%\n3 S/4 D 2.08%");
    // From 3/3 the period's first session starts 3/4: 3/3 holds the carried 2 h and no day record.
    typeDate(f, "CompDateStart", QStringLiteral("3/3/2024"));
    EXPECT_EQ(shares(), "3/3/2024 \n3/4/2024 3.3%\n2 S/2 D 1.67%");
    // A period of no breath day shows none: the all days' row has no figure of the period before.
    typeDate(f, "CompDateStart", QStringLiteral("3/6/2024"));
    const QTableWidget *grid = namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1");
    QStringList allDays;
    for (int c = 0; c < grid->columnCount(); ++c)
        allDays << (grid->item(grid->rowCount() - 1, c) ? grid->item(grid->rowCount() - 1, c)->text() : QString());
    EXPECT_EQ(allDays.join(QLatin1Char('|')).toStdString(), (QStringLiteral("0 S/0 D|00:00") + QString(14, QLatin1Char('|'))).toStdString());
}

} // namespace period_views_test

namespace period_views_test {

// Closed data leave no view showing them: the calendar's period and statistics gone, the usage
// profile's and the Data Summary's cells empty, both graph views back on the whole recording with
// their scroll bars at rest, the leak plot without the flow, the patient's fields empty.
TEST_F(PeriodViewsTest, ClosedDataLeaveEveryViewEmpty)
{
    PagesOnStub &f = loaded(&shell::PageSet::detail);
    f.show(f.set.breath);
    const auto cells = [](const QWidget &page, const char *grid) {
        const QTableWidget *table = namedChild<QTableWidget>(page, QLatin1String(grid));
        QStringList texts;
        for (int r = 0; table && r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (const QTableWidgetItem *item = table->item(r, c); item && !item->text().isEmpty())
                    texts << item->text();
        return texts;
    };
    ASSERT_FALSE(cells(*f.set.usageProfile, "CompGrid").isEmpty());
    ASSERT_FALSE(cells(*f.set.dataSummary, "StringGrid1").isEmpty());
    ASSERT_TRUE(f.set.calendar->periodOutcome().startDate.isValid());
    ASSERT_TRUE(f.set.breath->leakPlotShowsFlow());
    ASSERT_FALSE(namedChild<QLineEdit>(*f.set.patient, "NameEdit")->text().isEmpty());
    QTest::mouseClick(namedChild<QRadioButton>(*f.set.breath, "oneHourRadioBtnBreath"), Qt::LeftButton);
    f.show(f.set.detail);
    QTest::mouseClick(namedChild<QRadioButton>(*f.set.detail, "oneHourRadioBtnDetail"), Qt::LeftButton);
    settle();

    f.commands->clear();
    EXPECT_EQ(cells(*f.set.usageProfile, "CompGrid").join(QLatin1Char('|')).toStdString(), "");
    EXPECT_EQ(cells(*f.set.dataSummary, "StringGrid1").join(QLatin1Char('|')).toStdString(), "");
    EXPECT_FALSE(f.set.calendar->periodOutcome().startDate.isValid());
    EXPECT_EQ(f.set.calendar->chosen().serial, 0u);
    EXPECT_FALSE(f.set.breath->leakPlotShowsFlow());
    EXPECT_TRUE(namedChild<QLineEdit>(*f.set.patient, "NameEdit")->text().isEmpty());
    for (const auto &[page, button, bar] : {std::tuple<QWidget *, const char *, const char *>{f.set.detail, "fullRecordingRadioBtnDetail", "ScrollBar2"},
                                            {f.set.breath, "fullRecordingRadioBtnBreath", "ScrollBar1"}}) {
        EXPECT_TRUE(namedChild<QRadioButton>(*page, QLatin1String(button))->isChecked()) << button;
        EXPECT_FALSE(namedChild<QScrollBar>(*page, QLatin1String(bar))->isEnabled()) << bar;
        EXPECT_EQ(namedChild<QScrollBar>(*page, QLatin1String(bar))->value(), 0) << bar;
    }
}

} // namespace period_views_test
