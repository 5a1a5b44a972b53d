// What the detail, breath and summary pages share: the texts of their lines, the stacked plot
// pictures and the breath statistics drawn for a window.
#include "reports/ReportWriter.h"
#include "platform/core/InterfaceNumbers.h"

#include <cmath>

#include "analysis/BreathPage.h"
#include "analysis/CalendarPage.h"
#include "analysis/DetailPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/core/TimeAxisLabels.h"
#include "analysis/core/WindowStats.h"
#include "data/core/Document.h"
#include "data/core/LoadedDataSet.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "platform/core/LanguageLocale.h"

namespace reports {

// The date follows the interface's own format, but the time takes the long format of the default
// QLocale.
QString ReportWriter::pageDateTime(double days) const
{
    const QDateTime t = platform::DateTime::toQDateTime(days);
    return t.date().toString(m_ui.dateFormat()) + QLatin1Char(' ') + t.time().toString(platform::LanguageLocale::longTimeFormat(QLocale()));
}

// The callbacks for texts and dates capture this writer, so the returned value must not be used
// once the writer is gone.
DayPageTexts ReportWriter::dayPageTexts() const
{
    DayPageTexts t;
    t.record = [this](txt::Id record) { return m_ui.text(record); };
    t.settingsCaption = m_program.settingsCaption;
    t.dateTime = [this](double days) { return pageDateTime(days); };
    t.locale = platform::InterfaceNumbers::locale();
    return t;
}

void ReportWriter::drawPlotStack(PdfWriter &pdf, const QList<Tsp_XYPlot *> &plots, float top, float stretch, float controlStretch)
{
    constexpr float kLeft = 20, kWidth = 550, kGap = 25, kBottom = 50;
    // The room is shared out as for four plots: three of height h, the lowest of stretch * h, and
    // three gaps. With top 725 and stretch 2, h is (725 - 50 - 75) / 5 = 120, and the plots' lower
    // edges fall at 605, 460, 315 and 50.
    const float h = (top - kBottom - 3 * kGap) / (3 + stretch);
    Tsp_XYPlot *lowest = plots.isEmpty() ? nullptr : plots.last();
    const int lowestHeight = lowest ? lowest->height() : 0;
    // Starts one gap too high because the loop takes off height and gap before it draws: the first
    // plot's upper edge then lies on top.
    float y = top + kGap;
    for (Tsp_XYPlot *plot : plots) {
        const bool last = plot == lowest;
        // A lone plot is also the last one, yet it keeps the plain height h and its control is not
        // resized.
        const float height = last && plots.size() > 1 ? stretch * h : h;
        y -= height + kGap;
        if (last && plots.size() > 1)
            plot->resize(plot->width(), int(lowestHeight * controlStretch));
        drawPlot(pdf, plot, kLeft, y, kWidth, height);
    }
    // The control gets its own height back, not one shrunk by truncation.
    if (lowest && plots.size() > 1)
        lowest->resize(lowest->width(), lowestHeight);
}

// On false for want of sessions or of a breath day in the period, start and end are left as they
// came in, so callers must test the result first.
bool ReportWriter::wholeBreathWindow(double &start, double &end) const
{
    const data::LoadedDataSet &set = m_document.dataSet();
    const QList<data::BreathSession> &sessions = set.breathSessions;
    if (sessions.isEmpty())
        return false;
    // The breath days of the period the user chose, the whole recording when it holds them all.
    const analysis::ChosenPeriod &period = m_pages.calendarPage().chosen();
    int first = -1, last = -1;
    for (int i = 0; i < int(set.breathDays.size()); ++i)
        if (period.holdsDay(set.breathDays[i].dayStart)) {
            first = first < 0 ? i : first;
            // Just the outer matches are kept: if days 2, 3 and 5 of ten lie in the period, the
            // range asked for runs from 2 to 5.
            last = i;
        }
    if (first < 0)
        return false;
    if (first > 0 || last < int(set.breathDays.size()) - 1)
        return analysis::findRecordRange(set, first, last, start, end);
    // Relies on the sessions being in time order, as the outer two give the window.
    start = sessions.first().startTime;
    end = sessions.last().endTime;
    return true;
}

ViewsKept::ViewsKept(const ReportWriter &report)
    : m_report(report), m_detail(report.pages().detailPage().keptView()), m_breath(report.pages().breathPage().keptView())
{
}

// Runs on leaving the scope, early returns included. Looks and series states go back before the
// plots are refilled, and the shared series come last.
ViewsKept::~ViewsKept()
{
    m_detail.restoreLooks();
    m_breath.restoreLooks();
    m_detail.restoreSeriesStates();
    m_breath.restoreSeriesStates();
    // Each view's statistics, histograms and oximetry panel again for the window it shows.
    ReportPageSet &pages = m_report.pages();
    const data::LoadedDataSet &set = m_report.document().dataSet();
    if (set.detailByteCount > 0)
        pages.detailPage().fillPlotsForWindow(m_detail.shownFrom(), m_detail.shownTo());
    if (set.breathByteCount > 0)
        pages.breathPage().fillPlotsForWindow(m_breath.shownFrom(), m_breath.shownTo());
    // The shared series where the view on show keeps them.
    m_detail.restoreSeries();
    m_breath.restoreSeries();
}

// The time ranges are read before the plots are filled for the new window, so that the destructor
// can show the earlier ones again. The statistics are taken once, and showMarkers uses the same
// ones.
BreathStatWindow::BreathStatWindow(const ReportWriter &report, double start, double end) : m_report(report)
{
    BreathPage &breath = report.pages().breathPage();
    m_ranges = breath.timeRanges();
    breath.fillPlotsForWindow(start, end);
    m_stats = report.pages().breathWindowStats(start, end);
}

// Whatever is to be drawn of this window must be drawn while the object lives.
BreathStatWindow::~BreathStatWindow()
{
    m_report.pages().breathPage().showTimeRanges(m_ranges);
}

void BreathStatWindow::showMarkers()
{
    m_report.pages().breathPage().showReportMarkers(m_stats);
}

} // namespace reports
