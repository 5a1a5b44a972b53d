/*
 * Composes the tool-tip texts for sessions, ramps and alerts. Labels come from the context's
 * record function, values from the session record, and each line brings its own line break, so
 * optional lines can be left out without touching their neighbours. The session text chooses its
 * lines by the kind of mode, the device's capabilities and the values present. Alert texts are
 * made in two steps: alertCodeText joins code and wording, and alertTipText places such a text
 * under the time.
 */
#include "analysis/core/UsageProfileTips.h"
#include "TextRecords.h"

#include "analysis/core/StatsFormat.h"
#include "data/core/AhiText.h"
#include "data/core/ComplianceDecoder.h"
#include "data/core/SessionModes.h"
#include "data/core/SessionRecord.h"
#include "data/core/SessionTree.h"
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

// The limits match the DOS file date, whose seven-bit year counts from 1980 and so ends at 2107.
// The tips use the test to decide whether a ramp end or a power loss time gets a line.
bool isValidFileDate(double days)
{
    const int year = DateTime::toDate(days).year();
    return year >= 1980 && year <= 2107;
}

std::optional<txt::Id> alertCodeRecord(int code)
{
    // The codes have gaps; one that is not listed gives no record, which alertCodeText turns into
    // an empty string.
    switch (code) {
    case 1: return txt::ALARM_RAM_MEMORY_ERROR;
    case 2: return txt::ALARM_FLASH_MEMORY_ERROR;
    case 5: return txt::ALARM_PRESSURE_SENSOR_PG2;
    case 6: return txt::ALARM_FLOW_SENSOR_FG1;
    case 12: return txt::ALARM_MAIN_FAN_HIGH_CURRENT;
    case 13: return txt::ALARM_MAIN_FAN_SHUTDOWN;
    case 15: return txt::ALARM_CLK_PARAM;
    case 17: return txt::ALARM_CPU_VOLT_FAIL;
    case 32: return txt::ALARM_CRITICAL_VARIABLES;
    case 35: return txt::ALARM_PRESSURE_SENSOR_TEMP;
    case 36: return txt::ALARM_BLDC_HIGH_TEMP;
    case 38: return txt::TREATMENT_PAT_PARAM;
    case 64: return txt::ALARM_LOW_POWER;
    case 66: return txt::ALARM_HIGH_PRESSURE;
    case 100: return txt::ALERT_HIGH_PRESSURE;
    case 101: return txt::ALERT_HIGH_LEAKAGE;
    case 130: return txt::INFO_NVRAM_FAIL;
    case 131: return txt::INFO_HUMIDIFIER_REMOVED;
    case 132: return txt::INFO_HIGH_LEAKAGE;
    default: return std::nullopt;
    }
}

QString alertCodeText(int code, const TipContext &c)
{
    const std::optional<txt::Id> record = alertCodeRecord(code);
    if (!record)
        return QString();
    // Codes 100 and 101 take their wording from the context instead of the language table, but
    // they still need their entries in alertCodeRecord to get this far.
    const QString text = code == 100 ? c.alertHighPressureText : code == 101 ? c.alertHighLeakageText : c.record(*record);
    return QString::number(code) + QLatin1Char(':') + text;
}

QString rampTipText(const data::SessionRecord &s, int ramp, const TipContext &c)
{
    const auto T = c.record;
    const QString nl = QStringLiteral("\n");
    QString text = T(txt::Ramp) + QLatin1Char(' ') + T(txt::Number) + QLatin1Char(':') + QString::number(ramp + 1) + nl;
    // Reading with value() gives a default for a ramp beyond the end of a list, so the ramp lists
    // need not be equally long.
    text += T(txt::Calendar_RampActivation) + dateTime(s.rampStartTimes.value(ramp), c) + nl;
    const double end = s.rampEndTimes.value(ramp);
    if (isValidFileDate(end))
        text += T(txt::RampDesactivation) + dateTime(end, c) + nl;
    const QString setting = c.settingsCaption + QLatin1Char(' ') + T(txt::Ramp) + QStringLiteral(": ");
    text += setting + T(txt::duration) + QLatin1Char(':') + QString::number(s.rampMinutes.value(ramp)) + QLatin1Char(' ') + T(txt::Main_hour_326) + nl;
    // The setting is stored in tenths, so 45 becomes 4.5 before it is formatted.
    text += setting + T(txt::pressure) + QLatin1Char(':') + shortestText(float(s.rampPressures.value(ramp) / 10.0)) + T(txt::unit) + nl;
    return text;
}

QString sessionTipText(const data::SessionRecord &s, int number, const TipContext &c)
{
    const auto T = c.record;
    const QString nl = QStringLiteral("\n");
    // The three answers are not assumed to exclude each other. The settings lines below test
    // bilevel, then qmode, then cpap, so a mode that matched two of them would show the earlier
    // one.
    const bool bilevel = data::isBilevelSession(s.mode, c.model, c.capabilities);
    const bool cpap = data::isCpapSession(s.mode, c.model, c.capabilities);
    const bool qmode = data::isQmodeSession(s.mode, c.model, c.capabilities);
    QString text = T(txt::sessions) + QLatin1Char(' ') + T(txt::Number) + QLatin1Char(':') + QString::number(number) + nl;
    text += dateTime(s.startTime, c) + nl;
    // Times are in days, so the duration is added as a fraction of a day: 43200 seconds add 0.5.
    text += dateTime(s.startTime + s.durationSeconds / 86400.0, c) + nl;
    // The duration is split into hours, minutes and seconds: 3725 gives 01, 02 and 05.
    const qint64 d = s.durationSeconds;
    text += T(txt::sessdur) + QLatin1Char(':') + formatTwoDigits(d / 3600) + QLatin1Char(' ') + T(txt::Main_hour_325) + QLatin1Char(':')
            + formatTwoDigits(d % 3600 / 60) + QLatin1Char(' ') + T(txt::Main_hour_326) + QLatin1Char(':') + formatTwoDigits(d % 60) + QLatin1Char(' ') + T(txt::sec) + nl;
    // A mode that is neither qmode nor cpap gets no mean pressure line.
    if (qmode)
        text += T(txt::QMode) + QStringLiteral(": ") + T(txt::mean) + QLatin1Char(':') + pressure(s.meanPressure) + T(txt::unit) + nl;
    else if (cpap)
        text += T(txt::CPAP) + QLatin1Char(' ') + T(txt::mean) + QLatin1Char(':') + pressure(s.meanPressure) + T(txt::unit) + nl;
    if (c.capabilities.hasDetailLog)
        text += T(txt::meanleakage) + QStringLiteral(": ") + formatFixed(double(s.meanLeak), 2, 1) + QLatin1Char(' ') + T(txt::litresPerMinute) + nl;
    // The ramp total is rounded to hours and minutes, unlike the session duration above, which
    // keeps its seconds.
    if (s.rampCount > 0) {
        qint64 hours = 0, minutes = 0;
        roundedHoursMinutes(s.rampTotalSeconds, hours, minutes);
        text += T(txt::rampTotDur) + formatTwoDigits(hours) + QLatin1Char(' ') + T(txt::Main_hour_325) + QLatin1Char(':')
                + formatTwoDigits(minutes) + QLatin1Char(' ') + T(txt::Main_hour_326) + nl;
    }
    const QString &sc = c.settingsCaption;
    if (bilevel)
        text += sc + QStringLiteral(" :") + T(txt::PSV) + QStringLiteral(" :") + T(txt::IPAP) + QStringLiteral(" :") + pressure(s.ipapPressure)
                + T(txt::unit) + QLatin1Char(',') + nl + T(txt::EPAP) + QStringLiteral(" :") + pressure(s.epapPressure) + T(txt::unit) + nl;
    else if (qmode)
        text += sc + QLatin1Char(':') + T(txt::QMode) + QLatin1Char(':') + data::kMeanPressureSymbol + pressure(s.qmodeMaxPressure) + T(txt::unit)
                + QLatin1Char(',') + nl + QStringLiteral(" >P :") + pressure(s.qmodeMinPressure) + T(txt::unit) + nl;
    else if (cpap)
        text += sc + QLatin1Char(':') + T(txt::CPAP) + QLatin1Char(':') + pressure(s.cpapPressure) + T(txt::unit) + nl;
    else
        text += sc + nl; // a mode of no known kind has no setting to show
    // Bilevel sessions on models that record no AHI skip the line altogether. Otherwise a number
    // needs both a recorded AHI and more than 1800 seconds; a session of exactly 30 minutes shows
    // "--".
    if (!(bilevel && c.capabilities.model().recordsNoAhi())) {
        if (s.ahi != data::kNoAhi && s.durationSeconds > 1800)
            text += T(txt::index) + QLatin1Char(':') + data::ahiText(s.ahi, shortestText) + nl;
        else
            text += QStringLiteral("--") + nl;
    }
    if (c.capabilities.model().hasVelvi) {
        text += T(txt::Velvi) + QStringLiteral(": ") + data::velviSettingText(s.velviSetting, c.record) + nl;
        text += T(txt::VelviLevel) + QStringLiteral(": ") + data::velviLevelText(s.velviLevel, c.record) + nl;
    }
    // A valid power loss time takes precedence, so a session shows at most one reason for its end.
    if (isValidFileDate(s.powerLossTime))
        text += T(txt::PowerOffAlram) + QStringLiteral(" :") + dateTime(s.powerLossTime, c) + nl;
    else if (s.endedByFirmwareUpdate == 1)
        text += c.firmwareText + QStringLiteral(" :") + c.firmwareUpdateNotice + nl;
    return text;
}

QString alertTipText(double time, const QString &alertText, const TipContext &c)
{
    return dateTime(time, c) + QLatin1Char('\n') + c.record(txt::Alarm) + QStringLiteral(" code :") + alertText + QLatin1Char('\n');
}

} // namespace analysis
