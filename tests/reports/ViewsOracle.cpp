#include "ViewsOracle.h"

#include <QSet>

#include <algorithm>

namespace views_oracle {

namespace {

constexpr qint64 kDay = 86400;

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

// The period's sums over its profile days.
struct Sums {
    qint64 use = 0;
    int usedDays = 0;
    int treatedDays = 0;
    qint64 sessions = 0;
};

Sums daySums(const QList<Session> &counted, const QList<ProfileDay> &profile, const Settings &s)
{
    Sums sums;
    const qint64 minUse = qint64(s.minSessionMinutes) * 60;
    for (const ProfileDay &d : profile) {
        if (d.useSeconds <= minUse)
            continue;
        const QDateTime h = at(d.date, s.dayStart), e = h.addSecs(kDay);
        sums.use += d.useSeconds;
        ++sums.usedDays;
        if (d.useSeconds > qint64(s.minTreatmentHours) * 3600)
            ++sums.treatedDays;
        // A session running in from before counts once in the day, as each one starting in it.
        bool carried = false;
        for (const Session &x : counted) {
            if (x.start < h && endOf(x) > h)
                carried = true;
            else if (x.start >= h && x.start < e)
                ++sums.sessions;
        }
        sums.sessions += carried ? 1 : 0;
    }
    return sums;
}

} // namespace

Expected expected(const QList<Session> &counted, const QList<Session> &breath, const Settings &s, const Dates &chosen)
{
    Expected out;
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
    const qint64 profileDays = in.isEmpty() ? 1 : t0.secsTo(t1) / kDay;
    for (qint64 d = 0; d < profileDays; ++d) {
        const QDateTime h = t0.addSecs(d * kDay);
        ProfileDay day;
        day.date = h.date();
        for (const Session &x : counted)
            day.useSeconds += overlap(x, h, h.addSecs(kDay));
        day.thin = thinDay(counted, h, d, profileDays);
        out.profile << day;
    }

    const Sums sums = daySums(counted, out.profile, s);
    out.stats << hoursMinutesRounded(sums.use) << QString::number(n) << QString::number(sums.usedDays)
              << QString::number(sums.treatedDays)
              << (sums.usedDays > 0 ? QString::number(sums.sessions / sums.usedDays) : QStringLiteral("0"))
              << (n > 0 ? hoursMinutesCut(sums.use / n) : QStringLiteral("0:0"))
              << (sums.usedDays > 0 ? hoursMinutesCut(sums.use / sums.usedDays) : QStringLiteral("0:0"))
              << QString::number(n > 0 ? sums.treatedDays * 100 / n : 0);

    // The breath log's days the period holds: a day of the log is one with breath data in it.
    QSet<qint64> sessionsShown;
    qint64 shownUse = 0;
    int shownDays = 0;
    QSet<QDate> seen;
    QList<QDateTime> breathDays;
    for (const Session &x : breath)
        for (QDateTime h = dayOf(x.start, s); h < endOf(x); h = h.addSecs(kDay))
            if (!seen.contains(h.date())) {
                seen.insert(h.date());
                breathDays << h;
            }
    std::sort(breathDays.begin(), breathDays.end());
    for (const QDateTime &h : breathDays) {
        const bool held = datable(h) || !datable(counted.value(0).start);
        if (!held || h < p0.addSecs(-kDay / 2) || h >= p1.addSecs(-kDay / 2))
            continue;
        out.treeDays << h.date();
        ProfileDay day;
        day.date = h.date();
        for (int i = 0; i < breath.size(); ++i)
            day.useSeconds += overlap(breath[i], h, h.addSecs(kDay));
        if (day.useSeconds < qint64(s.minSessionMinutes) * 60)
            continue;
        out.summaryRows << day;
        ++shownDays;
        shownUse += day.useSeconds;
        for (int i = 0; i < breath.size(); ++i)
            if (overlap(breath[i], h, h.addSecs(kDay)) > 0)
                sessionsShown.insert(i);
    }
    out.summarySessions = int(sessionsShown.size());
    out.summaryMeanUse = shownDays > 0 ? shownUse / shownDays : 0;
    return out;
}

} // namespace views_oracle
