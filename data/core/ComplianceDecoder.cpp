/*
 * Turns the 32-bit words of a usage log into sessions, ramps, alarms, therapy days and printable
 * log lines. Decoding starts behind the first NEWYEAR_INFO word and must follow the word order,
 * since a time event carries only its year's parity and the other words act on the state left by
 * earlier ones. For each word decodeWord unpacks the fields, act updates the session state and
 * logLine prints it. SESSTART opens a record; SESSSTOP, STOP or FIRM_UP closes it, and later words
 * can still fill in its totals and pressures. usageLogDates repeats only the year tracking to find
 * the date range.
 */
#include "data/core/ComplianceDecoder.h"

#include "data/core/ComplianceEventType.h"
#include "data/core/SessionModes.h"
#include "platform/core/DateTime.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <cstdlib>

namespace data {

namespace {

using platform::DateTime;
using T = ComplianceEventType;

constexpr qint64 kMsPerDay = 86400000;
constexpr double kMinutesPerDay = 1440.0;
// These three hold until the log itself gives a setting. The ramp values are replaced by TT_RAMP
// on every model, the pressure by TT_PRES only where hasK2UsageLog() is true.
constexpr qint32 kDefaultPressureSetting = 100; // 10.0 cmH2O
constexpr qint32 kDefaultRampPressure = 40;
constexpr qint32 kDefaultRampMinutes = 10;

// Whole seconds between two date-times, exact to the millisecond, as a 32-bit count.
qint32 wholeSeconds(double a, double b)
{
    // The sign is dropped here, so a caller that cares which time is later has to compare first,
    // as sessionDuration does.
    const qint64 s = std::llabs(DateTime::wholeSecondsBetween(a, b));
    return s > INT32_MAX ? INT32_MAX : qint32(s);
}

// Needs every ramp of the record ended: an open ramp still has end time 0, which would count as a
// span of decades. Callers close the open ramp first.
qint32 rampSecondsSum(const SessionRecord &r)
{
    // Summed in 64 bits because each term alone can already be INT32_MAX.
    qint64 sum = 0;
    for (qsizetype i = 0; i < r.rampStartTimes.size(); ++i)
        sum += wholeSeconds(r.rampStartTimes[i], r.rampEndTimes[i]);
    return sum > INT32_MAX ? INT32_MAX : qint32(sum);
}

// A fast formatter for numeric time formats; anything else goes through QTime.
class TimeFormatter {
public:
    explicit TimeFormatter(const QString &format) : m_format(format)
    {
        // Splits the format into runs of one repeated character: "HH:mm" gives an H token of width
        // 2, the literal ":" and an m token of width 2.
        for (qsizetype i = 0; i < format.size();) {
            const QChar c = format[i];
            qsizetype n = 1;
            while (i + n < format.size() && format[i + n] == c)
                ++n;
            if (c == QLatin1Char('H') || c == QLatin1Char('h') || c == QLatin1Char('m') || c == QLatin1Char('s')) {
                // A run of three or more has no meaning as a plain number field, so the whole
                // format is left to QTime. Tokens gathered so far are then ignored.
                if (n > 2) {
                    m_fast = false;
                    return;
                }
                m_tokens.append({c.toLatin1(), int(n), {}});
            } else if (c.isLetter() || c == QLatin1Char('\'')) {
                m_fast = false; // AP, z, t and quoted text
                return;
            } else {
                m_tokens.append({0, 0, format.mid(i, n)});
            }
            i += n;
        }
    }

    // Expects msOfDay within one day, 0 to 86399999, so that hours stay at 0 to 23 and two digits
    // are enough.
    void appendTo(QString &out, int msOfDay) const
    {
        const int secs = msOfDay / 1000;
        if (!m_fast) {
            out += QTime::fromMSecsSinceStartOfDay(msOfDay).toString(m_format);
            return;
        }
        for (const Token &t : m_tokens) {
            int v = 0;
            switch (t.kind) {
            // The continue belongs to the token loop and skips the digit output below.
            case 0: out += t.literal; continue;
            case 'H': case 'h': v = secs / 3600; break;
            case 'm': v = secs / 60 % 60; break;
            case 's': v = secs % 60; break;
            }
            // Width 1 drops only a leading zero: 7 prints as "7" but 12 as "12", while width 2
            // prints "07".
            if (t.width == 2 || v >= 10)
                out += QLatin1Char(char('0' + v / 10));
            out += QLatin1Char(char('0' + v % 10));
        }
    }

private:
    struct Token {
        char kind;
        int width;
        QString literal;
    };
    QString m_format;
    QList<Token> m_tokens;
    bool m_fast = true;
};

// Date texts repeat for every event of a day.
class DateTimeTexts {
public:
    DateTimeTexts(const QString &dateFormat, const QString &timeFormat)
        : m_dateFormat(dateFormat), m_time(timeFormat)
    {
    }

    void appendTo(QString &out, double days)
    {
        const qint64 ms = DateTime::toMs(days);
        // Rounds down for negative times too, so that msOfDay is never negative: ms = -1 gives day
        // -1 and msOfDay 86399999, where plain division would give day 0 and -1.
        const qint64 day = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
        const int msOfDay = int(ms - day * kMsPerDay);
        // Below day 1 there is no date to print, and the cached date text is left untouched.
        if (days < 1.0) {
            m_time.appendTo(out, msOfDay);
            return;
        }
        if (day != m_day) {
            m_day = day;
            m_dateText = DateTime::toDate(days).toString(m_dateFormat);
        }
        out += m_dateText;
        if (msOfDay != 0) {
            out += QLatin1Char(' ');
            m_time.appendTo(out, msOfDay);
        }
    }

private:
    QString m_dateFormat;
    TimeFormatter m_time;
    // A value no real time maps to, so the first date is always formatted.
    qint64 m_day = INT64_MIN;
    QString m_dateText;
};

// Decimal digits without a temporary string.
void appendNumber(QString &out, qint64 v)
{
    // Filled from the end backwards. The longest text, 19 digits and a sign, fits in 24.
    char buf[24];
    int n = 0;
    const bool negative = v < 0;
    // Negating in unsigned arithmetic keeps the smallest qint64 valid, whose positive counterpart
    // does not fit in a qint64.
    quint64 u = negative ? 0 - quint64(v) : quint64(v);
    // Runs at least once, so that zero prints as "0".
    do {
        buf[sizeof buf - 1 - n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        buf[sizeof buf - 1 - n++] = '-';
    out += QLatin1StringView(buf + sizeof buf - n, n);
}

struct TimeFields {
    int parity, month, day, hour, minute, second;
};

// Unpacks without checking, so a field can be out of range, such as month 15 or minute 63.
// Example: 0x1CDF6785 is type 3, parity 1, month 3, day 15, 22:30:05.
TimeFields timeFieldsOf(quint32 w)
{
    return {int((w >> 26) & 1), int((w >> 22) & 0xF), int((w >> 17) & 0x1F),
            int((w >> 12) & 0x1F), int((w >> 6) & 0x3F), int(w & 0x3F)};
}

// The year is checked as well because it comes from a 16-bit field and can be 0 or far above 9999.
bool isValidEventDate(int year, const TimeFields &f)
{
    return year >= 1 && year <= 9999 && DateTime::isValidEncode(year, f.month, f.day, f.hour, f.minute, f.second);
}

// Type 0 is not a time event, yet it carries no values either: the decoder logs it with the time
// of the last valid event.
bool isTimeEvent(int type)
{
    return type >= 1 && type <= kLastTimeEventType;
}

// The year of the usage log's time events: the first NEWYEAR_INFO word starts it, a later one
// sets it, and a time event whose year parity differs from it moves it on by one.
class EventYear {
public:
    // The index of the word the tracking starts from; -1 when no word gives a year.
    qsizetype start(const QList<qint32> &words, qsizetype count)
    {
        for (qsizetype i = 0; i < count; ++i) {
            if ((quint32(words[i]) >> 27) == quint32(T::NEWYEAR_INFO)) {
                m_year = int(quint32(words[i]) & 0xFFFF);
                return i;
            }
        }
        return -1;
    }
    void set(int year) { m_year = year; }
    // Has to be called once for each time event, in log order, and before the date is checked: an
    // event with an invalid date still moves the year on. With 2023 tracked, parity 1 keeps 2023
    // and parity 0 gives 2024.
    int take(const TimeFields &f)
    {
        if ((m_year & 1) != f.parity)
            ++m_year;
        return m_year;
    }
    int year() const { return m_year; }

private:
    int m_year = 0;
};

// Holds the state of one decoding. run moves the result out, so an object serves for a single run.
// The capabilities, and the model descriptor taken from them, are kept by reference and must
// outlive it.
class Decoder {
public:
    Decoder(device::DeviceModel model, const device::CapabilityFlags &caps,
            const ComplianceSettings &settings)
        : m_model(caps.model()), m_caps(caps), m_texts(settings.dateFormat, settings.timeFormat)
    {
        m_currentMode = getLoadedDataKind(model, caps);
        // An invalid DayStart counts as midnight; its seconds are not used.
        const QTime ds = settings.dayStart.isValid() ? settings.dayStart : QTime(0, 0);
        m_dayStartMs = qint64(ds.hour() * 60 + ds.minute()) * 60000;
        // Words that come before the first valid time event are dated with the current time.
        m_currentTime = m_previousTime = settings.now;
    }

    ComplianceResult run(const QList<qint32> &words, qsizetype count)
    {
        const qsizetype first = m_year.start(words, count);
        if (first < 0)
            return std::move(m_r);
        m_r.foundYear = true;
        m_logYear = m_year.year();
        m_r.eventLog.reserve(count - first - 1);
        for (qsizetype i = first + 1; i < count; ++i) {
            // The raw type of the word directly before, even if that word was dropped for its
            // date. The word after the starting NEWYEAR_INFO gets 0 instead.
            const int previousType = i == first + 1 ? 0 : int(quint32(words[i - 1]) >> 27);
            decodeWord(int(i), quint32(words[i]), previousType);
        }
        return std::move(m_r);
    }

private:
    // True while the newest record is finished and no other is open. Totals, means and pressures
    // are written to a record only in this state, since their words follow the end of the session.
    bool closed() const { return !m_sessionOpen && m_r.sessionCount > 0; }
    // Requires at least one record, which an open session, an open ramp or closed() guarantees.
    SessionRecord &last() { return m_r.sessionRecords.last(); }

    void decodeWord(int index, quint32 w, int previousType)
    {
        const int type = int(w >> 27);
        int value = 0;
        int value2 = 0;
        if (isTimeEvent(type)) {
            const TimeFields f = timeFieldsOf(w);
            const int year = m_year.take(f);
            m_logParity = f.parity;
            m_previousTime = m_currentTime;
            // An invalid date drops the whole event: it is listed, but changes no session and gets
            // no log line. The year and parity already taken from it stay.
            if (!isValidEventDate(year, f)) {
                ++m_r.invalidDateCount;
                m_r.invalidDates.append({index, w, year});
                m_currentTime = m_previousTime;
                return;
            }
            m_currentTime = DateTime::encode(year, f.month, f.day, f.hour, f.minute, f.second);
        } else if (type > kLastTimeEventType) {
            // Other words carry 16 bits of value and 11 bits of value2, so 0 to 65535 and 0 to
            // 2047.
            value = int(w & 0xFFFF);
            value2 = int((w >> 16) & 0x7FF);
        }
        act(T(type), value, value2, previousType, w);
        logLine(type, value, value2);
    }

    void act(T type, int value, int value2, int previousType, quint32 w)
    {
        switch (type) {
        case T::SESSTART: sessionStart(); break;
        case T::SESSSTOP: sessionStop(); break;
        case T::STOP: sessionPowerLoss(true); break;
        case T::FIRM_UP: sessionPowerLoss(false); break;
        case T::RAMP_AC: rampActivated(); break;
        case T::RAMP_DAC: rampDeactivated(previousType); break;
        case T::FAULTAL:
            m_r.alarmTimes.append(m_currentTime);
            // Keeps the codes in step with the alarm times until an ERROR_INFO word overwrites the
            // 0.
            m_r.alarmCodes.append(0);
            ++m_r.alarmCount;
            break;
        case T::MODE: m_currentMode = value; break;
        case T::TT_PRES: pressureSettings(value, value2); break;
        case T::TT_RAMP:
            m_rampPressureSetting = value;
            m_rampMinutesSetting = value2;
            // New settings also apply to the ramp that is running, whose minutes sessionStop uses
            // for the planned end.
            if (m_rampOpen) {
                last().rampPressures.last() = value;
                last().rampMinutes.last() = value2;
            }
            break;
        case T::NEWYEAR_INFO:
            m_year.set(value);
            m_logYear = value;
            break;
        case T::ERROR_INFO:
            if (m_r.alarmCount > 0)
                m_r.alarmCodes.last() = value;
            break;
        case T::RAMPAC_TIME:
            if (closed())
                last().rampTotalSeconds = value != 0 ? value : rampSecondsSum(last());
            break;
        case T::MASKOFF_TIME:
            if (closed())
                last().maskOffSeconds = value;
            break;
        case T::NEWTIME: m_logParity = timeFieldsOf(w).parity; break;
        case T::MEANPRES:
            if (closed()) {
                // In mode 1 only the high byte is the mean pressure: 0x7850 gives 0x78, which is
                // 120.
                last().meanPressure = m_currentMode == 1 ? value >> 8 : value;
                last().meanLeak = float(value2);
            }
            break;
        case T::AHIVALUE:
            if (closed())
                last().ahi = float(value);
            break;
        default: break;
        }
    }

    // A second SESSTART without an end in between is ignored, so the running session keeps its
    // start time and number.
    void sessionStart()
    {
        if (m_sessionOpen)
            return;
        m_sessionOpen = true;
        ++m_r.sessionCount;
        SessionRecord r;
        r.mode = m_currentMode;
        r.sessionNumber = m_r.sessionCount;
        r.startTime = m_currentTime;
        r.dayIndex = therapyDayOf(m_currentTime);
        m_r.sessionRecords.append(std::move(r));
        m_pressureTaken = false;
    }

    // The therapy day: the first earlier session on the same date (moved back by DayStart)
    // gives its number, else a new day.
    qint32 therapyDayOf(double startTime)
    {
        // With a day start of 12:00, sessions at 22:00 on 4 March and 02:00 on 5 March move to
        // 10:00 and 14:00 on 4 March and share a therapy day. Looking the date up, instead of
        // comparing with the previous session, keeps the number when the log returns to an earlier
        // date.
        const qint64 ms = DateTime::toMs(startTime) - m_dayStartMs;
        const qint64 date = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
        auto it = m_dayOfDate.constFind(date);
        if (it != m_dayOfDate.constEnd())
            return *it;
        ++m_r.therapyDayCount;
        m_dayOfDate.insert(date, m_r.therapyDayCount);
        return m_r.therapyDayCount;
    }

    qint32 sessionDuration()
    {
        const double start = last().startTime;
        // An end at or before the start, as after the clock was set back, gives 0 and not the
        // absolute difference.
        if (DateTime::compare(m_currentTime, start) > 0)
            return wholeSeconds(start, m_currentTime);
        return 0;
    }

    void sessionStop()
    {
        if (!m_sessionOpen)
            return;
        m_sessionOpen = false;
        SessionRecord &r = last();
        if (m_rampOpen) {
            m_rampOpen = false;
            // A ramp still open ends when its time is up or with the session, whichever is first:
            // started at 22:00 with 10 minutes it ends at 22:10, or at 22:05 if the session stops
            // then.
            const double planned = r.rampStartTimes.last() + r.rampMinutes.last() / kMinutesPerDay;
            r.rampEndTimes.last() = qMin(planned, m_currentTime);
        }
        r.durationSeconds = sessionDuration();
        r.rampCount = qint32(r.rampStartTimes.size());
        r.mode = m_currentMode;
        // Lets the first TT_PRES after this end fill in the session's pressures.
        m_pressureTaken = false;
    }

    // STOP (powerLoss) or FIRM_UP.
    void sessionPowerLoss(bool powerLoss)
    {
        if (!m_sessionOpen)
            return;
        m_sessionOpen = false;
        SessionRecord &r = last();
        if (m_rampOpen) {
            m_rampOpen = false;
            // Unlike in sessionStop, the planned length does not limit the ramp here.
            r.rampEndTimes.last() = m_currentTime;
        }
        if (powerLoss && m_model.hasK2UsageLog())
            r.rampTotalSeconds = rampSecondsSum(r);
        r.durationSeconds = sessionDuration();
        r.maskOffSeconds = 0;
        if (powerLoss) {
            r.powerLossTime = m_currentTime;
            // Stops a later TT_PRES from replacing the pressures set below. After FIRM_UP the flag
            // stays false, so the next TT_PRES is still taken.
            m_pressureTaken = true;
        } else {
            r.endedByFirmwareUpdate = 1;
        }
        // The mean is filled from the last known pressure setting; a MEANPRES word that follows
        // while the session is closed overwrites it.
        r.meanPressure = m_pressureSetting;
        r.cpapPressure = m_pressureSetting;
        r.meanLeak = 0;
        r.mode = m_currentMode;
        r.ipapPressure = r.epapPressure = r.qmodeMinPressure = r.qmodeMaxPressure = 0;
        r.ahi = kNoAhi;
        r.rampCount = qint32(r.rampStartTimes.size());
    }

    // The only place where ramps are added, so the four lists keep equal length and one index
    // means one ramp. An end of 0 marks a ramp still open.
    void appendRamp(SessionRecord &r, double start, double end)
    {
        r.rampStartTimes.append(start);
        r.rampEndTimes.append(end);
        r.rampPressures.append(m_rampPressureSetting);
        r.rampMinutes.append(m_rampMinutesSetting);
    }

    void rampActivated()
    {
        if (!m_sessionOpen)
            return;
        SessionRecord &r = last();
        // Without a RAMP_DAC in between, the earlier ramp is given its full planned length.
        if (m_rampOpen)
            r.rampEndTimes.last() = r.rampStartTimes.last() + r.rampMinutes.last() / kMinutesPerDay;
        m_rampOpen = true;
        appendRamp(r, m_currentTime, 0);
    }

    void rampDeactivated(int previousType)
    {
        if (!m_sessionOpen)
            return;
        SessionRecord &r = last();
        if (m_rampOpen) {
            m_rampOpen = false;
            r.rampEndTimes.last() = m_currentTime;
        } else if (m_caps.hasDetailLog && previousType != int(T::START)) {
            // Its activation was not logged: the ramp counts from the session start.
            appendRamp(r, r.startTime, m_currentTime);
        }
        // A STOP with a valid date has already closed the session, so this is reached only when
        // that STOP was dropped for its date. The last ramp then ends at the current time and the
        // total is worked out here.
        if (previousType == int(T::STOP) && !m_rampOpen && !r.rampStartTimes.isEmpty()) {
            r.rampEndTimes.last() = m_currentTime;
            r.rampTotalSeconds = rampSecondsSum(r);
        }
    }

    void pressureSettings(int value, int value2)
    {
        // Only the first TT_PRES after a session's end is stored in it; later ones may belong to
        // changes made between sessions. The current mode decides which fields the two values
        // mean.
        if (closed() && !m_pressureTaken) {
            SessionRecord &r = last();
            if (m_currentMode == 1) {
                r.ipapPressure = value;
                r.epapPressure = value2;
            } else if (m_currentMode == 3) {
                r.qmodeMinPressure = value;
                r.qmodeMaxPressure = value2;
            } else if (m_currentMode == 2 || m_model.cpapInEveryMode) {
                r.cpapPressure = value;
                if (m_model.hasVelvi) {
                    // value2 packs the level in its low byte and the setting in the 3 bits above:
                    // 0x305 gives level 5 and setting 3.
                    r.velviLevel = value2 & 0xFF;
                    r.velviSetting = (value2 >> 8) & 7;
                }
            }
            // Set even if the mode matched no branch, so a later TT_PRES is not tried for this
            // session.
            m_pressureTaken = true;
        }
        if (m_model.hasK2UsageLog())
            m_pressureSetting = value;
    }

    // Builds "parity-year-time", type and name, with tabs between, plus both values for types
    // above 17. A word without a time of its own shows that of the last valid time event.
    void logLine(int type, int value, int value2)
    {
        QString line;
        line.reserve(112);
        appendNumber(line, m_logParity);
        line += QLatin1Char('-');
        appendNumber(line, m_logYear);
        line += QLatin1Char('-');
        m_texts.appendTo(line, m_currentTime);
        line += QLatin1Char('\t');
        appendNumber(line, type);
        line += QLatin1Char('\t');
        line += QLatin1StringView(kComplianceEventNames[type]);
        if (type > kLastTimeEventType) {
            line += QLatin1Char('\t');
            appendNumber(line, value);
            line += QLatin1Char('\t');
            appendNumber(line, value2);
        }
        // One line is kept for each decoded word, so the unused part of the reserve is given back.
        line.squeeze();
        m_r.eventLog.append(std::move(line));
    }

    const device::ModelDescriptor &m_model;
    const device::CapabilityFlags &m_caps;
    DateTimeTexts m_texts;
    ComplianceResult m_r;
    QHash<qint64, qint32> m_dayOfDate;
    int m_currentMode = 0;
    qint32 m_pressureSetting = kDefaultPressureSetting;
    qint32 m_rampPressureSetting = kDefaultRampPressure;
    qint32 m_rampMinutesSetting = kDefaultRampMinutes;
    bool m_sessionOpen = false;
    bool m_rampOpen = false;
    bool m_pressureTaken = false;
    EventYear m_year;
    // Follows NEWYEAR_INFO words only, so it can lag behind m_year, which parity also moves on.
    int m_logYear = 0;
    int m_logParity = 0;
    qint64 m_dayStartMs = 0;
    double m_currentTime = 0;
    double m_previousTime = 0;
};

} // namespace

ComplianceResult decodeCompliance(const QList<qint32> &complianceWords, qint32 complianceByteCount,
                                  device::DeviceModel model,
                                  const device::CapabilityFlags &capabilities,
                                  const ComplianceSettings &settings)
{
    // A negative byte count gives 0 words, a partial word is dropped (10 bytes give 2) and the
    // list's size is the upper limit.
    const qsizetype count = qBound(qsizetype(0), qsizetype(complianceByteCount / 4), complianceWords.size());
    return Decoder(model, capabilities, settings).run(complianceWords, count);
}

// Must track the year exactly as Decoder does, or the range would not match the decoded sessions.
// It reads all words held, with no byte count to limit them.
UsageLogDates usageLogDates(const QList<qint32> &complianceWords)
{
    UsageLogDates dates;
    EventYear year;
    const qsizetype first = year.start(complianceWords, complianceWords.size());
    if (first < 0)
        return dates;
    for (qsizetype i = first + 1; i < complianceWords.size(); ++i) {
        const quint32 w = quint32(complianceWords[i]);
        const int type = int(w >> 27);
        if (type == int(T::NEWYEAR_INFO)) {
            year.set(int(w & 0xFFFF));
            continue;
        }
        if (!isTimeEvent(type))
            continue;
        const TimeFields f = timeFieldsOf(w);
        const int y = year.take(f);
        if (!isValidEventDate(y, f))
            continue;
        const double t = DateTime::encode(y, f.month, f.day, f.hour, f.minute, f.second);
        // The first valid date sets both ends; the initial 0 would otherwise remain the earliest.
        if (dates.count++ == 0) {
            dates.earliest = dates.latest = t;
            dates.earliestYear = dates.latestYear = y;
            continue;
        }
        dates.earliest = std::min(dates.earliest, t);
        dates.latest = std::max(dates.latest, t);
        dates.earliestYear = std::min(dates.earliestYear, y);
        dates.latestYear = std::max(dates.latestYear, y);
    }
    return dates;
}

QString eventTimeText(double days, const QString &dateFormat, const QString &timeFormat)
{
    return EventTimeTexts(dateFormat, timeFormat).text(days);
}

// Gives the header's forward-declared type its body here, which keeps the formatting classes local
// to this source.
struct EventTimeTexts::Texts : DateTimeTexts {
    using DateTimeTexts::DateTimeTexts;
};

EventTimeTexts::EventTimeTexts(const QString &dateFormat, const QString &timeFormat)
    : m_texts(std::make_unique<Texts>(dateFormat, timeFormat))
{
}

// Defaulted here because unique_ptr needs the complete Texts to delete it. A moved-from object
// holds no Texts, so text() must not be called on it.
EventTimeTexts::EventTimeTexts(EventTimeTexts &&) noexcept = default;
EventTimeTexts::~EventTimeTexts() = default;

QString EventTimeTexts::text(double days)
{
    QString text;
    m_texts->appendTo(text, days);
    return text;
}

} // namespace data
