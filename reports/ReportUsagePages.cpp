// The usage pages of the report: the calendar plots with the period statistics, and the
// usage profile drawn again as one bar row a day.
#include "reports/ReportWriter.h"
#include "TextRecords.h"
#include "platform/core/InterfaceNumbers.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

#include "analysis/CalendarPage.h"
#include "analysis/UsageProfilePage.h"
#include "analysis/core/CalendarRules.h"
#include "data/core/AhiText.h"
#include "data/core/Document.h"
#include "data/core/LoadedDataSet.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "reports/core/PageBox.h"
#include "reports/PdfWriter.h"
#include "reports/core/ReportFrame.h"
#include "reports/core/UsageProfile.h"
#include "shell/core/ProgramSettings.h"

namespace reports {

void writeStatColumns(const ReportWriter &r, PdfWriter &pdf, float top, bool moveFirst);
QString periodLine(const ReportWriter &r);

namespace {

// The heads' row stands this far over the rows; a head's lines end this far before the next
// head; the title keeps this much room over the rows for the heads.
constexpr float kProfileHeadRise = 10;
constexpr float kProfileHeadGap = 4;
constexpr float kProfileHeadRoom = 50;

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

} // namespace

// The usage graphs page: the calendar plots with the period and its statistics.
void ReportWriter::writeUsageGraphsPage(PdfWriter &pdf, int page)
{
    const PageGeometry g = parsePageBox(m_pageBox);
    const float w = g.width();
    CalendarPage &c = m_pages.calendarPage();
    const bool ahiPlot = c.ahiShown();
    beginRuledPage(pdf, page);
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
    headerAndTitle(pdf, m_ui.text(txt::UsageGraphs));
    pdf.setGrey(0);
    useFont(pdf, FontStyle::Bold, 0);
    pdf.drawAlignedTextPt(30, 680, 0, 0, periodLine(*this));
    const CalendarPage::PlotTitles titles = c.plotTitles();
    pdf.drawTextPt(20, 576, 0, titles.use);
    pdf.drawTextPt(20, 436, 0, titles.pressure);
    if (ahiPlot)
        pdf.drawTextPt(20, 296, 0, titles.ahi);
    writeStatColumns(*this, pdf, 676, true);
    pdf.setGrey(0);
    writePageFooter(pdf, page);
    pdf.endTextBlock();
    // Use, pressure and AHI, one under the other. A device whose usage log holds no pressure
    // leaves its pressure chart empty: the chart says so.
    const bool noPressure = analysis::pressurePlotSaysNotLogged(m_document.dataSet());
    int drawn = 0;
    float y = 452;
    c.drawPlotsForReport([&](Tsp_XYPlot &plot) {
        drawPlot(pdf, &plot, 30, y, w - 60, 100);
        if (noPressure && ++drawn == 2) {
            pdf.beginTextBlock();
            pdf.setGrey(0.3f);
            useFont(pdf, FontStyle::Italic, 1);
            pdf.drawAlignedTextPt(w / 2, y + 50, 0, 1, pdf.fitText(m_ui.text(txt::pressureNotLogged), w - 80, m_fonts.size * 2 / 3));
            pdf.endTextBlock();
        }
        y -= 140;
    });
    pdf.endPage(page);
}

namespace {

// The usage profile's days as the grid shows them (row d + 1 is day d; a row lower than 3 is hidden).
QList<ProfileDay> profileDays(const UsageProfilePage &page)
{
    QList<ProfileDay> days;
    const analysis::UsageProfileDays &p = page.days();
    for (int d = 0; d < p.profileDayCount; ++d) {
        ProfileDay day;
        day.start = p.profileDayStarts.value(d);
        day.useSeconds = p.profileUseSeconds.value(d);
        day.meanPressure = p.profilePressure.value(d);
        day.meanLeak = p.profileLeak.value(d);
        day.ahi = p.profileAhi.value(d, data::kNoAhi);
        day.hidden = page.dayHidden(d);
        days << day;
    }
    return days;
}

// What the profile's bars are drawn from: the model's groups, the sessions and the alerts.
ProfileModel profileModel(const data::LoadedDataSet &set)
{
    ProfileModel model;
    model.capabilityB = set.capabilityFlags.isBilevelGroup;
    model.capabilityH = set.capabilityFlags.hasAhi;
    model.leakNotLogged = set.model().hasK2UsageLog();
    for (const data::SessionRecord &s : std::as_const(set.sessionRecords))
        model.sessions << ProfileSession{s.startTime, s.durationSeconds, s.rampStartTimes};
    model.alarmTimes = set.alarmTimes;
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

// One head over the profile's columns: its left edge, text and font step.
struct ProfileHead {
    float x = 0;
    QString text;
    float step = 0;
};

// The leak's head carries its unit, as the window's statistics do.
QString withLeakUnit(const shell::UiServices &ui, const QString &head)
{
    const bool leak = head.contains(ui.text(txt::leakage), Qt::CaseInsensitive)
                      || head.contains(ui.text(txt::meanleakage), Qt::CaseInsensitive);
    const QString unit = ui.text(txt::litresPerMinute);
    return leak && !head.contains(unit) ? head + QStringLiteral(" (") + unit + QLatin1Char(')') : head;
}

// A head's words in lines no wider than room, its last line the lowest.
QStringList headLines(PdfWriter &pdf, const QString &text, float room)
{
    QStringList lines;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && pdf.textWidth(lines.last() + QLatin1Char(' ') + word) <= room)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    return lines;
}

// The column heads as the grid paints them, and the hours of the day start and noon: each
// head in lines that end before the next head begins, stacked upwards from the heads' row.
void writeProfileHeads(const ReportWriter &r, PdfWriter &pdf, const ProfileLayout &layout, const ProfileColumns &columns,
                       float pageWidth)
{
    const UsageProfilePage &page = r.pages().usageProfilePage();
    auto gridHead = [&page](int column) { return page.columnHead(column); };
    const device::CapabilityFlags &capabilities = r.document().dataSet().capabilityFlags;
    QList<ProfileHead> heads{{55, gridHead(0), 0}};
    if (capabilities.hasPressureAndLeak) {
        heads << ProfileHead{columns.leak, withLeakUnit(r.ui(), gridHead(4)), -1};
        heads << ProfileHead{535, gridHead(5), -1};
    }
    if (capabilities.hasAhiSingleValue)
        heads << ProfileHead{535, gridHead(4), -1};
    heads << ProfileHead{columns.useTime, gridHead(2), -1};
    heads << ProfileHead{columns.pressure + 2, withLeakUnit(r.ui(), gridHead(3)), -1};
    const QTime dayStart = r.program().settings.sessions.dayStart;
    const QString startText = QLocale().toString(dayStart, QLocale::ShortFormat);
    heads << ProfileHead{columns.midDayLabel, QLocale().toString(dayStart.addSecs(12 * 3600), QLocale::ShortFormat), 0};
    heads << ProfileHead{105, startText, 0};
    heads << ProfileHead{columns.endLabel, startText, 0};
    std::stable_sort(heads.begin(), heads.end(), [](const ProfileHead &a, const ProfileHead &b) { return a.x < b.x; });
    const float headY = layout.top + kProfileHeadRise;
    for (qsizetype i = 0; i < heads.size(); ++i) {
        const ProfileHead &head = heads.at(i);
        const float room = (i + 1 < heads.size() ? heads.at(i + 1).x : pageWidth - 25) - head.x - kProfileHeadGap;
        // A word longer than its room is set smaller, down to four steps below the heads' size.
        float step = head.step;
        QStringList lines;
        for (;; step -= 0.5f) {
            r.useFont(pdf, FontStyle::Roman, step);
            lines = headLines(pdf, head.text, room);
            if (step <= head.step - 4 || std::all_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return pdf.textWidth(l) <= room; }))
                break;
        }
        const float leading = pdf.fontAscent() - pdf.fontDescent() + 0.5f;
        for (qsizetype l = 0; l < lines.size(); ++l)
            pdf.drawTextPt(head.x, headY + leading * float(lines.size() - 1 - l), 0, lines.at(l));
    }
    r.useFont(pdf, FontStyle::Roman, 0);
}

// Each shown row's date, use time, pressure (leak for bi-level), leak and AHI.
void writeProfileRowTexts(const ReportWriter &r, PdfWriter &pdf, const ProfileLayout &layout, const QList<ProfileDay> &days,
                          const ProfileColumns &columns)
{
    const device::CapabilityFlags &capabilities = r.document().dataSet().capabilityFlags;
    for (const ProfileRow &row : layout.rows) {
        if (row.hidden)
            continue;
        const ProfileDay &day = days.at(row.day);
        const float y = row.y0 + kProfileTextRise;
        pdf.drawTextPt(55, y, 0, r.shortDate(platform::DateTime::toDate(day.start)));
        const HoursMinutes hm = roundedHoursMinutes(day.useSeconds);
        pdf.drawTextPt(columns.useTime + 5, y, 0, QString::asprintf("%02u:%02u", unsigned(hm.hours), unsigned(hm.minutes)));
        pdf.drawTextPt(columns.pressure + 2, y, 0, oneDecimalOrDashes(capabilities.isBilevelGroup ? day.meanLeak : day.meanPressure));
        if (capabilities.hasAhi) {
            if (capabilities.hasPressureAndLeak)
                pdf.drawTextPt(485, y, 0, oneDecimalOrDashes(day.meanLeak));
            pdf.drawTextPt(535, y, 0, data::ahiText(day.ahi, profileAhiNumber));
        }
    }
}

} // namespace

int ReportWriter::writeUsagePages(PdfWriter &pdf, int lastPage)
{
    int page = lastPage + 1;
    writeUsageGraphsPage(pdf, page);

    // The usage profile page.
    page += 1;
    const data::LoadedDataSet &set = m_document.dataSet();
    const ProfileColumns columns = profileColumns(set.capabilityFlags.hasPressureAndLeak, set.capabilityFlags.hasAhiSingleValue);
    const QList<ProfileDay> days = profileDays(m_pages.usageProfilePage());
    // The rows start under the title and the heads' three lines, not half a page lower.
    const PageGeometry g = parsePageBox(m_pageBox);
    const float top = reportTitleY(g.height()) * 72 - kProfileHeadRoom;
    const ProfileLayout layout = layoutUsageProfile(days, profileModel(set), columns, top);
    beginRuledPage(pdf, page);
    pdf.strokePath();
    drawProfileRows(pdf, layout);
    pdf.setGrey(0);
    headerAndTitle(pdf, m_pages.tabCaption(ReportPageSet::Tab::UsageProfile));
    pdf.setGrey(0);
    writeProfileHeads(*this, pdf, layout, columns, g.width());
    writeProfileRowTexts(*this, pdf, layout, days, columns);
    writePageFooter(pdf, page);
    pdf.endTextBlock();
    pdf.endPage(page);
    return page;
}

} // namespace reports
