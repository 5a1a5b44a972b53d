// The usage pages of the report: the calendar plots with the period statistics, and the
// usage profile drawn again as one bar row a day.
#include "reports/ReportWindow.h"
#include "TextRecords.h"
#include "platform/core/InterfaceNumbers.h"

#include <QLabel>
#include <QTableWidget>

#include <cmath>

#include "analysis/CalendarPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/core/AhiText.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "reports/core/PageBox.h"
#include "reports/core/PdfWriter.h"
#include "reports/core/UsageProfile.h"
#include "shell/Sett.h"

namespace reports {
void writeStatColumns(TMainForm &f, PdfWriter &pdf, float top, bool moveFirst);
QString periodLine(const TMainForm &f);
} // namespace reports

using namespace reports;

namespace {

// The heading the grid paints over a column: its row 0 (its header items are not shown).
QString gridHead(const QTableWidget *grid, int column)
{
    const QTableWidgetItem *cell = grid ? grid->item(0, column) : nullptr;
    return cell ? cell->text() : QString();
}

QString oneDecimalOrDashes(float value)
{
    return value > 0 ? platform::InterfaceNumbers::shown(QString::asprintf("%2.1f", double(value))) : QStringLiteral("--");
}

void fillRect(PdfWriter &pdf, const ProfileBar &bar)
{
    pdf.setFillColour(bar.r, bar.g, bar.b);
    pdf.addRectPt(bar.x, bar.y, bar.width, bar.height);
    pdf.fillPath();
}

// The usage graphs page: the calendar plots with the period and its statistics.
void writeUsageGraphsPage(TMainForm &f, PdfWriter &pdf, int page)
{
    const PageGeometry g = parsePageBox(f.reportPageBox);
    const float w = g.width();
    const CalendarPage &c = *f.Tabuse;
    const bool ahiPlot = c.ahiPlot() && c.ahiPlot()->isEnabled();
    beginRuledPage(f, pdf, page);
    pdf.moveToPt(30, 676);
    pdf.lineToPt(200, 676);
    QList<float> shortRules{572, 432};
    if (ahiPlot)
        shortRules << 292;
    for (float y : shortRules) {
        pdf.moveToPt(19, y);
        pdf.lineToPt(110, y);
    }
    pdf.strokePath();
    headerAndTitle(f, pdf, f.recordText(txt::UsageGraphs));
    pdf.setGrey(0);
    useFont(pdf, f, FontStyle::Bold, 0);
    pdf.drawAlignedTextPt(30, 680, 0, 0, periodLine(f));
    pdf.drawTextPt(20, 576, 0, c.useTitle()->text());
    pdf.drawTextPt(20, 436, 0, c.pressureTitle()->text());
    if (ahiPlot)
        pdf.drawTextPt(20, 296, 0, c.ahiTitle()->text());
    writeStatColumns(f, pdf, 676, true);
    pdf.setGrey(0);
    f.writeReportPageFooter(pdf, page, f.reportPageTotal);
    pdf.endTextBlock();
    for (TMainForm::PlotControl *plot : {c.pressurePlot(), c.usePlot(), c.ahiPlot()})
        if (plot)
            plot->setFontColor(Qt::black);
    f.drawPlotIntoReport(pdf, c.usePlot(), 30, 452, newReportPicture(f), w - 60, 100);
    f.drawPlotIntoReport(pdf, c.pressurePlot(), 30, 312, newReportPicture(f), w - 60, 100);
    if (ahiPlot)
        f.drawPlotIntoReport(pdf, c.ahiPlot(), 30, 172, newReportPicture(f), w - 60, 100);
    pdf.endPage(page);
}

// The usage profile's days as the grid shows them (row d + 1 is day d; a row lower than 3 is hidden).
QList<ProfileDay> profileDays(const TMainForm &f)
{
    QList<ProfileDay> days;
    const analysis::UsageProfileDays &p = f.usageProfileDays;
    for (int d = 0; d < p.profileDayCount; ++d) {
        ProfileDay day;
        day.start = p.profileDayStarts.value(d);
        day.useSeconds = p.profileUseSeconds.value(d);
        day.meanPressure = p.profilePressure.value(d);
        day.meanLeak = p.profileLeak.value(d);
        day.ahi = p.profileAhi.value(d, data::kNoAhi);
        day.hidden = d + 1 < f.Tabserv->grid()->rowCount() && f.Tabserv->grid()->rowHeight(d + 1) < 3;
        days << day;
    }
    return days;
}

// What the profile's bars are drawn from: the model's groups, the sessions and the alerts.
ProfileModel profileModel(const TMainForm &f)
{
    ProfileModel model;
    model.capabilityB = f.capabilityFlags.isBilevelGroup;
    model.capabilityH = f.capabilityFlags.hasAhi;
    model.leakNotLogged = f.loadedDataSet.model().hasK2UsageLog();
    for (const data::SessionRecord &s : std::as_const(f.loadedDataSet.sessionRecords))
        model.sessions << ProfileSession{s.startTime, s.durationSeconds, s.rampStartTimes};
    model.alarmTimes = f.loadedDataSet.alarmTimes;
    return model;
}

// The bars of each row over a dashed rule under the day's time bar, then the dashed grid of the
// columns; the rules stay out of the dates and figures.
void drawProfileRows(PdfWriter &pdf, const ProfileLayout &layout)
{
    for (const ProfileRow &row : layout.rows) {
        for (const ProfileBar &bar : row.bars)
            fillRect(pdf, bar);
        pdf.setGrey(0);
        pdf.setLineWidth(0.5f);
        pdf.setDash(QStringLiteral("[12 4] 0"));
        pdf.moveToPt(100, row.y1);
        pdf.lineToPt(layout.rulesRight, row.y1);
        pdf.strokePath();
        pdf.setSolid();
    }
    if (!layout.rows.isEmpty()) {
        pdf.setGrey(0);
        pdf.setLineWidth(0.5f);
        pdf.setDash(QStringLiteral("[12 4] 0"));
        for (float x : layout.gridX) {
            pdf.moveToPt(x, layout.bottom);
            pdf.lineToPt(x, layout.top);
        }
        pdf.moveToPt(50, layout.bottom);
        pdf.lineToPt(560, layout.bottom);
        pdf.strokePath();
        pdf.setSolid();
    }
}

// The column heads as the grid paints them, and the hours of the day start and noon.
void writeProfileHeads(TMainForm &f, PdfWriter &pdf, const ProfileLayout &layout, const ProfileColumns &columns)
{
    const float headY = layout.top + 10;
    useFont(pdf, f, FontStyle::Roman, 0);
    pdf.drawTextPt(55, headY, 0, gridHead(f.Tabserv->grid(), 0));
    useFont(pdf, f, FontStyle::Roman, -1);
    if (f.capabilityFlags.hasPressureAndLeak) {
        pdf.drawTextPt(columns.leak, headY, 0, gridHead(f.Tabserv->grid(), 4));
        pdf.drawTextPt(535, headY, 0, gridHead(f.Tabserv->grid(), 5));
    }
    if (f.capabilityFlags.hasAhiSingleValue)
        pdf.drawTextPt(535, headY, 0, gridHead(f.Tabserv->grid(), 4));
    pdf.drawTextPt(columns.useTime, headY, 0, gridHead(f.Tabserv->grid(), 2));
    pdf.drawTextPt(columns.pressure + 2, headY, 0, gridHead(f.Tabserv->grid(), 3));
    useFont(pdf, f, FontStyle::Roman, 0);
    const QTime dayStart = f.programSettings.sessions.dayStart;
    const QString startText = QLocale().toString(dayStart, QLocale::ShortFormat) + QLatin1Char(' ');
    pdf.drawTextPt(columns.midDayLabel, headY, 0, QLocale().toString(dayStart.addSecs(12 * 3600), QLocale::ShortFormat));
    pdf.drawTextPt(105, headY, 0, startText);
    pdf.drawTextPt(columns.endLabel, headY, 0, startText);
}

// Each shown row's date, use time, pressure (leak for bi-level), leak and AHI.
void writeProfileRowTexts(TMainForm &f, PdfWriter &pdf, const ProfileLayout &layout, const QList<ProfileDay> &days,
                          const ProfileColumns &columns)
{
    for (const ProfileRow &row : layout.rows) {
        if (row.hidden)
            continue;
        const ProfileDay &day = days.at(row.day);
        const float y = row.y0 + kProfileTextRise;
        pdf.drawTextPt(55, y, 0, shortDate(f, platform::DateTime::toDate(day.start)));
        const HoursMinutes hm = roundedHoursMinutes(day.useSeconds);
        pdf.drawTextPt(columns.useTime + 5, y, 0, QString::asprintf("%02u:%02u", unsigned(hm.hours), unsigned(hm.minutes)));
        pdf.drawTextPt(columns.pressure + 2, y, 0, oneDecimalOrDashes(f.capabilityFlags.isBilevelGroup ? day.meanLeak : day.meanPressure));
        if (f.capabilityFlags.hasAhi) {
            if (f.capabilityFlags.hasPressureAndLeak)
                pdf.drawTextPt(485, y, 0, oneDecimalOrDashes(day.meanLeak));
            pdf.drawTextPt(535, y, 0, data::ahiText(day.ahi, profileAhiNumber));
        }
    }
}

} // namespace

int TMainForm::writeUsagePages(PdfWriter &pdf, int lastPage)
{
    int page = lastPage + 1;
    writeUsageGraphsPage(*this, pdf, page);

    // The usage profile page.
    page += 1;
    const ProfileColumns columns = profileColumns(capabilityFlags.hasPressureAndLeak, capabilityFlags.hasAhiSingleValue);
    const QList<ProfileDay> days = profileDays(*this);
    const ProfileLayout layout = layoutUsageProfile(days, profileModel(*this), columns);
    beginRuledPage(*this, pdf, page);
    pdf.strokePath();
    drawProfileRows(pdf, layout);
    pdf.setGrey(0);
    headerAndTitle(*this, pdf, tabCaption(*this, Tabserv));
    pdf.setGrey(0);
    writeProfileHeads(*this, pdf, layout, columns);
    writeProfileRowTexts(*this, pdf, layout, days, columns);
    writeReportPageFooter(pdf, page, reportPageTotal);
    pdf.endTextBlock();
    pdf.endPage(page);
    return page;
}
