// The views sweep: a file of each model (nights across midnight and across the day start, over
// two and three days, of one minute and of the minimum session's length, gaps, a leap day or a
// year end, a small detail log on some nights, and on the K5 a night a wrong clock dated 2100)
// read into the pages, then the period changed as a user changes it: a start typed, an end
// typed, a start picked from the calendar, the reset, a language switch and a new day start in
// the settings. After each, the calendar's figures and labels (use, days, sessions, mask-off,
// pressure, leak, AHI), every row of the usage profile with its values, the Data Summary's shown
// rows with their mask-off shares and its all days' row, the breath and detail trees' days, the
// clipboard summary and the report's period, figures and profile rows equal what the test's own
// oracle (ViewsOracle) works out from the nights. Two cases go through the main window itself:
// its Language menu and its Settings ▸ Preferences with their fields and Save.
#include "ReportOnStub.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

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
#include "analysis/core/UsageProfileRows.h"
#include "shell/WindowServices.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/TranslatedTexts.h"
#include "common/ModalScript.h"
#include "common/NamedChild.h"
#include "platform/ColorButton.h"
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
constexpr int kFinnish = 0x000B;
constexpr int kJapanese = 0x0011;

// What each model's usage log holds beside the times and the usage profile's value columns
// (pressure, leak, AHI), by the models' capabilities: K1 times and pressure; K2 (hardware 50 on)
// pressure and AHI, no leak; K3, K4, K5 pressure, leak and AHI with a detail log; K6 bi-level with
// leak; K7 bi-level with leak and AHI.
constexpr views_oracle::Model kPressureOnly{.bilevel = false, .leak = true, .detailLog = false, .ahi = false};
constexpr views_oracle::Model kPressureAndAhi{.bilevel = false, .leak = false, .detailLog = false, .ahi = true, .ahiColumn = true};
constexpr views_oracle::Model kPressureLeakAndAhi{.bilevel = false, .leak = true, .detailLog = true, .ahi = true,
                                                   .leakColumn = true, .ahiColumn = true};
constexpr views_oracle::Model kBilevelLeak{.bilevel = true, .leak = true, .detailLog = true, .ahi = false,
                                           .pressureColumn = false, .leakColumn = true};
constexpr views_oracle::Model kBilevelLeakAndAhi{.bilevel = true, .leak = true, .detailLog = true, .ahi = true,
                                                 .pressureColumn = false, .leakColumn = true, .ahiColumn = true};

struct ModelFile {
    device::DeviceModel model;
    const char *firmware;
    QDate first;        // the first night's date
    bool misdated;      // a night dated 3/3/2100 follows
    views_oracle::Model logs;
};

bool bilevel(device::DeviceModel m)
{
    return m == device::DeviceModel::PeloraK6 || m == device::DeviceModel::PeloraK7;
}

// A night of the usage log, with its mask-off, mean pressure (0.1 cmH2O), leak, AHI and the
// seconds of detail data from its start (0: none).
struct Night {
    QDateTime start;
    int seconds;
    int maskOff;
    int pressure;
    int leak;
    int ahi;
    int detailSeconds;
};

// The nights of a file from its first date: across midnight, across the day start, one minute,
// the minimum session's 30 minutes, then a gap, two days and, after a gap, three days. Each
// night's mask-off is whole seconds a minute, so that every day's share of it is whole seconds.
QList<Night> nightsFrom(QDate d, bool misdated)
{
    auto at = [](QDate date, int h, int m = 0) { return QDateTime(date, QTime(h, m), Qt::UTC); };
    QList<Night> nights{{at(d, 22), 8 * 3600, 1440, 80, 10, 3, 2 * 3600},
                        {at(d.addDays(1), 10), 4 * 3600, 480, 100, 20, 9, 3 * 3600},
                        {at(d.addDays(2), 23), 60, 5, 120, 30, 12, 0},
                        {at(d.addDays(3), 21), 30 * 60, 120, 110, 8, 4, 0},
                        {at(d.addDays(4), 20), 30 * 3600, 3600, 105, 16, 6, 20 * 3600},
                        {at(d.addDays(7), 20), 52 * 3600, 3120, 90, 25, 31, 0}};
    if (misdated)
        nights << Night{at(QDate(2100, 3, 3), 22), 6 * 3600, 720, 130, 40, 20, 3600};
    return nights;
}

QList<period_fixture::Night> writtenNights(const QList<Night> &nights, bool withDetail)
{
    QList<period_fixture::Night> written;
    for (const Night &n : nights) {
        period_fixture::Night w{platform::DateTime::encode(n.start.date().year(), n.start.date().month(), n.start.date().day(),
                                                           n.start.time().hour(), n.start.time().minute()),
                                n.seconds, n.ahi};
        w.maskOffSeconds = n.maskOff;
        w.meanPressure = n.pressure;
        w.meanLeak = n.leak;
        w.detailSeconds = withDetail ? n.detailSeconds : 0;
        written << w;
    }
    return written;
}

int modeOf(const ModelFile &m)
{
    return bilevel(m.model) ? 1 : m.model == device::DeviceModel::PeloraK5 ? 3 : 2;
}

QByteArray fileOf(const ModelFile &m, const QList<Night> &nights)
{
    return period_fixture::nightsFile(m.model, QLatin1String(m.firmware), writtenNights(nights, m.logs.detailLog), modeOf(m));
}

// The logs as the test reads the nights it wrote: the usage log's sessions (a bi-level mode's
// mean pressure is the high byte of the logged value), the K5's breath log of each night and the
// detail log where the model has one.
views_oracle::Logs logsOf(const ModelFile &m, const QList<Night> &nights)
{
    views_oracle::Logs logs;
    logs.model = m.logs;
    const int mode = modeOf(m);
    QList<Session> usage;
    for (const Night &n : nights) {
        usage << Session{n.start, n.seconds, n.maskOff, mode == 1 ? n.pressure >> 8 : n.pressure, n.leak, n.ahi, mode};
        if (m.logs.detailLog && n.detailSeconds > 0)
            logs.detail << Session{n.start, n.detailSeconds};
    }
    logs.counted = views_oracle::countedSessions(usage);
    if (m.model == device::DeviceModel::PeloraK5)
        logs.breath = logs.counted;
    return logs;
}

// A K5 memory card of the same logs, as the device writes them: each log after its card header,
// the card's erased bytes after it.
void writeCardOf(const QString &folder, const QList<Night> &nights)
{
    const data::LoadedDataSet set = period_fixture::nightsDataSet(device::DeviceModel::PeloraK5, writtenNights(nights, false));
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

// What the checks look at and drive: the pages, the period's figures, the interface's texts,
// the window the pages stand in and its Copy command.
struct Views {
    shell::PageSet &set;
    const data::LoadedDataSet &dataSet;
    const analysis::PeriodAnalysis &period;
    const TranslatedTexts &texts;
    QWidget &window;
    std::function<void()> copy;
};

// The sweep's steps and checks, for the pages over a stub face and for the main window alike.
class ViewsChecks {
protected:
    virtual ~ViewsChecks() = default;
    virtual Views views() = 0;

    platform::TypedDateEdit *picker(const char *name) { return namedChild<platform::TypedDateEdit>(*views().set.calendar, QLatin1String(name)); }
    QString date(QDate d) const { return platform::LanguageLocale::shortDate(d, m_language); }
    // A figure as the interface language writes it.
    QString figure(QString text) const
    {
        return text.replace(QLatin1Char('.'), platform::LanguageLocale::localeFor(m_language).decimalPoint());
    }

    void typeInto(const char *name, QDate d)
    {
        Views v = views();
        platform::TypedDateEdit *field = picker(name);
        v.set.pageControl->setCurrentWidget(v.set.calendar);
        v.window.activateWindow();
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
    void clickReset()
    {
        namedChild<QPushButton>(*views().set.calendar, "ResetButton")->click();
        QApplication::processEvents();
    }

    // Every view against the oracle for the pickers' dates `chosen`.
    void expectViews(const QString &action, const Dates &chosen)
    {
        SCOPED_TRACE(action.toStdString());
        const Expected e = views_oracle::expected(m_logs, m_settings, chosen);
        EXPECT_EQ(joined(e.halves), "");
        EXPECT_EQ(picker("CompDateStart")->date(), e.pickers.start);
        EXPECT_EQ(picker("CompDateEnd")->date(), e.pickers.end);
        expectFigures(e);
        expectProfile(e);
        if (!m_logs.breath.isEmpty())
            expectDataSummary(e);
        expectTree("TreeView1", e.breathTreeDays);
        if (m_logs.model.detailLog)
            expectTree("TreeView2", e.detailTreeDays);
        expectClipboard(e);
    }

    // The period's figures and the calendar's labels as the statistics word them.
    void expectFigures(const Expected &e)
    {
        Views v = views();
        const analysis::PeriodStats &st = v.period.stats;
        const views_oracle::Figures &f = e.figures;
        EXPECT_EQ(joined({st.totalUseText, st.periodDayCountText, st.usedDayCountText, st.treatedDayCountText,
                         st.sessionsPerDayText, st.meanUsePerPeriodDayText, st.meanUsePerUsedDayText, st.treatedDayPercentText,
                         st.meanPressureText, st.maskOffPercentText, st.meanLeakText, st.meanAhiText}),
                  joined({f.totalUse, f.periodDays, f.usedDays, f.treatedDays, f.sessionsPerDay, f.meanUsePerPeriodDay,
                          f.meanUsePerUsedDay, f.treatedDayPercent, figure(f.meanPressure), figure(f.maskOffPercent),
                          figure(f.meanLeak), figure(f.meanAhi)}));
        const views_oracle::Model &m = m_logs.model;
        QString values = f.totalUse + '\n' + f.periodDays + '\n' + f.usedDays + '\n';
        if (!m.bilevel)
            values += f.meanPressure + '\n';
        if (m.detailLog)
            values += f.meanLeak;
        values += f.treatedDays;
        const QString second = f.sessionsPerDay + '\n' + f.meanUsePerPeriodDay + '\n' + f.meanUsePerUsedDay + '\n' + f.maskOffPercent
            + " %\n" + f.meanAhi + f.treatedDayPercent + " %\n";
        EXPECT_EQ(namedChild<QLabel>(*v.set.calendar, "Label3Stat")->text().toStdString(), figure(values).toStdString());
        EXPECT_EQ(namedChild<QLabel>(*v.set.calendar, "Label4Stat")->text().toStdString(), figure(second).toStdString());
    }

    // The usage profile: a row a day with its values, thin where the day holds no data.
    void expectProfile(const Expected &e)
    {
        Views v = views();
        const analysis::UsageProfileDays &days = v.set.usageProfile->days();
        const QTableWidget *grid = namedChild<QTableWidget>(*v.set.usageProfile, "CompGrid");
        const views_oracle::Model &m = m_logs.model;
        EXPECT_EQ(grid->columnCount(), 3 + int(m.pressureColumn) + int(m.leakColumn) + int(m.ahiColumn));
        EXPECT_EQ(grid->rowCount(), days.profileDayCount + 1);
        const analysis::ProfileColumns columns = analysis::ProfileColumns::of(v.dataSet.deviceModel, v.dataSet.capabilityFlags);
        QStringList rows, expectedRows;
        for (int d = 0; d < days.profileDayCount; ++d)
            rows << analysis::profileRowTexts(days, d, columns, v.texts.languageDateFormat).join(QLatin1Char(' '))
                        + (grid->rowHeight(d + 1) < 3 ? " thin" : "");
        for (const views_oracle::ProfileDay &d : e.profile) {
            QStringList cells{date(d.date), QString(), views_oracle::hoursMinutesRounded(d.useSeconds)};
            if (m.pressureColumn)
                cells << figure(d.pressure);
            if (m.leakColumn)
                cells << figure(d.leak);
            if (m.ahiColumn)
                cells << figure(d.ahi);
            expectedRows << cells.join(QLatin1Char(' ')) + (d.thin ? " thin" : "");
        }
        EXPECT_EQ(joined(rows), joined(expectedRows));
    }

    // The Data Summary's shown rows (date, use, mask-off share) and its all days' row.
    void expectDataSummary(const Expected &e)
    {
        Views v = views();
        const QTableWidget *grid = namedChild<QTableWidget>(*v.set.dataSummary, "StringGrid1");
        const auto cell = [grid](int r, int c) { return grid->item(r, c) ? grid->item(r, c)->text() : QString(); };
        const auto row = [&cell](int r) { return cell(r, 0) + QLatin1Char(' ') + cell(r, 1) + QLatin1Char(' ') + cell(r, 2); };
        QStringList rows, expectedRows;
        for (int r = 1; r + 2 < grid->rowCount(); ++r)
            if (grid->rowHeight(r) > 0)
                rows << row(r);
        if (grid->rowCount() > 2)
            rows << row(grid->rowCount() - 1);
        for (const views_oracle::SummaryDay &d : e.summaryRows)
            expectedRows << date(d.date) + QLatin1Char(' ') + views_oracle::hoursMinutesRounded(d.useSeconds) + QLatin1Char(' ')
                                + figure(d.maskShare);
        const QString sd = v.texts.text(txt::sessions).left(1);
        expectedRows << QStringLiteral("%1 %2/%3 %4").arg(e.summarySessions).arg(sd).arg(e.summaryRows.size()).arg(v.texts.text(txt::day_abbreviation))
                            + QLatin1Char(' ') + views_oracle::hoursMinutesRounded(e.summaryMeanUse) + QLatin1Char(' ')
                            + figure(e.summaryMaskShare);
        EXPECT_EQ(joined(rows), joined(expectedRows));
    }

    // A session tree's day nodes: the date and the log's hours in the day.
    void expectTree(const char *name, const QList<views_oracle::TreeDay> &days)
    {
        QStringList tree, expectedTree;
        const QTreeWidget *shown = namedChild<QTreeWidget>(views().window, QLatin1String(name));
        const QTreeWidgetItem *root = shown ? shown->topLevelItem(0) : nullptr;
        for (int i = 0; root && i < root->childCount(); ++i)
            tree << root->child(i)->text(0);
        for (const views_oracle::TreeDay &d : days)
            expectedTree << views_oracle::treeDayText(date(d.date), d.seconds, views().texts.text(txt::Main_hour_325));
        EXPECT_EQ(joined(tree), joined(expectedTree)) << name;
    }

    void expectClipboard(const Expected &e)
    {
        Views v = views();
        v.copy();
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        ASSERT_GT(lines.size(), 36);
        // The period: its start, the caption between the pickers, its end.
        const QString period = lines[25].section(QLatin1Char('\t'), 1);
        EXPECT_TRUE(period.startsWith(date(e.pickers.start) + QLatin1Char(' ')) && period.endsWith(QLatin1Char(' ') + date(e.pickers.end)))
            << lines[25].toStdString();
        const auto value = [&lines](int line) { return lines[line - 1].section(QLatin1Char('\t'), 1); };
        const views_oracle::Figures &f = e.figures;
        EXPECT_EQ(joined({value(27), value(29), value(31), value(35), value(28), value(30), value(32), value(36), value(33), value(34)}),
                  joined({f.totalUse, f.periodDays, f.usedDays, f.treatedDays, f.sessionsPerDay, f.meanUsePerPeriodDay,
                          f.meanUsePerUsedDay, f.treatedDayPercent + " %", figure(f.meanPressure), figure(f.maskOffPercent) + " %"}));
        // The mean leak and AHI close the text, each after its caption.
        EXPECT_EQ(lines.mid(36).join(QLatin1Char('\n')).toStdString(),
                  (v.texts.text(txt::meanleakage) + ":\t" + figure(f.meanLeak) + v.texts.text(txt::mean) + ' ' + v.texts.text(txt::index)
                   + " :\t" + figure(f.meanAhi))
                      .toStdString());
    }

    views_oracle::Logs m_logs;
    views_oracle::Settings m_settings;
    int m_language = kEnglish;
};

class ViewsSweepTest : public ReportRoomTest, protected ViewsChecks {
protected:
    void SetUp() override
    {
        ReportRoomTest::SetUp();
        setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}, {"ClipImages", "0"}, {"DetailOption", "0"},
                     {"Breath", "0"}, {"BrGraphs", "0"}});
    }

    // The pages and commands the actions and checks go through: the report room's, or a card import's.
    testing_support::CommandsOnStub &on() { return m_on ? *m_on : room().on; }
    Views views() override
    {
        testing_support::CommandsOnStub &o = on();
        return {o.set, o.document.dataSet(), o.period, o.stub.texts, o.owner, [&o] { o.set.calendar->copySummary(); }};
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

    // Every view, and the report when `report` (the report room's pages alone).
    void expectViews(const QString &action, const Dates &chosen, bool report)
    {
        ViewsChecks::expectViews(action, chosen);
        if (report && !m_on)
            expectReport(action, views_oracle::expected(m_logs, m_settings, chosen));
    }

    // The report's first page names the period and its figures; its profile page lists the days with data.
    void expectReport(const QString &action, const Expected &e)
    {
        SCOPED_TRACE(action.toStdString());
        ReportRoom &f = room();
        ASSERT_TRUE(f.writeReport());
        const QStringList pages = testing_support::pdfPageTexts(f.reportPath());
        ASSERT_GE(pages.size(), 3);
        const QString first = pages[0].simplified();
        EXPECT_TRUE(first.contains(date(e.pickers.start) + QLatin1Char(' ')) && first.contains(date(e.pickers.end)))
            << first.toStdString();
        const views_oracle::Figures &fig = e.figures;
        QStringList figures{fig.totalUse, fig.maskOffPercent + " %"};
        if (!m_logs.model.bilevel)
            figures << fig.meanPressure;
        if (m_logs.model.ahi)
            figures << fig.meanAhi.trimmed();
        for (const QString &shown : std::as_const(figures))
            EXPECT_TRUE(first.contains(shown)) << shown.toStdString() << " in " << first.toStdString();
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
        const QList<Night> nights = nightsFrom(m.first, m.misdated);
        m_logs = logsOf(m, nights);
        read(fileOf(m, nights));
        periodActions();
    }

    // The period changed as a user changes it, every view checked after each change.
    void periodActions()
    {
        const QDateTime now(QDate(2009, 3, 2), QTime(9, 30), Qt::UTC);
        const Dates reset = views_oracle::resetDates(m_logs.counted, m_settings, now);
        expectViews("load", reset, true);

        typeInto("CompDateStart", reset.start.addDays(2));
        expectViews("start typed", {reset.start.addDays(2), reset.end}, true);
        typeInto("CompDateEnd", reset.end.addDays(-2));
        expectViews("end typed", {reset.start.addDays(2), reset.end.addDays(-2)}, false);
        pick("CompDateStart", reset.start.addDays(5));
        expectViews("start picked", {reset.start.addDays(5), reset.end.addDays(-2)}, false);
        clickReset();
        expectViews("reset", reset, true);

        typeInto("CompDateStart", reset.start.addDays(1));
        switchLanguage(kSpanish);
        expectViews("language", {reset.start.addDays(1), reset.end}, false);
        switchLanguage(kEnglish);

        // A later day start, the period the user chose kept.
        const ProgramSettings before = on().settings;
        m_settings.dayStart = QTime(18, 0);
        on().settings.sessions.dayStart = m_settings.dayStart;
        on().set.followSessionSettings({before, on().settings});
        expectViews("day start", {reset.start.addDays(1), reset.end}, true);
    }

    testing_support::CommandsOnStub *m_on = nullptr; // a card import's pages; none: the report room's
};

TEST_F(ViewsSweepTest, K1AcrossALeapDay) { sweep({device::DeviceModel::PeloraK1, "PK1 1.00", QDate(2024, 2, 25), false, kPressureOnly}); }
TEST_F(ViewsSweepTest, K2AcrossAYearEnd) { sweep({device::DeviceModel::PeloraK2, "PK2 1.50", QDate(2023, 12, 27), false, kPressureAndAhi}); }
TEST_F(ViewsSweepTest, K3AcrossALeapDay) { sweep({device::DeviceModel::PeloraK3, "PK3 1.23", QDate(2028, 2, 24), false, kPressureLeakAndAhi}); }
TEST_F(ViewsSweepTest, K4AcrossAYearEnd) { sweep({device::DeviceModel::PeloraK4, "PK4 1.10", QDate(2024, 12, 26), false, kPressureLeakAndAhi}); }
TEST_F(ViewsSweepTest, K5WithANightAWrongClockDated) { sweep({device::DeviceModel::PeloraK5, "PK5 1.20", QDate(2024, 2, 26), true, kPressureLeakAndAhi}); }
TEST_F(ViewsSweepTest, K6AcrossAYearEnd) { sweep({device::DeviceModel::PeloraK6, "PK6 1.10", QDate(2025, 12, 28), false, kBilevelLeak}); }
TEST_F(ViewsSweepTest, K7AcrossALeapDay) { sweep({device::DeviceModel::PeloraK7, "PK7 1.02", QDate(2032, 2, 27), false, kBilevelLeakAndAhi}); }

// A memory card of the same K5 logs, imported: every view as for the file. (A card dated where a
// device's clock cannot date is refused whole, so its nights are all of 2024; its detail log is empty.)
TEST_F(ViewsSweepTest, K5MemoryCardOfTheSameLogs)
{
    const ModelFile m{device::DeviceModel::PeloraK5, "PK5 1.20", QDate(2024, 2, 26), false, kPressureLeakAndAhi};
    const QList<Night> nights = nightsFrom(m.first, false);
    m_logs = logsOf(m, nights);
    m_logs.detail.clear();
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
    clickReset();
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

// The main window itself: its file read, a start typed, a language chosen in its Language menu,
// and a new day start and minimum treatment typed into Settings ▸ Preferences and saved; every
// view after each, as the window's own wiring leaves them.
class ViewsSweepWindowTest : public ReportWindowTest, protected ViewsChecks {
protected:
    Views views() override
    {
        TMainForm &f = mainForm();
        return {f.pageSet(), f.loadedDataSet(), f.periodAnalysis(), f.translatedTexts(), f, [&f] { f.BtnCopyClib()->click(); }};
    }

    void sweep(const ModelFile &m, int language)
    {
        SCOPED_TRACE(m.firmware);
        const QList<Night> nights = nightsFrom(m.first, m.misdated);
        m_logs = logsOf(m, nights);
        TMainForm &f = mainForm();
        f.resize(1024, 740);
        f.show();
        {
            // The night a wrong clock dated is named after the load, with the hours it holds.
            testing_support::ModalScript told;
            if (m.misdated)
                told.thenReturn(QDialog::Accepted);
            readFile("vera.tdf", fileOf(m, nights));
            EXPECT_TRUE(told.allUsed());
            if (m.misdated) {
                EXPECT_TRUE(told.texts().value(0).contains(QLatin1String("3/3/2100"))) << told.texts().value(0).toStdString();
            }
        }
        const QDateTime now(QDate(2009, 3, 2), QTime(9, 30), Qt::UTC);
        const Dates reset = views_oracle::resetDates(m_logs.counted, m_settings, now);
        expectViews("load", reset);

        typeInto("CompDateStart", reset.start.addDays(1));
        const Dates typed{reset.start.addDays(1), reset.end};
        expectViews("start typed", typed);

        chooseLanguage(f, language);
        m_language = language;
        expectViews("language menu", typed);

        m_settings.dayStart = QTime(18, 0);
        m_settings.minTreatmentHours = 5;
        savePreferences(f);
        expectViews("preferences saved", typed);

        clickReset();
        expectViews("reset", views_oracle::resetDates(m_logs.counted, m_settings, now));
    }

    // Settings ▸ Preferences: the day start's hour and the minimum treatment typed over, then
    // Save clicked, as a user does; the window closed after.
    void savePreferences(TMainForm &f)
    {
        testing_support::ModalScript script;
        script.then([this](QDialog &d) {
            auto &s = static_cast<TPeloraK2Set &>(d);
            s.show();
            QApplication::processEvents();
            s.DayStart->setFocus();
            QTest::keyClick(s.DayStart, Qt::Key_Home);
            QTest::keyClick(s.DayStart, Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(s.DayStart, Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClicks(s.DayStart, QString::number(m_settings.dayStart.hour()));
            s.DayFiltTreat->setFocus();
            QTest::keyClick(s.DayFiltTreat, Qt::Key_Home);
            QTest::keyClick(s.DayFiltTreat, Qt::Key_End, Qt::ShiftModifier);
            QTest::keyClicks(s.DayFiltTreat, QString::number(m_settings.minTreatmentHours));
            EXPECT_EQ(s.DayStart->time(), m_settings.dayStart);
            QTest::mouseClick(s.ApplySess, Qt::LeftButton);
            EXPECT_FALSE(s.ApplySess->isEnabled());
            s.hide();
            return int(QDialog::Rejected);
        });
        f.Settings1()->trigger();
        EXPECT_EQ(script.seen(), 1);
        QApplication::processEvents();
    }
};

TEST_F(ViewsSweepWindowTest, K5InJapanese)
{
    sweep({device::DeviceModel::PeloraK5, "PK5 1.20", QDate(2024, 2, 26), true, kPressureLeakAndAhi}, kJapanese);
}

TEST_F(ViewsSweepWindowTest, K7InFinnish)
{
    sweep({device::DeviceModel::PeloraK7, "PK7 1.02", QDate(2032, 2, 27), false, kBilevelLeakAndAhi}, kFinnish);
}

} // namespace views_sweep_test
