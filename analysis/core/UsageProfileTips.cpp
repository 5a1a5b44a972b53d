#include "analysis/core/UsageProfileTips.h"

#include "analysis/core/StatsFormat.h"
#include "data/core/AhiText.h"
#include "data/core/ComplianceDecoder.h"
#include "data/core/SessionModes.h"
#include "data/core/SessionRecord.h"
#include "platform/core/DateTime.h"

namespace analysis {

namespace {

using platform::DateTime;

QString dateTime(double days, const TipContext &c)
{
    return data::eventTimeText(days, c.dateFormat, c.timeFormat);
}

// Pressures are kept in 0.1 cmH2O.
QString pressure(qint32 tenths)
{
    return formatFixed(tenths * 0.1, 2, 1);
}

} // namespace

bool isValidFileDate(double days)
{
    const int year = DateTime::toDate(days).year();
    return year >= 1980 && year <= 2107;
}

int alertCodeRecord(int code)
{
    switch (code) {
    case 1: return 331;
    case 2: return 332;
    case 5: return 285;
    case 6: return 286;
    case 12: return 287;
    case 13: return 288;
    case 15: return 289;
    case 17: return 290;
    case 32: return 291;
    case 35: return 292;
    case 36: return 293;
    case 38: return 294;
    case 64: return 295;
    case 66: return 333;
    case 100: return 403;
    case 101: return 404;
    case 130: return 296;
    case 131: return 297;
    case 132: return 298;
    default: return 0;
    }
}

QString alertCodeText(int code, const TipContext &c)
{
    const int record = alertCodeRecord(code);
    if (record == 0)
        return QString();
    const QString text = code == 100 ? c.alertHighPressureText : code == 101 ? c.alertHighLeakageText : c.record(record);
    return QString::number(code) + QLatin1Char(':') + text;
}

QString velviSettingText(int value, const std::function<QString(int)> &record)
{
    switch (value) {
    case 0: return record(379);
    case 1: return record(380);
    case 2: return record(381);
    default: return QString();
    }
}

QString velviLevelText(int value, const std::function<QString(int)> &record)
{
    return value == 0 ? record(382) : QString::number(value);
}

QString rampTipText(const data::SessionRecord &s, int ramp, const TipContext &c)
{
    const auto T = c.record;
    const QString nl = QStringLiteral("\n");
    QString text = T(75) + QLatin1Char(' ') + T(80) + QLatin1Char(':') + QString::number(ramp + 1) + nl;
    text += T(77) + dateTime(s.rampStartTimes.value(ramp), c) + nl;
    const double end = s.rampEndTimes.value(ramp);
    if (isValidFileDate(end))
        text += T(78) + dateTime(end, c) + nl;
    const QString setting = c.settingsCaption + QLatin1Char(' ') + T(75) + QStringLiteral(": ");
    text += setting + T(102) + QLatin1Char(':') + QString::number(s.rampMinutes.value(ramp)) + QStringLiteral(" min") + nl;
    text += setting + T(18) + QLatin1Char(':') + shortestText(float(s.rampPressures.value(ramp) / 10.0)) + T(48) + nl;
    return text;
}

QString sessionTipText(const data::SessionRecord &s, int number, const TipContext &c)
{
    const auto T = c.record;
    const QString nl = QStringLiteral("\n");
    const bool bilevel = data::isBilevelSession(s.mode, c.model, c.capabilities);
    const bool cpap = data::isCpapSession(s.mode, c.model, c.capabilities);
    const bool qmode = data::isQmodeSession(s.mode, c.model, c.capabilities);
    QString text = T(19) + QLatin1Char(' ') + T(80) + QLatin1Char(':') + QString::number(number) + nl;
    text += dateTime(s.startTime, c) + nl;
    text += dateTime(s.startTime + s.durationSeconds / 86400.0, c) + nl;
    const qint64 d = s.durationSeconds;
    text += T(282) + QLatin1Char(':') + formatTwoDigits(d / 3600) + QStringLiteral(" h:") + formatTwoDigits(d % 3600 / 60)
            + QStringLiteral(" min:") + formatTwoDigits(d % 60) + QStringLiteral(" sec") + nl;
    if (qmode)
        text += T(310) + QStringLiteral(": ") + T(35) + QLatin1Char(':') + pressure(s.meanPressure) + T(48) + nl;
    else if (cpap)
        text += T(155) + QLatin1Char(' ') + T(35) + QLatin1Char(':') + pressure(s.meanPressure) + T(48) + nl;
    if (c.capabilities.hasDetailLog)
        text += T(328) + QStringLiteral(": ") + formatFixed(double(s.meanLeak), 2, 1) + QStringLiteral(" l/min") + nl;
    if (s.rampCount > 0) {
        qint64 hours = 0, minutes = 0;
        roundedHoursMinutes(s.rampTotalSeconds, hours, minutes);
        text += T(79) + formatTwoDigits(hours) + QStringLiteral(" h:") + formatTwoDigits(minutes) + QStringLiteral(" min") + nl;
    }
    const QString &sc = c.settingsCaption;
    if (bilevel)
        text += sc + QStringLiteral(" :") + T(156) + QStringLiteral(" :") + T(150) + QStringLiteral(" :") + pressure(s.ipapPressure)
                + T(48) + QLatin1Char(',') + nl + T(151) + QStringLiteral(" :") + pressure(s.epapPressure) + T(48) + nl;
    else if (qmode)
        text += sc + QLatin1Char(':') + T(310) + QLatin1Char(':') + QStringLiteral("P_\u00AF") + pressure(s.qmodeMaxPressure) + T(48)
                + QLatin1Char(',') + nl + QStringLiteral(" >P :") + pressure(s.qmodeMinPressure) + T(48) + nl;
    else if (cpap)
        text += sc + QLatin1Char(':') + T(155) + QLatin1Char(':') + pressure(s.cpapPressure) + T(48) + nl;
    else
        text += sc + nl; // a mode of no known kind has no setting to show
    if (!(bilevel && c.capabilities.model().recordsNoAhi())) {
        if (s.ahi != data::kNoAhi && s.durationSeconds > 1800)
            text += T(179) + QLatin1Char(':') + data::ahiText(s.ahi, shortestText) + nl;
        else
            text += QStringLiteral("--") + nl;
    }
    if (c.capabilities.model().hasVelvi) {
        text += T(377) + QStringLiteral(": ") + velviSettingText(s.velviSetting, c.record) + nl;
        text += T(378) + QStringLiteral(": ") + velviLevelText(s.velviLevel, c.record) + nl;
    }
    if (isValidFileDate(s.powerLossTime))
        text += T(90) + QStringLiteral(" :") + dateTime(s.powerLossTime, c) + nl;
    else if (s.endedByFirmwareUpdate == 1)
        text += c.firmwareText + QStringLiteral(" :") + c.firmwareUpdateNotice + nl;
    return text;
}

QString alertTipText(double time, const QString &alertText, const TipContext &c)
{
    return dateTime(time, c) + QLatin1Char('\n') + c.record(76) + QStringLiteral(" code :") + alertText + QLatin1Char('\n');
}

} // namespace analysis
