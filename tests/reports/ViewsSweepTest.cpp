// The views sweep: a file of each model (nights across midnight and across the day start, over
// two and three days, of one minute and of the minimum session's length, gaps, a leap day or a
// year end, and on the K5 a night a wrong clock dated 2100) read into the pages, then the period
// changed as a user changes it: a start typed, an end typed, a start picked from the calendar,
// the reset, a language switch and a new day start in the settings. After each, the calendar's
// figures, every row of the usage profile, the Data Summary's shown rows and its all days' row,
// the breath tree's days, the clipboard summary and the report's period and profile rows equal
// what the test's own oracle (ViewsOracle) works out from the nights.
#include "ReportOnStub.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "ViewsOracle.h"
#include "data_core/CrdFixture.h"
#include "shell/CardCommandsOnStub.h"
#include "analysis/BreathPage.h"
#include "analysis/CalendarPage.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/PeriodFixture.h"
#include "analysis/StatisticsFixture.h"
#include "analysis/UsageProfilePage.h"
#include "analysis/core/PageContexts.h"
#include "shell/WindowServices.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/TranslatedTexts.h"
#include "common/NamedChild.h"
#include "platform/TypedDateEdit.h"
#include "platform/core/LanguageLocale.h"

namespace views_sweep_test {

using testing_support::ReportRoom;
using views_oracle::Dates;
using views_oracle::Expected;
using views_oracle::Session;

// Lists compared as one text a line, so that a difference reads as the views show it.
std::string joined(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

constexpr int kEnglish = 0x0009;
constexpr int kSpanish = 0x000A;

struct ModelFile {
    device::DeviceModel model;
    const char *firmware;
    QDate first;        // the first night's date
    bool misdated;      // a night dated 3/3/2100 follows
};

// The nights of a file from its first date: across midnight, across the day start, one minute,
// the minimum session's 30 minutes, then a gap, two days and, after a gap, three days.
QList<Session> nightsFrom(QDate d, bool misdated)
{
    auto at = [](QDate date, int h, int m = 0) { return QDateTime(date, QTime(h, m), Qt::UTC); };
    QList<Session> nights{Session{at(d, 22), 8 * 3600},           Session{at(d.addDays(1), 10), 4 * 3600},
                          Session{at(d.addDays(2), 23), 60},       Session{at(d.addDays(3), 21), 30 * 60},
                          Session{at(d.addDays(4), 20), 30 * 3600}, Session{at(d.addDays(7), 20), 52 * 3600}};
    if (misdated)
        nights << Session{at(QDate(2100, 3, 3), 22), 6 * 3600};
    return nights;
}

QList<period_fixture::Night> writtenNights(const QList<Session> &nights)
{
    QList<period_fixture::Night> written;
    for (const Session &s : nights)
        written << period_fixture::Night{platform::DateTime::encode(s.start.date().year(), s.start.date().month(), s.start.date().day(),
                                                                    s.start.time().hour(), s.start.time().minute()),
                                         s.seconds};
    return written;
}

QByteArray fileOf(const ModelFile &m, const QList<Session> &nights)
{
    const bool bilevel = m.model == device::DeviceModel::PeloraK6 || m.model == device::DeviceModel::PeloraK7;
    return period_fixture::nightsFile(m.model, QLatin1String(m.firmware), writtenNights(nights), bilevel ? 1 : 2);
}

// A K5 memory card of the same logs, as the device writes them: each log after its card header,
// the card's erased bytes after it.
void writeCardOf(const QString &folder, const QList<Session> &nights)
{
    const data::LoadedDataSet set = period_fixture::nightsDataSet(device::DeviceModel::PeloraK5, writtenNights(nights));
    QByteArray events(4 * set.complianceWords.size(), '\0');
    qToLittleEndian<qint32>(set.complianceWords.constData(), set.complianceWords.size(), events.data());
    const struct {
        const char *name;
        QByteArray log;
    } logs[] = {{"EVENT.CRD", events}, {"DETAIL.CRD", QByteArray()}, {"BREATH.CRD", set.breathBytes.left(set.breathByteCount)}};
    for (const auto &log : logs)
        card_commands_alone::writeBytes(QDir(folder).filePath(QLatin1String(log.name)),
                                        crd_fixture::crdFile("PK5 1.20", "K5-0042", quint32(log.log.size()), log.log + QByteArray(64, '\xFF')));
    card_commands_alone::writeBytes(QDir(folder).filePath(QStringLiteral("SETTINGS.CRD")), QByteArray(64, '\0'));
}

class ViewsSweepTest : public ReportRoomTest {
protected:
    void SetUp() override
    {
        ReportRoomTest::SetUp();
        setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}, {"ClipImages", "0"}, {"DetailOption", "0"},
                     {"Breath", "0"}, {"BrGraphs", "0"}});
    }

    // The pages and commands the actions and checks go through: the report room's, or a card import's.
    testing_support::CommandsOnStub &on() { return m_on ? *m_on : room().on; }
    platform::TypedDateEdit *picker(const char *name) { return namedChild<platform::TypedDateEdit>(*on().set.calendar, QLatin1String(name)); }
    QString date(QDate d) const { return platform::LanguageLocale::shortDate(d, m_language); }

    void typeInto(const char *name, QDate d)
    {
        platform::TypedDateEdit *field = picker(name);
        on().set.pageControl->setCurrentWidget(on().set.calendar);
        on().owner.activateWindow();
        QApplication::processEvents();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, date(d));
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
    }
    void pick(const char *name, QDate d)
    {
        platform::TypedDateEdit *field = picker(name);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F4);
        ASSERT_NE(field->calendarWidget(), nullptr);
        Q_EMIT field->calendarWidget()->clicked(d);
        QApplication::processEvents();
    }
    void switchLanguage(int languageId)
    {
        // As the language menu words the pages, then shows the data again in the language.
        m_language = languageId;
        testing_support::CommandsOnStub &o = on();
        o.stub.state.uiLanguageId = languageId;
        o.stub.texts.languageColumnKey = LanguageTable::columnKeyOf(languageId);
        shell::takeInterfaceLanguage(o.stub.texts);
        o.set.calendar->showDateFormat(o.stub.texts.languageDateFormat);
        LanguageTable table;
        ASSERT_TRUE(table.loadFromBytes(LanguageTable::builtInBytes()));
        TranslationInput input;
        input.columnKey = o.stub.texts.languageColumnKey;
        input.treatMinDur = o.settings.sessions.minTreatmentHours;
        translateTexts(o.stub.texts, table, input);
        o.set.retranslate(o.stub.texts, analysis::translationContext(o.document, o.set.breath->leakPlotShowsFlow()));
        o.commands->reshowLoaded();
        QApplication::processEvents();
    }

    // Every view against the oracle for the pickers' dates `chosen`.
    void expectViews(const QString &action, const Dates &chosen, bool report)
    {
        SCOPED_TRACE(action.toStdString());
        const Expected e = views_oracle::expected(m_counted, m_breath, m_settings, chosen);
        testing_support::CommandsOnStub &o = on();
        EXPECT_EQ(picker("CompDateStart")->date(), e.pickers.start);
        EXPECT_EQ(picker("CompDateEnd")->date(), e.pickers.end);

        const analysis::PeriodStats &st = o.period.stats;
        EXPECT_EQ(joined({st.totalUseText, st.periodDayCountText, st.usedDayCountText, st.treatedDayCountText,
                         st.sessionsPerDayText, st.meanUsePerPeriodDayText, st.meanUsePerUsedDayText, st.treatedDayPercentText}),
                  joined(e.stats));

        // The usage profile: a row a day, thin where the day holds no data.
        QStringList rows, expectedRows;
        const analysis::UsageProfileDays &days = o.set.usageProfile->days();
        const QTableWidget *grid = namedChild<QTableWidget>(*o.set.usageProfile, "CompGrid");
        EXPECT_EQ(grid->rowCount(), days.profileDayCount + 1);
        for (int d = 0; d < days.profileDayCount; ++d)
            rows << date(platform::DateTime::toDate(days.profileDayStarts[d])) + QLatin1Char(' ')
                        + views_oracle::hoursMinutesRounded(days.profileUseSeconds[d]) + (grid->rowHeight(d + 1) < 3 ? " thin" : "");
        for (const views_oracle::ProfileDay &d : e.profile)
            expectedRows << date(d.date) + QLatin1Char(' ') + views_oracle::hoursMinutesRounded(d.useSeconds) + (d.thin ? " thin" : "");
        EXPECT_EQ(joined(rows), joined(expectedRows));

        if (!m_breath.isEmpty())
            expectBreathViews(e);
        expectClipboard(e);
        if (report && !m_on)
            expectReport(e);
    }

    void expectBreathViews(const Expected &e)
    {
        testing_support::CommandsOnStub &o = on();
        const QTableWidget *grid = namedChild<QTableWidget>(*o.set.dataSummary, "StringGrid1");
        QStringList rows, expectedRows;
        for (int r = 1; r + 2 < grid->rowCount(); ++r)
            if (grid->rowHeight(r) > 0)
                rows << grid->item(r, 0)->text() + QLatin1Char(' ') + grid->item(r, 1)->text();
        if (grid->rowCount() > 2)
            rows << grid->item(grid->rowCount() - 1, 0)->text() + QLatin1Char(' ') + grid->item(grid->rowCount() - 1, 1)->text();
        for (const views_oracle::ProfileDay &d : e.summaryRows)
            expectedRows << date(d.date) + QLatin1Char(' ') + views_oracle::hoursMinutesRounded(d.useSeconds);
        const QString sd = o.stub.texts.text(txt::sessions).left(1);
        expectedRows << QStringLiteral("%1 %2/%3 %4").arg(e.summarySessions).arg(sd).arg(e.summaryRows.size()).arg(o.stub.texts.text(txt::day_abbreviation))
                            + QLatin1Char(' ') + views_oracle::hoursMinutesRounded(e.summaryMeanUse);
        EXPECT_EQ(joined(rows), joined(expectedRows));

        QStringList tree, expectedTree;
        const QTreeWidget *breathTree = o.set.pageControl->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        const QTreeWidgetItem *root = breathTree ? breathTree->topLevelItem(0) : nullptr;
        for (int i = 0; root && i < root->childCount(); ++i)
            tree << root->child(i)->text(0).section(QStringLiteral("<<"), 0, 0);
        for (const QDate &d : e.treeDays)
            expectedTree << date(d);
        EXPECT_EQ(joined(tree), joined(expectedTree));
    }

    void expectClipboard(const Expected &e)
    {
        on().set.calendar->copySummary();
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        ASSERT_GT(lines.size(), 35);
        // The period: its start, the caption between the pickers, its end.
        const QString period = lines[25].section(QLatin1Char('\t'), 1);
        EXPECT_TRUE(period.startsWith(date(e.pickers.start) + QLatin1Char(' ')) && period.endsWith(QLatin1Char(' ') + date(e.pickers.end)))
            << lines[25].toStdString();
        const auto value = [&lines](int line) { return lines[line - 1].section(QLatin1Char('\t'), 1); };
        EXPECT_EQ(joined({value(27), value(29), value(31), value(35), value(28), value(30), value(32), value(36)}),
                  joined({e.stats[0], e.stats[1], e.stats[2], e.stats[3], e.stats[4], e.stats[5], e.stats[6], e.stats[7] + " %"}));
    }

    // The report's first page names the period; its profile page lists the days with data.
    void expectReport(const Expected &e)
    {
        ReportRoom &f = room();
        ASSERT_TRUE(f.writeReport());
        const QStringList pages = testing_support::pdfPageTexts(f.reportPath());
        ASSERT_GE(pages.size(), 3);
        const QString first = pages[0].simplified();
        EXPECT_TRUE(first.contains(date(e.pickers.start) + QLatin1Char(' ')) && first.contains(date(e.pickers.end)))
            << first.toStdString();
        EXPECT_TRUE(first.contains(e.stats[0])) << first.toStdString();
        static const QRegularExpression dates(QStringLiteral("\\d{1,4}[/.-]\\d{1,2}[/.-]\\d{1,4}"));
        QStringList shown, expectedDates;
        // The footer's date is the report's own.
        const QString printed = date(QDate(2009, 3, 2));
        for (auto m = dates.globalMatch(pages[2]); m.hasNext();)
            if (const QString d = m.next().captured(); d != printed)
                shown << d;
        for (const views_oracle::ProfileDay &d : e.profile)
            if (!d.thin)
                expectedDates << date(d.date);
        shown.sort();
        expectedDates.sort();
        EXPECT_EQ(joined(shown), joined(expectedDates)) << pages[2].toStdString();
    }

    // The file written into the program folder and opened, the pickers in the language's short
    // date as the window's start gives it them.
    void read(const QByteArray &bytes)
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("vera.tdf"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        room().pages().calendar->showDateFormat(room().texts().languageDateFormat);
        readPath(path);
    }

    // The file read, then the period's actions, each checked.
    void sweep(const ModelFile &m)
    {
        SCOPED_TRACE(m.firmware);
        const QList<Session> nights = nightsFrom(m.first, m.misdated);
        m_counted = views_oracle::countedSessions(nights);
        m_breath = m.model == device::DeviceModel::PeloraK5 ? m_counted : QList<Session>{};
        read(fileOf(m, nights));
        periodActions();
    }

    // The period changed as a user changes it, every view checked after each change.
    void periodActions()
    {
        const QDateTime now(QDate(2009, 3, 2), QTime(9, 30), Qt::UTC);
        const Dates reset = views_oracle::resetDates(m_counted, m_settings, now);
        expectViews("load", reset, true);

        typeInto("CompDateStart", reset.start.addDays(2));
        expectViews("start typed", {reset.start.addDays(2), reset.end}, true);
        typeInto("CompDateEnd", reset.end.addDays(-2));
        expectViews("end typed", {reset.start.addDays(2), reset.end.addDays(-2)}, false);
        pick("CompDateStart", reset.start.addDays(5));
        expectViews("start picked", {reset.start.addDays(5), reset.end.addDays(-2)}, false);
        namedChild<QPushButton>(*on().set.calendar, "ResetButton")->click();
        QApplication::processEvents();
        expectViews("reset", reset, true);

        typeInto("CompDateStart", reset.start.addDays(1));
        switchLanguage(kSpanish);
        expectViews("language", {reset.start.addDays(1), reset.end}, false);
        switchLanguage(kEnglish);

        // A later day start, the period the user chose kept.
        m_settings.dayStart = QTime(18, 0);
        on().settings.sessions.dayStart = m_settings.dayStart;
        on().set.followSessionSettings(false, true, false);
        expectViews("day start", {reset.start.addDays(1), reset.end}, true);
    }

    QList<Session> m_counted, m_breath;
    testing_support::CommandsOnStub *m_on = nullptr; // a card import's pages; none: the report room's
    views_oracle::Settings m_settings;
    int m_language = kEnglish;
};

TEST_F(ViewsSweepTest, K1AcrossALeapDay) { sweep({device::DeviceModel::PeloraK1, "PK1 1.00", QDate(2024, 2, 25), false}); }
TEST_F(ViewsSweepTest, K2AcrossAYearEnd) { sweep({device::DeviceModel::PeloraK2, "PK2 1.50", QDate(2023, 12, 27), false}); }
TEST_F(ViewsSweepTest, K3AcrossALeapDay) { sweep({device::DeviceModel::PeloraK3, "PK3 1.23", QDate(2028, 2, 24), false}); }
TEST_F(ViewsSweepTest, K4AcrossAYearEnd) { sweep({device::DeviceModel::PeloraK4, "PK4 1.10", QDate(2024, 12, 26), false}); }
TEST_F(ViewsSweepTest, K5WithANightAWrongClockDated) { sweep({device::DeviceModel::PeloraK5, "PK5 1.20", QDate(2024, 2, 26), true}); }
TEST_F(ViewsSweepTest, K6AcrossAYearEnd) { sweep({device::DeviceModel::PeloraK6, "PK6 1.10", QDate(2025, 12, 28), false}); }
TEST_F(ViewsSweepTest, K7AcrossALeapDay) { sweep({device::DeviceModel::PeloraK7, "PK7 1.02", QDate(2032, 2, 27), false}); }

// A memory card of the same K5 logs, imported: every view as for the file. (A card dated where a
// device's clock cannot date is refused whole, so its nights are all of 2024.)
TEST_F(ViewsSweepTest, K5MemoryCardOfTheSameLogs)
{
    const QList<Session> nights = nightsFrom(QDate(2024, 2, 26), false);
    m_counted = views_oracle::countedSessions(nights);
    m_breath = m_counted;
    card_commands_alone::CardCommandsOnStub card;
    m_on = &card.on;
    const QString folder = card.on.dir.filePath(QStringLiteral("card"));
    writeCardOf(folder, nights);
    card.on.set.calendar->showDateFormat(card.on.stub.texts.languageDateFormat);
    card.on.stub.state.cardFolder = folder;
    card.commands->importCard();
    QApplication::processEvents();
    ASSERT_EQ(card.on.document.patient().name, QStringLiteral("Carla")) << card.on.stub.messages.join(QLatin1Char('\n')).toStdString();
    periodActions();
    m_on = nullptr;
}

// The report of a period typed lists its days on the profile page, and the reset's all of them.
TEST_F(ViewsSweepTest, TheReportsProfilePageListsTheDaysOfThePeriodTyped)
{
    read(statistics_fixture::k5WeekFile());
    const auto profileDates = [this] {
        EXPECT_TRUE(room().writeReport());
        const QStringList pages = testing_support::pdfPageTexts(room().reportPath());
        static const QRegularExpression dates(QStringLiteral("\\b3/\\d/2024\\b"));
        QStringList shown;
        for (auto m = dates.globalMatch(pages.value(2)); m.hasNext();)
            shown << m.next().captured();
        shown.sort();
        return shown;
    };
    typeInto("CompDateStart", QDate(2024, 3, 4));
    EXPECT_EQ(joined(profileDates()), joined({"3/4/2024", "3/5/2024", "3/6/2024", "3/7/2024"}));
    namedChild<QPushButton>(*room().pages().calendar, "ResetButton")->click();
    EXPECT_EQ(joined(profileDates()), joined({"3/1/2024", "3/2/2024", "3/3/2024", "3/4/2024", "3/5/2024", "3/6/2024", "3/7/2024"}));
}

// A night a wrong clock dated 3/3/2100 is named on the report's first page with the hours it
// holds, and the breath block covers the nights of 2024 alone.
TEST_F(ViewsSweepTest, TheReportNamesANightAWrongClockDatedAndCountsItNowhere)
{
    read(period_fixture::misdatedK5File());
    ASSERT_TRUE(room().writeReport());
    const QString first = testing_support::pdfPageTexts(room().reportPath()).value(0).simplified();
    EXPECT_TRUE(first.contains(QLatin1String("3/3/2100"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QLatin1String("06:00 h"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QLatin1String("Compliance data from 3/1/2024 - 3/3/2024"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QLatin1String("3/1/2024->3/3/2024"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QLatin1String("Number of sessions 2 S/2 D"))) << first.toStdString();
    // The figures under the note hold nothing of that night.
    EXPECT_FALSE(first.section(QLatin1String("of its totals."), 1).contains(QLatin1String("2100"))) << first.toStdString();
}

} // namespace views_sweep_test
