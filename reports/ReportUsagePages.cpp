// The usage pages of the report: the calendar plots with the period statistics, and the
// usage profile drawn again as one bar row a day.
#include "reports/ReportWindow.h"
#include "TextRecords.h"

#include <QLabel>
#include <QTableWidget>

#include <cmath>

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
    return value > 0 ? QString::asprintf("%2.1f", double(value)) : QStringLiteral("--");
}

void fillRect(PdfWriter &pdf, const ProfileBar &bar)
{
    pdf.setFillColour(bar.r, bar.g, bar.b);
    pdf.addRectPt(bar.x, bar.y, bar.width, bar.height);
    pdf.fillPath();
}

} // namespace

int TMainForm::writeUsagePages(PdfWriter &pdf, int lastPage)
{
    const PageGeometry g = parsePageBox(reportPageBox);
    const float w = g.width();
    const bool ahiPlot = AHIPlot && AHIPlot->isEnabled();

    // The usage graphs page.
    int page = lastPage + 1;
    beginRuledPage(*this, pdf, page);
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
    headerAndTitle(*this, pdf, recordText(txt::UsageGraphs));
    pdf.setGrey(0);
    useFont(pdf, *this, FontStyle::Bold, 0);
    pdf.drawAlignedTextPt(30, 680, 0, 0, periodLine(*this));
    pdf.drawTextPt(20, 576, 0, UseTimeLabel->text());
    pdf.drawTextPt(20, 436, 0, PresLabel->text());
    if (ahiPlot)
        pdf.drawTextPt(20, 296, 0, AHIPlotLabel->text());
    writeStatColumns(*this, pdf, 676, true);
    pdf.setGrey(0);
    writeReportPageFooter(pdf, page, reportPageTotal);
    pdf.endTextBlock();
    for (PlotControl *plot : {sp_XYPlot4, sp_XYPlot5, AHIPlot})
        if (plot)
            plot->setFontColor(Qt::black);
    drawPlotIntoReport(pdf, sp_XYPlot5, 30, 452, newReportPicture(*this), w - 60, 100);
    drawPlotIntoReport(pdf, sp_XYPlot4, 30, 312, newReportPicture(*this), w - 60, 100);
    if (ahiPlot)
        drawPlotIntoReport(pdf, AHIPlot, 30, 172, newReportPicture(*this), w - 60, 100);
    pdf.endPage(page);

    // The usage profile page.
    page += 1;
    const ProfileColumns columns = profileColumns(capabilityFlags.hasPressureAndLeak, capabilityFlags.hasAhiSingleValue);
    QList<ProfileDay> days;
    const analysis::UsageProfileDays &p = usageProfileDays;
    for (int d = 0; d < p.profileDayCount; ++d) {
        ProfileDay day;
        day.start = p.profileDayStarts.value(d);
        day.useSeconds = p.profileUseSeconds.value(d);
        day.meanPressure = p.profilePressure.value(d);
        day.meanLeak = p.profileLeak.value(d);
        day.ahi = p.profileAhi.value(d, data::kNoAhi);
        // Row d + 1 of the grid is day d; a row lower than 3 is hidden.
        day.hidden = CompGrid && d + 1 < CompGrid->rowCount() && CompGrid->rowHeight(d + 1) < 3;
        days << day;
    }
    ProfileModel model;
    model.capabilityB = capabilityFlags.isBilevelGroup;
    model.capabilityH = capabilityFlags.hasAhi;
    model.leakNotLogged = loadedDataSet.model().hasK2UsageLog();
    for (const data::SessionRecord &s : std::as_const(loadedDataSet.sessionRecords))
        model.sessions << ProfileSession{s.startTime, s.durationSeconds, s.rampStartTimes};
    model.alarmTimes = loadedDataSet.alarmTimes;
    const ProfileLayout layout = layoutUsageProfile(days, model, columns);

    beginRuledPage(*this, pdf, page);
    pdf.strokePath();
    for (const ProfileRow &row : layout.rows) {
        for (const ProfileBar &bar : row.bars)
            fillRect(pdf, bar);
        pdf.setGrey(0);
        pdf.setLineWidth(0.5f);
        pdf.setDash(QStringLiteral("[12 4] 0"));
        pdf.moveToPt(50, row.y1);
        pdf.lineToPt(560, row.y1);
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
    pdf.setGrey(0);
    headerAndTitle(*this, pdf, tabCaption(*this, Tabserv));
    pdf.setGrey(0);
    const float headY = layout.top + 10;
    useFont(pdf, *this, FontStyle::Roman, 0);
    pdf.drawTextPt(55, headY, 0, gridHead(CompGrid, 0));
    useFont(pdf, *this, FontStyle::Roman, -1);
    if (capabilityFlags.hasPressureAndLeak) {
        pdf.drawTextPt(columns.leak, headY, 0, gridHead(CompGrid, 4));
        pdf.drawTextPt(535, headY, 0, gridHead(CompGrid, 5));
    }
    if (capabilityFlags.hasAhiSingleValue)
        pdf.drawTextPt(535, headY, 0, gridHead(CompGrid, 4));
    pdf.drawTextPt(columns.useTime, headY, 0, gridHead(CompGrid, 2));
    pdf.drawTextPt(columns.pressure + 2, headY, 0, gridHead(CompGrid, 3));
    useFont(pdf, *this, FontStyle::Roman, 0);
    const QTime dayStart = programSettings.sessions.dayStart;
    const QString startText = QLocale().toString(dayStart, QLocale::ShortFormat) + QLatin1Char(' ');
    pdf.drawTextPt(columns.midDayLabel, headY, 0, QLocale().toString(dayStart.addSecs(12 * 3600), QLocale::ShortFormat));
    pdf.drawTextPt(105, headY, 0, startText);
    pdf.drawTextPt(columns.endLabel, headY, 0, startText);
    for (const ProfileRow &row : layout.rows) {
        if (row.hidden)
            continue;
        const ProfileDay &day = days.at(row.day);
        const float y = row.y1 - 9;
        pdf.drawTextPt(55, y, 0, shortDate(*this, platform::DateTime::toDate(day.start)));
        const HoursMinutes hm = roundedHoursMinutes(day.useSeconds);
        pdf.drawTextPt(columns.useTime + 5, y, 0, QString::asprintf("%02u:%02u", unsigned(hm.hours), unsigned(hm.minutes)));
        pdf.drawTextPt(columns.pressure + 2, y, 0, oneDecimalOrDashes(capabilityFlags.isBilevelGroup ? day.meanLeak : day.meanPressure));
        if (capabilityFlags.hasAhi) {
            if (capabilityFlags.hasPressureAndLeak)
                pdf.drawTextPt(485, y, 0, oneDecimalOrDashes(day.meanLeak));
            pdf.drawTextPt(535, y, 0, data::ahiText(day.ahi, profileAhiNumber));
        }
    }
    writeReportPageFooter(pdf, page, reportPageTotal);
    pdf.endTextBlock();
    pdf.endPage(page);
    return page;
}
