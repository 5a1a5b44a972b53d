/*
 * Turns the breath log's days into the text cells of the Data Summary grid. buildDataSummary
 * passes over the days once: a shown day gets its row from its mode's settings, its day record and
 * the statistics of its own time window, and the same unrounded figures go into AllDays, which
 * yields the last row. selectedDaysRow works separately on a range of days and takes its pressure
 * and leak figures from one window over the whole range instead of averaging days. Cells are
 * addressed by column number, so header and rows must keep the same order.
 */
#include "analysis/core/DataSummary.h"

#include "analysis/core/StatsFormat.h"
#include "analysis/core/WindowStats.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/SessionTree.h"
#include "platform/core/DateTime.h"
#include "shell/core/TranslatedTexts.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace analysis {

namespace {

using platform::DateTime;

// Use must exceed this for the index in column 15 to be written. With a minimum session of 30
// minutes, a day of exactly 1800 seconds is therefore shown, but with "--" as its index.
constexpr qint32 kMinAhiSeconds = 1800;

// A mean of the values that were present.
struct Mean {
    double sum = 0;
    // Kept apart from the sum so that a mean of real zeros can be told from a mean without values:
    // present() is true for the first and false for the second.
    int count = 0;
    void add(double v)
    {
        sum += v;
        ++count;
    }
    // Adds a window value unless it is the -1 of a missing one.
    void addPresent(double v)
    {
        // The exact comparison works because -1 is a marker that float and double both hold
        // exactly, not a computed result.
        if (v != -1)
            add(v);
    }
    bool present() const { return count > 0; }
    // Gives 0 instead of dividing by zero when nothing was added; where a missing figure must show
    // as "--", the caller asks present() first.
    double value() const { return count > 0 ? sum / count : 0; }
};

QString fixed(double v, int width, int decimals)
{
    return formatFixed(v, width, decimals);
}

// "%4.1f" of a window value, "--" when it is missing (-1).
QString valueOrNone(float v)
{
    return v == -1 ? QStringLiteral("--") : fixed(v, 4, 1);
}

// Puts two figures into one cell, such as 4.0/20.0 for the low and high pressure setting.
QString pair(double a, double b)
{
    return fixed(a, 3, 1) + QLatin1Char('/') + fixed(b, 3, 1);
}

// The setting means of one day in its mode; a mean whose count is 0 is 0.
struct DaySettings {
    bool qmode = false;
    double low = 0, high = 0, pi = 0, ti = 0; // Q-mode: min/max setting; else set pressure in `low`
};

// Averages the settings over the sessions of the day's own mode, since Q-mode and the other modes
// keep separate sums and session counts. With a count of 0 the division is skipped and the means
// stay 0.
DaySettings daySettings(const data::BreathDay &d)
{
    DaySettings s;
    s.qmode = d.mode == 3;
    if (s.qmode) {
        const int q = d.qmodeSessionCount;
        if (q != 0) {
            // The pressure sums are in tenths: a sum of 240 over 3 sessions gives 80, shown as
            // 8.0.
            s.low = double(d.qmodeMinPressureSum) / q * 0.1;
            s.high = double(d.qmodeMaxPressureSum) / q * 0.1;
            s.pi = double(d.rampStartQmodeSum) / q * 0.1;
            // The ramp time is summed in minutes, so it takes no factor of 0.1 as the pressures
            // do.
            s.ti = double(d.qmodeRampMinutesSum) / q;
        }
    } else {
        const int o = d.otherSessionCount;
        if (o != 0) {
            // Only `low` is filled, as these modes have one set pressure; SettingMeans::add reads
            // it as such when qmode is false.
            s.low = double(d.cpapPressureSum) / o * 0.1;
            s.pi = double(d.rampStartCpapSum) / o * 0.1;
            s.ti = double(d.rampMinutesSum) / o;
        }
    }
    return s;
}

// The setting means of several days: Q-mode days and other days apart.
struct SettingMeans {
    // Each day adds its own mean once, whatever its number of sessions: a day with one session at
    // 6.0 and a day with three at 10.0 give 8.0, not 9.0.
    Mean low, high, qmodePi, qmodeTi; // Q-mode days
    Mean setPressure, pi, ti;         // other days
    bool qmodeSeen = false;
    void add(const DaySettings &s)
    {
        if (s.qmode) {
            qmodeSeen = true;
            low.add(s.low);
            high.add(s.high);
            qmodePi.add(s.pi);
            qmodeTi.add(s.ti);
        } else {
            setPressure.add(s.low);
            pi.add(s.pi);
            ti.add(s.ti);
        }
    }
    // Columns 3 and 4 of a statistics row.
    void write(DataSummaryCells &cells) const
    {
        // A single Q-mode day is enough to give the row its Q-mode form; the means of the other
        // days are then gathered but not written.
        if (qmodeSeen) {
            cells[3] = pair(low.value(), high.value());
            cells[4] = pair(qmodePi.value(), qmodeTi.value());
        } else {
            cells[3] = fixed(setPressure.value(), 3, 1);
            cells[4] = pair(pi.value(), ti.value());
        }
    }
};

// Day records by their day start, the first of equal starts.
class DayRecordLookup {
public:
    // Keeps the pointer and copies no record, so the list must outlive the lookup and stay
    // unchanged while results of find() are in use. A null list is allowed and finds nothing.
    explicit DayRecordLookup(const QList<DayRecord> *records)
        : m_records(records)
    {
        if (!records)
            return;
        // Runs backwards because insert() replaces an earlier entry of the same key: the first of
        // several equal starts is inserted last and so remains.
        for (int i = int(records->size()) - 1; i >= 0; --i)
            m_byStart.insert(DateTime::toMs(records->at(i).dayStart), i);
    }
    // The record of the day starting at `start` (within one millisecond), or null.
    const DayRecord *find(double start) const
    {
        if (!m_records)
            return nullptr;
        const qint64 ms = DateTime::toMs(start);
        // Two nearly equal starts can round to neighbouring milliseconds, so the keys on both
        // sides are tried after the exact one; DateTime::equal then decides on the unrounded
        // values.
        for (qint64 key : {ms, ms - 1, ms + 1}) {
            const auto it = m_byStart.constFind(key);
            if (it != m_byStart.cend() && DateTime::equal(m_records->at(*it).dayStart, start))
                return &m_records->at(*it);
        }
        return nullptr;
    }

private:
    const QList<DayRecord> *m_records;
    QHash<qint64, int> m_byStart;
};

// The all days' accumulation: the mask share divides by the shown days, a day without a day
// record giving 0; the window's means by the days that gave a value for them.
struct AllDays {
    quint16 shownDays = 0;
    int sessions = 0; // set at the end: a session running over a day's start is counted once
    Mean use;
    // Sum of the days' percentages, not of seconds, so a short day weighs as much as a long one.
    double maskShareSum = 0;
    SettingMeans settings;
    // Each starts at the opposite end of 0 to 20, so a day's window can only move `highest` up and
    // `lowest` down.
    float highest = 0, lowest = 20.0f;
    Mean meanPressure, meanLeak, breathIndex, p95, p90, p85, p80, ardi, ahi;

    // Takes one shown day. `w` must already be limited to the day's pressure settings, as
    // buildDataSummary does, so that the extremes here agree with those in the day rows.
    void add(const data::BreathDay &d, const DaySettings &s, const DayRecord *record, const WindowStats &w)
    {
        ++shownDays;
        use.add(d.breathSeconds);
        // A record with no use seconds would divide by zero; such a day adds no share but is still
        // counted in shownDays.
        if (record && record->useSeconds != 0)
            maskShareSum += double(record->maskOffSeconds) * 100.0 / double(record->useSeconds);
        settings.add(s);
        meanPressure.addPresent(w.meanPressure);
        meanLeak.addPresent(w.meanLeak);
        // The pressure extremes, percentiles and indices are gathered from Q-mode days alone; mean
        // pressure and leak above come from days of any mode.
        if (d.mode == 3) {
            highest = std::max(highest, w.maxPressure);
            lowest = std::min(lowest, w.minPressure);
            breathIndex.addPresent(w.meanBreathIndex);
            p95.addPresent(w.p95);
            p90.addPresent(w.p90);
            p85.addPresent(w.p85);
            p80.addPresent(w.p80);
            ardi.addPresent(w.ardi);
            // A missing AHI has its own marker, kNoAhi, so addPresent with its test for -1 is not
            // used here.
            if (w.ahi != data::kNoAhi)
                ahi.add(w.ahi);
        }
    }

    DataSummaryCells cells(const DataSummaryTexts &texts) const
    {
        // The cells start as null texts, which by the rule of DataSummaryCells leave a grid cell
        // as it was; the early return below relies on this for columns 2 to 15.
        DataSummaryCells c(kDataSummaryColumns);
        c[0] = sessionDayText(texts, sessions, shownDays);
        const double meanUse = use.value();
        c[1] = formatUseTime(qint64(meanUse));
        // The mean use is 0 when no day was shown, or when a minimum session of 0 minutes let only
        // days without use through. Only columns 0 and 1 are written then.
        if (meanUse == 0)
            return c;
        // Days with shares of 10 % and 20 % give 15.00%; a third shown day without a day record
        // lowers that to 10.00%.
        c[2] = fixed(shownDays > 0 ? maskShareSum / shownDays : 0, 4, 2) + QLatin1Char('%');
        settings.write(c);
        c[7] = meanPressure.present() ? fixed(meanPressure.value(), 4, 1) : QStringLiteral("--");
        if (settings.qmodeSeen) {
            c[5] = valueOrNone(highest);
            c[6] = valueOrNone(lowest);
            c[8] = breathIndex.present() ? fixed(breathIndex.value(), 4, 1) : QStringLiteral("--");
            c[14] = ardi.present() ? fixed(ardi.value(), 4, 1) : QStringLiteral("--");
            const Mean *percentiles[] = {&p95, &p90, &p85, &p80};
            // The four percentiles appear or disappear together, as the presence of P95 decides
            // for all of them.
            for (int k = 0; k < 4; ++k)
                c[10 + k] = p95.present() ? fixed(percentiles[k]->value(), 4, 1) : QStringLiteral("--");
        } else {
            for (int col : {5, 6, 8, 10, 11, 12, 13, 14})
                c[col] = QStringLiteral("--");
        }
        c[9] = meanLeak.present() ? fixed(meanLeak.value(), 4, 1) : QStringLiteral("--");
        c[15] = QStringLiteral("--");
        if (ahi.present() && meanUse > kMinAhiSeconds)
            c[15] = data::ahiText(float(ahi.value()), ahiNumber(4));
        return c;
    }
};

// A day of the chosen period with use enough to be shown.
bool dayShown(const data::BreathDay &d, int minSessionMinutes, const ChosenPeriod *chosen)
{
    // A day that exactly reaches the minimum is shown: 30 minutes need 1800 seconds. Without a
    // chosen period only this length counts.
    return qint64(d.breathSeconds) >= qint64(minSessionMinutes) * 60 && (!chosen || chosen->holdsDay(d.dayStart));
}

} // namespace

int sessionsInShownDays(const data::LoadedDataSet &set, int firstDay, int lastDay, int minSessionMinutes,
                        const ChosenPeriod *chosen)
{
    // A set, because a session running over a day's start has a part in both days and must count
    // once.
    QSet<qint32> sessions;
    // The bounds are tested here, so callers may pass a range reaching past either end; a reversed
    // range counts 0 sessions.
    for (int i = std::max(firstDay, 0); i <= lastDay && i < set.breathDays.size(); ++i) {
        const data::BreathDay &d = set.breathDays[i];
        if (dayShown(d, minSessionMinutes, chosen))
            for (const data::DaySessionPart &p : d.parts)
                sessions.insert(p.session);
    }
    return int(sessions.size());
}

QString sessionDayText(const DataSummaryTexts &texts, int sessions, int days)
{
    return QString::number(sessions) + QLatin1Char(' ') + texts.session.left(1) + QLatin1Char('/') + QString::number(days)
           + QLatin1Char(' ') + texts.day;
}

DataSummaryTexts dataSummaryTexts(const TranslatedTexts &texts, const QString &maskCaption)
{
    DataSummaryTexts t;
    t.dateFormat = texts.languageDateFormat;
    t.date = texts.text(txt::date);
    t.maskCaption = maskCaption;
    t.pmax = texts.text(txt::PMax);
    t.pmin = texts.text(txt::PMin);
    // The table's own short forms: a first letter may be another column's ("P" of "Perdita").
    t.abnormalResp = texts.text(txt::abbrAbnormalBreathing);
    t.leakage = texts.text(txt::abbrLeakage);
    t.ahi = texts.text(txt::index);
    t.session = texts.text(txt::sessions);
    t.day = texts.text(txt::day_abbreviation);
    return t;
}

DataSummaryCells dataSummaryHeader(const DataSummaryTexts &t)
{
    // An entry's position is its column number, used as c[n] in the rows: Pi/ti is 4, P95 is 10
    // and the index is 15. Moving an entry means changing those numbers in the three row writers
    // too.
    return {t.date,
            QStringLiteral("hh:mm"),
            t.maskCaption,
            data::kMeanPressureSymbol,
            QStringLiteral("Pi/ti"),
            t.pmax,
            t.pmin,
            QStringLiteral("P "),
            t.abnormalResp,
            t.leakage,
            QStringLiteral("P95"),
            QStringLiteral("P90"),
            QStringLiteral("P85"),
            QStringLiteral("P80"),
            QStringLiteral("ARDI"),
            t.ahi};
}

DataSummaryTable buildDataSummary(const data::LoadedDataSet &set, const DataSummaryInput &input)
{
    DataSummaryTable table;
    const PeriodStats noPeriod;
    // A null period is replaced by a default-made PeriodStats, so that the window statistics can
    // take a reference in either case.
    const PeriodStats &period = input.period ? *input.period : noPeriod;
    const DayRecordLookup records(input.dayRecords);
    // Built once before the loop and handed to findRecordRange for each day.
    const BreathDayIndex index = BreathDayIndex::of(set);
    AllDays all;
    const int n = int(set.breathDays.size());
    // Hidden days get a row as well, so that row i stays breath day i.
    table.days.resize(n);
    for (int i = 0; i < n; ++i) {
        const data::BreathDay &d = set.breathDays[i];
        DataSummaryDayRow &row = table.days[i];
        // A hidden day keeps empty cells and shown = false, and it does not enter the all days'
        // means.
        if (!dayShown(d, input.minSessionMinutes, input.chosen))
            continue;
        row.shown = true;
        DataSummaryCells &c = row.cells;
        // A shown row is written whole: a day without a day record of this period shows no share
        // rather than the one an earlier period gave it.
        c = DataSummaryCells(kDataSummaryColumns, QStringLiteral(""));
        c[0] = DateTime::toDate(d.dayStart).toString(input.texts.dateFormat);
        c[1] = formatUseTime(d.breathSeconds);
        const DayRecord *record = records.find(d.dayStart);
        // The share is of the day record's use, not of breathSeconds: 360 mask-off seconds in 7200
        // of use give 5.0%.
        if (record && record->useSeconds != 0)
            c[2] = fixed(double(record->maskOffSeconds) * 100.0 / double(record->useSeconds), 3, 1) + QLatin1Char('%');

        const DaySettings s = daySettings(d);
        // Set only when the day has Q-mode sessions, and so pressure limits to hold the window's
        // extremes within.
        bool bounded = false;
        // A session running in from the day before brings its settings to this day too.
        if (d.sessionCount != 0) {
            if (d.mode == 3 && d.qmodeSessionCount != 0) {
                c[3] = pair(s.low, s.high);
                c[4] = pair(s.pi, s.ti);
                bounded = true;
            } else if (d.otherSessionCount != 0) {
                c[3] = fixed(s.low, 3, 1);
                c[4] = pair(s.pi, s.ti);
            }
        }

        double start = 0, end = 0;
        // The range runs from day i to day i, so the statistics below cover this day alone.
        findRecordRange(set, index, i, i, start, end);
        // The grid shows no oximetry value.
        WindowStats w = calcBreathWindowStats(set, period, start, end);
        // The window's extremes are shown within the day's Q-mode pressure settings.
        if (bounded && d.lowestQmodeMinPressure != -1 && d.highestQmodeMaxPressure != -1) {
            const float low = float(d.lowestQmodeMinPressure * 0.1), high = float(d.highestQmodeMaxPressure * 0.1);
            // Raised only if the maximum reaches the lower setting. With settings of 6.0 to 12.0,
            // a window of 5.2 to 9.0 shows 6.0 as its minimum, while one of 4.0 to 5.0 stays as
            // measured; raising it would put the minimum above the maximum.
            if (w.minPressure != -1 && w.minPressure < low && w.maxPressure >= low)
                w.minPressure = low;
            if (w.maxPressure != -1 && w.maxPressure > high && w.minPressure <= high)
                w.maxPressure = high;
        }
        if (d.mode == 3) {
            c[5] = valueOrNone(w.maxPressure);
            c[6] = valueOrNone(w.minPressure);
            c[8] = valueOrNone(w.meanBreathIndex);
            c[14] = valueOrNone(w.ardi);
            const float percentiles[] = {w.p95, w.p90, w.p85, w.p80};
            for (int k = 0; k < 4; ++k)
                c[10 + k] = w.p95 != -1 ? fixed(percentiles[k], 4, 1) : QStringLiteral("--");
        } else {
            for (int col : {5, 6, 8, 10, 11, 12, 13, 14})
                c[col] = QStringLiteral("--");
        }
        c[7] = valueOrNone(w.meanPressure);
        c[9] = valueOrNone(w.meanLeak);
        c[15] = QStringLiteral("--");
        if (w.ahi != data::kNoAhi && d.breathSeconds > kMinAhiSeconds)
            c[15] = data::ahiText(w.ahi, ahiNumber(2));
        // Must come after the limiting of the extremes above, since the all days' row takes them
        // from `w`.
        all.add(d, s, record, w);
    }
    table.header = dataSummaryHeader(input.texts);
    // Counted over the whole log rather than added up day by day, which would count a session
    // twice when it runs over a day's start.
    all.sessions = sessionsInShownDays(set, 0, n - 1, input.minSessionMinutes, input.chosen);
    if (n > 0)
        table.allDays = all.cells(input.texts);
    return table;
}

DataSummaryCells selectedDaysRow(const data::LoadedDataSet &set, const DataSummaryInput &input, int firstDay, int lastDay,
                                 bool &enableGrid)
{
    DataSummaryCells c(kDataSummaryColumns, QStringLiteral(""));
    // Set first so that both early returns report false; it turns true only once the row is
    // complete.
    enableGrid = false;
    const int n = int(set.breathDays.size());
    const PeriodStats noPeriod;
    const PeriodStats &period = input.period ? *input.period : noPeriod;
    const DayRecordLookup records(input.dayRecords);
    quint16 shownDays = 0;
    double use = 0, maskOff = 0;
    SettingMeans settings;
    for (int i = std::max(firstDay, 0); i <= lastDay && i < n; ++i) {
        const data::BreathDay &d = set.breathDays[i];
        if (!dayShown(d, input.minSessionMinutes, input.chosen))
            continue;
        ++shownDays;
        use += d.breathSeconds;
        // A day without a usable record adds no mask-off time, yet its use still counts in the
        // mean.
        if (const DayRecord *record = records.find(d.dayStart); record && record->useSeconds != 0)
            maskOff += record->maskOffSeconds;
        settings.add(daySettings(d));
    }
    // Also keeps the means below from dividing by zero.
    if (shownDays == 0)
        return c;
    const double meanUse = use / shownDays, meanMaskOff = maskOff / shownDays;
    c[0] = sessionDayText(input.texts, sessionsInShownDays(set, firstDay, lastDay, input.minSessionMinutes, input.chosen), shownDays);
    c[1] = formatUseTime(qint64(meanUse));
    if (meanUse == 0)
        return c;
    // This is total mask-off time over total use, so long days weigh more than in the all days'
    // row. Days of 3600 and 10800 seconds with 360 and 0 mask-off seconds give 2.50%, where the
    // mean of the daily shares would be 5.00%.
    c[2] = fixed(meanMaskOff * 100.0 / meanUse, 4, 2) + QLatin1Char('%');
    settings.write(c);

    double start = 0, end = 0;
    findRecordRange(set, firstDay, lastDay, start, end);
    // One window for the whole selection: its figures are computed from the records together, not
    // averaged from the day rows.
    const WindowStats w = calcBreathWindowStats(set, period, start, end);
    c[7] = fixed(w.meanPressure, 4, 1);
    if (settings.qmodeSeen) {
        c[5] = fixed(w.maxPressure, 4, 1);
        c[6] = fixed(w.minPressure, 4, 1);
        c[8] = fixed(w.meanBreathIndex, 4, 1);
        const float percentiles[] = {w.p95, w.p90, w.p85, w.p80};
        for (int k = 0; k < 4; ++k)
            c[10 + k] = w.p95 != -1 ? fixed(percentiles[k], 4, 1) : QStringLiteral("--");
        c[14] = w.ardi != -1 ? fixed(w.ardi, 4, 1) + QLatin1Char('%') : QStringLiteral("--");
    } else {
        for (int col : {5, 6, 8, 10, 11, 12, 13, 14})
            c[col] = QStringLiteral("--");
    }
    c[9] = fixed(w.meanLeak, 4, 1);
    c[15] = QStringLiteral("--");
    // The mean use per shown day is tested, not the total: two days of 1200 seconds each still
    // show "--".
    if (w.ahi != data::kNoAhi && meanUse > kMinAhiSeconds)
        c[15] = data::ahiText(w.ahi, ahiNumber(2));
    enableGrid = true;
    return c;
}

} // namespace analysis
