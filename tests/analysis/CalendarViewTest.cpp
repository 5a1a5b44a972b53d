// The Calendar tab's plots: reset, pickers, pan and zoom of the period, the legend, the day
// bars and the export of the event log.
#include "analysis/GraphViewsFixture.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/ShellOpen.h"
#include "platform/TypedDateEdit.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "common/NamedChild.h"

namespace {

using log_fixture::at;

class CalendarViewTest : public GraphViewsTest {
protected:
    PagesOnStub &calendar() { return loaded(&shell::PageSet::calendar); }
    // A control of the calendar page by its name.
    template <typename T>
    static T *on(const PagesOnStub &f, const char *name) { return namedChild<T>(*f.set.calendar, QLatin1String(name)); }
    static QPair<QDate, QDate> period(const PagesOnStub &f)
    {
        return {on<platform::TypedDateEdit>(f, "CompDateStart")->date().value_or(QDate()),
                on<platform::TypedDateEdit>(f, "CompDateEnd")->date().value_or(QDate())};
    }
    static QPair<QDate, QDate> period(int d0, int m0, int d1, int m1) { return {QDate(2024, m0, d0), QDate(2024, m1, d1)}; }
};

} // namespace

TEST_F(CalendarViewTest, ResetShowsEveryDayOfTheDataWithADayEachSide)
{
    PagesOnStub &f = calendar();
    EXPECT_EQ(period(f), period(1, 3, 5, 3));
    for (Tsp_XYPlot *p : {on<Tsp_XYPlot>(f, "sp_XYPlot5"), on<Tsp_XYPlot>(f, "sp_XYPlot4"), on<Tsp_XYPlot>(f, "AHIPlot")}) {
        EXPECT_EQ(p->bottomAxis().min(), at(2024, 2, 29, 12)) << qPrintable(p->objectName());
        EXPECT_EQ(p->bottomAxis().max(), at(2024, 3, 6, 12)) << qPrintable(p->objectName());
    }
    // One bar per day record, at its date and the day start; the minimum treatment line at 3 h.
    ASSERT_EQ(on<Tsp_SpectrLines>(f, "CompTime")->count(), f.period.dayRecords.size());
    EXPECT_EQ(on<Tsp_SpectrLines>(f, "CompTime")->x(0), at(2024, 3, 1, 12));
    EXPECT_DOUBLE_EQ(on<Tsp_SpectrLines>(f, "CompTime")->y(0), f.period.dayRecords[0].useSeconds / 3600.0);
    EXPECT_DOUBLE_EQ(on<Tsp_SpectrLines>(f, "CompPres")->y(0), f.period.dayRecords[0].meanPressure * 0.1);
    EXPECT_EQ(on<Tsp_LineMarker>(f, "TIPSLine")->position(), 3);
    EXPECT_FALSE(on<Tsp_SpectrLines>(f, "CompTime")->valueLabelsVisible());

    // An AHI above 30 stands at 35, under the top label ">30".
    f.document.dataSet().sessionRecords[0].ahi = 40;
    f.set.calendar->reset();
    EXPECT_EQ(on<Tsp_SpectrLines>(f, "AHILines")->y(0), 35);
    QString top;
    Tsp_XYPlot *ahi = on<Tsp_XYPlot>(f, "AHIPlot");
    ahi->OnGetTickLabel(ahi->leftAxis(), 7, 35, top);
    EXPECT_EQ(top, ">30");
}

// Four days: each day's bars stand over a tick labelled with their date, on every plot; the
// ticks at the axis' ends, a day before and after the period, carry no date.
TEST_F(CalendarViewTest, EachDaysBarsStandOverTheirDate)
{
    PagesOnStub &f = calendar();
    const QString format = f.stub.texts.languageDateFormat;
    const struct {
        const char *plot, *bars;
    } plots[] = {{"sp_XYPlot5", "CompTime"}, {"sp_XYPlot4", "CompPres"}, {"AHIPlot", "AHILines"}};
    for (const auto &p : plots) {
        SCOPED_TRACE(p.plot);
        Tsp_XYPlot *plot = on<Tsp_XYPlot>(f, p.plot);
        const std::vector<double> ticks = plot->bottomAxis().tickValues();
        ASSERT_GE(ticks.size(), 2u);
        QStringList labels;
        for (size_t i = 0; i < ticks.size(); ++i) {
            QString label = QStringLiteral("default");
            plot->OnGetTickLabel(plot->bottomAxis(), int(i), ticks[i], label);
            labels << label;
        }
        EXPECT_TRUE(labels.first().isEmpty());
        EXPECT_TRUE(labels.last().isEmpty());
        const Tsp_SpectrLines *bars = on<Tsp_SpectrLines>(f, p.bars);
        ASSERT_EQ(bars->count(), 4);
        for (int b = 0; b < bars->count(); ++b) {
            const QDate date(2024, 3, 1 + b);
            EXPECT_EQ(bars->x(b), at(2024, 3, 1 + b, 12));
            const auto tick = std::find_if(ticks.begin(), ticks.end(), [&](double t) { return std::abs(t - bars->x(b)) < 1e-6; });
            ASSERT_NE(tick, ticks.end()) << "no tick under the bars of " << qPrintable(date.toString(format));
            EXPECT_EQ(labels[qsizetype(tick - ticks.begin())], date.toString(format));
        }
        // The period's last date, 3/5, has its tick and date too, though it holds no bar.
        EXPECT_TRUE(labels.contains(QDate(2024, 3, 5).toString(format)));
    }
}

TEST_F(CalendarViewTest, PickersPanAndDoubleClickMoveThePeriod)
{
    PagesOnStub &f = calendar();
    // The start picker on the end picker's date moves the end picker a day on.
    on<platform::TypedDateEdit>(f, "CompDateStart")->enterDate(QDate(2024, 3, 5));
    EXPECT_EQ(on<platform::TypedDateEdit>(f, "CompDateEnd")->date(), QDate(2024, 3, 6));
    f.set.calendar->reset();
    settle();

    // A click without a drag leaves the period; a pan by two days moves it, margins left out.
    Tsp_XYPlot *use = on<Tsp_XYPlot>(f, "sp_XYPlot5");
    const QPoint from = pointAt(use, at(2024, 3, 3, 12));
    QTest::mouseClick(use, Qt::LeftButton, {}, from);
    EXPECT_EQ(period(f), period(1, 3, 5, 3));
    Tsp_XYPlot *ahi = on<Tsp_XYPlot>(f, "AHIPlot");
    drag(ahi, pointAt(ahi, at(2024, 3, 3, 12)), pointAt(ahi, at(2024, 3, 1, 12)));
    EXPECT_EQ(period(f), period(3, 3, 7, 3));

    // Seven days shown: too few to zoom in.
    f.set.calendar->reset();
    settle();
    doubleClick(use, pointAt(use, at(2024, 3, 2, 12)));
    EXPECT_EQ(period(f), period(1, 3, 5, 3));

    // Sixteen days shown: four days either side of the click; then ten days shown, with Shift
    // seven days either side.
    on<platform::TypedDateEdit>(f, "CompDateStart")->enterDate(QDate(2024, 2, 20));
    settle();
    ASSERT_EQ(use->bottomAxis().max() - use->bottomAxis().min(), 16);
    doubleClick(use, pointAt(use, at(2024, 3, 1, 12)));
    EXPECT_EQ(period(f), period(26, 2, 5, 3));
    Tsp_XYPlot *pressure = on<Tsp_XYPlot>(f, "sp_XYPlot4");
    doubleClick(pressure, pointAt(pressure, at(2024, 3, 1, 12)), Qt::ShiftModifier);
    EXPECT_EQ(period(f).first, QDate(2024, 2, 23));

    // Alt or Ctrl with a double click resets the period.
    for (const Qt::KeyboardModifier key : {Qt::AltModifier, Qt::ControlModifier}) {
        SCOPED_TRACE(key);
        on<platform::TypedDateEdit>(f, "CompDateStart")->enterDate(QDate(2024, 2, 20));
        settle();
        ASSERT_NE(period(f), period(1, 3, 5, 3));
        doubleClick(use, pointAt(use, at(2024, 3, 1, 12)), key);
        EXPECT_EQ(period(f), period(1, 3, 5, 3));
    }
}

TEST_F(CalendarViewTest, LegendBoxInTheTopRightCorner)
{
    PagesOnStub &f = calendar();
    const QImage picture = on<Tsp_XYPlot>(f, "sp_XYPlot5")->grab().toImage();
    const QRect field = on<Tsp_XYPlot>(f, "sp_XYPlot5")->fieldRect();
    // The box's black frame ends three pixels inside the field; inside it is white.
    EXPECT_EQ(QColor(picture.pixel(field.right() - 3, field.top() + 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(picture.pixel(field.right() - 6, field.top() + 4)), QColor(Qt::white));
}

TEST_F(CalendarViewTest, EventLogExportWritesAPrivateFileAndOpensIt)
{
    QStringList opened;
    platform::setShellOpenHandler([&](const QString &path) {
        opened << path;
        return platform::ShellOpenResult::Opened;
    });
    PagesOnStub &f = pagesOnStub(QSize(1024, 740));
    EXPECT_FALSE(on<QLabel>(f, "AuLabel")->isEnabled()); // no file loaded
    f.read(f.writeFile("bert.tdf", recording_fixture::k5File()));
    f.set.pageControl->setCurrentWidget(f.set.calendar);
    settle();
    ASSERT_TRUE(on<QLabel>(f, "AuLabel")->isEnabled());
    QTest::mouseClick(on<QLabel>(f, "AuLabel"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    QFile log(opened[0]);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_EQ(text, f.eventLog->toPlainText().toLatin1().replace("\n", "\r\n") + "\r\n");
    EXPECT_EQ(QFileInfo(opened[0]).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);

    // A temporary folder that cannot take the file (a file stands in its place): the failed
    // write reported, naming the file in that folder, and nothing opened.
    const QByteArray tmp = qgetenv("TMPDIR");
    const QString notAFolder = f.writeFile(QStringLiteral("not-a-folder"), "x");
    qputenv("TMPDIR", notAFolder.toUtf8());
    QTest::mouseClick(on<QLabel>(f, "AuLabel"), Qt::LeftButton);
    ASSERT_EQ(f.stub.failedWrites.size(), 1);
    EXPECT_TRUE(f.stub.failedWrites[0].startsWith(notAFolder + QLatin1Char('/'))) << f.stub.failedWrites[0].toStdString();
    qputenv("TMPDIR", tmp);
    EXPECT_EQ(opened.size(), 1);

    // Closing the data deletes the written log.
    f.commands->clear();
    EXPECT_FALSE(QFileInfo::exists(opened[0]));
    platform::setShellOpenHandler({});
}
