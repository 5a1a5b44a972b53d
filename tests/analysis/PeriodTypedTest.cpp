// The period's dates typed as a person types them into the calendar's pickers: a date typed
// whole is the period's date, whatever the click or the selection before it, and the statistics
// are those of the typed period, run once the date is whole rather than at every key.
#include "analysis/GraphViewsFixture.h"

#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include "StatisticsFixture.h"
#include "analysis/core/StatsService.h"
#include "common/NamedChild.h"
#include "platform/TypedDateEdit.h"
#include "platform/core/LanguageLocale.h"

namespace period_typed_test {

class PeriodTypedTest : public GraphViewsTest {
protected:
    // The two-month file on the calendar page in a language, the window active as a person finds it.
    PagesOnStub &calendarIn(int languageId)
    {
        PagesOnStub &f = pagesOnStub(QSize(1024, 740), languageId);
        EXPECT_EQ(f.read(QStringLiteral("emil.tdf"), statistics_fixture::twoMonthsFile()), 0);
        f.show(f.set.calendar);
        f.owner.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f.owner));
        return f;
    }
    static QAbstractSpinBox *picker(PagesOnStub &f, const char *name)
    {
        return namedChild<QAbstractSpinBox>(*f.set.calendar, QLatin1String(name));
    }
    static QString shown(const QDate &date, int languageId)
    {
        return platform::LanguageLocale::shortDate(date, languageId);
    }
};

enum class Before { Click, FirstSection, SelectAll };

TEST_F(PeriodTypedTest, AStartTypedWholeIsThePeriodOfTheStatistics)
{
    const struct {
        int lan;
        const char *typed;
        Qt::Key done; // the key that says the date is whole; none when its last digit does
    } cases[] = {
        {0x0009, "11/1/2024", Qt::Key_unknown},  // English M/d/yyyy
        {0x000C, "01/11/2024", Qt::Key_unknown}, // French dd/MM/yyyy
        {0x000C, "1/11/2024", Qt::Key_unknown},
        {0x0011, "2024/11/01", Qt::Key_unknown}, // Japanese yyyy/MM/dd
        {0x0011, "2024/11/1", Qt::Key_Return},   // a day of one digit might have gone on
    };
    const QDate typedStart(2024, 11, 1), end(2024, 11, 30);
    for (const auto &c : cases) {
        for (const Before before : {Before::Click, Before::FirstSection, Before::SelectAll}) {
            SCOPED_TRACE(QStringLiteral("%1 %2 after %3").arg(c.lan, 4, 16).arg(QLatin1String(c.typed)).arg(int(before)).toStdString());
            PagesOnStub &f = calendarIn(c.lan);
            QAbstractSpinBox *start = picker(f, "CompDateStart");
            ASSERT_EQ(start->text(), shown(QDate(2024, 10, 1), c.lan));
            ASSERT_EQ(picker(f, "CompDateEnd")->text(), shown(end, c.lan));

            // A click into the date's text, then the first section or the whole text selected.
            auto *text = start->findChild<QLineEdit *>();
            ASSERT_NE(text, nullptr);
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() / 2, text->height() / 2));
            if (before == Before::FirstSection) {
                QTest::keyClick(start, Qt::Key_Home);
                QTest::keyClick(start, Qt::Key_Right, Qt::ShiftModifier);
                QTest::keyClick(start, Qt::Key_Right, Qt::ShiftModifier);
            } else if (before == Before::SelectAll) {
                QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
            }

            QSignalSpy runs(f.set.calendar, &CalendarPage::statisticsStarting);
            const QString typed = QLatin1String(c.typed);
            QTest::keyClicks(start, c.done == Qt::Key_unknown ? typed.chopped(1) : typed);
            EXPECT_EQ(runs.count(), 0) << "statistics of a date not yet whole";
            if (c.done == Qt::Key_unknown)
                QTest::keyClicks(start, typed.right(1));
            else
                QTest::keyClick(start, c.done);
            EXPECT_EQ(runs.count(), 1);
            QTest::keyClick(start, Qt::Key_Tab);
            EXPECT_EQ(runs.count(), 1);
            EXPECT_TRUE(f.stub.errors.isEmpty()) << f.stub.errors.join(QLatin1Char('|')).toStdString();

            EXPECT_EQ(start->text().toStdString(), shown(typedStart, c.lan).toStdString());
            EXPECT_EQ(picker(f, "CompDateEnd")->text().toStdString(), shown(end, c.lan).toStdString());
            // 29 days of the period, every one of them used.
            const QStringList counts = namedChild<QLabel>(*f.set.calendar, "Label3Stat")->text().split(QLatin1Char('\n'));
            ASSERT_GE(counts.size(), 3);
            EXPECT_EQ(counts[1].toStdString(), "29");
            EXPECT_EQ(counts[2].toStdString(), "29");
            // The statistics of the typed period, all of them.
            analysis::PeriodAnalysis typedPeriod;
            analysis::StatsService(typedPeriod, f.document.dataSet(), f.settings.sessions, typedStart, end, platform::DateTime::now());
            EXPECT_EQ(f.set.calendar->periodStatTexts(), typedPeriod.stats.texts());
        }
    }
}

// What is no date is refused with a word as the picker is left, naming the field as the user
// sees it: the caption before the start, the period's end for the picker behind the dash. The
// typed text stays to be corrected; the period stays as it was, and no statistics run for it.
TEST_F(PeriodTypedTest, WhatIsNoDateIsRefusedNamingTheFieldAndStaysToBeCorrected)
{
    const struct {
        int lan;
        const char *picker;
        const char *typed;
        const char *field; // the field's name in the message; empty: the caption before the start
        const char *hint;
    } cases[] = {
        {0x0009, "CompDateStart", "11/31/2024", "", "m/d/yyyy"},
        {0x0009, "CompDateStart", "11/1/24", "", "m/d/yyyy"},
        {0x0009, "CompDateStart", "x", "", "m/d/yyyy"},
        {0x0009, "CompDateEnd", "2/30/2024", "End of the period", "m/d/yyyy"},
        {0x0011, "CompDateEnd", "2024/02/30", "\u671f\u9593\u306e\u7d42\u4e86\u65e5", nullptr},
        {0x0007, "CompDateEnd", "30.02.2024", "Ende des Zeitraums", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.lan, 4, 16).arg(QLatin1String(c.picker), QLatin1String(c.typed)).toStdString());
        PagesOnStub &f = calendarIn(c.lan);
        QAbstractSpinBox *typedInto = picker(f, c.picker);
        const QString before = typedInto->text();
        const QStringList statistics = f.set.calendar->periodStatTexts();
        QSignalSpy runs(f.set.calendar, &CalendarPage::statisticsStarting);
        f.stub.messagesExpected = true;
        typedInto->setFocus();
        QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(typedInto, QLatin1String(c.typed));
        QTest::keyClick(typedInto, Qt::Key_Tab);
        EXPECT_EQ(runs.count(), 0);
        ASSERT_EQ(f.stub.errors.size(), 1);
        const QStringList lines = f.stub.errors.first().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3) << f.stub.errors.first().toStdString();
        const QString field = *c.field ? QString::fromUtf8(c.field) : namedChild<QLabel>(*f.set.calendar, "DataLabel")->text();
        EXPECT_EQ(lines[1].toStdString(), field.toStdString());
        EXPECT_NE(lines[1], namedChild<QLabel>(*f.set.calendar, "AuLabel")->text());
        if (c.lan == 0x0009) {
            EXPECT_EQ(f.stub.errors.first().toStdString(), ("Invalid data\n" + field + "\n" + c.hint).toStdString());
        }
        // Refused, never replaced: the typed text stays in the field; the period is the one before.
        EXPECT_EQ(typedInto->text().toStdString(), c.typed);
        EXPECT_NE(typedInto->text(), before);
        EXPECT_EQ(f.set.calendar->periodStatTexts(), statistics);
        EXPECT_EQ(f.set.calendar->chosenPeriod().end, QDate(2024, 11, 30));
        EXPECT_EQ(f.set.calendar->chosenPeriod().start, QDate(2024, 10, 1));
    }
}

// The pickers show their dates whole in every language, the widest month and day included.
TEST_F(PeriodTypedTest, ThePickersShowTheirDatesWhole)
{
    for (const int lan : platform::LanguageLocale::knownLanguages()) {
        SCOPED_TRACE(lan);
        PagesOnStub &f = calendarIn(lan);
        for (const char *name : {"CompDateStart", "CompDateEnd"}) {
            auto *date = namedChild<platform::TypedDateEdit>(*f.set.calendar, QLatin1String(name));
            date->showDate(QDate(2028, 12, 28));
            const auto *text = date->findChild<QLineEdit *>();
            ASSERT_NE(text, nullptr);
            EXPECT_LE(text->fontMetrics().horizontalAdvance(date->text()) + 4, text->contentsRect().width())
                << name << " " << date->text().toStdString() << " in " << text->width();
        }
    }
}

} // namespace period_typed_test
