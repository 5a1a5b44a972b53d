// The calendar page: its controls, the period and its statistics, the day bars, the plots'
// mouse, zoom, legend and tick labels, and the export of the event log.
#include "analysis/CalendarPage.h"
#include "platform/NamedChild.h"
#include "TextRecords.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryFile>

#include "analysis/GraphViewParts.h"
#include "analysis/PlotSetup.h"
#include "analysis/core/PageContexts.h"
#include "data/PatientPage.h"
#include "data/core/PatientRules.h"
#include "platform/core/Clock.h"
#include "platform/core/InterfaceNumbers.h"
#include "shell/core/ProgramSettings.h"
#include "analysis/core/CalendarRules.h"
#include "analysis/core/ClockDates.h"
#include "data/core/Document.h"
#include "data/core/LoadedDataSet.h"
#include "platform/ColorButton.h"
#include "platform/ControlColours.h"
#include "platform/ShellOpen.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/LayoutSizes.h"
#include "platform/PageScroll.h"
#include "platform/TypedDateEdit.h"
#include "platform/core/LanguageLocale.h"
#include "platform/RowTextLabel.h"
#include "shell/core/MainLayout.h"

using namespace graphviews;
using platform::DateTime;

namespace {

// Moves a picker, within the days it shows, without telling of an edit, which would start the
// statistics again; text typed over its date that it did not take gives way to the date.
void setPickerDate(platform::TypedDateEdit *picker, QDate date)
{
    // An invalid QDate sorts before each valid one, so the clamp turns it into the earliest day
    // the page allows instead of passing an empty date on to the picker.
    date = std::clamp(date, analysis::kEarliestPeriodDate, analysis::kLatestPeriodDate);
    // Equal dates are not enough to skip the call: a picker can hold the wanted date while other
    // text stands typed over it, and showDate then has to put the date back.
    if (picker && (picker->date() != date || !picker->holdsItsDate()))
        picker->showDate(date);
}

QLabel *captionLabel(QWidget *parent, const char *name, const QString &text)
{
    QLabel *l = platform::namedChild<QLabel>(parent, name);
    l->setText(text);
    return l;
}

// With ticks left at 0 the axis keeps the tick count it has. A count includes both ends, so 0 to
// 25 with 6 ticks gives a tick at every 5.
void setValueRange(Tsp_XYPlot *plot, double min, double max, int ticks = 0)
{
    plot->leftAxis().setMin(min);
    plot->leftAxis().setMax(max);
    if (ticks > 0)
        plot->leftAxis().setTickCount(ticks);
}

} // namespace

// The constructor makes no controls. buildControls has to fill the pickers, labels and plots
// first, then setUpPlots makes the series on them; before that even startDate would go through a
// picker that is not there.
CalendarPage::CalendarPage(data::Document &document, shell::UiServices ui, analysis::PeriodAnalysis &analysis, TranslatedTexts &texts,
                           const ProgramSettings &settings, const PatientPage &patientPage, std::function<QString()> eventLogText,
                           QWidget *parent)
    : QWidget(parent), m_document(document), m_set(document.dataSet()), m_ui(std::move(ui)), m_analysis(analysis), m_texts(texts),
      m_settings(settings), m_patientPage(patientPage), m_eventLogText(std::move(eventLogText))
{
    setObjectName(QStringLiteral("Tabuse"));
}

void CalendarPage::buildControls()
{
    // The controls belong to the scrolled content, not to the page widget itself, so that they
    // move with it. The legend's captions are the exception: they are children of m_legend, which
    // is why that panel has to be fetched before them.
    QWidget *page = platform::PageScroll::contentOf(this);
    m_start = platform::namedChild<platform::TypedDateEdit>(page, "CompDateStart");
    m_end = platform::namedChild<platform::TypedDateEdit>(page, "CompDateEnd");
    m_dataLabel = captionLabel(page, "DataLabel", QStringLiteral("Data from"));
    m_auLabel = captionLabel(page, "AuLabel", QStringLiteral("to"));
    for (platform::TypedDateEdit *picker : {m_start, m_end}) {
        picker->setCalendarPopup(true);
        picker->setDateRange(analysis::kEarliestPeriodDate, analysis::kLatestPeriodDate);
    }
    m_reset = platform::namedChild<platform::ColorButton>(page, "ResetButton");
    m_reset->setText(QStringLiteral("Reset"));
    // Each pair holds the address of a member and its object name, so one loop fills all nine.
    // They have to be RowTextLabels: layOut casts these labels with static_cast to set their row
    // height.
    for (auto [member, name] : {std::pair{&m_label1Stat, "Label1Stat"}, {&m_label3Stat, "Label3Stat"}, {&m_label4Stat, "Label4Stat"},
                                {&m_episodes, "noOfEpisodesLabel"}, {&m_averageDuration, "averageDurationLabel"},
                                {&m_averageUsage, "averageUsageLabel"}, {&m_averageMaskOff, "averageMaskOffLabel"},
                                {&m_meanAhi, "meanAHILabel"}, {&m_daysOfUsage, "daysOfUsageLabel"}}) {
        // Captions and values share one row height, so each value stands on its caption's row.
        *member = platform::namedChild<RowTextLabel>(page, name);
        (*member)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The days-of-usage caption is red to stand out. showTextColours leaves this label out of its
    // lists, and adding it there would overwrite the red.
    QPalette red = m_daysOfUsage->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_daysOfUsage->setPalette(red);
    m_useTitle = captionLabel(page, "UseTimeLabel", QStringLiteral("Usage"));
    m_pressureTitle = captionLabel(page, "PresLabel", QStringLiteral("Pressure"));
    m_ahiTitle = captionLabel(page, "AHIPlotLabel", QStringLiteral("AHI"));
    m_usePlot = platform::namedChild<Tsp_XYPlot>(page, "sp_XYPlot5");
    m_pressurePlot = platform::namedChild<Tsp_XYPlot>(page, "sp_XYPlot4");
    m_ahiPlot = platform::namedChild<Tsp_XYPlot>(page, "AHIPlot");
    m_useDate = captionLabel(page, "Labelx5", QStringLiteral("Date"));
    m_pressureDate = captionLabel(page, "Labelx4", QStringLiteral("Date"));
    m_ahiDate = captionLabel(page, "dateLabelAHIPlot", QStringLiteral("Date"));
    m_useUnit = captionLabel(page, "Labely5", QStringLiteral("Hours"));
    m_pressureUnit = captionLabel(page, "Labely4", QStringLiteral("Pressure"));
    m_legend = platform::namedChild<QWidget>(page, "PanelLegendCal");
    m_legendMask = captionLabel(m_legend, "legendmask", QStringLiteral("__ Mask on"));
    m_legendDevice = captionLabel(m_legend, "legenddevice", QStringLiteral("__ Device on"));
    m_legendMinimum = captionLabel(m_legend, "MinTreatmentPerDay", QStringLiteral("__ Minimum treatment per day"));
}

// The order matters: layOut measures the rows in this order and gives the rectangles back by
// index, so a label inserted here takes the place of the one that stood at that position.
QList<QLabel *> CalendarPage::statisticsRows() const
{
    return {m_episodes, m_averageDuration, m_averageUsage, m_averageMaskOff, m_meanAhi, m_daysOfUsage};
}

void CalendarPage::showDateFormat(const QString &format)
{
    for (platform::TypedDateEdit *period : {m_start, m_end})
        if (period)
            period->setDateFormat(format);
}

void CalendarPage::showBackground(const QColor &window, const QColor &shade)
{
    const QPalette system = QApplication::palette();
    for (platform::TypedDateEdit *d : {m_start, m_end}) {
        QPalette pal = d->palette();
        // Setting the base colour on the picker itself keeps its field in the system's colour,
        // whatever the palette inherited from the page says.
        pal.setColor(QPalette::Base, system.color(QPalette::Base));
        d->setPalette(pal);
    }
    for (Tsp_XYPlot *plotControl : plots())
        plotControl->setColor(window);
    platform::setFace(m_reset, shade);
    for (platform::TypedDateEdit *d : {m_start, m_end}) {
        QCalendarWidget *pickerCalendar = d->calendarWidget();
        QPalette pal = pickerCalendar->palette();
        pal.setColor(QPalette::Window, shade);
        pal.setColor(QPalette::Button, shade);
        pal.setColor(QPalette::Highlight, shade);
        pickerCalendar->setPalette(pal);
    }
}

// The two value labels take the label colour, the other controls the text colour. The legend's
// captions follow neither: they have fixed colours, so that they go on matching the bars.
void CalendarPage::showTextColours(const QColor &text, const QColor &labels)
{
    for (QWidget *w : {m_label3Stat, m_label4Stat})
        platform::setTextColour(w, labels);
    for (QWidget *w : std::initializer_list<QWidget *>{m_dataLabel, m_useTitle, m_pressureTitle, m_auLabel, m_reset,
                                                       m_pressurePlot, m_usePlot, m_ahiPlot, m_useDate, m_useUnit,
                                                       m_pressureDate, m_pressureUnit, m_label1Stat, m_episodes,
                                                       m_averageDuration, m_averageUsage, m_averageMaskOff, m_meanAhi})
        platform::setTextColour(w, text);
    // Mask off, device on, minimum treatment.
    const QColor legend[] = {winColour(6684672), winColour(6723891), winColour(0)};
    // Colours go to the labels by position, so legendLabels must return mask, device and minimum
    // in that order and no more than three. 6684672 is 0x660000 and 6723891 is 0x669933, the
    // values setUpPlots gives the mask and use bars; change them in both places together.
    const QList<QLabel *> legendTexts = legendLabels();
    for (int i = 0; i < legendTexts.size(); ++i)
        platform::setTextColour(legendTexts[i], legend[i]);
}

CalendarPage::ShownPeriod CalendarPage::shownPeriod() const
{
    return {m_dataLabel->text(), startDate(), m_auLabel->text(), endDate()};
}

CalendarPage::PlotTitles CalendarPage::plotTitles() const
{
    return {m_useTitle->text(), m_pressureTitle->text(), m_ahiTitle->text()};
}

bool CalendarPage::ahiShown() const
{
    // layOut sets this enabled state from the device's capabilities, so the answer follows a newly
    // loaded data set once the page has been laid out again.
    return m_ahiPlot && m_ahiPlot->isEnabled();
}

// Hands the plots to draw one by one: use, pressure, then AHI if the page shows it. The font
// colour goes black first, so that scale texts do not come out in a screen colour.
void CalendarPage::drawPlotsForReport(const std::function<void(Tsp_XYPlot &plot)> &draw)
{
    const bool ahi = ahiShown();
    for (Tsp_XYPlot *plot : {m_pressurePlot, m_usePlot, m_ahiPlot})
        plot->setFontColor(Qt::black);
    draw(*m_usePlot);
    // The report writes the plot's note in its own text, over the picture.
    m_notesForReport = true;
    draw(*m_pressurePlot);
    // The flag holds just for the one call above, so draw has to finish painting the pressure plot
    // before it returns; a painting put off until later would bring the note back.
    m_notesForReport = false;
    if (ahi)
        draw(*m_ahiPlot);
}

// Gives the axes a range that is not empty before there are statistics. The time axes get their
// real range later from showPeriodStatistics.
void CalendarPage::showStartRanges(double now)
{
    for (Tsp_XYPlot *p : {m_pressurePlot, m_usePlot, m_ahiPlot})
        p->bottomAxis().setMinMax(now, now + 1);
    m_pressurePlot->leftAxis().setMinMax(0, 20);
    m_pressurePlot->leftAxis().setTickCount(5);
    m_usePlot->leftAxis().setMinMax(0, 24);
    m_ahiPlot->leftAxis().setMinMax(0, 35);
}

// The end is a day after the start, the same shortest period that startChanged restores. As
// setPickerDate tells of no edit, no statistics run from here.
void CalendarPage::showToday(QDate today)
{
    setPickerDate(m_start, today);
    setPickerDate(m_end, today.addDays(1));
}

// ---- plots ----

void CalendarPage::setUpPlots()
{
    setPlotFonts(*this);
    m_legend->hide();
    for (Tsp_XYPlot *p : plots()) {
        setTimeZoomAndPan(p);
        Tsp_Axis &time = p->bottomAxis();
        time.setTickCount(6);
        // tickLabel blanks the first and the last tick by their index, so the ticks have to stay
        // at the count given and at the ends of the axis.
        time.setTicksAdjusted(false);
        time.setGridVisible(true);
        p->leftAxis().setGridVisible(true);
        p->leftAxis().setGridColor(Qt::gray);
        p->OnMouseDown = [this](Tsp_XYPlot &plot, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { mouseDown(&plot, x, y); };
        p->OnMouseUp = [this](Tsp_XYPlot &plot, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { mouseUp(&plot); };
        // The double click comes without a position. doubleClick uses the one mouseDown stored at
        // the press, so both handlers have to be set on the same plots.
        p->OnDblClick = [this](Tsp_XYPlot &plot, Qt::KeyboardModifiers k) { doubleClick(&plot, k); };
        p->OnGetTickLabel = [this](Tsp_Axis &axis, int i, double v, QString &label) { tickLabel(axis, i, v, label); };
    }
    m_usePlot->setPanCursor(QCursor(Qt::PointingHandCursor));
    m_usePlot->leftAxis().setMinMax(0, 24);
    m_usePlot->leftAxis().setTickCount(7);
    m_pressurePlot->leftAxis().setMinMax(0, 20);
    m_pressurePlot->leftAxis().setTickCount(5);
    m_ahiPlot->leftAxis().setMinMax(0, 35);
    // The counts give round steps: 24 hours on 7 ticks is one every 4, pressure 20 on 5 ticks one
    // every 5, and 35 on 8 ticks one every 5. tickLabel relies on the last of these, where index 7
    // is the top tick at 35.
    m_ahiPlot->leftAxis().setTickCount(8);
    m_minimumLine = marker(this, "TIPSLine", m_usePlot, Tsp_LineMarker::Horizontal, Qt::black, 2);
    m_minimumLine->setDrawnBeforeSeries(true);
    // This is a starting position; redrawDays moves the line to the minimum treatment time from
    // the settings.
    m_minimumLine->setPosition(3);
    m_useBars = dayBars(this, "CompTime", m_usePlot, winColour(0x669933), "###0.#", Qt::red);
    m_maskBars = dayBars(this, "CompMask", m_usePlot, winColour(0x660000), "###0.##", kNavy);
    m_pressureBars = dayBars(this, "CompPres", m_pressurePlot, winColour(0x007BCE), "###0.##", kGreen);
    m_ahiBars = dayBars(this, "AHILines", m_ahiPlot, kPurple, "###0.##", kGreen);
    m_usePlot->OnDrawEnd = [this](Tsp_XYPlot &, QPainter &painter) { drawLegend(painter); };
    m_pressurePlot->OnDrawEnd = [this](Tsp_XYPlot &plot, QPainter &painter) { drawPressureNote(plot, painter); };
    // The plots are kept on one time range from two sides: a zoom of the pressure plot is passed
    // on here, and the use plot passes its range on whenever it is painted, in drawLegend.
    m_pressurePlot->OnAxisZoom = [this](Tsp_Axis &axis, double, double, bool &) { pressureAxisZoomed(axis); };
    connectControls();
}

void CalendarPage::connectControls()
{
    connect(m_reset, &QPushButton::clicked, this, &CalendarPage::reset);
    // The statistics follow a date once it is typed whole, stepped or chosen, not each key.
    connect(m_start, &platform::TypedDateEdit::dateEntered, this, &CalendarPage::startChanged);
    connect(m_end, &platform::TypedDateEdit::dateEntered, this, &CalendarPage::endChanged);
    for (platform::TypedDateEdit *picker : {m_start, m_end})
        connect(picker, &platform::TypedDateEdit::left, this, [this, picker] { pickerLeft(picker); });
    m_aligner = new FieldAligner(this, plots(), nullptr, kWidestCalendarLabel);
    m_auLabel->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so the export hangs on the mouse release over the caption
    // between the two dates. The enabled state is tested here because it is what switches the
    // export off while there is no data file.
    onEvent(m_auLabel, QEvent::MouseButtonRelease, [this] {
        if (m_auLabel->isEnabled())
            exportEventLog();
    });
    // The export needs a data file to write beside.
    m_auLabel->setEnabled(false);
    // The state is read afresh each time the page is shown, as a file may have been opened or
    // closed meanwhile. exportEventLog tests the file name again for itself.
    onEvent(this, QEvent::Show, [this] { m_auLabel->setEnabled(!m_document.state().currentFile.isEmpty()); });
}

void CalendarPage::alignPlots()
{
    // The aligner is made in connectControls, and a call before that does nothing.
    if (m_aligner)
        m_aligner->alignTimeStrip();
}

void CalendarPage::valueLabelsOff()
{
    for (Tsp_SpectrLines *s : {m_pressureBars, m_maskBars, m_useBars, m_ahiBars})
        s->setValueLabelsVisible(false);
}

void CalendarPage::redrawDays()
{
    const QList<Tsp_SpectrLines *> bars{m_pressureBars, m_maskBars, m_useBars, m_ahiBars};
    for (Tsp_SpectrLines *s : bars) {
        // Painting is held back and the bars are switched off while they are refilled, so that no
        // half-filled plot is drawn. Each lock needs its unlock in the last loop, so nothing in
        // between may return early.
        s->lockRepaint();
        s->clear();
        s->setActive(false);
    }
    const analysis::StatsSettings settings = m_settings.sessions;
    for (const analysis::DayRecord &day : std::as_const(m_analysis.dayRecords)) {
        const double x = analysis::calendarBarTime(day.dayStart, settings.dayStart);
        // The mean pressure is kept in tenths, so 85 is drawn as 8.5. The times below are kept in
        // seconds and drawn in hours: 27000 seconds become 7.5.
        m_pressureBars->append(x, day.meanPressure * 0.1);
        m_maskBars->append(x, day.maskOffSeconds / 3600.0);
        m_useBars->append(x, day.useSeconds / 3600.0);
        m_ahiBars->append(x, analysis::plottedAhi(day.ahi));
    }
    m_minimumLine->setPosition(settings.minTreatmentHours);
    m_minimumLine->setVisible(true);
    for (Tsp_SpectrLines *s : bars) {
        // The AHI bars stay off for a device that does not record the index. layOut applies the
        // same rule, so the two have to agree.
        s->setActive(s != m_ahiBars || m_set.capabilityFlags.hasAhi);
        s->unlockRepaint();
    }
}

void CalendarPage::mouseDown(Tsp_XYPlot *plot, int x, int y)
{
    m_pressX = x;
    m_pressY = y;
    // The range at the press is what mouseUp compares with to tell a pan or zoom from a plain
    // click.
    m_pressMin = plot->bottomAxis().min();
    m_pressMax = plot->bottomAxis().max();
}

void CalendarPage::mouseUp(Tsp_XYPlot *plot)
{
    // Only a pan or zoom of the released plot moves the period, and its margin days stay out.
    const Tsp_Axis &time = plot->bottomAxis();
    // Comparing the doubles exactly is right here: a click that moved nothing leaves the very same
    // values on the axis, and then the statistics need not run again.
    if (time.min() == m_pressMin && time.max() == m_pressMax)
        return;
    const analysis::CalendarPeriod period = analysis::calendarPeriodOfAxis(time.min(), time.max());
    setPickerDate(m_start, period.start);
    setPickerDate(m_end, period.end);
    // The run also sets the time axes of all the plots, so the released plot settles on the whole
    // days of the new period with their margins, and the other plots follow it.
    runStatistics();
}

void CalendarPage::doubleClick(Tsp_XYPlot *plot, Qt::KeyboardModifiers keys)
{
    // With the zoom keys held, the double click goes back to the reset period, wherever in the
    // plot it falls.
    if (keys & kGraphZoomKeys) {
        reset();
        return;
    }
    double t = 0;
    // The press must lie inside the plot's field in both directions. A double click on the scales
    // or the margin does nothing; otherwise t receives the time under the mouse.
    if (!timeInRange(plot, m_pressX, &t) || !valueInRange(plot, m_pressY))
        return;
    const Tsp_Axis &time = plot->bottomAxis();
    const auto range = analysis::calendarZoomRange(time.min(), time.max(), t, keys & Qt::ShiftModifier);
    // Without a range there is nothing to zoom to, and axes, pickers and statistics stay as they
    // are.
    if (!range)
        return;
    for (Tsp_XYPlot *p : plots())
        setTimeRange(p, range->lo, range->hi);
    setPickerDate(m_start, DateTime::toDate(range->lo));
    setPickerDate(m_end, DateTime::toDate(range->hi));
    runStatistics();
}

void CalendarPage::pressureAxisZoomed(Tsp_Axis &axis)
{
    // A zoom of the value scale concerns the pressure plot alone, whereas a zoom in time has to
    // reach the other plots too, so that the same day stands at the same place in each.
    if (!axis.isHorizontal())
        return;
    valueLabelsOff();
    const analysis::TimeWindow w = timeRange(m_pressurePlot);
    for (Tsp_XYPlot *p : {m_usePlot, m_ahiPlot})
        setTimeRange(p, w.lo, w.hi);
}

// An empty pressure plot of a device whose usage log keeps no pressure says so in its field.
void CalendarPage::drawPressureNote(Tsp_XYPlot &plot, QPainter &painter)
{
    // The note is left out while a report is being drawn, as drawPlotsForReport sets the flag
    // around that one painting.
    if (m_notesForReport || !analysis::pressurePlotSaysNotLogged(m_set))
        return;
    QFont font = plot.font();
    font.setItalic(true);
    // The painter belongs to the plot. Saving and restoring it keeps the italic font and the grey
    // pen from reaching whatever is painted next.
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor(77, 77, 77));
    painter.drawText(plot.fieldRect().adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, m_ui.text(txt::pressureNotLogged));
    painter.restore();
}

void CalendarPage::drawLegend(QPainter &painter)
{
    valueLabelsOff();
    // Painting the use plot also carries its time range over to the other plots, which is how
    // panning it moves them. The use plot itself is not set here, as it is the one being painted.
    const analysis::TimeWindow w = timeRange(m_usePlot);
    for (Tsp_XYPlot *p : {m_pressurePlot, m_ahiPlot})
        setTimeRange(p, w.lo, w.hi);
    // The series take their names from the legend captions at each painting, so a change of
    // language made in retranslate shows without further steps.
    m_useBars->setLegendText(m_legendDevice->text());
    m_maskBars->setLegendText(m_legendMask->text());

    // The legend box in the top right corner of the field.
    QList<PlotSeries *> rows;
    // Series that are off or have no points get no row. The minimum line is added by itself as the
    // last row, which is why the box height counts one row more than this list.
    for (PlotSeries *s : m_usePlot->seriesList())
        if (s->active() && qobject_cast<PointSeries *>(s))
            rows << s;
    if (rows.isEmpty())
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    const QString minTime = m_texts.text(txt::min_time);
    int widest = metrics.horizontalAdvance(minTime);
    for (PlotSeries *s : rows)
        widest = std::max(widest, metrics.horizontalAdvance(s->legendText()));
    // A row is the font's height plus 2. With a height of 14, r is 16, the sample line's area is
    // 26 wide, the box is the widest text plus 32, and two series with the minimum line make it 48
    // high.
    const int r = metrics.height() + 2;
    const QRect field = m_usePlot->fieldRect();
    const int width = widest + r / 2 + r + 8;
    const QRect box(field.right() - 3 - width, field.top() + 3, width, r * int(rows.size() + 1));
    // A box that does not fit into the field is left out altogether rather than cut off or drawn
    // over the scales.
    if (box.left() < field.left() - 2 || box.bottom() > field.bottom() - 2)
        return;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    painter.setBrush(Qt::NoBrush);
    QRect sample(box.left() + 1, box.top() + 1, r / 2 + r + 2, r - 2);
    // Draws one sample line with its text, then moves the sample rectangle down by a row. The
    // rectangle is captured by reference, so the order of the calls is the order of the rows.
    auto row = [&](const QPen &pen, const QString &text) {
        painter.setPen(pen);
        const int y = sample.top() + sample.height() / 2;
        painter.drawLine(sample.left() + 1, y, sample.right(), y);
        painter.setPen(m_usePlot->fontColor());
        Tsp_XYPlot::textOut(painter, sample.right() + 2, sample.top(), text);
        sample.translate(0, r);
    };
    for (PlotSeries *s : rows) {
        QPen pen = s->pen();
        // Other cap styles draw beyond the end of the line by half the pen's width, and a thick
        // bar pen would then run out of its sample area. The pen is a copy, so the series keeps
        // its own.
        pen.setCapStyle(Qt::FlatCap);
        row(pen, s->legendText());
    }
    row(m_minimumLine->pen(), minTime);
}

// The label comes in already written, and a tick that matches no case here keeps that text. Times
// become dates in the format the user chose.
void CalendarPage::tickLabel(Tsp_Axis &axis, int index, double value, QString &label) const
{
    if (axis.isHorizontal()) {
        // The two ends are the margins of the period: they carry no date.
        const bool end = index == 0 || index == axis.tickCount() - 1;
        label = end ? QString() : DateTime::toDate(value).toString(m_ui.dateFormat());
    } else if (&axis.plot() == m_pressurePlot && index == 6) {
        label.clear();
    } else if (&axis.plot() == m_ahiPlot && index == 7) {
        label = QStringLiteral(">30");
    }
}

// ---- the period and its statistics ----

QDate CalendarPage::startDate() const
{
    // An empty picker gives an invalid QDate, which callers have to expect.
    return m_start->date().value_or(QDate());
}

QDate CalendarPage::endDate() const
{
    return m_end->date().value_or(QDate());
}

void CalendarPage::startChanged()
{
    // A start moved onto the end would leave no period, so the end goes a day on: with both on 5
    // March it becomes 6 March. On the latest day allowed, setPickerDate clamps it back to the
    // same day. A start later than the end is left alone, as showPeriodStatistics sorts the two
    // itself.
    if (endDate() == startDate())
        setPickerDate(m_end, startDate().addDays(1));
    runStatistics();
}

void CalendarPage::endChanged()
{
    runStatistics();
}

// The message names the field by its accessible name, which retranslate sets, and ends with a hint
// at how a date is written in the chosen language.
void CalendarPage::pickerLeft(platform::TypedDateEdit *picker)
{
    if (picker->holdsItsDate())
        return;
    // What is no date is refused with a word naming the field; the typed text stays to be
    // corrected, and the period stays the one shown.
    m_ui.reportError(m_ui.text(txt::invalid_data) + QLatin1Char('\n') + picker->accessibleName() + QLatin1Char('\n')
                     + platform::LanguageLocale::shortDateHint(m_ui.languageId()));
}

void CalendarPage::reset()
{
    valueLabelsOff();
    resetPeriodStatistics();
}

analysis::PeriodDates CalendarPage::chosenPeriod() const
{
    return {startDate(), endDate()};
}

// Both pickers are moved before the one run, and neither move starts statistics by itself, so no
// run sees the new start with the old end.
void CalendarPage::showPeriod(const analysis::PeriodDates &dates)
{
    valueLabelsOff();
    setPickerDate(m_start, dates.start);
    setPickerDate(m_end, dates.end);
    runStatistics();
}

void CalendarPage::showLoad(const analysis::PageLoad &shown)
{
    // The statistics are moved out of the load result further down, so the caller must not use
    // that part of it afterwards.
    analysis::DataLoadResult &load = shown.result;
    if (m_set.model().hasTidalVolume)
        setValueRange(m_pressurePlot, 0, 25, 6);
    else
        setValueRange(m_pressurePlot, 0, 20, 5);
    // No tick count is given for these two, so they keep the counts from setUpPlots, which still
    // suit the same ranges.
    setValueRange(m_usePlot, 0, 24);
    setValueRange(m_ahiPlot, 0, 35);

    valueLabelsOff();
    setResetPeriod(load.reset);
    // The signal goes out before m_analysis is replaced, as in runStatistics, so listeners can let
    // go of the old statistics first. The load brings its results ready made, so nothing is
    // computed here and periodChosen is not sent.
    Q_EMIT statisticsStarting();
    m_analysis = std::move(load.statistics);
    showPeriodStatistics(load.period);
}

void CalendarPage::runStatistics()
{
    // Listeners hear of the start even when the period is then refused. On that way out neither
    // statisticsShown nor periodChosen follows.
    Q_EMIT statisticsStarting();
    const analysis::PeriodOutcome outcome =
        analysis::StatsService(m_analysis, m_set, m_settings.sessions, startDate(), endDate(), DateTime::now());
    if (outcome.refused) {
        m_ui.message(analysis::periodTooLongMessage(outcome, analysis::clockDates(m_set), m_texts, m_ui.dateFormat(),
                                                    m_ui.messagePrefix()));
        // The statistics stay those of the period shown before, and the pickers go back to it.
        if (m_outcome.startDate.isValid() && !m_outcome.refused) {
            // m_outcome still holds the last period shown, as it is replaced in
            // showPeriodStatistics. Without an earlier accepted period there is nothing to go back
            // to, and the refused outcome is shown instead.
            setPickerDate(m_start, m_outcome.startDate);
            setPickerDate(m_end, m_outcome.endDate);
            return;
        }
    }
    showPeriodStatistics(outcome);
    Q_EMIT periodChosen();
}

void CalendarPage::showPeriodStatistics(const analysis::PeriodOutcome &outcome)
{
    // The pickers are read before they move and sorted, as the user may have them the wrong way
    // round. They are then moved outwards alone: with 10 to 12 March picked and an outcome from 8
    // to 12 March, the start goes to the 8th, while a narrower outcome leaves both.
    const QDate first = std::min(startDate(), endDate());
    const QDate last = std::max(startDate(), endDate());
    m_outcome = outcome;
    if (m_outcome.startDate < first)
        setPickerDate(m_start, m_outcome.startDate);
    if (m_outcome.endDate > last)
        setPickerDate(m_end, m_outcome.endDate);

    // At this point the outcome and the pickers are up to date but the labels, axes and bars are
    // not, so a listener should read the period and the statistics, not the texts on the page.
    Q_EMIT statisticsShown();

    fillStatisticsLabels();
    // Each run of the statistics puts the period with a day's margin on each side on the time axes.
    const int ticks = analysis::calendarTimeTickCount(m_outcome.axisMin, m_outcome.axisMax);
    for (Tsp_XYPlot *p : plots()) {
        p->bottomAxis().setTickCount(ticks);
        setTimeRange(p, m_outcome.axisMin, m_outcome.axisMax);
    }
    redrawDays();
}

// Moves the pickers and remembers the dates for rerunForSettings, but runs no statistics; the
// callers see to that.
void CalendarPage::setResetPeriod(const analysis::PeriodDates &dates)
{
    setPickerDate(m_start, dates.start);
    setPickerDate(m_end, dates.end);
    m_lastResetStart = DateTime::fromDate(dates.start);
    m_lastResetEnd = DateTime::fromDate(dates.end);
}

void CalendarPage::resetPeriodStatistics()
{
    // The dates are worked out anew each time, because they depend on the data, on the hour at
    // which a day starts and on the present time.
    setResetPeriod(analysis::resetPeriodDates(m_set, m_settings.sessions.dayStart, DateTime::now()));
    runStatistics();
}

void CalendarPage::rerunForSettings()
{
    // If the pickers still show the last reset period, the user chose no other, and the period is
    // worked out again, as a changed start of day may move it. Dates the user picked are kept, and
    // just their statistics are run again.
    if (startDate() == DateTime::toDate(m_lastResetStart) && endDate() == DateTime::toDate(m_lastResetEnd))
        resetPeriodStatistics();
    else
        runStatistics();
}

void CalendarPage::clear()
{
    m_analysis.clear();
    // An empty outcome also means that a refused period finds no earlier one to go back to. The
    // pickers and plots are not touched here.
    m_outcome = {};
}

void CalendarPage::fillStatisticsLabels()
{
    // The treated-day captions follow the minimum treatment the statistics used.
    TranslatedTexts &texts = m_texts;
    // This has to come before calendarTexts, which takes the captions from the same texts object;
    // the other way round they would name the previous minimum.
    texts.composeUsageDaysTexts(m_settings.sessions.minTreatmentHours);
    const CalendarTexts captions = calendarTexts(texts, analysis::translationContext(m_document));
    m_label1Stat->setText(captions.label1Stat);
    m_daysOfUsage->setText(captions.daysOfUsage);

    const analysis::PeriodStats &s = m_analysis.stats;
    const device::CapabilityFlags &capabilities = m_set.capabilityFlags;
    const QString nl = QStringLiteral("\n");
    // Captions and values are separate labels matched line by line through their common row
    // height, so a line added or dropped here shifts all values below it away from their captions.
    const QString head = s.totalUseText + nl + s.periodDayCountText + nl + s.usedDayCountText + nl;
    if (capabilities.hasPressureAndLeak)
        m_label3Stat->setText(head + s.meanPressureText + nl + s.meanLeakText + s.treatedDayCountText);
    else if (capabilities.isBilevelGroup)
        m_label3Stat->setText(head + s.meanLeakText + s.treatedDayCountText);
    else
        m_label3Stat->setText(head + s.meanPressureText + nl + s.treatedDayCountText);
    // Without the index the caption is emptied, not hidden, so the label keeps its place among the
    // rows that layOut sets out.
    m_meanAhi->setText(capabilities.hasAhi ? texts.text(txt::mean) + QLatin1Char(' ') + texts.text(txt::index) : QString());
    const QString ahi = m_set.model().recordsNoAhi() ? QString() : s.meanAhiText;
    m_label4Stat->setText(s.sessionsPerDayText + nl + s.meanUsePerPeriodDayText + nl + s.meanUsePerUsedDayText + nl
                          + s.maskOffPercentText + QStringLiteral(" %") + nl + ahi + s.treatedDayPercentText
                          + QStringLiteral(" %") + nl);
}

void CalendarPage::retranslate(const TranslatedTexts &, const TranslationContext &)
{
    // Just the captions change here. The value labels m_label3Stat and m_label4Stat keep their
    // texts until fillStatisticsLabels runs again.
    const CalendarTexts t = calendarTexts(m_texts, analysis::translationContext(m_document));
    const std::pair<QLabel *, QString> captions[] = {
        {m_dataLabel, t.dataLabel},          {m_auLabel, t.auLabel},           {m_useUnit, t.useUnit},
        {m_useTitle, t.useTitle},            {m_pressureTitle, t.pressureTitle}, {m_pressureUnit, t.pressureUnit},
        {m_pressureDate, t.date},            {m_useDate, t.date},              {m_ahiDate, t.date},
        {m_legendMask, t.legendMask},        {m_legendDevice, t.legendDevice}, {m_legendMinimum, t.legendMinimum},
        {m_ahiTitle, t.ahiTitle},            {m_label1Stat, t.label1Stat},     {m_episodes, t.episodes},
        {m_averageDuration, t.averageDuration}, {m_averageUsage, t.averageUsage}, {m_averageMaskOff, t.averageMaskOff},
        {m_daysOfUsage, t.daysOfUsage},      {m_meanAhi, t.meanAhi}};
    for (const auto &[label, text] : captions)
        label->setText(text);
    // The pickers' names, as messages about them name them: the caption before the start, and
    // for the end, behind its dash, the hint it shows.
    m_start->setAccessibleName(t.dataLabel);
    m_end->setAccessibleName(t.endName);
    m_end->setToolTip(t.endName);
    m_pressurePlot->setToolTip(t.pressureHint);
    m_usePlot->setToolTip(t.useHint);
    m_reset->setText(t.reset);
    m_reset->setToolTip(t.resetHint);
}

// ---- layout ----

void CalendarPage::layOut()
{
    // Font sizes first: the sizes below are measured in them.
    const int base = MainLayout::kBaseFontSize;
    for (QWidget *w : std::initializer_list<QWidget *>{m_label1Stat, m_label3Stat, m_label4Stat, m_episodes, m_averageDuration,
                                                       m_averageUsage, m_averageMaskOff, m_meanAhi, m_daysOfUsage, m_useDate,
                                                       m_pressureDate, m_ahiDate, m_useUnit, m_pressureUnit, m_legendMask,
                                                       m_legendDevice, m_legendMinimum})
        platform::setPointSize(w, base);
    for (QWidget *w : std::initializer_list<QWidget *>{m_start, m_end, m_reset})
        platform::setPointSize(w, base + 1);
    for (QWidget *w : std::initializer_list<QWidget *>{m_dataLabel, m_auLabel, m_useTitle, m_pressureTitle, m_ahiTitle})
        platform::setPointSize(w, base + 3);

    // One row height for every statistics caption and value.
    const QList<QLabel *> statistics = QList<QLabel *>{m_label1Stat, m_label3Stat, m_label4Stat} + statisticsRows();
    QStringList statisticsTexts;
    for (QLabel *l : statistics)
        statisticsTexts << l->text();
    // One font is enough to measure with, since all these labels were given the base size above.
    // The height depends on the texts they hold now, so they need their texts before the layout
    // runs.
    const int statisticsRow = RowTextLabel::rowHeightFor(m_label3Stat->font(), statisticsTexts);
    for (QLabel *l : statistics)
        static_cast<RowTextLabel *>(l)->setRowHeight(statisticsRow);

    // The sizes wanted by the controls are collected first and MainLayout works out the places
    // from them. The plots and m_label4Stat are not measured; they get their rectangles from the
    // rest.
    MainLayout::CalendarSizes own;
    const std::pair<QSize *, QWidget *> measured[] = {
        {&own.dataLabel, m_dataLabel},         {&own.startPicker, m_start},        {&own.auLabel, m_auLabel},
        {&own.endPicker, m_end},               {&own.reset, m_reset},              {&own.label1Stat, m_label1Stat},
        {&own.label3Stat, m_label3Stat},       {&own.useTitle, m_useTitle},        {&own.pressureTitle, m_pressureTitle},
        {&own.ahiTitle, m_ahiTitle},           {&own.useDate, m_useDate},          {&own.pressureDate, m_pressureDate},
        {&own.ahiDate, m_ahiDate},             {&own.useUnit, m_useUnit},          {&own.pressureUnit, m_pressureUnit},
        {&own.legendMask, m_legendMask},       {&own.legendDevice, m_legendDevice}, {&own.legendMinimum, m_legendMinimum}};
    for (const auto &[size, control] : measured)
        *size = graphviews::controlSize(control);
    const QList<QLabel *> rows = statisticsRows();
    for (QLabel *row : rows)
        own.rows << graphviews::controlSize(row);
    own.rowHeight = statisticsRow;

    const bool ahi = m_set.capabilityFlags.hasAhi;
    const QWidget *room = platform::PageScroll::laidOut(this);
    const MainLayout::CalendarPlaces p = MainLayout::calendarPage(room->contentsRect().size(), room->size(), own, ahi);
    QList<std::pair<QWidget *, QRect>> placed{{m_dataLabel, p.dataLabel},   {m_start, p.startPicker},     {m_auLabel, p.auLabel},
                                              {m_end, p.endPicker},         {m_reset, p.reset},           {m_label1Stat, p.label1Stat},
                                              {m_label3Stat, p.label3Stat}, {m_label4Stat, p.label4Stat}, {m_useTitle, p.useTitle},
                                              {m_usePlot, p.usePlot},       {m_pressureTitle, p.pressureTitle},
                                              {m_pressurePlot, p.pressurePlot}, {m_ahiTitle, p.ahiTitle}, {m_ahiPlot, p.ahiPlot},
                                              {m_useDate, p.useDate},       {m_pressureDate, p.pressureDate}, {m_ahiDate, p.ahiDate},
                                              {m_useUnit, p.useUnit},       {m_pressureUnit, p.pressureUnit}};
    // QList::value gives an empty rectangle when there are fewer places than rows, where indexing
    // would read past the end.
    for (int i = 0; i < rows.size(); ++i)
        placed.append({rows[i], p.rows.value(i)});
    const MainLayout::CalendarLegend legend = MainLayout::calendarLegend(own);
    const auto place = [](const QList<std::pair<QWidget *, QRect>> &controls) {
        for (const auto &[w, r] : controls)
            if (w->geometry() != r)
                w->setGeometry(r);
    };
    place(placed);
    // The time axes end before their captions, which would otherwise stand on the field and the axis line.
    for (auto [plot, caption] : {std::pair{m_usePlot, m_useDate}, std::pair{m_pressurePlot, m_pressureDate}, std::pair{m_ahiPlot, m_ahiDate}})
        plot->rightAxis().setMargin(plot->x() + plot->width() - caption->x() + MainLayout::kCaptionGap);
    place({{m_legendMask, legend.mask}, {m_legendDevice, legend.device}, {m_legendMinimum, legend.minimum}});
    {
        // The panel is put 30 to the right of the reset button, whose geometry is final by now,
        // and is made just large enough to hold its captions, which were placed inside it a step
        // earlier.
        const QRect reset = m_reset->geometry();
        int width = 0, height = 0;
        for (QLabel *l : legendLabels()) {
            width = std::max(width, l->x() + l->width() + 2);
            height = std::max(height, l->y() + l->height());
        }
        m_legend->setGeometry(reset.x() + reset.width() + 30, 5, width, height);
    }
    // Enabled plots draw black on white; disabled ones take the system's greyed colours.
    m_ahiPlot->setEnabled(ahi);
    m_ahiPlot->setFontColor(ahi ? QColor(Qt::black) : QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    m_ahiPlot->setFieldColor(ahi ? QColor(Qt::white) : QApplication::palette().color(QPalette::Inactive, QPalette::Mid));
    // The layout can run before setUpPlots has made the bars.
    if (m_ahiBars)
        m_ahiBars->setActive(ahi);
    m_ahiTitle->setEnabled(ahi);
    m_ahiDate->setEnabled(ahi);
}

// ---- the clipboard and the event log ----

analysis::ClipboardSummaryInput CalendarPage::patientLines() const
{
    const data::Patient &patient = m_document.patient();
    const PatientPage &p = m_patientPage;
    using F = PatientPage::Field;
    // The captions come from the patient page, so the copied summary uses the same words as that
    // page.
    const auto line = [&p](F field, const QString &value) { return analysis::ClipboardLine{p.captionText(field), value}; };
    // Without a body mass index the line stays, with an empty value; an unknown birth date or sex
    // is treated the same way.
    const std::optional<double> bmi = patient.bodyMassIndex();
    const QString sex = patient.sex == data::Sex::Male ? QStringLiteral("M") : patient.sex == data::Sex::Female ? QStringLiteral("F") : QString();
    const QString birth = patient.birthDate ? patient.birthDate->toString(m_texts.languageDateFormat) : QString();
    analysis::ClipboardSummaryInput in;
    in.patient = {line(F::Name, patient.name),
                  line(F::FirstName, patient.firstName),
                  line(F::SocialSecurityNumber, patient.socialSecurityNumber),
                  line(F::BirthDate, birth),
                  line(F::Address, patient.address),
                  line(F::City, patient.city),
                  line(F::Phone1, patient.phone1),
                  line(F::Phone2, patient.phone2),
                  line(F::Age, patient.ageText(platform::Clock::now().date())),
                  line(F::Sex, analysis::sexWord(sex, m_texts)),
                  line(F::Height, patient.heightText()),
                  line(F::Weight, patient.weightText()),
                  line(F::BodyMassIndex, bmi ? data::bodyMassIndexText(*bmi, platform::InterfaceNumbers::locale()) : QString())};
    in.administrative = {line(F::Insurance, patient.insurance), line(F::InsuranceNumber, patient.insuranceNumber),
                         line(F::Physician, patient.physician),  line(F::Hospital, patient.hospital),
                         line(F::Employer, patient.employer),    line(F::AdminNotes, patient.adminNotes)};
    in.device = {line(F::Firmware, patient.firmware), line(F::SerialNumber, patient.serialNumber),
                 line(F::Mask, patient.mask)};
    return in;
}

analysis::ClipboardSummaryInput CalendarPage::clipboardSummaryInput() const
{
    const QString format = m_ui.dateFormat();
    analysis::ClipboardSummaryInput in = patientLines();
    // The period is written as the page shows it, with the caption between the two dates, such as
    // "1 March to 8 March" in the user's date format.
    in.period = analysis::ClipboardLine{m_dataLabel->text(), startDate().toString(format) + QLatin1Char(' ') + m_auLabel->text()
                                                                 + QLatin1Char(' ') + endDate().toString(format)};
    return in;
}

void CalendarPage::copySummary()
{
    const QString text = analysis::clipboardSummaryText(clipboardSummaryInput(), m_analysis.stats, m_texts);
    if (QClipboard *clipboard = QApplication::clipboard())
        clipboard->setText(text);
}

void CalendarPage::exportEventLog()
{
    if (m_document.state().currentFile.isEmpty())
        return;
    // The log holds patient data: a private temporary file, opened only once it is written whole.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/~XXXXXX.TXT"));
    // The file has to outlive this object, because another program opens it after this method
    // returns. That also means a file that failed halfway must be removed by hand below.
    file.setAutoRemove(false);
    QString lines = m_eventLogText ? m_eventLogText() : QString();
    if (!lines.isEmpty())
        lines += QLatin1Char('\n');
    // The closing line break is added first so that it is converted too. The log has to arrive
    // with bare line feeds: one that already had a carriage return would get a second.
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = platform::CodePage::fromUnicode(platform::CodePage::forLanguage(m_ui.languageId()), lines);
    bool written = file.open();
    if (written) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A short write counts as failure, and the flush brings out errors, such as a full disk,
        // that buffered writing would hide. The file is closed before it is removed or opened, as
        // Windows can refuse both while it is held.
        written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
    }
    if (!written) {
        if (!file.fileName().isEmpty())
            QFile::remove(file.fileName());
        // If the file could not even be created it has no name yet, and the message gives the name
        // pattern instead, so the user still sees which folder was meant.
        m_ui.reportWrite(false, file.fileName().isEmpty() ? file.fileTemplate() : file.fileName());
        return;
    }
    // The file is left on the disk after this, so the signal gives its path to listeners before
    // the other program is started.
    Q_EMIT eventLogWritten(file.fileName());
    platform::openWithAssociatedProgram(file.fileName());
}
