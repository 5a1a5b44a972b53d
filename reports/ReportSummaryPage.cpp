// The summary page of the report: patient, administrative and device fields, the period
// statistics, the device's last settings and the notes.
#include "reports/ReportWriter.h"
#include "TextRecords.h"
#include "platform/core/InterfaceNumbers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "analysis/BreathPage.h"
#include "analysis/CalendarPage.h"
#include "analysis/DataSummaryPage.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "platform/core/Clock.h"
#include "data/core/SessionTree.h"
#include "analysis/core/ClockDates.h"
#include "analysis/core/Readouts.h"
#include "data/core/AhiText.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/LoadedDataSet.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "reports/core/PageBox.h"
#include "reports/PdfWriter.h"
#include "reports/core/ReportText.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/TranslatedTexts.h"

#include <array>

namespace reports {

namespace {

constexpr float kStatLeading = 11.36f; // 0.60606 x the line step
constexpr float kNotesLowest = 351;    // the notes stay over the period's blue title at 340
const PdfTextBoxAttr kBlockAttr{3, 0, 0.5f};

// The patient blocks' boxes: their tops, their bottoms just over the next group's caption, and
// their width: each as wide as its column (the right-hand ones to the page's margin), so that no
// field runs into the next column or group.
const QPointF kBlockCorners[6] = {{30, 569}, {315, 569}, {30, 504}, {315, 504}, {30, 447}, {315, 447}};
const float kBlockTops[3] = {672, 552, 487};
constexpr float kBlockGap = 10;

float blockWidth(int block, float pageWidth)
{
    return block % 2 == 0 ? float(kBlockCorners[1].x() - kBlockCorners[0].x()) - kBlockGap : pageWidth - 30 - float(kBlockCorners[1].x());
}

// Each caption with its value on one line of a box width wide: a longer value is cut with an
// ellipsis (in the current font), so that every field of the block keeps its line.
QString pairs(const PatientPage &page, const PdfWriter &pdf, float width, std::initializer_list<std::pair<PatientPage::Field, QString>> items)
{
    QStringList parts;
    for (const auto &[field, value] : items) {
        const QString caption = page.captionText(field);
        parts << caption + QLatin1Char('\n') + pdf.elidedText(value.simplified(), width - pdf.textWidth(caption + QLatin1Char(' ')));
    }
    return parts.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n");
}

// The breath block of a K5 with breath data: the histograms of the whole breath recording, the
// label and value columns of the Data Summary's all days' row and the two means. Opens the text
// block the rest of the page writes in.
// Nights dated where a device's clock cannot date them are in none of the page's figures: named
// under them, with the therapy they hold.
void writeClockNote(const ReportWriter &r, PdfWriter &pdf, float w)
{
    const analysis::ChosenPeriod &period = r.pages().calendarPage().chosen();
    if (!period.clockLeftOut)
        return;
    pdf.setGrey(0);
    r.useFont(pdf, FontStyle::Roman, -1);
    pdf.fillTextBoxPt(30, 211, w - 60, 24, 0, -1.1f, PdfTextBoxAttr{0, 0, 0},
                      analysis::clockDatesText(period.clock, r.ui().translated(), r.ui().dateFormat()));
}

void writeBreathBlock(ReportWriter &r, PdfWriter &pdf, float w)
{
    double start = 0, end = 0;
    const bool sessions = r.wholeBreathWindow(start, end);
    analysis::WindowStats st;
    if (sessions) {
        BreathStatWindow window(r, start, end);
        st = window.stats();
        window.showMarkers();
        constexpr float kHistogramY = 180 - 11 * kStatLeading;
        r.pages().breathPage().drawSummaryHistograms([&](BreathPage::Histogram kind, Tsp_XYPlot &plot) {
            r.drawPlot(pdf, &plot, kind == BreathPage::Histogram::Pressure ? w - 270 : w - 150, kHistogramY, 120, 120);
        });
    }

    pdf.beginTextBlock();
    const TranslatedTexts &t = r.ui().translated();
    const QString ramp = t.text(txt::Ramp);
    const QString mean = t.text(txt::mean);
    const QString unit = t.text(txt::unit);
    pdf.setGrey(0);
    r.useFont(pdf, FontStyle::Bold, 0);
    if (sessions)
        pdf.drawTextPt(30, 178, 0, r.pages().tabCaption(ReportPageSet::Tab::Graphs) + QStringLiteral(": ") + r.shortDate(platform::DateTime::toDate(start))
                                       + QStringLiteral("->") + r.shortDate(platform::DateTime::toDate(end))
                                       + QLatin1Char(' ') + QString(t.text(txt::includingRamp)).replace(QStringLiteral("%s"), ramp));

    // One line a label: the value column keeps the same lines.
    const QString settings = r.program().settingsCaption;
    const QString rampLabel = settings + QStringLiteral(" (") + ramp + QStringLiteral(" Pi/Ti)");
    const DataSummaryPage &dataSummary = r.pages().dataSummaryPage();
    const bool ardi = dataSummary.columnShown(DataSummaryPage::kArdiColumn);
    const bool ahi = dataSummary.columnShown(DataSummaryPage::kAhiColumn);
    auto roman = [&] { pdf.setGrey(0); r.useFont(pdf, FontStyle::Roman, 0); };
    auto italic = [&] { r.useFont(pdf, FontStyle::Italic, 0); };
    auto redBold = [&] { pdf.setColour(1, 0.1f, 0); r.useFont(pdf, FontStyle::Bold, 0); };
    roman();
    pdf.setLeading(kStatLeading);
    pdf.startLinesPt(30, 160);
    pdf.showText(t.text(txt::nbOfSessions));
    italic();
    pdf.nextLineShow(settings + QLatin1Char(' ') + data::kMeanPressureSymbol);
    pdf.nextLineShow(rampLabel);
    roman();
    pdf.nextLineShow(t.text(txt::PMax) + QStringLiteral(" (") + mean + QLatin1Char(')'));
    for (const char *p : {"P95", "P90", "P85", "P80"})
        pdf.nextLineShow(QStringLiteral("%1 (%2)").arg(QLatin1String(p), mean));
    if (ardi)
        pdf.nextLineShow(QStringLiteral("ARDI (%1)").arg(mean));
    if (ahi) {
        redBold();
        // The recording's events per hour, which the breath table's mean of the days is not.
        pdf.nextLineShow(t.text(txt::index) + QStringLiteral(" (") + t.text(txt::full_recording) + QLatin1Char(')'));
    }

    roman();
    const float x = 66 + pdf.textWidth(rampLabel);
    const DataSummaryRows grid = r.dataSummaryRows();
    const QStringList all = grid.cells.isEmpty() ? QStringList() : grid.cells.last();
    pdf.startLinesPt(x, 160);
    pdf.showText(all.value(0));
    italic();
    pdf.nextLineShow(all.value(3) + QLatin1Char(' ') + unit);
    pdf.nextLineShow(all.value(4) + QLatin1Char(' ') + unit + QLatin1Char('/') + t.text(txt::Main_hour_326));
    roman();
    for (int c : {5, 10, 11, 12, 13})
        pdf.nextLineShow(all.value(c) + QLatin1Char(' ') + unit);
    if (ardi)
        pdf.nextLineShow(all.value(14));
    if (ahi) {
        redBold();
        // A window without AHI has none to show.
        pdf.nextLineShow(data::ahiText(
            st.ahi, [](float ahi) { return analysis::localeNumber("%2.1f", ahi); }, data::AhiAbove30::AsNumber));
    }
    roman();

    italic();
    const QLocale locale = platform::InterfaceNumbers::locale();
    const QString meanPressure = analysis::localeNumber("%2.1f", st.meanPressure, locale);
    pdf.drawAlignedTextPt(w - 210, 175, 0, 1,
                          t.text(txt::Pmean) + QStringLiteral(": ") + meanPressure + QStringLiteral("  P95: ")
                              + (st.p95 != -1 ? analysis::localeNumber("%2.1f", st.p95, locale) : QStringLiteral("--")));
    pdf.drawAlignedTextPt(w - 90, 175, 0, 1, t.text(txt::Lmean) + QStringLiteral(": ") + analysis::localeNumber("%3.1f", st.meanLeak, locale));
}

} // namespace

// The period statistics lines of the summary and usage pages, in the order the columns show them.
struct StatLines {
    QString useTime, therapyPeriod, daysWithUse, meanPressure, meanLeak, daysAboveMinimum;
    QString episodes, meanLength, meanUse, maskOff, shareAboveMinimum, meanAhi;
};

StatLines statLines(const CalendarPage &calendar, const shell::UiServices &ui)
{
    const TranslatedTexts &t = ui.translated();
    const QStringList texts = calendar.periodStatTexts();
    // Two texts of the statistics end with their label's line break; the pages break lines themselves.
    auto v = [&texts](int i) {
        QString text = texts.value(i);
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text;
    };
    auto label = [&t](txt::Id record) { return t.calendarStatLabel(record); };
    StatLines s;
    s.useTime = label(txt::totalPowerOnTime) + v(0);
    s.therapyPeriod = label(txt::totalTherapyPeriod) + v(1);
    s.daysWithUse = label(txt::numberOfPowerOnDays) + v(2);
    s.meanPressure = label(txt::averagePressure) + v(3);
    s.daysAboveMinimum = t.usageDaysLimitText + v(4);
    s.episodes = label(txt::numberOfPowerOn) + v(5);
    s.meanLength = label(txt::averageUsageDuration) + v(6);
    s.meanUse = label(txt::averagePowerOn) + v(7);
    s.maskOff = label(txt::averageMaskOff) + v(8) + QStringLiteral(" %");
    s.shareAboveMinimum = t.usageDaysPercentText + v(9) + QStringLiteral(" %");
    s.meanLeak = t.text(txt::meanleakage) + QStringLiteral(": ") + v(10) + QLatin1Char(' ') + t.text(txt::litresPerMinute);
    s.meanAhi = t.text(txt::mean) + QLatin1Char(' ') + t.text(txt::index) + QStringLiteral(" : ") + v(11);
    return s;
}

// The two statistic columns from (30, top) and (315, top); the usage page starts each with a line move.
void writeStatColumns(const ReportWriter &r, PdfWriter &pdf, float top, bool moveFirst)
{
    const StatLines s = statLines(r.pages().calendarPage(), r.ui());
    const device::CapabilityFlags &capabilities = r.document().dataSet().capabilityFlags;
    pdf.setLeading(kStatLeading);
    auto line = [&pdf](const QString &text, bool first, bool moveFirstLine) {
        if (first && !moveFirstLine)
            pdf.showText(text);
        else
            pdf.nextLineShow(text);
    };
    auto roman = [&] { pdf.setGrey(0); r.useFont(pdf, FontStyle::Roman, 0); };
    auto boldRed = [&] { pdf.setColour(1, 0.1f, 0); r.useFont(pdf, FontStyle::Bold, 0); };

    roman();
    pdf.startLinesPt(30, top);
    line(s.useTime, true, moveFirst);
    line(s.therapyPeriod, false, moveFirst);
    boldRed();
    line(s.daysWithUse, false, moveFirst);
    roman();
    QStringList rest;
    if (capabilities.hasPressureAndLeak)
        rest = {s.meanPressure, s.meanLeak, s.daysAboveMinimum};
    else if (capabilities.isBilevelGroup)
        rest = {s.meanLeak, s.daysAboveMinimum};
    else
        rest = {s.meanPressure, s.daysAboveMinimum};
    for (const QString &r : rest)
        line(r, false, moveFirst);

    pdf.startLinesPt(315, top);
    line(s.episodes, true, moveFirst);
    line(s.meanLength, false, moveFirst);
    boldRed();
    line(s.meanUse, false, moveFirst);
    roman();
    line(s.maskOff, false, moveFirst);
    if (capabilities.hasAhi) {
        line(s.meanAhi, false, moveFirst);
        boldRed();
        line(s.shareAboveMinimum, false, moveFirst);
        r.useFont(pdf, FontStyle::Roman, 0);
    } else {
        pdf.setColour(1, 0.1f, 0);
        line(s.shareAboveMinimum, false, moveFirst);
    }
    pdf.setGrey(0);
}

QString periodLine(const ReportWriter &r)
{
    const CalendarPage::ShownPeriod p = r.pages().calendarPage().shownPeriod();
    return p.fromCaption + QStringLiteral("  \n") + r.shortDate(p.start) + QLatin1Char('\n') + p.toCaption + QLatin1Char('\n')
        + r.shortDate(p.end) + QStringLiteral("\n\n");
}

QString ReportWriter::lastSettings() const
{
    const data::LoadedDataSet &set = m_document.dataSet();
    if (set.sessionRecords.isEmpty())
        return QString();
    const data::SessionRecord &last = set.sessionRecords.last();
    const TranslatedTexts &t = m_ui.translated();
    const QString unit = t.text(txt::unit);
    const QDateTime end = platform::DateTime::toQDateTime(last.startTime + last.durationSeconds / 86400.0);
    QString text = QStringLiteral("%1 (%2) :").arg(t.text(txt::LASTPressure), shortDate(end.date()) + QLatin1Char(' ') + QLocale().toString(end.time(), QLocale::ShortFormat));
    // The record holds tenths of cmH2O; the text shows cmH2O as its unit says.
    auto cm = [](qint32 tenths) { return floatText(tenths / 10.0); };
    switch (last.mode) {
    case 1:
        text += t.text(txt::IPAP) + QStringLiteral(" = ") + cm(last.ipapPressure) + QLatin1Char(' ') + unit + QStringLiteral(", ")
            + t.text(txt::EPAP) + QStringLiteral(" = ") + cm(last.epapPressure) + QLatin1Char(' ') + unit;
        break;
    case 2:
        text += t.text(txt::CPAP) + QStringLiteral(" = ") + cm(last.cpapPressure) + QLatin1Char(' ') + unit;
        if (set.model().hasVelvi) {
            const QStringList velvi{t.text(txt::VelviDisabled), t.text(txt::VelviRampOnly), t.text(txt::VelviEnabled)};
            text += QStringLiteral(", ") + t.text(txt::Velvi) + QStringLiteral(": ") + velvi.value(last.velviSetting)
                + QStringLiteral(", ") + t.text(txt::VelviLevel) + QStringLiteral(": ")
                + (last.velviLevel == 0 ? t.text(txt::stringOff) : QString::number(last.velviLevel));
        }
        break;
    case 3:
        text += data::kMeanPressureSymbol + QLatin1Char(' ') + cm(last.qmodeMinPressure) + QLatin1Char('/')
            + cm(last.qmodeMaxPressure) + QLatin1Char(' ') + unit;
        break;
    default:
        text += t.text(txt::pressure) + QStringLiteral(" = ") + cm(last.cpapPressure) + QLatin1Char(' ') + unit;
        break;
    }
    return text;
}

namespace {

// The six patient blocks of the summary page, their values fitted to their boxes in the current font.
std::array<QString, 6> patientBlocks(const ReportWriter &r, const PdfWriter &pdf, float w)
{
    const PatientPage *patient = &r.pages().patientPage();
    const data::Patient &p = r.document().patient();
    const QString birth = p.birthDate ? r.shortDate(*p.birthDate) : QString();
    const QString sex = p.sex == data::Sex::Male ? r.ui().text(txt::Main_ReportSex_125)
        : p.sex == data::Sex::Female         ? r.ui().text(txt::Main_ReportSex_126)
                                             : QString();
    const std::optional<double> bmi = p.bodyMassIndex();
    const QString bmiText = bmi ? data::bodyMassIndexText(*bmi, platform::InterfaceNumbers::locale()) : QString();
    const QString age = p.ageText(platform::Clock::now().date());
    using F = PatientPage::Field;
    auto block = [&](int i, std::initializer_list<std::pair<PatientPage::Field, QString>> items) {
        return pairs(*patient, pdf, blockWidth(i, w), items);
    };
    return {
        block(0, {{F::Name, p.name}, {F::BirthDate, birth}, {F::Address, p.address}, {F::City, p.city},
                  {F::Phone1, p.phone1}, {F::Phone2, p.phone2}}),
        block(1, {{F::FirstName, p.firstName}, {F::Age, age}, {F::Sex, sex},
                  {F::SocialSecurityNumber, p.socialSecurityNumber}, {F::Height, p.heightText()}})
            + patient->captionText(F::Weight) + QLatin1Char('\n') + p.weightText() + QStringLiteral("       ")
            + patient->captionText(F::BodyMassIndex) + QLatin1Char('\n') + bmiText + QStringLiteral("\n\n"),
        block(2, {{F::Insurance, p.insurance}, {F::Physician, p.physician}, {F::Employer, p.employer}}),
        block(3, {{F::InsuranceNumber, p.insuranceNumber}, {F::Hospital, p.hospital}, {F::AdminNotes, p.adminNotes}}),
        block(4, {{F::Firmware, p.firmware}, {F::Mask, p.mask}}),
        block(5, {{F::SerialNumber, p.serialNumber}}),
    };
}

} // namespace

int ReportWriter::writeSummaryPage(PdfWriter &pdf, int lastPage)
{
    const int page = lastPage + 1;
    const PageGeometry g = parsePageBox(m_pageBox);
    const float w = g.width();
    const bool breathBlock = data::breathLogToRead(m_document.dataSet());
    const PatientPage *patient = &m_pages.patientPage();
    const data::Patient &p = m_document.patient();
    // The values are measured in the font the blocks are written in.
    useFont(pdf, FontStyle::Roman, 0);
    const std::array<QString, 6> blocks = patientBlocks(*this, pdf, w);

    beginRuledPage(pdf, page);
    pdf.moveToPt(120, 335);
    pdf.lineToPt(w - 120, 335);
    if (breathBlock) {
        pdf.moveToPt(120, 195);
        pdf.lineToPt(w - 120, 195);
    }
    QList<float> shortRules{676, 556, 491, 434, 310};
    if (breathBlock)
        shortRules << 175;
    for (float y : shortRules) {
        pdf.moveToPt(30, y);
        pdf.lineToPt(200, y);
    }
    pdf.strokePath();
    pdf.setSolid();
    pdf.setGrey(0);

    headerAndTitle(pdf, m_pages.tabCaption(ReportPageSet::Tab::Patient));

    pdf.setGrey(0);
    useFont(pdf, FontStyle::Bold, 1);
    using B = PatientPage::Box;
    pdf.drawTextPt(30, 680, 0, patient->captionText(B::PatientId));
    pdf.drawTextPt(30, 560, 0, patient->captionText(B::AdminInfo));
    pdf.drawTextPt(30, 495, 0, patient->captionText(B::Device));
    pdf.drawTextPt(30, 438, 0, patient->captionText(B::Notes));

    useFont(pdf, FontStyle::Roman, 0);
    for (int i = 0; i < 6; ++i)
        pdf.fillTextBoxPt(float(kBlockCorners[i].x()), float(kBlockCorners[i].y()), blockWidth(i, w),
                          kBlockTops[i / 2] - float(kBlockCorners[i].y()), 0, -1.1f, kBlockAttr, blocks[i]);

    pdf.setColour(0, 0.1f, 1);
    useFont(pdf, FontStyle::Roman, 3);
    pdf.drawAlignedTextPt(w / 2, 340, 0, 1, m_pages.tabCaption(ReportPageSet::Tab::Calendar));
    pdf.setGrey(0);
    useFont(pdf, FontStyle::Bold, 0);
    pdf.drawTextPt(30, 315, 0, periodLine(*this));

    writeStatColumns(*this, pdf, 300, false);
    writeClockNote(*this, pdf, w);

    if (breathBlock) {
        pdf.setColour(0, 0.1f, 1);
        useFont(pdf, FontStyle::Roman, 3);
        pdf.drawAlignedTextPt(w / 2, 200, 0, 1, m_ui.text(txt::Titration));
        pdf.endTextBlock();
        writeBreathBlock(*this, pdf, w);
    }

    pdf.setGrey(0);
    useFont(pdf, FontStyle::Roman, 0);
    const float settingsBottom = pdf.fillTextBoxPt(30, 350, 400, 80, 0, -1.1f, PdfTextBoxAttr{0, 0, 0.5f}, lastSettings());

    pdf.setLeading(kStatLeading);
    pdf.startLinesPt(30, 424);
    pdf.keepLinesUnder(settingsBottom);
    // The notes' lines as the page shows them, each line end a line feed; lines of tall letters
    // take more room, and those the room above the period's title cannot take are left out.
    const QString shownNotes = QString(p.notes).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList notes = notesLines(shownNotes, w - 60, [&pdf](const QString &s) { return pdf.textWidth(s); }, 6);
    for (QString line : notes) {
        line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (!pdf.nextLineFits(line, kNotesLowest))
            break;
        pdf.nextLineShow(line);
    }

    pdf.setGrey(0);
    writePageFooter(pdf, page);
    pdf.endTextBlock();
    pdf.endPage(page);
    return page;
}

} // namespace reports
