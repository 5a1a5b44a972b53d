/*
 * Turns a day's sessions into the printed lines of two kinds of report page. Both builders,
 * detailDayText and breathDayText, first find the day's window among its sessions and then append
 * finished lines in print order, so the order of the appends is the page layout. The detail page
 * works out its own means from the sessions, weighted by duration. The breath page takes its means
 * from the window statistics passed in and averages the settings from sums held in the day record.
 */
#include "reports/core/DayPageText.h"
#include "TextRecords.h"

#include <cmath>

#include "analysis/core/Readouts.h"
#include "analysis/core/UsageProfileTips.h"
#include "data/core/AhiText.h"
#include "data/core/SessionModes.h"
#include "data/core/SessionTree.h"

namespace reports {

namespace {

const QString kNone = QStringLiteral("--");

// One scan serves both session types. First and last go by position in the list, so the window
// spans the day only when the sessions are in time order.
template <typename Session, typename Day>
DayWindow dayWindow(const QList<Session> &sessions, const Day &day, int minSessionMinutes)
{
    DayWindow w;
    w.start = day.dayStart;
    w.end = day.dayEnd;
    // Widened before the multiplication so a large minimum cannot overflow an int. The test below
    // is strict: with a minimum of 30, a session of exactly 1800 s is left out and one of 1801 s
    // counts.
    const qint64 minimum = qint64(minSessionMinutes) * 60;
    for (int i = 0; i < sessions.size(); ++i) {
        const Session &s = sessions.at(i);
        if (s.dayIndex != day.dayNumber || s.durationSeconds <= minimum)
            continue;
        if (w.firstSession < 0) {
            // The start is taken once, from the first hit, while the end is overwritten by each
            // later hit and so finishes on the last.
            w.firstSession = i;
            w.start = s.startTime;
        }
        w.lastSession = i;
        w.end = s.endTime;
    }
    return w;
}

QString number(const char *format, double value, const DayPageTexts &t)
{
    return analysis::localeNumber(format, value, t.locale);
}

// The mean of a sum over count items; the sum itself when there is no count to divide by.
double perItem(qint64 sum, qint32 count)
{
    // The cast comes before the division to keep the fraction: 245 over 2 gives 122.5, not 122.
    return count > 0 ? double(sum) / count : double(sum);
}

} // namespace

DayWindow detailDayWindow(const QList<data::DetailSession> &sessions, const data::DetailDay &day, int minSessionMinutes)
{
    return dayWindow(sessions, day, minSessionMinutes);
}

DayWindow breathDayWindow(const QList<data::BreathSession> &sessions, const data::BreathDay &day, int minSessionMinutes)
{
    return dayWindow(sessions, day, minSessionMinutes);
}

QString qmodeSign()
{
    return QStringLiteral(": ") + data::kMeanPressureSymbol + QLatin1Char(' ');
}

QString ahiLine(float ahi, const DayPageTexts &t)
{
    const QString index = t.record(txt::index);
    const QString text = data::ahiText(ahi, [&](float v) { return number("%2.1f", v, t); });
    // The exact float comparison works because callers pass the kNoAhi constant itself for a
    // missing value, not a computed one.
    if (ahi == data::kNoAhi)
        return index + QStringLiteral(": ") + text;
    return index + QStringLiteral(" (") + t.record(txt::mean) + QStringLiteral("): ") + text;
}

namespace {

// Duration-weighted sums over the qualifying sessions of a detail day.
struct DetailDaySums {
    // AHI and oximetry have durations of their own, since a session may lack either. With 4 h at
    // AHI 2 and 2 h without an AHI, the mean is 8 / 4 = 2; dividing by all 6 h would pull it down
    // to 1.3.
    double duration = 0, valueSum = 0, leakSum = 0, ahiSum = 0, ahiDuration = 0;
    double oxDuration = 0, odiSum = 0, desatSum = 0, spo2Sum = 0, hrSum = 0;
    // -1 means that no session with SpO2 has been seen yet.
    qint32 spo2Min = -1;
    bool counted() const { return duration > 0; }
    double meanValue() const { return counted() ? valueSum / duration : 0; }
};

DetailDaySums detailDaySums(const QList<data::DetailSession> &sessions, const data::DetailDay &day, const DayWindow &w,
                            int minSessionMinutes)
{
    const qint64 minimum = qint64(minSessionMinutes) * 60;
    DetailDaySums sum;
    // An empty window has firstSession -1: the max keeps the index valid and the condition ends
    // the loop before the first pass.
    for (int i = std::max(0, w.firstSession); w.firstSession >= 0 && i <= w.lastSession; ++i) {
        const data::DetailSession &s = sessions.at(i);
        // The window only marks the outer ends. Short sessions or those of another day can lie
        // between them, so the test of dayWindow is repeated and must stay the same as there.
        if (s.dayIndex != day.dayNumber || s.durationSeconds <= minimum)
            continue;
        const double d = s.durationSeconds;
        sum.duration += d;
        // Stored in tenths. A session of 3600 s at 85 and one of 7200 s at 100 add 30600 and
        // 72000, and the mean is 102600 / 10800 = 9.5.
        sum.valueSum += s.meanPressure * 0.1 * d;
        sum.leakSum += s.meanLeak * d;
        if (s.ahi != data::kNoAhi) {
            sum.ahiSum += s.ahi * d;
            sum.ahiDuration += d;
        }
        if (s.hasSpO2) {
            sum.oxDuration += d;
            sum.odiSum += s.odi * d;
            sum.desatSum += s.meanDesaturationSeconds * d;
            sum.spo2Sum += s.spo2Mean * d;
            sum.hrSum += s.meanHeartRate * d;
            // The first reading replaces the -1; a plain minimum would keep -1 for good.
            sum.spo2Min = sum.spo2Min < 0 ? s.spo2Min : std::min(sum.spo2Min, s.spo2Min);
        }
    }
    return sum;
}

// The lines of the day's first session by its mode: settings (returned), ramp, Velvi, triggers
// and the mean pressure or tidal volume; the leak plot's state follows the model.
class ModeLines {
public:
    // Keeps references to all its arguments, so it must not outlive them. Each mode method appends
    // its lines to out and returns the settings text, which the caller places in the separate
    // settings line.
    ModeLines(DetailDayText &out, const data::DetailSession &s, const DetailDayModel &m, const DayPageTexts &t,
              const DetailDaySums &sum)
        : out(out), s(s), m(m), t(t), sum(sum), P(t.record(txt::unit)), mean(t.record(txt::mean))
    {
    }

    QString cpap()
    {
        const auto T = t.record;
        if (m.capabilities.model().hasVelvi) {
            out.lines << T(txt::Velvi) + QStringLiteral(": ") + data::velviSettingText(s.velviSetting, T) + QStringLiteral(", ")
                    + T(txt::VelviLevel) + QStringLiteral(": ") + data::velviLevelText(s.velviLevel, T);
        }
        const QString settings = T(txt::CPAP) + QStringLiteral(": ") + oneDecimal(s.cpapPressure * 0.1) + P;
        rampLine(s.rampStartCpap);
        meanPressureLine(T(txt::CPAP));
        // Only models with tidal volume have their leak plot switched: off here, on in bilevel().
        // For others the state stays AsIs.
        if (m.capabilities.model().hasTidalVolume)
            out.leakPlot = LeakPlotState::Disabled;
        return settings;
    }

    QString bilevel()
    {
        const auto T = t.record;
        const QString settings = T(txt::IPAP) + QStringLiteral(": ") + oneDecimal(s.ipapPressure * 0.1) + QLatin1Char('/') + T(txt::EPAP)
            + QLatin1Char(':') + oneDecimal(s.epapPressure * 0.1) + P;
        if (m.capabilities.model().hasTidalVolume)
            out.lines << T(txt::backupRate) + QStringLiteral(": ") + QString::number(s.backupRate) + QStringLiteral(", ") + T(txt::abbrRiseTime)
                    + QStringLiteral(": ") + QString::number(s.riseTime) + QStringLiteral(", ") + T(txt::TriggerInsp)
                    + QStringLiteral(": ") + QString::number(s.inspTrigger) + QStringLiteral(", ") + T(txt::TriggerExp)
                    + QStringLiteral(": ") + QString::number(s.expTrigger);
        rampLine(s.rampStartBilevel);
        // In this mode the mean that is elsewhere a pressure is printed as a volume. A stored 45
        // enters the sums as 4.5 and the factor 100 makes it 450 millilitres. Models without tidal
        // volume get no mean line in bilevel mode.
        if (m.capabilities.model().hasTidalVolume) {
            out.lines << T(txt::tidalVolume) + QStringLiteral(" (") + mean + QStringLiteral("): ")
                    + (sum.counted() ? number("%3.0f", sum.meanValue() * 100, t) : kNone) + QLatin1Char(' ')
                    + T(txt::millilitres);
            out.leakPlot = LeakPlotState::Enabled;
        }
        return settings;
    }

    QString qmode()
    {
        const auto T = t.record;
        const QString settings = T(txt::QMode) + qmodeSign() + oneDecimal(s.qmodeMinPressure * 0.1) + QLatin1Char('/')
            + oneDecimal(s.qmodeMaxPressure * 0.1) + P;
        rampLine(s.rampStartQmode);
        meanPressureLine(T(txt::QMode));
        return settings;
    }

private:
    QString oneDecimal(double v) const { return number("%2.1f", v, t); }

    // The start pressure comes from the caller because each mode keeps its own field for it, in
    // tenths. A session without a ramp adds no line.
    void rampLine(qint32 rampStart)
    {
        if (s.rampCount <= 0)
            return;
        out.lines << t.record(txt::Ramp) + QStringLiteral(":") + QStringLiteral("Pi: ") + oneDecimal(rampStart * 0.1) + P
                + (s.mode == 3 ? QStringLiteral("/ Ti: ") : QStringLiteral("/Ti: ")) + QString::number(s.rampMinutes)
                + t.record(txt::Main_hour_326);
    }

    // The label names the mode of the first session, but the mean covers the day's qualifying
    // sessions whatever their mode.
    void meanPressureLine(const QString &label)
    {
        out.lines << label + QStringLiteral(" (") + mean + QStringLiteral("): ") + (sum.counted() ? oneDecimal(sum.meanValue()) : kNone)
                + QLatin1Char(' ') + P;
    }

    DetailDayText &out;
    const data::DetailSession &s;
    const DetailDayModel &m;
    const DayPageTexts &t;
    const DetailDaySums &sum;
    const QString P;
    const QString mean;
};

// Divides by oxDuration, so the caller must make sure it is above 0. spo2Min has then been set as
// well, because both are filled in the same branch.
QStringList detailOximetryLines(const DetailDaySums &sum, const DayPageTexts &t)
{
    const auto T = t.record;
    return {QStringLiteral("ODI: ") + number("%3.2f", sum.odiSum / sum.oxDuration, t),
            T(txt::DesatDurMeanString) + QStringLiteral(": ") + number("%3.1f", sum.desatSum / sum.oxDuration, t) + QLatin1Char(' ') + T(txt::sec),
            T(txt::SpO2MinString) + QStringLiteral(": ") + QString::number(sum.spo2Min) + QStringLiteral(" %"),
            T(txt::SpO2MeanString) + QStringLiteral(": ") + number("%3.1f", sum.spo2Sum / sum.oxDuration, t) + QStringLiteral(" %"),
            T(txt::HRMeanString) + QStringLiteral(": ") + QString::number(std::lround(sum.hrSum / sum.oxDuration)) + QStringLiteral(" / ")
                + T(txt::Main_hour_326)};
}

} // namespace

DetailDayText detailDayText(const QList<data::DetailSession> &sessions, const data::DetailDay &day, const DetailDayModel &m,
                            const DayPageTexts &t)
{
    DetailDayText out;
    out.window = detailDayWindow(sessions, day, m.minSessionMinutes);
    const DayWindow &w = out.window;
    // Uses the same minimum as the window above; the two must agree on which sessions qualify.
    const DetailDaySums sum = detailDaySums(sessions, day, w, m.minSessionMinutes);

    const data::DetailSession *s = w.firstSession >= 0 ? &sessions.at(w.firstSession) : nullptr;
    // -1 stands for a day without a qualifying session. It matches none of the modes below, so no
    // mode lines are added.
    const int mode = s ? s->mode : -1;
    QString settings;
    if (s) {
        // Writes straight into out.lines, so the mode's lines come before the leakage and AHI
        // lines appended further down.
        ModeLines lines(out, *s, m, t, sum);
        if (mode == 2)
            settings = lines.cpap();
        else if (mode == 1)
            settings = lines.bilevel();
        else if (mode == 3)
            settings = lines.qmode();
    }
    // A first session whose mode is none of the three leaves the text after the colon empty; "--"
    // is printed only when there is no session at all.
    out.settingsLine = t.settingsCaption + QStringLiteral(" @") + t.dateTime(s ? s->startTime : w.start) + QStringLiteral(" : ")
        + (s ? settings : kNone);

    // The mean leak is cut to a whole number, not rounded: 3600 s at 10 and 7200 s at 14 give
    // 12.67 and print as 12.
    out.lines << t.record(txt::leakage) + QStringLiteral(" (") + t.record(txt::mean) + QStringLiteral("): ")
            + (sum.counted() ? QString::number(qint64(sum.leakSum / sum.duration)) : kNone) + QLatin1Char(' ') + t.record(txt::litresPerMinute);
    // The AHI is divided by the duration of the sessions that have one. If none has, kNoAhi is
    // passed on and the line shows no value.
    if (data::isCpapSession(mode, m.model, m.capabilities))
        out.lines << ahiLine(sum.ahiDuration > 0 ? float(sum.ahiSum / sum.ahiDuration) : data::kNoAhi, t);

    // The duration test also guards the divisions in detailOximetryLines.
    if (m.oximetry && sum.oxDuration > 0)
        out.oximetryLines << detailOximetryLines(sum, t);
    return out;
}

BreathDayText breathDayText(const QList<data::BreathSession> &sessions, const data::BreathDay &day, int minSessionMinutes,
                            const analysis::WindowStats &stats, const DayPageTexts &t)
{
    BreathDayText out;
    out.window = breathDayWindow(sessions, day, minSessionMinutes);
    const auto T = t.record;
    const QString P = T(txt::unit);
    const QString mean = T(txt::mean);
    auto oneDecimal = [&t](double v) { return number("%2.1f", v, t); };
    // A negative mean in the statistics means there is none; the mean leak below follows the same
    // rule.
    const QString meanPressure = stats.meanPressure < 0 ? kNone : oneDecimal(stats.meanPressure);

    // The day holds its settings as sums over the sessions of each mode.
    const bool qmode = day.mode == 3;
    // Picks the divisor that belongs to the sums used below. Q-mode sums must be divided by the
    // Q-mode session count and the others by the other count, or the averages come out wrong.
    const qint32 count = qmode ? day.qmodeSessionCount : day.otherSessionCount;
    // Counts ramps over all sessions of the day, including those too short to qualify for the
    // window. It only decides whether the ramp line appears.
    qint32 rampCount = 0;
    for (const data::BreathSession &s : sessions)
        if (s.dayIndex == day.dayNumber)
            rampCount += s.rampCount;

    QString settings, meanText;
    if (day.mode == 2) {
        // The average is taken in tenths and scaled afterwards: a sum of 170 over 2 sessions is
        // 85, printed as 8.5.
        settings = T(txt::CPAP) + QLatin1Char(':') + oneDecimal(perItem(day.cpapPressureSum, count) * 0.1) + P;
        meanText = T(txt::CPAP) + QStringLiteral(" (") + mean + QStringLiteral("): ") + meanPressure + QLatin1Char(' ') + P;
        out.breathPlot = BreathPlotState::Disabled;
    } else if (qmode) {
        settings = T(txt::QMode) + qmodeSign() + oneDecimal(perItem(day.qmodeMinPressureSum, count) * 0.1)
            + QLatin1Char('/') + oneDecimal(perItem(day.qmodeMaxPressureSum, count) * 0.1) + P;
        meanText = T(txt::QMode) + QStringLiteral(" (") + mean + QStringLiteral("): ") + meanPressure + QStringLiteral("  ") + P;
        out.breathPlot = BreathPlotState::Enabled;
    }
    if (rampCount > 0) {
        const double start = perItem(qmode ? day.rampStartQmodeSum : day.rampStartCpapSum, count);
        // Rounded to whole minutes when printed: 25 over 2 sessions is 12.5 and shows as 13.
        const double minutes = perItem(qmode ? day.qmodeRampMinutesSum : day.rampMinutesSum, count);
        out.lines << T(txt::Ramp) + QStringLiteral(":") + QStringLiteral("Pi :") + oneDecimal(start * 0.1) + P + QStringLiteral("/ Ti:")
                + QString::number(std::lround(minutes)) + T(txt::Main_hour_326);
    }
    out.lines << t.settingsCaption + QStringLiteral(" @") + t.dateTime(out.window.start) + QStringLiteral(" : ") + settings;
    // For a day in neither of the two modes, meanText is empty and is still appended, so the lines
    // below keep their places.
    out.lines << meanText;
    out.lines << T(txt::leakage) + QStringLiteral(" (") + mean + QStringLiteral("): ")
            + (stats.meanLeak < 0 ? kNone : number("%2.1f", stats.meanLeak, t)) + QLatin1Char(' ') + T(txt::litresPerMinute);
    out.lines << ahiLine(day.ahi, t);

    // Without samples the column stays empty. The detail page's heart-rate line has no counterpart
    // here.
    if (stats.spo2SampleCount > 0)
        out.oximetryLines << QStringLiteral("ODI: ") + number("%3.2f", stats.odi, t)
                          << T(txt::DesatDurMeanString) + QStringLiteral(": ") + number("%3.1f", stats.meanDesatDuration, t) + QLatin1Char(' ') + T(txt::sec)
                          << T(txt::SpO2MinString) + QStringLiteral(": ") + QString::number(stats.minSpO2) + QStringLiteral(" %")
                          << T(txt::SpO2MeanString) + QStringLiteral(": ") + number("%3.1f", stats.meanSpO2, t) + QStringLiteral(" %");
    return out;
}

} // namespace reports
