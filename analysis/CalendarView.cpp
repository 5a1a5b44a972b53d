// The Calendar tab's plots: the day bars of the period, the period pickers and reset, the
// plots' mouse, zoom, legend and tick labels, and the export of the event log.
#include <QDateEdit>
#include "TextRecords.h"
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryFile>

#include "analysis/GraphViewParts.h"
#include "analysis/core/CalendarRules.h"
#include "platform/ShellOpen.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "shell/MainForm.h"

using namespace graphviews;

namespace {

// RedrawCompl and valueLabelsOff both loop over this list, so a day bar series missing from it
// would keep its old bars and value labels.
QList<Tsp_SpectrLines *> dayBarSeries(const TMainForm &f)
{
    return {f.CompPres, f.CompMask, f.CompTime, f.AHILines};
}

void valueLabelsOff(const TMainForm &f)
{
    for (Tsp_SpectrLines *s : dayBarSeries(f))
        s->setValueLabelsVisible(false);
}

QList<Tsp_XYPlot *> calendarPlots(const TMainForm &f)
{
    return {f.sp_XYPlot5, f.sp_XYPlot4, f.AHIPlot};
}

// The pickers move the period; the statistics move the pickers back to whole data days.
struct PickerGuard {
    // Remembers the flag's earlier value instead of just clearing it at the end, so guards can
    // nest: CompDateStartChange holds one while runStatistics takes a second, and the flag stays
    // true until the outer one ends.
    explicit PickerGuard(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~PickerGuard() { m_flag = m_was; }
    bool &m_flag;
    bool m_was;
};
// While this is true both date handlers return at once. Without it, setting two pickers in a row
// would run the statistics on a half-moved period and then again.
bool pickersBusy = false;

void runStatistics(TMainForm &f)
{
    PickerGuard guard(pickersBusy);
    f.StatsService(&f);
}

} // namespace

void TMainForm::RedrawCompl()
{
    for (Tsp_SpectrLines *s : dayBarSeries(*this)) {
        // Each series is locked and inactive while it is refilled, and unlocked only after its
        // active state is set again, so a half-filled plot is not painted.
        s->lockRepaint();
        s->clear();
        s->setActive(false);
    }
    const analysis::StatsSettings settings = statsSettings();
    for (const analysis::DayRecord &day : std::as_const(dayRecords)) {
        // All four series take the same x for a day, which keeps the day's bars in line across the
        // plots.
        const double x = analysis::calendarBarTime(day.dayStart, settings.dayStart);
        // The record holds pressure in tenths of the plotted unit, so 95 is drawn as 9.5; the
        // times below go from seconds to hours, so 27000 is drawn as 7.5.
        CompPres->append(x, day.meanPressure * 0.1);
        CompMask->append(x, day.maskOffSeconds / 3600.0);
        CompTime->append(x, day.useSeconds / 3600.0);
        AHILines->append(x, analysis::plottedAhi(day.ahi));
    }
    // The line is placed in hours, the same unit as the use and mask-off bars.
    TIPSLine->setPosition(settings.minTreatmentHours);
    TIPSLine->setVisible(true);
    for (Tsp_SpectrLines *s : dayBarSeries(*this)) {
        // The AHI bars are filled in any case but become active only if the device has AHI; the
        // other three are switched on again unconditionally.
        s->setActive(s != AHILines || capabilityFlags.hasAhi);
        s->unlockRepaint();
    }
}

void TMainForm::ResetButtonClick(QObject *)
{
    valueLabelsOff(*this);
    PickerGuard guard(pickersBusy);
    resetPeriodStatistics();
}

void TMainForm::showLoadedPeriod(analysis::DataLoadResult &load)
{
    valueLabelsOff(*this);
    PickerGuard guard(pickersBusy);
    setResetPeriod(load.reset);
    setupUsageProfileGrid();
    // The load has already computed these statistics, so they are taken over without a new run.
    // After the move load.statistics must not be read again; load.period is separate and still
    // whole for the next call.
    periodAnalysis = std::move(load.statistics);
    showPeriodStatistics(load.period);
}

void TMainForm::CompDateStartChange(QObject *)
{
    if (pickersBusy)
        return;
    PickerGuard guard(pickersBusy);
    // Equal dates would leave a period of no length, so the end moves one day on: with both on 10
    // March it becomes 11 March. The guard keeps that change from starting a run of its own.
    if (CompDateEnd->date() == CompDateStart->date())
        CompDateEnd->setDate(CompDateStart->date().addDays(1));
    runStatistics(*this);
}

void TMainForm::CompDateEndChange(QObject *)
{
    if (pickersBusy)
        return;
    runStatistics(*this);
}

void TMainForm::sp_XYPlot5MouseDown(QObject *sender, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    // The double click handler is given no coordinates and uses these; the time range saved below
    // lets the release tell a drag from a plain click.
    calendarPressX = X;
    calendarPressY = Y;
    if (auto *plot = qobject_cast<Tsp_XYPlot *>(sender)) {
        calendarPressMin = plot->bottomAxis().min();
        calendarPressMax = plot->bottomAxis().max();
    }
}

void TMainForm::sp_XYPlot5MouseUp(QObject *sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    auto *plot = qobject_cast<Tsp_XYPlot *>(sender);
    if (!plot)
        return;
    // Only a pan or zoom of the released plot moves the period, and its margin days stay out.
    const Tsp_Axis &time = plot->bottomAxis();
    // Comparing the doubles exactly works here, because an axis that was not moved still returns
    // the very values saved at the press.
    if (time.min() == calendarPressMin && time.max() == calendarPressMax)
        return;
    const analysis::CalendarPeriod period = analysis::calendarPeriodOfAxis(time.min(), time.max());
    {
        // Both dates change under one guard, so the statistics run once, after the block, on the
        // complete new period.
        PickerGuard guard(pickersBusy);
        CompDateStart->setDate(period.start);
        CompDateEnd->setDate(period.end);
    }
    runStatistics(*this);
}

void TMainForm::sp_XYPlot5DblClick(QObject *sender, Qt::KeyboardModifiers shift)
{
    // Tested before the position, so with one of these keys held the reset works wherever the
    // click falls.
    if (shift & kGraphZoomKeys) {
        ResetButtonClick(sender);
        return;
    }
    auto *plot = qobject_cast<Tsp_XYPlot *>(sender);
    if (!plot)
        plot = sp_XYPlot5;
    double t = 0;
    // Turns the saved press position into the time t to zoom around; a point outside the plot's
    // time or value range changes nothing.
    if (!timeInRange(plot, calendarPressX, &t) || !valueInRange(plot, calendarPressY))
        return;
    const Tsp_Axis &time = plot->bottomAxis();
    const auto range = analysis::calendarZoomRange(time.min(), time.max(), t, shift & Qt::ShiftModifier);
    if (!range)
        return;
    for (Tsp_XYPlot *p : calendarPlots(*this))
        setTimeRange(p, range->lo, range->hi);
    {
        PickerGuard guard(pickersBusy);
        CompDateStart->setDate(platform::DateTime::toDate(range->lo));
        CompDateEnd->setDate(platform::DateTime::toDate(range->hi));
    }
    runStatistics(*this);
}

void TMainForm::sp_XYPlot4AxisZoom(Tsp_Axis &axis)
{
    // A vertical zoom concerns the pressure scale alone, so the other plots keep their ranges.
    if (!axis.isHorizontal())
        return;
    valueLabelsOff(*this);
    const analysis::TimeWindow w = timeRange(sp_XYPlot4);
    for (Tsp_XYPlot *p : {sp_XYPlot5, AHIPlot})
        setTimeRange(p, w.lo, w.hi);
}

// Each draw of sp_XYPlot5 hands its time range to the other two plots, so whatever moves it
// carries them along. The legend is then painted over the finished plot with the same painter.
void TMainForm::sp_XYPlot5DrawEnd(QObject *, QPainter &painter)
{
    valueLabelsOff(*this);
    const analysis::TimeWindow w = timeRange(sp_XYPlot5);
    for (Tsp_XYPlot *p : {sp_XYPlot4, AHIPlot})
        setTimeRange(p, w.lo, w.hi);
    CompTime->setLegendText(legenddevice->text());
    CompMask->setLegendText(legendmask->text());

    // The legend box in the top right corner of the field.
    QList<PlotSeries *> rows;
    for (PlotSeries *s : sp_XYPlot5->seriesList())
        if (s->active() && qobject_cast<PointSeries *>(s))
            rows << s;
    if (rows.isEmpty())
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    const QString minTime = recordText(txt::min_time);
    int widest = metrics.horizontalAdvance(minTime);
    for (PlotSeries *s : rows)
        widest = std::max(widest, metrics.horizontalAdvance(s->legendText()));
    const int r = metrics.height() + 2;
    const QRect field = sp_XYPlot5->fieldRect();
    // Room for the line sample, the gaps and the widest text. With a font height of 14, r is 16; a
    // widest text of 80 gives 80 + 8 + 16 + 8 = 112. Two series make the box 48 high, as the
    // minimum treatment line adds a row.
    const int width = widest + r / 2 + r + 8;
    const QRect box(field.right() - 3 - width, field.top() + 3, width, r * int(rows.size() + 1));
    // A field too small for the whole box gets no legend rather than one that spills over its
    // edges.
    if (box.left() < field.left() - 2 || box.bottom() > field.bottom() - 2)
        return;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    painter.setBrush(Qt::NoBrush);
    QRect sample(box.left() + 1, box.top() + 1, r / 2 + r + 2, r - 2);
    // Draws one row and then moves the sample down by r, so the rows appear in the order of the
    // calls.
    auto row = [&](const QPen &pen, const QString &text) {
        painter.setPen(pen);
        const int y = sample.top() + sample.height() / 2;
        painter.drawLine(sample.left() + 1, y, sample.right(), y);
        painter.setPen(sp_XYPlot5->fontColor());
        Tsp_XYPlot::textOut(painter, sample.right() + 2, sample.top(), text);
        sample.translate(0, r);
    };
    for (PlotSeries *s : rows) {
        QPen pen = s->pen();
        // Qt's default square cap would lengthen a thick line by half its width at both ends and
        // push it towards the text.
        pen.setCapStyle(Qt::FlatCap);
        row(pen, s->legendText());
    }
    row(TIPSLine->pen(), minTime);
}

void TMainForm::sp_XYPlot5GetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    // Ticks that match none of these branches keep the label they came with.
    if (axis.isHorizontal()) {
        label = index == 0 || index == 5 ? QString() : platform::DateTime::toDate(value).toString(shortDateFormat());
    } else if (&axis.plot() == sp_XYPlot4 && index == 6) {
        label.clear();
    } else if (&axis.plot() == AHIPlot && index == 7) {
        label = QStringLiteral(">30");
    }
}

void TMainForm::AuLabelClick(QObject *)
{
    if (DocumentState.currentFile.isEmpty())
        return;
    // The log holds patient data: a private temporary file, opened only once it is written whole.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/~XXXXXX.TXT"));
    // The file must outlive this function, because another program opens it; its path is kept in
    // eventLogFiles.
    file.setAutoRemove(false);
    QString lines = eventLogMemo->toPlainText();
    if (!lines.isEmpty())
        lines += QLatin1Char('\n');
    // Runs after the closing newline is added, so that one is converted too: "a\nb" ends up as
    // "a\r\nb\r\n", while an empty log stays empty.
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = platform::CodePage::fromUnicode(platform::CodePage::forLanguage(configState.uiLanguageId), lines);
    bool written = file.open();
    if (written) {
        // Access is narrowed to the owner before the first byte of the log is written.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A write may get no further than the buffer, so flush belongs to the test: a full disk
        // may show up only there.
        written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
    }
    if (!written) {
        // The name is empty if the file was never created; the message then shows the template.
        // Otherwise the partial file is removed first.
        if (!file.fileName().isEmpty())
            QFile::remove(file.fileName());
        reportWrite(false, file.fileName().isEmpty() ? file.fileTemplate() : file.fileName());
        return;
    }
    eventLogFiles << file.fileName();
    platform::openWithAssociatedProgram(file.fileName());
}
