/*
 * Calculates the figures of an arbitrary time window: means, extremes, histograms and percentiles
 * of the breathing series, the AHI, and the SpO2 values. innerPoints first turns the two times
 * into point indexes. The breathing part then reads the window twice, because the histogram bins
 * are scaled by maxima that only the first pass finds. calcWindowStats adds the SpO2 part, while
 * calcBreathWindowStats leaves it out. findRecordRange supplies the times for a range of days,
 * using a BreathDayIndex so that the sessions of a day need not be searched for each time.
 */
#include "analysis/core/WindowStats.h"

#include "data/core/LoadedDataSet.h"
#include "data/core/Oximetry.h"
#include "platform/core/DateTime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace analysis {

namespace {

using platform::DateTime;
using platform::SeriesData;

constexpr int kBins = 201;               // bins 0 to 200
constexpr qint64 kMinWindowSeconds = 1800; // AHI, ARDI and percentiles need a longer window
using data::kNoAhi;

// Calls f(pressure, leak, breath index) for each point index of [first, last], -1 where a series
// has no such point. The Data Summary asks for a window of every day: the values are read a
// piece at a time rather than point by point.
template <typename F>
void forEachWindowPoint(const SeriesData &pressures, const SeriesData &leaks, const SeriesData &breaths, int first,
                        int last, F &&f)
{
    // The three buffers take 12 KB of stack, whatever the length of the window.
    constexpr int kPiece = 512;
    double p[kPiece], l[kPiece], b[kPiece];
    const std::array<std::pair<const SeriesData *, double *>, 3> pieces{{{&pressures, p}, {&leaks, l}, {&breaths, b}}};
    for (int at = first; at <= last; at += kPiece) {
        const int n = std::min(kPiece, last - at + 1);
        for (const auto &[series, values] : pieces) {
            // Filling with -1 first marks the points a shorter series lacks. With 1000 leak
            // points, the piece from 512 to 1023 reads 488 values and leaves the last 24 at -1.
            std::fill_n(values, n, -1.0);
            const int from = std::max(at, 0), to = std::min(at + n, series->count());
            if (to > from)
                series->read(size_t(from), size_t(to - from), nullptr, values + (from - at));
        }
        for (int i = 0; i < n; ++i)
            f(p[i], l[i], b[i]);
    }
}

// Adds one to the bin of 200 x value / maximum when it falls into 0 .. 200.
void addToBin(std::array<qint64, kBins> &bins, double value, double maximum)
{
    // A value equal to the maximum lands in bin 200, which is why there are 201 bins; 10 of a
    // maximum of 20 lands in bin 100. The maximum must not be 0: callers test pressure and leak
    // for that, and the breath maximum starts at 1.
    const double bin = std::trunc(200.0 * value / maximum);
    if (bin >= 0 && bin <= 200)
        ++bins[size_t(bin)];
}

// The AHI of a window that is not the whole recording: one day's, one session's, or the
// duration-weighted mean of the sessions it covers.
float windowAhi(const data::LoadedDataSet &set, double start, double end)
{
    const QList<data::BreathDay> &days = set.breathDays;
    // Days are in time order, so the searches bisect.
    const auto afterStart = std::partition_point(days.begin(), days.end(), [start](const data::BreathDay &d) {
        return DateTime::compare(d.dayStart, start) <= 0;
    });
    // The last day that starts at or before the window, or -1 when the window starts before every
    // day.
    int first = int(afterStart - days.begin()) - 1;
    const auto endsAtOrAfter = std::partition_point(days.begin(), days.end(), [end](const data::BreathDay &d) {
        return DateTime::compare(d.dayEnd, end) < 0;
    });
    // The first day that ends at or after the window's end, or the number of days when none does.
    // Equal indexes mean that a single day holds the window.
    int last = int(endsAtOrAfter - days.begin());
    // Indexes can cross on a boundary: a window that starts and ends at the moment day 1 ends and
    // day 2 starts finds first 2 and last 1, and takes day 2.
    if (last < first)
        last = first;
    if (first == last && first >= 0 && first < days.size())
        return days[first].ahi;

    const QList<data::BreathSession> &sessions = set.breathSessions;
    const int count = int(sessions.size());
    // The same search is repeated on sessions when no single day holds the window. Here it scans
    // from the back, and again -1 and count stand for no match.
    first = -1;
    for (int i = count - 1; i >= 0; --i)
        if (DateTime::compare(sessions[i].startTime, start) <= 0) {
            first = i;
            break;
        }
    last = count;
    while (last > 0 && DateTime::compare(sessions[last - 1].endTime, end) >= 0)
        --last;
    if (last < first)
        last = first;
    if (first == last && first >= 0 && first < count)
        return sessions[first].ahi;
    // Brings the no-match values back into the list. With no sessions this gives 0 to -1, so the
    // loop does not run and the result is kNoAhi.
    const int from = first < 0 ? 0 : first;
    const int to = last >= count ? count - 1 : last;
    double sum = 0, weight = 0;
    for (int i = from; i <= to; ++i) {
        const data::BreathSession &s = sessions[i];
        // A skipped session counts neither in the sum nor in the weight. One hour at AHI 5 and two
        // hours at AHI 2 give (18000 + 14400) / 10800 = 3.
        if (s.durationSeconds > kMinWindowSeconds && s.ahi != kNoAhi) {
            sum += double(s.durationSeconds) * s.ahi;
            weight += s.durationSeconds;
        }
    }
    return weight > 0 ? float(sum / weight) : kNoAhi;
}

} // namespace

InnerRange innerPoints(const SeriesData &series, double start, double end)
{
    const int count = series.count();
    if (count <= 0)
        return {};
    // These values stay when no point lies at or after the start; the result then has its first
    // index above its last, which callers treat as empty.
    int a = count, b = count - 1;
    if (series.xAscending()) {
        a = series.lowerBound(start);
        if (a < count)
            b = std::max(series.upperBound(end, a) - 1, a);
    } else {
        // Without ascending x no bisection is possible. The ends are the first match from the
        // front and the last from the back, so points between them may still lie outside the
        // window.
        for (int i = 0; i < count; ++i)
            if (!(series.x(i) < start)) {
                a = i;
                break;
            }
        while (b > a && series.x(b) > end)
            --b;
    }
    // The outermost points of the window are left out: 10 to 20 becomes 11 to 19. A window of one
    // or two points becomes empty.
    return {a + 1, b - 1};
}

bool isInOximetryRange(const data::LoadedDataSet &set, double start, double end)
{
    if (!set.hasOximetryData() || set.detailSessions.isEmpty())
        return false;
    // Both comparisons are strict, so a window that only touches the start or end of the detail
    // sessions is out of range. The SpO2 functions run this test before they use the SpO2 series.
    return end > set.detailSessions.first().startTime && start < set.detailSessions.last().endTime;
}

bool hasSpO2InWindow(const data::LoadedDataSet &set, double start, double end)
{
    if (!isInOximetryRange(set, start, end))
        return false;
    const SeriesData &spo2 = *set.graphSeries.SpO2Line;
    const InnerRange r = innerPoints(spo2, start, end);
    for (int i = r.first; i <= r.last; ++i) {
        const double v = spo2.y(i);
        if (v > 40.0 && std::trunc(v) <= 100)
            return true;
    }
    return false;
}

SpO2Stats calcSpO2Stats(const data::LoadedDataSet &set, double start, double end, WindowHistograms *histograms)
{
    SpO2Stats out;
    if (!isInOximetryRange(set, start, end))
        return out;
    const SeriesData &spo2 = *set.graphSeries.SpO2Line;
    const InnerRange r = innerPoints(spo2, start, end);
    std::vector<quint8> samples;
    samples.reserve(size_t(std::max(0, r.last - r.first + 1)));
    std::array<qint32, 101> bins{};
    qint64 sum = 0;
    int minimum = 100, maximum = 0;
    for (int i = r.first; i <= r.last; ++i) {
        const double y = spo2.y(i);
        // Keeps readings whose whole part is 41 to 100, so 100.7 counts as 100 and the index into
        // the 101 bins stays valid. Written as a negation, the test also drops NaN.
        if (!(y >= 41 && y < 101))
            continue;
        const int v = int(y);
        samples.push_back(quint8(v));
        sum += v;
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
        ++bins[size_t(v)];
    }
    out.spo2SampleCount = qint32(samples.size());
    if (samples.empty())
        return out;
    // Dropped readings leave no gap in the samples, so calcODI sees the readings on either side of
    // them as neighbours.
    out.odi = data::calcODI(samples.data(), int(samples.size()), out.meanDesatDuration);
    out.meanSpO2 = float(double(sum) / double(samples.size()));
    out.minSpO2 = minimum;
    qint32 highest = 0;
    // Bins above the maximum are empty, so the loop can stop there. Points are appended to
    // whatever the caller's histogram already holds.
    for (int v = 40; v <= maximum; ++v) {
        highest = std::max(highest, bins[size_t(v)]);
        if (histograms && bins[size_t(v)] > 0)
            histograms->spo2.append(QPointF(v, bins[size_t(v)]));
    }
    if (histograms)
        histograms->spo2CountMax = highest;
    return out;
}

namespace {

WindowStats breathWindowStats(const data::LoadedDataSet &set, double start, double end, WindowHistograms *histograms)
{
    WindowStats w;
    const SeriesData &pres = *set.graphSeries.Pres;
    const InnerRange r = innerPoints(pres, start, end);
    const SeriesData &leaks = *set.graphSeries.Leak, &breaths = *set.graphSeries.Brea;

    // First pass: extremes and means.
    double maxPressure = 0, minPressure = 20.0, leakMax = 0, breathMax = 1.0;
    double pressureSum = 0, leakSum = 0, breathSum = 0;
    qint64 pressureCount = 0, leakCount = 0, breathCount = 0;
    forEachWindowPoint(pres, leaks, breaths, r.first, r.last, [&](double p, double l, double b) {
        if (p != -1) {
            maxPressure = std::max(maxPressure, p);
            pressureSum += p;
            ++pressureCount;
            // Only pressures above 2.0 can lower the minimum; without one it keeps its starting
            // value of 20.
            if (p > 2.0)
                minPressure = std::min(minPressure, p);
        }
        if (l != -1) {
            leakMax = std::max(leakMax, l);
            leakSum += l;
            ++leakCount;
        }
        if (b != -1) {
            breathMax = std::max(breathMax, b);
            breathSum += b;
            ++breathCount;
        }
    });
    w.maxPressure = float(maxPressure);
    w.minPressure = float(minPressure);
    // A mean of -1 means that the series has no sample in the window; the same holds for the two
    // means below.
    w.meanPressure = pressureCount > 0 ? float(pressureSum / double(pressureCount)) : -1;
    w.meanLeak = leakCount > 0 ? float(leakSum / double(leakCount)) : -1;
    w.meanBreathIndex = breathCount > 0 ? float(breathSum / double(breathCount)) : -1;

    // AHI: the whole recording's, else one day's, one session's or that of the sessions covered.
    // The means stay those of the window's samples: the compliance log's are other figures.
    const int firstSession = set.firstBreathSession, lastSession = set.lastBreathSession;
    // The index tests must come before the comparisons, which read the sessions at those indexes.
    const bool wholeRecording = firstSession >= 0 && lastSession >= 0 && firstSession < set.breathSessions.size()
                                && lastSession < set.breathSessions.size()
                                && DateTime::equal(start, set.breathSessions[firstSession].startTime)
                                && DateTime::equal(end, set.breathSessions[lastSession].endTime);
    w.ahi = wholeRecording ? set.recordingAhi : windowAhi(set, start, end);

    // Second pass: histograms.
    std::array<qint64, kBins> pressureBins{}, leakBins{}, breathBins{};
    forEachWindowPoint(pres, leaks, breaths, r.first, r.last, [&](double p, double l, double b) {
        // A pressure is binned only when it is above 2.0 and its point has a breath index, so the
        // histogram total can be smaller than the count behind the mean.
        if (maxPressure != 0 && p > 2.0 && b != -1)
            addToBin(pressureBins, p, maxPressure);
        if (leakMax != 0)
            addToBin(leakBins, l, leakMax);
        if (b != -1)
            addToBin(breathBins, b, breathMax);
    });
    qint64 pressureTotal = 0;
    for (qint64 c : pressureBins)
        pressureTotal += c;
    if (histograms) {
        qint64 running = 0;
        // Bin k stands for k / 200 of the maximum, so with a maximum of 20 bin 100 is drawn at 10.
        // The pressure curve is cumulative: 3 points in bin 80 and 2 in bin 81 give 3 and then 5.
        // It begins at the first filled bin, while the leak histogram skips every empty one.
        for (int k = 0; k < kBins; ++k) {
            running += pressureBins[size_t(k)];
            if (running > 0)
                histograms->pressureCumulative.append(QPointF(k * maxPressure * 0.005, double(running)));
            if (leakBins[size_t(k)] > 0)
                histograms->leak.append(QPointF(k * leakMax * 0.005, double(leakBins[size_t(k)])));
        }
        histograms->pressureCountMax = double(pressureTotal);
    }

    // ARDI: breath indexes above 33 in percent of all, over a window longer than 30 minutes.
    const qint64 windowSeconds = DateTime::wholeSecondsBetween(start, end);
    // This is the bin that an index of 33 falls into, as 200 x 33 = 6600: with a maximum of 66 it
    // is bin 100. When the maximum is 33 or less, all bins count as normal and the ARDI is 0.
    const int normalTop = int(std::min(200.0, std::floor(6600.0 / breathMax)));
    qint64 below = 0;
    for (int k = 0; k <= normalTop; ++k)
        below += breathBins[size_t(k)];
    if (breathCount > 0 && windowSeconds > kMinWindowSeconds)
        w.ardi = float(double(breathCount - below) * 100.0 / double(breathCount));

    // Percentiles from the top of the pressure histogram down; a window without points keeps none.
    if (windowSeconds > kMinWindowSeconds && r.last >= r.first) {
        // The count and bin carry over from one share to the next, which works because the shares
        // descend. Take 100 points and a maximum of 20, with 6 points in bin 200 and 94 in bin
        // 150: removing bin 200 leaves 94, below 95, so p95 is bin 199 or 19.9. For p90 the walk
        // passes bin 150 and stops at 149, or 14.9, which p85 and p80 share. If no pressure was
        // binned, it runs down to 0.
        qint64 remaining = pressureTotal;
        int k = 200;
        float *const percentiles[] = {&w.p95, &w.p90, &w.p85, &w.p80};
        const double shares[] = {0.95, 0.90, 0.85, 0.80};
        for (int q = 0; q < 4; ++q) {
            while (k > 0 && double(remaining) >= shares[q] * double(pressureTotal)) {
                remaining -= pressureBins[size_t(k)];
                --k;
            }
            *percentiles[q] = float(k * maxPressure * 0.005);
        }
    }
    // The AHI found above is dropped for a short window; exactly 30 minutes still counts as short.
    if (windowSeconds <= kMinWindowSeconds)
        w.ahi = kNoAhi;
    return w;
}

} // namespace

WindowStats calcWindowStats(const data::LoadedDataSet &set, const PeriodStats &, double start, double end,
                            WindowHistograms *histograms)
{
    // Both parts write to the same histograms object, each to its own members. Outside the
    // oximetry range the SpO2 fields take the defaults of SpO2Stats.
    WindowStats w = breathWindowStats(set, start, end, histograms);
    const SpO2Stats o = calcSpO2Stats(set, start, end, histograms);
    w.odi = o.odi;
    w.meanDesatDuration = o.meanDesatDuration;
    w.meanSpO2 = o.meanSpO2;
    w.minSpO2 = o.minSpO2;
    w.spo2SampleCount = o.spo2SampleCount;
    return w;
}

WindowStats calcBreathWindowStats(const data::LoadedDataSet &set, const PeriodStats &, double start, double end)
{
    // Without the SpO2 part, those fields keep the defaults of WindowStats.
    return breathWindowStats(set, start, end, nullptr);
}

BreathDayIndex BreathDayIndex::of(const data::LoadedDataSet &set)
{
    BreathDayIndex index;
    const int days = int(set.breathDays.size());
    index.firstSession.fill(-1, days);
    index.lastSession.fill(-1, days);
    for (int i = 0; i < set.breathSessions.size(); ++i) {
        // Sessions number their days from 1. Day numbers 1, 1 and 3 over three days give first
        // sessions 0, -1, 2 and last sessions 1, -1, 2, where -1 marks a day without sessions.
        const int day = set.breathSessions[i].dayIndex - 1;
        if (day < 0 || day >= days)
            continue;
        if (index.firstSession[day] < 0)
            index.firstSession[day] = i;
        index.lastSession[day] = i;
    }
    return index;
}

bool findRecordRange(const data::LoadedDataSet &set, const BreathDayIndex &index, int firstDay, int lastDay,
                     double &start, double &end)
{
    // On failure both times stay 0, so callers must check the result before using them.
    start = end = 0;
    const int days = int(set.breathDays.size());
    // The index must have been built from this data set; the size comparison rejects one made for
    // another number of days.
    if (firstDay < 0 || lastDay < 0 || firstDay >= days || lastDay >= days || index.firstSession.size() != days)
        return false;
    const QList<data::BreathSession> &sessions = set.breathSessions;
    const data::BreathDay &first = set.breathDays[firstDay];
    const data::BreathDay &last = set.breathDays[lastDay];

    start = first.dayStart;
    const int s = index.firstSession[firstDay];
    if (s >= 0) {
        start = sessions[s].startTime;
        // A session running in from the day before starts the window at the day's start.
        if (s > 0 && DateTime::compare(sessions[s - 1].endTime, first.dayStart) > 0)
            start = first.dayStart;
    }

    // When no session is filed under the last day, the latest one running across that day's start
    // is used instead, so the window ends with it and not at the day's end.
    int e = index.lastSession[lastDay];
    if (e < 0)
        for (int i = int(sessions.size()) - 1; i >= 0; --i)
            if (sessions[i].startTime < last.dayStart && sessions[i].endTime > last.dayStart) {
                e = i;
                break;
            }
    end = last.dayEnd;
    // A session can only shorten the window; one that runs past the last day is cut at the day's
    // end.
    if (e >= 0 && DateTime::compare(sessions[e].endTime, last.dayEnd) < 0)
        end = sessions[e].endTime;
    return true;
}

bool findRecordRange(const data::LoadedDataSet &set, int firstDay, int lastDay, double &start, double &end)
{
    // Builds the index anew on each call, which passes over all sessions. A loop over many days
    // should build it once and use the other overload.
    return findRecordRange(set, BreathDayIndex::of(set), firstDay, lastDay, start, end);
}

} // namespace analysis
