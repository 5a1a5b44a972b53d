#include "ViewsOracle.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace views_oracle {

namespace {

constexpr qint64 kDay = 86400;
constexpr int kNoAhi = 255;

// Days of 24 hours, as the program counts them: no change of clocks.
QDateTime at(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

// The day start on a date, its seconds dropped (the period's bounds).
QDateTime boundOn(QDate date, const Settings &s)
{
    return at(date, QTime(s.dayStart.hour(), s.dayStart.minute()));
}

// The start of the therapy day holding t.
QDateTime dayOf(const QDateTime &t, const Settings &s)
{
    const QDateTime d = at(t.date(), s.dayStart);
    return t < d ? at(t.date().addDays(-1), s.dayStart) : d;
}

// The end of the therapy day a span ending at t lies in (an end at the day start closes the day before).
QDateTime dayEndOf(const QDateTime &t, const Settings &s)
{
    const QDateTime d = at(t.date(), s.dayStart);
    return t <= d ? d : at(t.date().addDays(1), s.dayStart);
}

QDateTime endOf(const Session &x)
{
    return x.start.addSecs(x.seconds);
}

QDateTime minuteEndOf(const Session &x)
{
    return x.start.addSecs(qint64(x.seconds / 60) * 60);
}

// Seconds of a session inside [h, e).
qint64 overlap(const Session &x, const QDateTime &h, const QDateTime &e)
{
    const QDateTime a = std::max(x.start, h), b = std::min(endOf(x), e);
    return a < b ? a.secsTo(b) : 0;
}

bool datable(const QDateTime &t)
{
    return t.date().year() >= 2000 && t.date().year() <= 2063;
}

// The mask-off seconds of a session that fall in [h, e): each day takes them in proportion to the
// session's seconds in it, in whole seconds, the part before each bound rounded down, so that the
// days of a session add up to what the device logged.
qint64 maskOffIn(const Session &x, const QDateTime &h, const QDateTime &e)
{
    if (x.seconds <= 0)
        return x.start >= h && x.start < e ? x.maskOff : 0;
    const auto upTo = [&x](const QDateTime &t) { return qint64(x.maskOff) * std::clamp<qint64>(x.start.secsTo(t), 0, x.seconds) / x.seconds; };
    return upTo(e) - upTo(h);
}

// printf's "%W.Df" of a figure, rounded to the nearest; a figure on a half (within what the
// program's floating point may carry) is a fixture's fault: either rounding would be right.
class Formatter {
public:
    explicit Formatter(QStringList &halves) : m_halves(halves) {}

    QString fixed(long double value, int width, int decimals, const char *what) const
    {
        const long double scaled = std::fabs(value) * std::pow(10.0L, decimals);
        const long double whole = std::floor(scaled);
        if (std::fabs(scaled - whole - 0.5L) < 1e-6L)
            m_halves << QStringLiteral("%1 %2 lies on a half").arg(QLatin1String(what)).arg(double(value), 0, 'g', 12);
        const qint64 q = qint64(whole) + (scaled - whole >= 0.5L ? 1 : 0);
        QString digits = QString::number(q).rightJustified(decimals + 1, QLatin1Char('0'));
        QString text = decimals > 0 ? digits.left(digits.size() - decimals) + QLatin1Char('.') + digits.right(decimals) : digits;
        if (value < 0 && q != 0)
            text.prepend(QLatin1Char('-'));
        return text.rightJustified(width, QLatin1Char(' '));
    }
    QString ahi(long double value, int width) const
    {
        if (value == kNoAhi)
            return QStringLiteral("--");
        return value > 30 ? QStringLiteral(">30") : fixed(value, width, 1, "AHI");
    }

private:
    QStringList &m_halves;
};

} // namespace

QString hoursMinutesRounded(qint64 seconds)
{
    qint64 h = seconds / 3600, rest = seconds % 3600;
    qint64 m = (rest + 30) / 60;
    if (m == 60) {
        m = 0;
        ++h;
    }
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

QString hoursMinutesCut(qint64 seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 3600, 2, 10, QLatin1Char('0')).arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'));
}

QString treeDayText(const QString &date, qint64 seconds, const QString &hourWord)
{
    const QString hm = hoursMinutesRounded(seconds);
    return date + QStringLiteral("<< ") + hm.section(QLatin1Char(':'), 0, 0) + QLatin1Char(' ') + hourWord + QLatin1Char(':')
        + hm.section(QLatin1Char(':'), 1)
        + QStringLiteral(" >>");
}

QList<Session> countedSessions(const QList<Session> &sessions)
{
    QList<Session> inside;
    for (const Session &x : sessions)
        if (datable(x.start))
            inside << x;
    return inside.isEmpty() ? sessions : inside;
}

Dates resetDates(const QList<Session> &counted, const Settings &s, const QDateTime &now)
{
    QDateTime a = now, b = now;
    if (!counted.isEmpty()) {
        a = counted.first().start;
        const Session *latest = &counted.first();
        for (const Session &x : counted) {
            a = std::min(a, x.start);
            if (x.start > latest->start)
                latest = &x;
        }
        b = endOf(*latest);
    }
    return {dayOf(a, s).date(), dayEndOf(b, s).date()};
}

namespace {

// A row of a day without data: no session starts or ends (whole minutes) in it, and none that
// started one or two days before covers it (the rows from the third on); the last row never is.
bool thinDay(const QList<Session> &counted, const QDateTime &h, qsizetype index, qsizetype count)
{
    if (index == count - 1)
        return false;
    const QDateTime e = h.addSecs(kDay);
    for (const Session &x : counted) {
        const QDateTime m = minuteEndOf(x);
        if ((x.start >= h && x.start < e) || (m >= h && m < e))
            return false;
        if (index >= 2 && x.start >= h.addSecs(-2 * kDay) && x.start < h && m >= e && m < h.addSecs(3 * kDay))
            return false;
    }
    return true;
}

// One therapy day of the usage log: its use, the seconds that weigh its pressure, leak and AHI,
// and its day record (a day on which a session was counted).
struct DayFigures {
    qint64 use = 0;
    qint64 pressure = 0, pressureWeight = 0; // 0.1 cmH2O x s
    qint64 leak = 0, leakWeight = 0;         // l/min x s
    qint64 ahi = 0, ahiWeight = 0;
    bool recorded = false;
    qint64 recordUse = 0;                    // 0 for a day of little use with a session starting in it
    qint64 maskOff = 0;
    int sessions = 0;
    long double recordAhi = kNoAhi;
};

// A session running into the day from before: its seconds in the day weigh its values, all of
// them when it covers the whole day. (A session ending exactly at the day's start is the day before's.)
void addCarried(DayFigures &f, const Session &x, qint64 in, bool whole, const Model &m, qint64 minUse)
{
    f.use = in;
    if (whole ? !m.bilevel : (!m.bilevel || x.mode == 2) && in > minUse) {
        f.pressure = qint64(x.pressure) * in;
        f.pressureWeight = in;
    }
    if (m.leak && x.leak > 0 && (whole || in > minUse)) {
        f.leak = qint64(x.leak) * in;
        f.leakWeight = in;
    }
    if (m.ahi && x.ahi != kNoAhi && (whole || (in > 1800 && in > minUse))) {
        f.ahi = qint64(x.ahi) * in;
        f.ahiWeight = in;
    }
    f.recordUse = f.use;
    f.sessions = 1;
    if (m.ahi)
        f.recordAhi = x.ahi;
}

// A session starting in the day: its seconds up to the day's end (these logs hold no ramp, so
// the AHI weighs them all).
void addStarting(DayFigures &f, const Session &x, qint64 in, const Model &m, qint64 minUse)
{
    f.use += in;
    if (!m.bilevel && in > minUse) {
        f.pressure += qint64(x.pressure) * in;
        f.pressureWeight += in;
    }
    if (m.leak && x.leak > 0 && in > minUse) {
        f.leak += qint64(x.leak) * in;
        f.leakWeight += in;
    }
    if (m.ahi && x.ahi != kNoAhi && in > 1800 && in > minUse) {
        f.ahi += qint64(x.ahi) * in;
        f.ahiWeight += in;
    }
    f.recordUse = f.use > minUse ? f.use : 0;
    ++f.sessions;
    if (m.ahi && f.recordUse > 1800 && f.recordUse > minUse && f.ahiWeight > 0)
        f.recordAhi = (long double)f.ahi / f.ahiWeight;
}

DayFigures dayFigures(const Logs &logs, const QDateTime &h, const Settings &s)
{
    const QDateTime e = h.addSecs(kDay);
    const qint64 minUse = qint64(s.minSessionMinutes) * 60;
    DayFigures f;
    for (const Session &x : logs.counted) {
        const qint64 in = overlap(x, h, e);
        if (x.start < h && endOf(x) > h)
            addCarried(f, x, in, endOf(x) >= e, logs.model, minUse);
        else if (x.start >= h && x.start < e)
            addStarting(f, x, in, logs.model, minUse);
        else
            continue;
        f.recorded = true;
        f.maskOff += maskOffIn(x, h, e);
    }
    return f;
}

// The period's sums over its profile days.
struct Sums {
    qint64 use = 0;
    int usedDays = 0;
    int treatedDays = 0;
    qint64 sessions = 0;
    qint64 pressure = 0, pressureWeight = 0;
    qint64 maskOff = 0;
    long double leakSum = 0, ahiSum = 0;
    int leakDays = 0, ahiDays = 0;
};

// The profile's days from t0 with their figures, and the period's sums over them.
Sums profileDays(Expected &out, QList<DayFigures> &figures, const Logs &logs, const Settings &s, const QDateTime &t0,
                 qint64 count, const Formatter &format)
{
    Sums sums;
    const qint64 minUse = qint64(s.minSessionMinutes) * 60;
    const Model &m = logs.model;
    for (qint64 d = 0; d < count; ++d) {
        const QDateTime h = t0.addSecs(d * kDay);
        const DayFigures f = dayFigures(logs, h, s);
        figures << f;
        ProfileDay day;
        day.date = h.date();
        day.useSeconds = f.use;
        day.thin = thinDay(logs.counted, h, d, count);
        const long double pressure = (f.pressureWeight > minUse ? (long double)f.pressure / f.pressureWeight : f.pressure) * 0.1L;
        const long double leak = f.leakWeight > minUse ? (long double)f.leak / f.leakWeight : f.leak;
        day.pressure = pressure > 0 ? format.fixed(pressure, 2, 1, "a day's pressure") : QStringLiteral("--");
        day.leak = leak > 0 ? format.fixed(leak, 2, 1, "a day's leak") : QStringLiteral("--");
        day.ahi = format.ahi(m.ahi ? f.recordAhi : kNoAhi, 2);
        out.profile << day;
        if (f.use > minUse) {
            sums.pressure += f.pressure;
            sums.pressureWeight += f.pressureWeight;
            sums.use += f.use;
            sums.maskOff += f.maskOff;
            if (f.recordUse != 0) {
                ++sums.usedDays;
                sums.sessions += f.sessions;
            }
            sums.leakSum += leak;
            ++sums.leakDays;
            if (m.ahi && f.recordAhi != kNoAhi) {
                sums.ahiSum += f.recordAhi;
                ++sums.ahiDays;
            }
        }
        if (f.recorded && f.recordUse > qint64(s.minTreatmentHours) * 3600 && f.recordUse > minUse)
            ++sums.treatedDays;
    }
    return sums;
}

Figures periodFigures(const Sums &sums, const Model &m, qint64 n, const Formatter &format)
{
    Figures f;
    f.totalUse = hoursMinutesRounded(sums.use);
    f.periodDays = QString::number(n);
    f.usedDays = QString::number(sums.usedDays);
    f.treatedDays = QString::number(sums.treatedDays);
    f.sessionsPerDay = sums.usedDays > 0 ? QString::number(sums.sessions / sums.usedDays) : QStringLiteral("0");
    f.meanUsePerPeriodDay = n > 0 ? hoursMinutesCut(sums.use / n) : QStringLiteral("0:0");
    f.meanUsePerUsedDay = sums.usedDays > 0 ? hoursMinutesCut(sums.use / sums.usedDays) : QStringLiteral("0:0");
    f.treatedDayPercent = QString::number(n > 0 ? sums.treatedDays * 100 / n : 0);
    f.meanPressure = sums.pressure > 0 && sums.pressureWeight != 0 && !m.bilevel
                         ? format.fixed((long double)sums.pressure / sums.pressureWeight * 0.1L, 2, 1, "the mean pressure")
                         : QStringLiteral("--");
    f.maskOffPercent = sums.use > 0 ? format.fixed((long double)sums.maskOff * 100 / sums.use, 2, 2, "the mask-off share")
                                    : QStringLiteral("0");
    if (m.detailLog)
        f.meanLeak = (sums.leakSum > 0 && sums.leakDays > 0 ? format.fixed(sums.leakSum / sums.leakDays, 2, 0, "the mean leak")
                                                             : QStringLiteral("--"))
            + QLatin1Char('\n');
    if (m.ahi)
        f.meanAhi = (sums.ahiDays > 0 ? format.ahi(sums.ahiSum / sums.ahiDays, 2) : QStringLiteral("--")) + QLatin1Char('\n');
    return f;
}

// The days of a log (breath or detail) that hold its data, with the seconds of data in each.
QList<TreeDay> logDays(const QList<Session> &log, const Settings &s)
{
    QList<QDateTime> starts;
    for (const Session &x : log)
        for (QDateTime h = dayOf(x.start, s); h < endOf(x); h = h.addSecs(kDay))
            if (!starts.contains(h))
                starts << h;
    std::sort(starts.begin(), starts.end());
    QList<TreeDay> days;
    for (const QDateTime &h : starts) {
        TreeDay d{h.date(), 0};
        for (const Session &x : log)
            d.seconds += overlap(x, h, h.addSecs(kDay));
        days << d;
    }
    return days;
}

} // namespace

Expected expected(const Logs &logs, const Settings &s, const Dates &chosen)
{
    Expected out;
    QStringList halves;
    const Formatter format(halves);
    const QList<Session> &counted = logs.counted;
    QDate first = std::min(chosen.start, chosen.end), last = std::max(chosen.start, chosen.end);
    QDateTime p0 = boundOn(first, s), p1 = boundOn(last, s);
    if (first == last)
        p1 = boundOn(last.addDays(1), s);

    // The sessions starting in the period; the period widens to their whole therapy days.
    QList<Session> in;
    for (const Session &x : counted)
        if (x.start >= p0 && x.start < p1)
            in << x;
    QDateTime t0 = p0, t1 = p1;
    if (!in.isEmpty()) {
        const Session *firstIn = &in.first(), *lastIn = &in.first();
        for (const Session &x : in) {
            if (x.start < firstIn->start)
                firstIn = &x;
            if (x.start > lastIn->start)
                lastIn = &x;
        }
        t0 = dayOf(firstIn->start, s);
        t1 = dayEndOf(endOf(*lastIn), s);
        if (t0 < p0) {
            p0 = t0;
            first = t0.date();
        }
        if (t1 > p1) {
            p1 = t1;
            last = t1.date();
        }
    }
    out.pickers = {first, last};
    const qint64 n = p0.secsTo(p1) / kDay;

    // The profile: the therapy days from the first data's to the last's (one day without data).
    QList<DayFigures> figures;
    const Sums sums = profileDays(out, figures, logs, s, t0, in.isEmpty() ? 1 : t0.secsTo(t1) / kDay, format);
    out.figures = periodFigures(sums, logs.model, n, format);

    // The logs' days the period holds (all of them when no night is dated where a clock can).
    const auto held = [&](const TreeDay &d) {
        const QDateTime h = at(d.date, s.dayStart);
        return (datable(h) || !datable(counted.value(0).start)) && h >= p0.addSecs(-kDay / 2) && h < p1.addSecs(-kDay / 2);
    };
    for (const TreeDay &d : logDays(logs.detail, s))
        if (held(d))
            out.detailTreeDays << d;

    // The Data Summary: the breath days of the minimum session's use; a day's mask-off share is
    // its day record's, and the all days' share the mean over the shown days, 0 for a day without one.
    QSet<qint64> sessionsShown;
    qint64 shownUse = 0;
    long double shareSum = 0;
    for (const TreeDay &d : logDays(logs.breath, s)) {
        if (!held(d))
            continue;
        out.breathTreeDays << d;
        if (d.seconds < qint64(s.minSessionMinutes) * 60)
            continue;
        SummaryDay row{d.date, d.seconds, QString()};
        const qint64 index = t0.date().daysTo(d.date);
        if (index >= 0 && index < figures.size() && figures[index].recorded && figures[index].recordUse != 0) {
            const DayFigures &f = figures[index];
            const long double share = (long double)f.maskOff * 100 / f.recordUse;
            row.maskShare = format.fixed(share, 3, 1, "a day's mask-off share") + QLatin1Char('%');
            shareSum += share;
        }
        out.summaryRows << row;
        shownUse += d.seconds;
        const QDateTime h = at(d.date, s.dayStart);
        for (int i = 0; i < logs.breath.size(); ++i)
            if (overlap(logs.breath[i], h, h.addSecs(kDay)) > 0)
                sessionsShown.insert(i);
    }
    out.summarySessions = int(sessionsShown.size());
    out.summaryMeanUse = out.summaryRows.isEmpty() ? 0 : shownUse / out.summaryRows.size();
    if (out.summaryMeanUse > 0)
        out.summaryMaskShare = format.fixed(shareSum / out.summaryRows.size(), 4, 2, "the all days' mask-off share") + QLatin1Char('%');
    out.halves = halves;
    return out;
}

} // namespace views_oracle
