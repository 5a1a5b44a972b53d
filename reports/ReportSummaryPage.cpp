// The summary page of the report: patient, administrative and device fields, the period
// statistics, the device's last settings and the notes.
#include "reports/ReportWindow.h"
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
#include "data/core/SessionTree.h"
#include "analysis/core/Readouts.h"
#include "data/core/AhiText.h"
#include "data/core/DetailBreathLoad.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "reports/core/PageBox.h"
#include "reports/core/PdfWriter.h"
#include "reports/core/ReportText.h"
#include "shell/core/FontNames.h"
#include "shell/core/MenuAccelerators.h"

using namespace reports;

namespace {

constexpr float kStatLeading = 11.36f; // 0.60606 x the line step
const PdfTextBoxAttr kBlockAttr{3, 0, 0.5f};

QString pairs(std::initializer_list<std::pair<const QLabel *, QString>> items)
{
    QStringList parts;
    for (const auto &[label, value] : items)
        parts << (label ? label->text() : QString()) + QLatin1Char('\n') + value;
    return parts.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n");
}

// The breath block of a K5 with breath data: the histograms of the whole breath recording, the
// label and value columns of the Data Summary's all days' row and the two means. Opens the text
// block the rest of the page writes in.
void writeBreathBlock(TMainForm &f, PdfWriter &pdf, float w)
{
    double start = 0, end = 0;
    const bool sessions = wholeBreathWindow(f, start, end);
    analysis::WindowStats st;
    if (sessions) {
        BreathStatWindow window(f, start, end);
        st = window.stats();
        window.showMarkers();
        for (TMainForm::PlotControl *p : {f.DetGraphs->PresStat, f.DetGraphs->LeakStat})
            p->setFontColor(Qt::black);
        f.DetGraphs->PresStat->setFieldColor(Qt::white);
        constexpr float kHistogramY = 180 - 11 * kStatLeading;
        f.drawPlotIntoReport(pdf, f.DetGraphs->PresStat, w - 270, kHistogramY, newReportPicture(f), 120, 120);
        f.drawPlotIntoReport(pdf, f.DetGraphs->LeakStat, w - 150, kHistogramY, newReportPicture(f), 120, 120);
    }

    pdf.beginTextBlock();
    const TranslatedTexts &t = f.translatedTexts;
    const QString ramp = t.text(txt::Ramp);
    const QString mean = t.text(txt::mean);
    const QString unit = t.text(txt::unit);
    pdf.setGrey(0);
    useFont(pdf, f, FontStyle::Bold, 0);
    if (sessions)
        pdf.drawTextPt(30, 178, 0, tabCaption(f, f.Graphs) + QStringLiteral(": ") + shortDate(f, platform::DateTime::toDate(start))
                                       + QStringLiteral("->") + shortDate(f, platform::DateTime::toDate(end))
                                       + QLatin1Char(' ') + QString(t.text(txt::includingRamp)).replace(QStringLiteral("%s"), ramp));

    // One line a label: the value column keeps the same lines.
    const QString settings = shell::plainCaption(f.Edition1->title());
    const QString rampLabel = settings + QStringLiteral(" (") + ramp + QStringLiteral(" Pi/Ti)");
    const bool ardi = f.DataSum->columnShown(DataSummaryPage::kArdiColumn);
    const bool ahi = f.DataSum->columnShown(DataSummaryPage::kAhiColumn);
    auto roman = [&] { pdf.setGrey(0); useFont(pdf, f, FontStyle::Roman, 0); };
    auto italic = [&] { useFont(pdf, f, FontStyle::Italic, 0); };
    auto redBold = [&] { pdf.setColour(1, 0.1f, 0); useFont(pdf, f, FontStyle::Bold, 0); };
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
    const DataSummaryRows grid = dataSummaryRows(f);
    const QStringList all = grid.cells.isEmpty() ? QStringList() : grid.cells.last();
    pdf.startLinesPt(x, 160);
    pdf.showText(all.value(0));
    italic();
    pdf.nextLineShow(all.value(3) + QLatin1Char(' ') + unit);
    pdf.nextLineShow(all.value(4) + QLatin1Char(' ') + unit + QStringLiteral("/min"));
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

namespace reports {

// The period statistics lines of the summary and usage pages, in the order the columns show them.
struct StatLines {
    QString useTime, therapyPeriod, daysWithUse, meanPressure, meanLeak, daysAboveMinimum;
    QString episodes, meanLength, meanUse, maskOff, shareAboveMinimum, meanAhi;
};

StatLines statLines(const TMainForm &f)
{
    const TranslatedTexts &t = f.translatedTexts;
    const QStringList texts = f.periodStats.texts();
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
    s.meanLeak = t.text(txt::meanleakage) + QStringLiteral(": ") + v(10);
    s.meanAhi = t.text(txt::mean) + QLatin1Char(' ') + t.text(txt::index) + QStringLiteral(" : ") + v(11);
    return s;
}

// The two statistic columns from (30, top) and (315, top); the usage page starts each with a line move.
void writeStatColumns(TMainForm &f, PdfWriter &pdf, float top, bool moveFirst)
{
    const StatLines s = statLines(f);
    pdf.setLeading(kStatLeading);
    auto line = [&pdf](const QString &text, bool first, bool moveFirstLine) {
        if (first && !moveFirstLine)
            pdf.showText(text);
        else
            pdf.nextLineShow(text);
    };
    auto roman = [&] { pdf.setGrey(0); useFont(pdf, f, FontStyle::Roman, 0); };
    auto boldRed = [&] { pdf.setColour(1, 0.1f, 0); useFont(pdf, f, FontStyle::Bold, 0); };

    roman();
    pdf.startLinesPt(30, top);
    line(s.useTime, true, moveFirst);
    line(s.therapyPeriod, false, moveFirst);
    boldRed();
    line(s.daysWithUse, false, moveFirst);
    roman();
    QStringList rest;
    if (f.capabilityFlags.hasPressureAndLeak)
        rest = {s.meanPressure, s.meanLeak, s.daysAboveMinimum};
    else if (f.capabilityFlags.isBilevelGroup)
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
    if (f.capabilityFlags.hasAhi) {
        line(s.meanAhi, false, moveFirst);
        boldRed();
        line(s.shareAboveMinimum, false, moveFirst);
        useFont(pdf, f, FontStyle::Roman, 0);
    } else {
        pdf.setColour(1, 0.1f, 0);
        line(s.shareAboveMinimum, false, moveFirst);
    }
    pdf.setGrey(0);
}

QString periodLine(const TMainForm &f)
{
    const CalendarPage &c = *f.Tabuse;
    return c.dataLabel()->text() + QStringLiteral("  \n") + shortDate(f, c.startPicker()->date()) + QLatin1Char('\n')
        + c.auLabel()->text() + QLatin1Char('\n') + shortDate(f, c.endPicker()->date()) + QStringLiteral("\n\n");
}

} // namespace reports

QString TMainForm::getLastSettings() const
{
    if (loadedDataSet.sessionRecords.isEmpty())
        return QString();
    const data::SessionRecord &last = loadedDataSet.sessionRecords.last();
    const TranslatedTexts &t = translatedTexts;
    const QString unit = t.text(txt::unit);
    const QDateTime end = platform::DateTime::toQDateTime(last.startTime + last.durationSeconds / 86400.0);
    QString text = QStringLiteral("%1 (%2) :").arg(t.text(txt::LASTPressure), shortDate(*this, end.date()) + QLatin1Char(' ') + QLocale().toString(end.time(), QLocale::ShortFormat));
    // The record holds tenths of cmH2O; the text shows cmH2O as its unit says.
    auto cm = [](qint32 tenths) { return floatText(tenths / 10.0); };
    switch (last.mode) {
    case 1:
        text += t.text(txt::IPAP) + QStringLiteral(" = ") + cm(last.ipapPressure) + QLatin1Char(' ') + unit + QStringLiteral(", ")
            + t.text(txt::EPAP) + QStringLiteral(" = ") + cm(last.epapPressure) + QLatin1Char(' ') + unit;
        break;
    case 2:
        text += t.text(txt::CPAP) + QStringLiteral(" = ") + cm(last.cpapPressure) + QLatin1Char(' ') + unit;
        if (loadedDataSet.model().hasVelvi) {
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

int TMainForm::writeSummaryPage(PdfWriter &pdf, int lastPage)
{
    const int page = lastPage + 1;
    const PageGeometry g = parsePageBox(reportPageBox);
    const float w = g.width();
    const bool breathBlock = data::breathLogToRead(loadedDataSet);

    const QString birth = Tabpat->birthDate() == 2.5 ? QString() : shortDate(*this, Tabpat->birthDatePicker()->date());
    const QString sexText = Tabpat->sexEdit()->currentText();
    const QString sex = sexText == QLatin1String("M") ? recordText(txt::Main_ReportSex_125) : sexText == QLatin1String("F") ? recordText(txt::Main_ReportSex_126) : sexText;
    const QString blocks[6] = {
        pairs({{Tabpat->nameLabel(), Tabpat->nameEdit()->text()}, {Tabpat->birthDateLabel(), birth}, {Tabpat->adressLabel(), Tabpat->adressEdit()->text()},
               {Tabpat->cityLabel(), Tabpat->cityEdit()->text()}, {Tabpat->phone1Label(), Tabpat->phone1Edit()->text()}, {Tabpat->phone2Label(), Tabpat->phone2Edit()->text()}}),
        pairs({{Tabpat->firstnameLabel(), Tabpat->firstNameEdit()->text()}, {Tabpat->ageLabel(), Tabpat->ageEdit()->text()}, {Tabpat->sexLabel(), sex},
               {Tabpat->ssNumberLabel(), Tabpat->ssnbEdit()->text()}, {Tabpat->heightLabel(), Tabpat->heightEdit()->text()}})
            + Tabpat->weightLabel()->text() + QLatin1Char('\n') + Tabpat->weightEdit()->text() + QStringLiteral("       ") + Tabpat->bmiLabel()->text()
            + QLatin1Char('\n') + Tabpat->bmiEdit()->text() + QStringLiteral("\n\n"),
        pairs({{Tabpat->insuranceLabel(), Tabpat->insEdit()->text()}, {Tabpat->phyLabel(), Tabpat->phyEdit()->text()}, {Tabpat->employLabel(), Tabpat->employEdit()->text()}}),
        pairs({{Tabpat->insNbLabel(), Tabpat->insNbEdit()->text()}, {Tabpat->hospitalLabel(), Tabpat->hosEdit()->text()}, {Tabpat->admNotesLabel(), Tabpat->admNotesEdit()->text()}}),
        pairs({{Tabpat->firmwareLabel(), Tabpat->firmwareEdit()->text()}, {Tabpat->maskLabel(), Tabpat->maskEdit()->text()}}),
        pairs({{Tabpat->serialLabel(), Tabpat->serialNbEdit()->text()}}),
    };

    beginRuledPage(*this, pdf, page);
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

    headerAndTitle(*this, pdf, tabCaption(*this, Tabpat));

    pdf.setGrey(0);
    useFont(pdf, *this, FontStyle::Bold, 1);
    pdf.drawTextPt(30, 680, 0, Tabpat->patientIdBox()->title());
    pdf.drawTextPt(30, 560, 0, Tabpat->adminInfoBox()->title());
    pdf.drawTextPt(30, 495, 0, Tabpat->deviceBox()->title());
    pdf.drawTextPt(30, 438, 0, Tabpat->notesBox()->title());

    useFont(pdf, *this, FontStyle::Roman, 0);
    const QPointF corners[6] = {{30, 592}, {315, 592}, {30, 472}, {315, 472}, {30, 407}, {315, 407}};
    for (int i = 0; i < 6; ++i)
        pdf.fillTextBoxPt(float(corners[i].x()), float(corners[i].y()), 400, 80, 0, -1.1f, kBlockAttr, blocks[i]);

    pdf.setColour(0, 0.1f, 1);
    useFont(pdf, *this, FontStyle::Roman, 3);
    pdf.drawAlignedTextPt(w / 2, 340, 0, 1, tabCaption(*this, Tabuse));
    pdf.setGrey(0);
    useFont(pdf, *this, FontStyle::Bold, 0);
    pdf.drawTextPt(30, 315, 0, periodLine(*this));

    writeStatColumns(*this, pdf, 300, false);

    if (breathBlock) {
        pdf.setColour(0, 0.1f, 1);
        useFont(pdf, *this, FontStyle::Roman, 3);
        pdf.drawAlignedTextPt(w / 2, 200, 0, 1, recordText(txt::Titration));
        pdf.endTextBlock();
        writeBreathBlock(*this, pdf, w);
    }

    pdf.setGrey(0);
    useFont(pdf, *this, FontStyle::Roman, 0);
    pdf.fillTextBoxPt(30, 350, 400, 80, 0, -1.1f, PdfTextBoxAttr{0, 0, 0.5f}, getLastSettings());

    pdf.setLeading(kStatLeading);
    pdf.startLinesPt(30, 424);
    const QStringList notes = notesLines(Tabpat->notesMemo()->toPlainText(), w - 60, [&pdf](const QString &s) { return pdf.textWidth(s); }, 6);
    for (QString line : notes)
        pdf.nextLineShow(line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')));

    pdf.setGrey(0);
    writeReportPageFooter(pdf, page, reportPageTotal);
    pdf.endTextBlock();
    pdf.endPage(page);
    return page;
}
