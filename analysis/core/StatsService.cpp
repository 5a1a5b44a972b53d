#include "analysis/core/StatsService.h"

#include "analysis/core/ClockDates.h"
#include "analysis/core/StatsFormat.h"
#include "data/core/LoadedDataSet.h"
#include "platform/core/DateTime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace analysis {

namespace {

using platform::DateTime;

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kSecondsInADay = 86400;
using data::kNoAhi;

qint64 msAt(QDate date, int hour, int minute, int second)
{
    return DateTime::toMs(DateTime::encode(date.year(), date.month(), date.day(), hour, minute, second));
}

double daysOf(qint64 ms)
{
    return DateTime::fromMs(ms);
}

QDate dateOf(qint64 ms)
{
    return DateTime::toDate(daysOf(ms));
}

// The day start on the date of t (with the seconds of the setting).
qint64 dayStartOnDateOf(qint64 t, QTime dayStart)
{
    return msAt(dateOf(t), dayStart.hour(), dayStart.minute(), dayStart.second());
}

// Start of the therapy day that holds t.
qint64 therapyDayStartOf(qint64 t, QTime dayStart)
{
    const qint64 d = dayStartOnDateOf(t, dayStart);
    return t < d ? msAt(dateOf(t).addDays(-1), dayStart.hour(), dayStart.minute(), dayStart.second()) : d;
}

// End of the therapy day in which a span ending at t lies: an end exactly at the day start
// closes the day before (days are half-open).
qint64 therapyDayEndOf(qint64 t, QTime dayStart)
{
    const qint64 d = dayStartOnDateOf(t, dayStart);
    return t <= d ? d : msAt(dateOf(t).addDays(1), dayStart.hour(), dayStart.minute(), dayStart.second());
}

// A session's times in ms.
struct SessionSpan {
    bool counted = true;   // dated where the period counts it
    qint64 start = 0;
    qint64 minuteEnd = 0;  // start plus whole minutes of the duration
    qint64 secondEnd = 0;  // start plus the duration in seconds
};

std::vector<SessionSpan> sessionSpans(const QList<data::SessionRecord> &sessions, int count, const ChosenPeriod &chosen)
{
    std::vector<SessionSpan> spans(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const data::SessionRecord &s = sessions[i];
        SessionSpan &p = spans[size_t(i)];
        p.counted = chosen.datable(s.startTime);
        p.start = DateTime::toMs(s.startTime);
        p.minuteEnd = p.start + qint64(s.durationSeconds / 60) * 60000;
        p.secondEnd = p.start + qint64(s.durationSeconds) * 1000;
    }
    return spans;
}

// Index of the day of length kMsPerDay from `first` that holds t (negative before it).
qint64 dayIndexOf(qint64 t, qint64 first)
{
    const qint64 d = t - first;
    return d >= 0 ? d / kMsPerDay : -((-d + kMsPerDay - 1) / kMsPerDay);
}

// The sessions each day of the day loop acts on, in the order of the sessions: the day a
// session starts in and the days it is carried into (their start lies inside it). Each day
// sees only those, so the loop grows with the sessions and days, not with their product.
class DaySessions {
public:
    DaySessions(const std::vector<SessionSpan> &spans, qint64 first, qint32 days)
        : m_added(size_t(std::max(days, 0))), m_removed(size_t(std::max(days, 0)))
    {
        for (size_t i = 0; i < spans.size(); ++i) {
            const SessionSpan &s = spans[i];
            if (!s.counted)
                continue;
            const qint64 startDay = dayIndexOf(s.start, first);
            // The last day whose start lies before the end.
            const qint64 lastCarried = dayIndexOf(s.secondEnd - 1, first);
            const qint64 lo = std::max<qint64>(0, startDay);
            const qint64 hi = std::min<qint64>(days - 1, std::max(startDay, lastCarried));
            if (lo > hi)
                continue;
            m_added[size_t(lo)].push_back(int(i));
            if (hi + 1 < days)
                m_removed[size_t(hi + 1)].push_back(int(i));
        }
    }

    // The sessions of day d; days are asked for in order from 0.
    const std::set<int> &of(qint32 d)
    {
        for (int i : m_removed[size_t(d)])
            m_active.erase(i);
        m_active.insert(m_added[size_t(d)].begin(), m_added[size_t(d)].end());
        return m_active;
    }

private:
    std::vector<std::vector<int>> m_added, m_removed;
    std::set<int> m_active;
};

DayRecord freshRecord(double dayStart)
{
    DayRecord r;
    r.dayStart = dayStart;
    return r;
}

// The accumulators of one day of the day loop.
struct DaySums {
    qint64 use = 0;          // H
    double pressure = 0;     // Ip
    qint64 pressureWeight = 0; // Lp
    double leak = 0;         // Jl
    qint64 leakWeight = 0;   // Ml
    qint64 ahi = 0;          // Ka
    qint64 ahiWeight = 0;    // Na
};

// The period sums of the day loop.
struct PeriodSums {
    double pressure = 0;
    qint64 pressureWeight = 0;
    qint64 use = 0;
    qint64 maskOff = 0;
    qint32 usedDays = 0;
    qint64 sessions = 0;
};

// The usage profile's tables, empty, for the days and sessions of the period.
void freshProfileTables(UsageProfileDays &profile, const data::LoadedDataSet &set, const ModelGroups &model,
                        qint32 profileDays, int sessionCount, int alarmCount)
{
    profile.clear();
    profile.profileDayCount = profileDays;
    profile.builtDayCount = profileDays;
    profile.profileDayStarts.fill(0, profileDays);
    profile.profileUseSeconds.fill(0, profileDays);
    profile.profilePressure.fill(0, profileDays);
    profile.profileLeak.fill(0, profileDays);
    if (model.hasAhi)
        profile.profileAhi.fill(kNoAhi, profileDays);
    profile.profileRowThin.fill(false, profileDays);
    profile.sessionCarrySeconds.fill(0, sessionCount);
    profile.sessionBarRects.resize(profileDays);
    profile.sessionBarSession.resize(profileDays);
    profile.rampMarkRects.resize(sessionCount);
    for (int i = 0; i < sessionCount; ++i)
        profile.rampMarkRects[i].fill(QRect(), std::max(0, std::min<int>(set.sessionRecords[i].rampCount,
                                                                          int(set.sessionRecords[i].rampStartTimes.size()))));
    profile.alarmMarkRects.fill(QRect(), alarmCount);
}

// Rows of days without data are thin; the last row never is. Row r - 1 holds a session
// that starts or ends (whole minutes) in it, or one that started one or two days before it
// and ends in it or the day after, or an alert.
void markThinRows(UsageProfileDays &profile, const std::vector<SessionSpan> &spans, const std::vector<qint64> &alarms,
                  qint64 t0, qint32 profileDays)
{
    std::vector<char> holds(size_t(std::max(profileDays - 1, 0)), 0);
    const auto mark = [&](qint64 row) {
        if (row >= 0 && row < qint64(holds.size()))
            holds[size_t(row)] = 1;
    };
    for (const SessionSpan &s : spans) {
        if (!s.counted)
            continue;
        const qint64 startDay = dayIndexOf(s.start, t0), endDay = dayIndexOf(s.minuteEnd, t0);
        mark(startDay);
        mark(endDay);
        for (qint64 r = std::max<qint64>({3, startDay + 2, endDay - 1}); r <= std::min(startDay + 3, endDay); ++r)
            mark(r - 1);
    }
    for (qint64 t : alarms)
        mark(dayIndexOf(t, t0));
    for (qint32 r = 1; r < profileDays; ++r)
        profile.profileRowThin[r - 1] = !holds[size_t(r - 1)];
}

// The session's mask-off seconds that fall in [dayStart, dayEnd): each day takes them in
// proportion to the session's seconds in it, cut from one running total so that the days of a
// session add up to what the device logged.
qint32 maskOffInDay(const data::SessionRecord &s, const SessionSpan &sp, qint64 dayStart, qint64 dayEnd)
{
    const qint64 seconds = s.durationSeconds;
    const auto upTo = [&](qint64 t) -> qint64 {
        if (seconds <= 0)
            return t > sp.start ? s.maskOffSeconds : 0;
        const qint64 before = std::clamp<qint64>((t - sp.start + 500) / 1000, 0, seconds);
        return qint64(s.maskOffSeconds) * before / seconds;
    };
    return qint32(upTo(dayEnd) - upTo(dayStart));
}

// A session carried into the day from an earlier one: its carried seconds count as the
// day's use and weigh its pressure, leak and AHI.
void addCarriedSession(DaySums &sum, DayRecord &rec, const data::SessionRecord &s, const SessionSpan &sp, qint64 carry,
                       qint64 dayStart, qint64 dayEnd, qint32 dayNumber, qint64 minUse, const ModelGroups &model)
{
    if (sp.minuteEnd < dayEnd) {
        const qint64 c = carry;
        sum.use = c;
        if ((!model.groupB || s.mode == 2) && c > minUse) {
            sum.pressure = double(s.meanPressure) * double(c);
            sum.pressureWeight = c;
        }
        if (!model.leakNotLogged && s.meanLeak > 0 && c > minUse) {
            sum.leak = double(c) * s.meanLeak;
            sum.leakWeight = c;
        }
        if (model.hasAhi && s.ahi != kNoAhi && c > 1800 && c > minUse) {
            sum.ahi = qint64(double(c) * s.ahi);
            sum.ahiWeight = c;
        }
    } else {
        sum.use = kSecondsInADay;
        if (!model.groupB) {
            sum.pressure = double(s.meanPressure) * kSecondsInADay;
            sum.pressureWeight = kSecondsInADay;
        }
        if (!model.leakNotLogged && s.meanLeak > 0) {
            sum.leak = double(s.meanLeak) * kSecondsInADay;
            sum.leakWeight = kSecondsInADay;
        }
        if (model.hasAhi && s.ahi != kNoAhi) {
            sum.ahi = qint64(double(kSecondsInADay) * s.ahi);
            sum.ahiWeight = kSecondsInADay;
        }
    }
    rec.dayNumber = dayNumber;
    rec.dayStart = daysOf(dayStart);
    rec.useSeconds = qint32(sum.use);
    rec.maskOffSeconds += maskOffInDay(s, sp, dayStart, dayEnd);
    rec.meanPressure = s.meanPressure;
    rec.sessionCount = 1;
    if (model.hasAhi)
        rec.ahi = s.ahi;
}

// A session starting in the day: its seconds up to the day's end count, the rest is carried
// over at most three day boundaries.
void addSessionStartingInDay(DaySums &sum, DayRecord &rec, data::SessionRecord &s, const SessionSpan &sp, qint32 &carry,
                             qint64 dayStart, qint32 dayNumber, qint64 minUse, const ModelGroups &model)
{
    const qint64 o = ((sp.start - dayStart) / 1000) % kSecondsInADay;
    const qint64 total = qint64(s.durationSeconds) + o;
    const qint64 inDay = std::min(total, kSecondsInADay) - o;
    sum.use += inDay;
    if (!model.groupB && inDay > minUse) {
        sum.pressure += double(s.meanPressure) * double(inDay);
        sum.pressureWeight += inDay;
    }
    if (!model.leakNotLogged && s.meanLeak > 0 && inDay > minUse) {
        sum.leak += double(s.meanLeak) * double(inDay);
        sum.leakWeight += inDay;
    }
    // A ramp as long as the use leaves nothing to weigh.
    const qint64 w = inDay - s.rampTotalSeconds;
    if (model.hasAhi && s.ahi != kNoAhi && inDay > 1800 && inDay > minUse && w > 0) {
        sum.ahi = qint64(double(sum.ahi) + double(w) * s.ahi);
        sum.ahiWeight += w;
    }
    // A session is followed over at most three day boundaries.
    if (total > kSecondsInADay)
        carry = qint32(total - kSecondsInADay);
    if (total > 2 * kSecondsInADay)
        carry = qint32(total - 2 * kSecondsInADay);
    if (total > 3 * kSecondsInADay)
        carry = qint32(total - 3 * kSecondsInADay);
    s.dayIndex = dayNumber;
    rec.dayNumber = dayNumber;
    rec.dayStart = daysOf(dayStart);
    rec.pressureWeight = qint32(sum.pressureWeight);
    rec.leakWeight = qint32(sum.leakWeight);
    rec.useSeconds = sum.use > minUse ? qint32(sum.use) : 0;
    rec.maskOffSeconds += maskOffInDay(s, sp, dayStart, dayStart + kMsPerDay);
    if (sum.pressureWeight > minUse)
        rec.meanPressure = qint32(sum.pressure / double(sum.pressureWeight));
    if (!model.leakNotLogged && sum.leakWeight > minUse)
        rec.meanLeak = float(sum.leak / double(sum.leakWeight));
    ++rec.sessionCount;
    if (model.hasAhi && rec.useSeconds > 1800 && rec.useSeconds > minUse && sum.ahiWeight > 0)
        rec.ahi = float(double(sum.ahi) / double(sum.ahiWeight));
}

} // namespace

ModelGroups ModelGroups::of(device::DeviceModel , const device::CapabilityFlags &c)
{
    ModelGroups g;
    g.leakNotLogged = c.model().hasK2UsageLog();
    g.groupB = c.isBilevelGroup;
    g.groupE = c.hasPressureAndLeak;
    g.groupF = c.hasAhiSingleValue;
    g.hasDetailLog = c.hasDetailLog;
    g.hasAhi = c.hasAhi;
    return g;
}

PeriodDates resetPeriodDates(const data::LoadedDataSet &set, QTime dayStart, double now)
{
    const bool onlyInside = clockDates(set).leftOut();
    const auto counts = [onlyInside](double t) { return !onlyInside || insideDeviceClock(t); };
    const int sessions = std::min<int>(set.sessionCount, int(set.sessionRecords.size()));
    const int alarms = std::min<int>(set.alarmCount, int(set.alarmTimes.size()));
    qint64 a = DateTime::toMs(now), b = a;
    int latest = -1;
    for (int i = 0; i < sessions; ++i) {
        const double start = set.sessionRecords[i].startTime;
        if (!counts(start))
            continue;
        const qint64 t = DateTime::toMs(start);
        a = latest < 0 ? t : std::min(a, t);
        if (latest < 0 || t > DateTime::toMs(set.sessionRecords[latest].startTime))
            latest = i;
    }
    QList<qint64> alarmMs;
    for (int i = 0; i < alarms; ++i)
        if (counts(set.alarmTimes[i]))
            alarmMs << DateTime::toMs(set.alarmTimes[i]);
    if (latest >= 0) {
        const data::SessionRecord &last = set.sessionRecords[latest];
        b = DateTime::toMs(last.startTime) + qint64(last.durationSeconds) * 1000;
        for (qint64 t : std::as_const(alarmMs)) {
            a = std::min(a, t);
            b = std::max(b, t);
        }
    } else if (!alarmMs.isEmpty()) {
        a = alarmMs.first();
        b = alarmMs.last();
    }
    return {dateOf(therapyDayStartOf(a, dayStart)), dateOf(therapyDayEndOf(b, dayStart))};
}

qint32 countTreatedDays(const QList<DayRecord> &dayRecords, const StatsSettings &settings)
{
    qint32 n = 0;
    for (const DayRecord &r : dayRecords)
        if (qint64(r.useSeconds) > qint64(settings.minTreatmentHours) * 3600 && qint64(r.useSeconds) > qint64(settings.minSessionMinutes) * 60)
            ++n;
    return n;
}

namespace {

// The period's figures and texts from the day loop's sums and the profile's days; the treated
// days are counted as the calendar counts them.
void periodTexts(PeriodStats &st, const PeriodSums &period, const UsageProfileDays &profile, const QList<DayRecord> &dayRecords,
                 const StatsSettings &settings, const ModelGroups &model, qint32 n, qint32 profileDays, qint64 minUse)
{
    st.treatedDayCount = countTreatedDays(dayRecords, settings);
    const qint64 used = period.usedDays, total = period.use;
    st.sessionsPerDayText = used > 0 ? QString::number(period.sessions / used) : QStringLiteral("0");
    st.meanUsePerPeriodDayText = n > 0 ? formatHoursMinutes(total / n) : QStringLiteral("0:0");
    st.meanUsePerUsedDayText = used > 0 ? formatHoursMinutes(total / used) : QStringLiteral("0:0");
    if (period.pressure > 0 && period.pressureWeight != 0 && !model.groupB) {
        st.periodMeanPressure = float(period.pressure / double(period.pressureWeight) * 0.1);
        st.meanPressureText = formatFixed(st.periodMeanPressure, 2, 1);
    } else {
        st.meanPressureText = QStringLiteral("--");
    }
    st.meanLeakText.clear();
    if (model.hasDetailLog) {
        st.meanLeakText = QStringLiteral("--\n");
        double leakSum = 0;
        int leakDays = 0;
        for (qint32 d = 0; d < profileDays; ++d)
            if (profile.profileUseSeconds[d] > minUse) {
                leakSum += profile.profileLeak[d];
                ++leakDays;
            }
        if (leakSum > 0 && leakDays > 0) {
            st.periodMeanLeak = float(leakSum / leakDays);
            st.meanLeakText = formatFixed(st.periodMeanLeak, 2, 0) + QLatin1Char('\n');
        }
    }
    st.maskOffPercentText = total > 0 ? formatFixed(double(period.maskOff) * 100.0 / double(total), 2, 2) : QStringLiteral("0");
    st.totalUseText = formatUseTime(total);
    st.periodDayCountText = QString::number(n);
    st.usedDayCountText = QString::number(used);
    st.treatedDayCountText = QString::number(st.treatedDayCount);
    st.treatedDayPercentText = QString::number(n > 0 ? qint64(st.treatedDayCount) * 100 / n : 0);
    st.meanAhiText.clear();
    if (model.hasAhi) {
        st.meanAhiText = QStringLiteral("--\n");
        double ahiSum = 0;
        int ahiDays = 0;
        for (qint32 d = 0; d < profileDays; ++d)
            if (profile.profileUseSeconds[d] > minUse && profile.profileAhi[d] != kNoAhi) {
                ahiSum += profile.profileAhi[d];
                ++ahiDays;
            }
        if (ahiDays > 0) {
            st.periodMeanAhi = float(ahiSum / ahiDays);
            st.meanAhiText = data::ahiText(st.periodMeanAhi, ahiNumber(2)) + QLatin1Char('\n');
        }
    }
}


// The period as the pickers give it: its dates and its bounds at the day-start hour and minute.
struct Period {
    QDate startDate, endDate;
    qint64 start = 0, end = 0;
};

// 1. A period of one date runs to the day start of the next.
Period pickerPeriod(QDate pickerStart, QDate pickerEnd, QTime ds)
{
    Period p;
    p.startDate = std::min(pickerStart, pickerEnd);
    p.endDate = std::max(pickerStart, pickerEnd);
    p.start = msAt(p.startDate, ds.hour(), ds.minute(), 0);
    p.end = msAt(p.endDate, ds.hour(), ds.minute(), 0);
    if (p.startDate == p.endDate)
        p.end = msAt(p.endDate.addDays(1), ds.hour(), ds.minute(), 0);
    return p;
}

// The sessions and alerts that start in the period, with the first and last of each.
struct PeriodData {
    int sessions = 0, firstSession = -1, lastSession = -1;
    int alarms = 0, firstAlarm = -1, lastAlarm = -1;
    bool any() const { return sessions > 0 || alarms > 0; }
};

// 2. and 3. Sessions and alerts of the period.
PeriodData periodData(const std::vector<SessionSpan> &spans, const std::vector<qint64> &alarms, const Period &period)
{
    PeriodData d;
    for (int i = 0; i < int(spans.size()); ++i) {
        const qint64 t = spans[size_t(i)].start;
        if (!spans[size_t(i)].counted || t < period.start || t >= period.end)
            continue;
        ++d.sessions;
        if (d.firstSession < 0 || t < spans[size_t(d.firstSession)].start)
            d.firstSession = i;
        if (d.lastSession < 0 || t > spans[size_t(d.lastSession)].start)
            d.lastSession = i;
    }
    const int alarmCount = int(alarms.size());
    d.lastAlarm = alarmCount - 1;
    for (int i = 0; i < alarmCount; ++i) {
        if (alarms[size_t(i)] >= period.start && alarms[size_t(i)] < period.end)
            ++d.alarms;
        if (d.firstAlarm < 0 && alarms[size_t(i)] >= period.start)
            d.firstAlarm = i;
    }
    for (int i = 0; i < alarmCount; ++i)
        if (alarms[size_t(i)] >= period.end) {
            d.lastAlarm = i - 1;
            break;
        }
    return d;
}

// 4. and 5. The data's bounds aligned to therapy days (the period's own without data); the
// period widens to hold them.
std::pair<qint64, qint64> widenToData(Period &period, const PeriodData &d, const std::vector<SessionSpan> &spans,
                                      const std::vector<qint64> &alarms, QTime ds)
{
    qint64 t0 = period.start, t1 = period.end;
    if (!d.any())
        return {t0, t1};
    if (d.sessions > 0) {
        t0 = spans[size_t(d.firstSession)].start;
        t1 = spans[size_t(d.lastSession)].secondEnd;
    } else {
        t0 = alarms[size_t(d.firstAlarm)];
        t1 = d.lastAlarm >= 0 ? alarms[size_t(d.lastAlarm)] : t0;
    }
    for (qint64 t : alarms) {
        if (t < t0 && t >= period.start)
            t0 = t;
        if (t > t1 && t <= period.end)
            t1 = t;
    }
    t0 = therapyDayStartOf(t0, ds);
    if (t0 < period.start) {
        period.start = t0;
        period.startDate = dateOf(t0);
    }
    t1 = therapyDayEndOf(t1, ds);
    if (t1 > period.end) {
        period.end = t1;
        period.endDate = dateOf(t1);
    }
    return {t0, t1};
}

// 6. and 7. Period days, counted whole (a period longer than a device's clock can date is
// refused), and the calendar's time range.
PeriodOutcome periodOutcome(const Period &period, QTime ds)
{
    PeriodOutcome out;
    out.startDate = period.startDate;
    out.endDate = period.endDate;
    out.periodStart = daysOf(period.start);
    out.periodEnd = daysOf(period.end);
    const qint64 days = (period.end - period.start) / kMsPerDay;
    out.refused = days > maxPeriodDays();
    out.periodDayCount = qint32(std::min<qint64>(days, std::numeric_limits<qint32>::max()));
    out.axisMin = daysOf(msAt(dateOf(period.start).addDays(-1), ds.hour(), ds.minute(), 0));
    out.axisMax = daysOf(msAt(dateOf(period.end).addDays(1), ds.hour(), ds.minute(), 0));
    return out;
}

// 8. Profile length: the period less the empty days before and after the data.
qint32 profileLength(const Period &period, qint64 t0, qint64 t1, qint32 n, bool anyData)
{
    if (!anyData)
        return 1;
    qint32 profileDays = n;
    if (dateOf(period.start) < dateOf(t0))
        profileDays -= qint32(std::min<qint64>((t0 - period.start) / kMsPerDay, profileDays));
    if (dateOf(period.end) > dateOf(t1) && profileDays > 1)
        profileDays -= qint32(std::min<qint64>((period.end - t1) / kMsPerDay, profileDays));
    return profileDays;
}

// The start of each profile day, one day apart from t0, kept in the profile as days too.
std::vector<qint64> profileDayStarts(UsageProfileDays &profile, qint64 t0, qint32 profileDays)
{
    std::vector<qint64> dayStarts(static_cast<size_t>(profileDays));
    for (qint32 d = 0; d < profileDays; ++d)
        dayStarts[size_t(d)] = t0 + qint64(d) * kMsPerDay;
    for (qint32 d = 0; d < profileDays; ++d)
        profile.profileDayStarts[d] = daysOf(dayStarts[size_t(d)]);
    return dayStarts;
}

// A session from before the first day brings its carried seconds along as if its own day had been walked.
void carryFromBeforeFirstDay(UsageProfileDays &profile, const data::LoadedDataSet &set, const std::vector<SessionSpan> &spans,
                             const std::vector<qint64> &dayStarts, QTime ds)
{
    for (int i = 0; i < int(spans.size()) && !dayStarts.empty(); ++i) {
        const SessionSpan &sp = spans[size_t(i)];
        if (!sp.counted || sp.start >= dayStarts[0] || sp.secondEnd <= dayStarts[0])
            continue;
        const qint64 total = qint64(set.sessionRecords[i].durationSeconds) + (sp.start - therapyDayStartOf(sp.start, ds)) / 1000;
        for (int k = 1; k <= 3; ++k)
            if (total > k * kSecondsInADay)
                profile.sessionCarrySeconds[i] = qint32(total - k * kSecondsInADay);
    }
}

// 13. End of the day: a day of more use than a session's minimum counts in the period's sums;
// its profile row takes the weighted means.
void endOfDay(PeriodSums &period, UsageProfileDays &profile, qint32 d, const DaySums &sum, const DayRecord &rec,
              qint64 minUse, const ModelGroups &model)
{
    profile.profileUseSeconds[d] = qint32(sum.use);
    if (sum.use > minUse) {
        period.pressure += sum.pressure;
        period.pressureWeight += sum.pressureWeight;
        period.use += sum.use;
        period.maskOff += rec.maskOffSeconds;
        if (rec.useSeconds != 0) {
            ++period.usedDays;
            period.sessions += rec.sessionCount;
        }
    }
    double dayPressure = sum.pressure, dayLeak = sum.leak;
    if (sum.pressureWeight > minUse)
        dayPressure /= double(sum.pressureWeight);
    if (sum.leakWeight > minUse)
        dayLeak /= double(sum.leakWeight);
    profile.profilePressure[d] = float(dayPressure * 0.1);
    profile.profileLeak[d] = float(dayLeak);
    if (model.hasAhi && rec.ahi != kNoAhi)
        profile.profileAhi[d] = rec.ahi;
}

// 11. to 13. The day loop: each day takes the sessions carried into it and those starting in
// it; a day that counted one starts a fresh day record for the next.
PeriodSums walkDays(PeriodAnalysis &analysis, data::LoadedDataSet &set, const std::vector<SessionSpan> &spans,
                    const std::vector<qint64> &dayStarts, qint64 t0, qint64 minUse, const ModelGroups &model, double now)
{
    UsageProfileDays &profile = analysis.profile;
    const qint32 profileDays = qint32(dayStarts.size());
    PeriodSums period;
    QList<DayRecord> &records = analysis.dayRecords;
    records = {freshRecord(now)};
    const double year2000 = DateTime::encode(2000, 1, 1);
    bool previousCounted = false;
    DaySessions daySessions(spans, t0, profileDays);
    for (qint32 d = 0; d < profileDays; ++d) {
        const qint64 h = dayStarts[size_t(d)], e = h + kMsPerDay;
        if (previousCounted)
            records.append(freshRecord(year2000));
        DayRecord &rec = records.last();
        DaySums sum;
        bool counted = false;
        for (const int i : daySessions.of(d)) {
            data::SessionRecord &s = set.sessionRecords[i];
            const SessionSpan &sp = spans[size_t(i)];
            qint32 &carry = profile.sessionCarrySeconds[i];
            if (sp.start < h && sp.secondEnd > h) {
                // Carried into the day (a session that ends exactly at h is the day before's).
                addCarriedSession(sum, rec, s, sp, carry, h, e, qint32(records.size()), minUse, model);
                counted = true;
            } else if (sp.start >= h && sp.start < e) {
                addSessionStartingInDay(sum, rec, s, sp, carry, h, qint32(records.size()), minUse, model);
                counted = true;
            }
        }
        endOfDay(period, profile, d, sum, rec, minUse, model);
        previousCounted = counted;
    }
    return period;
}
} // namespace

PeriodOutcome StatsService(PeriodAnalysis &analysis, data::LoadedDataSet &set, const StatsSettings &settings,
                           QDate pickerStart, QDate pickerEnd, double now)
{
    const ModelGroups model = ModelGroups::of(set.deviceModel, set.capabilityFlags);
    const QTime ds = settings.dayStart;
    const qint64 minUse = qint64(settings.minSessionMinutes) * 60;
    const int sessionCount = std::max(0, std::min<int>(set.sessionCount, int(set.sessionRecords.size())));
    const int alarmCount = std::max(0, std::min<int>(set.alarmCount, int(set.alarmTimes.size())));
    ChosenPeriod chosen = openPeriod(set, ds);
    const std::vector<SessionSpan> spans = sessionSpans(set.sessionRecords, sessionCount, chosen);
    std::vector<qint64> alarms;
    for (int i = 0; i < alarmCount; ++i)
        if (chosen.datable(set.alarmTimes[i]))
            alarms.push_back(DateTime::toMs(set.alarmTimes[i]));

    Period period = pickerPeriod(pickerStart, pickerEnd, ds);
    const PeriodData inPeriod = periodData(spans, alarms, period);
    const auto [t0, t1] = widenToData(period, inPeriod, spans, alarms, ds);
    const PeriodOutcome out = periodOutcome(period, ds);
    if (out.refused)
        return out;
    const qint32 n = out.periodDayCount;
    const qint32 profileDays = profileLength(period, t0, t1, n, inPeriod.any());

    // 9. Fresh tables; 10. thin rows.
    UsageProfileDays &profile = analysis.profile;
    freshProfileTables(profile, set, model, profileDays, sessionCount, alarmCount);
    const std::vector<qint64> dayStarts = profileDayStarts(profile, t0, profileDays);
    markThinRows(profile, spans, alarms, t0, profileDays);
    carryFromBeforeFirstDay(profile, set, spans, dayStarts, ds);

    // 11. to 13. Without session records the day records stay as they are.
    const PeriodSums sums = sessionCount > 0 ? walkDays(analysis, set, spans, dayStarts, t0, minUse, model, now) : PeriodSums();

    // 14. and 15. The treated days and the texts.
    periodTexts(analysis.stats, sums, profile, analysis.dayRecords, settings, model, n, profileDays, minUse);
    chosen.startDate = out.startDate;
    chosen.endDate = out.endDate;
    chosen.start = out.periodStart;
    chosen.end = out.periodEnd;
    analysis.period = chosen;
    profile.periodSerial = chosen.serial;
    return out;
}

} // namespace analysis
