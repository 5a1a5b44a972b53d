#include "reports/core/DayPageText.h"

#include <cmath>

#include "analysis/core/Readouts.h"
#include "analysis/core/UsageProfileTips.h"
#include "data/core/AhiText.h"
#include "data/core/SessionModes.h"
#include "data/core/SessionTree.h"

namespace reports {

namespace {

// Record numbers of the page texts.
enum Record {
    kUnit = 48,
    kMean = 35,
    kIndex = 179,
    kLeakage = 157,
    kRamp = 75,
    kQMode = 310,
    kCpap = 155,
    kIpap = 150,
    kEpap = 151,
    kVelvi = 377,
    kVelviLevel = 378,
    kBackupRate = 360,
    kRiseTime = 366,
    kTriggerInsp = 163,
    kTriggerExp = 164,
    kTidalVolume = 363,
    kDesatDur = 398,
    kSpO2Min = 399,
    kSpO2Mean = 400,
    kHrMean = 401,
};

const QString kNone = QStringLiteral("--");

template <typename Session, typename Day>
DayWindow dayWindow(const QList<Session> &sessions, const Day &day, int minSessionMinutes)
{
    DayWindow w;
    w.start = day.dayStart;
    w.end = day.dayEnd;
    const qint64 minimum = qint64(minSessionMinutes) * 60;
    for (int i = 0; i < sessions.size(); ++i) {
        const Session &s = sessions.at(i);
        if (s.dayIndex != day.dayNumber || s.durationSeconds <= minimum)
            continue;
        if (w.firstSession < 0) {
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

QString meanPressureSign(bool plain)
{
    return plain ? QStringLiteral("<P>") : data::kMeanPressureSymbol;
}

QString qmodeSign(bool plainMeanPressureSign)
{
    return QStringLiteral(": ") + meanPressureSign(plainMeanPressureSign) + QLatin1Char(' ');
}

QString ahiLine(float ahi, const DayPageTexts &t)
{
    const QString index = t.record(kIndex);
    const QString text = data::ahiText(ahi, [&](float v) { return number("%2.1f", v, t); });
    if (ahi == data::kNoAhi)
        return index + QStringLiteral(": ") + text;
    return index + QStringLiteral(" (") + t.record(kMean) + QStringLiteral("): ") + text;
}

DetailDayText detailDayText(const QList<data::DetailSession> &sessions, const data::DetailDay &day, const DetailDayModel &m,
                            const DayPageTexts &t)
{
    DetailDayText out;
    out.window = detailDayWindow(sessions, day, m.minSessionMinutes);
    const DayWindow &w = out.window;

    // Duration-weighted means over the qualifying sessions of the day.
    const qint64 minimum = qint64(m.minSessionMinutes) * 60;
    double duration = 0, valueSum = 0, leakSum = 0, ahiSum = 0, ahiDuration = 0;
    double oxDuration = 0, odiSum = 0, desatSum = 0, spo2Sum = 0, hrSum = 0;
    qint32 spo2Min = -1;
    for (int i = std::max(0, w.firstSession); w.firstSession >= 0 && i <= w.lastSession; ++i) {
        const data::DetailSession &s = sessions.at(i);
        if (s.dayIndex != day.dayNumber || s.durationSeconds <= minimum)
            continue;
        const double d = s.durationSeconds;
        duration += d;
        valueSum += s.meanPressure * 0.1 * d;
        leakSum += s.meanLeak * d;
        if (s.ahi != data::kNoAhi) {
            ahiSum += s.ahi * d;
            ahiDuration += d;
        }
        if (s.hasSpO2) {
            oxDuration += d;
            odiSum += s.odi * d;
            desatSum += s.meanDesaturationSeconds * d;
            spo2Sum += s.spo2Mean * d;
            hrSum += s.meanHeartRate * d;
            spo2Min = spo2Min < 0 ? s.spo2Min : std::min(spo2Min, s.spo2Min);
        }
    }
    const bool counted = duration > 0;
    const double meanValue = counted ? valueSum / duration : 0;

    const auto T = t.record;
    const QString P = T(kUnit);
    const QString mean = T(kMean);
    auto oneDecimal = [&t](double v) { return number("%2.1f", v, t); };
    const data::DetailSession *s = w.firstSession >= 0 ? &sessions.at(w.firstSession) : nullptr;
    const int mode = s ? s->mode : -1;

    auto rampLine = [&](qint32 rampStart) {
        if (s->rampCount <= 0)
            return;
        out.lines << T(kRamp) + QStringLiteral(":") + QStringLiteral("Pi: ") + oneDecimal(rampStart * 0.1) + P
                + (mode == 3 ? QStringLiteral("/ Ti: ") : QStringLiteral("/Ti: ")) + QString::number(s->rampMinutes)
                + QStringLiteral("min");
    };
    auto meanPressureLine = [&](const QString &label) {
        out.lines << label + QStringLiteral(" (") + mean + QStringLiteral("): ") + (counted ? oneDecimal(meanValue) : kNone)
                + QLatin1Char(' ') + P;
    };

    QString settings;
    switch (mode) {
    case 2:
        if (m.capabilities.model().hasVelvi) {
            out.lines << T(kVelvi) + QStringLiteral(": ") + analysis::velviSettingText(s->velviSetting, T) + QStringLiteral(", ")
                    + T(kVelviLevel) + QStringLiteral(": ") + analysis::velviLevelText(s->velviLevel, T);
        }
        settings = T(kCpap) + QStringLiteral(": ") + oneDecimal(s->cpapPressure * 0.1) + P;
        rampLine(s->rampStartCpap);
        meanPressureLine(T(kCpap));
        if (m.capabilities.model().hasTidalVolume)
            out.leakPlot = LeakPlotState::Disabled;
        break;
    case 1:
        settings = T(kIpap) + QStringLiteral(": ") + oneDecimal(s->ipapPressure * 0.1) + QLatin1Char('/') + T(kEpap)
            + QLatin1Char(':') + oneDecimal(s->epapPressure * 0.1) + P;
        if (m.capabilities.model().hasTidalVolume)
            out.lines << T(kBackupRate) + QStringLiteral(": ") + QString::number(s->backupRate) + QStringLiteral(", ") + T(kRiseTime)
                    + QStringLiteral(": ") + QString::number(s->riseTime) + QStringLiteral(", ") + T(kTriggerInsp)
                    + QStringLiteral(": ") + QString::number(s->inspTrigger) + QStringLiteral(", ") + T(kTriggerExp)
                    + QStringLiteral(": ") + QString::number(s->expTrigger);
        rampLine(s->rampStartBilevel);
        if (m.capabilities.model().hasTidalVolume) {
            out.lines << T(kTidalVolume) + QStringLiteral(" (") + mean + QStringLiteral("): ")
                    + (counted ? number("%3.0f", meanValue * 100, t) : kNone) + QStringLiteral(" ml");
            out.leakPlot = LeakPlotState::Enabled;
        }
        break;
    case 3:
        settings = T(kQMode) + qmodeSign(t.plainMeanPressureSign) + oneDecimal(s->qmodeMinPressure * 0.1) + QLatin1Char('/')
            + oneDecimal(s->qmodeMaxPressure * 0.1) + P;
        rampLine(s->rampStartQmode);
        meanPressureLine(T(kQMode));
        break;
    default:
        break;
    }
    out.settingsLine = t.settingsCaption + QStringLiteral(" @") + t.dateTime(s ? s->startTime : w.start) + QStringLiteral(" : ")
        + (s ? settings : kNone);

    out.lines << T(kLeakage) + QStringLiteral(" (") + mean + QStringLiteral("): ")
            + (counted ? QString::number(qint64(leakSum / duration)) : kNone) + QStringLiteral(" l/min");
    if (data::isCpapSession(mode, m.model, m.capabilities))
        out.lines << ahiLine(ahiDuration > 0 ? float(ahiSum / ahiDuration) : data::kNoAhi, t);

    if (m.oximetry && oxDuration > 0) {
        out.oximetryLines << QStringLiteral("ODI: ") + number("%3.2f", odiSum / oxDuration, t)
                          << T(kDesatDur) + QStringLiteral(": ") + number("%3.1f", desatSum / oxDuration, t) + QStringLiteral(" s")
                          << T(kSpO2Min) + QStringLiteral(": ") + QString::number(spo2Min) + QStringLiteral(" %")
                          << T(kSpO2Mean) + QStringLiteral(": ") + number("%3.1f", spo2Sum / oxDuration, t) + QStringLiteral(" %")
                          << T(kHrMean) + QStringLiteral(": ") + QString::number(std::lround(hrSum / oxDuration))
                                 + QStringLiteral(" / ") + QStringLiteral("min");
    }
    return out;
}

BreathDayText breathDayText(const QList<data::BreathSession> &sessions, const data::BreathDay &day, int minSessionMinutes,
                            const analysis::WindowStats &stats, const DayPageTexts &t)
{
    BreathDayText out;
    out.window = breathDayWindow(sessions, day, minSessionMinutes);
    const auto T = t.record;
    const QString P = T(kUnit);
    const QString mean = T(kMean);
    auto oneDecimal = [&t](double v) { return number("%2.1f", v, t); };
    const QString meanPressure = stats.meanPressure < 0 ? kNone : oneDecimal(stats.meanPressure);

    // The day holds its settings as sums over the sessions of each mode.
    const bool qmode = day.mode == 3;
    const qint32 count = qmode ? day.qmodeSessionCount : day.otherSessionCount;
    qint32 rampCount = 0;
    for (const data::BreathSession &s : sessions)
        if (s.dayIndex == day.dayNumber)
            rampCount += s.rampCount;

    QString settings, meanText;
    if (day.mode == 2) {
        settings = T(kCpap) + QLatin1Char(':') + oneDecimal(perItem(day.cpapPressureSum, count) * 0.1) + P;
        meanText = T(kCpap) + QStringLiteral(" (") + mean + QStringLiteral("): ") + meanPressure + QLatin1Char(' ') + P;
        out.breathPlot = BreathPlotState::Disabled;
    } else if (qmode) {
        settings = T(kQMode) + qmodeSign(t.plainMeanPressureSign) + oneDecimal(perItem(day.qmodeMinPressureSum, count) * 0.1)
            + QLatin1Char('/') + oneDecimal(perItem(day.qmodeMaxPressureSum, count) * 0.1) + P;
        meanText = T(kQMode) + QStringLiteral(" (") + mean + QStringLiteral("): ") + meanPressure + QStringLiteral("  ") + P;
        out.breathPlot = BreathPlotState::Enabled;
    }
    if (rampCount > 0) {
        const double start = perItem(qmode ? day.rampStartQmodeSum : day.rampStartCpapSum, count);
        const double minutes = perItem(qmode ? day.qmodeRampMinutesSum : day.rampMinutesSum, count);
        out.lines << T(kRamp) + QStringLiteral(":") + QStringLiteral("Pi :") + oneDecimal(start * 0.1) + P + QStringLiteral("/ Ti:")
                + QString::number(std::lround(minutes)) + QStringLiteral("min");
    }
    out.lines << t.settingsCaption + QStringLiteral(" @") + t.dateTime(out.window.start) + QStringLiteral(" : ") + settings;
    out.lines << meanText;
    out.lines << T(kLeakage) + QStringLiteral(" (") + mean + QStringLiteral("): ")
            + (stats.meanLeak < 0 ? kNone : number("%2.0f", stats.meanLeak, t)) + QStringLiteral(" l/min");
    out.lines << ahiLine(day.ahi, t);

    if (stats.spo2SampleCount > 0)
        out.oximetryLines << QStringLiteral("ODI: ") + number("%3.2f", stats.odi, t)
                          << T(kDesatDur) + QStringLiteral(": ") + number("%3.1f", stats.meanDesatDuration, t) + QStringLiteral(" s")
                          << T(kSpO2Min) + QStringLiteral(": ") + QString::number(stats.minSpO2) + QStringLiteral(" %")
                          << T(kSpO2Mean) + QStringLiteral(": ") + number("%3.1f", stats.meanSpO2, t) + QStringLiteral(" %");
    return out;
}

} // namespace reports
