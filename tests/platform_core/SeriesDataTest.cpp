#include <gtest/gtest.h>

#include "platform/core/DateTime.h"
#include "platform/core/SeriesData.h"

#include <cstring>

#include <cmath>
#include <vector>

namespace {

using platform::SeriesData;

// How often the room for points grew while `batches` batches of `n` points were appended.
int moves(SeriesData &series, int batches, int n)
{
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    int moved = 0;
    int room = series.capacity();
    for (int b = 0; b < batches; ++b) {
        for (int i = 0; i < n; ++i) {
            xs[size_t(i)] = double(b) * n + i;
            ys[size_t(i)] = -xs[size_t(i)];
        }
        n == 1 ? series.append(xs[0], ys[0]) : series.append(xs.data(), ys.data(), n);
        if (series.capacity() != room) {
            ++moved;
            room = series.capacity();
        }
    }
    return moved;
}

TEST(SeriesData, GrowsGeometricallyWhetherPointsComeAloneOrInBatches)
{
    // 50,000 points: a series that grew by its batch each time would move 5,000 times.
    struct Case { int batches, n; };
    for (const Case c : {Case{50000, 1}, Case{5000, 10}, Case{500, 100}, Case{50, 1000}}) {
        SeriesData series;
        EXPECT_LE(moves(series, c.batches, c.n), 20) << c.batches << " batches of " << c.n;
        ASSERT_EQ(series.count(), 50000);
        EXPECT_EQ(series.x(12345), 12345.0);
        EXPECT_EQ(series.y(49999), -49999.0);
        EXPECT_TRUE(series.xAscending());
    }
}

TEST(SeriesData, AReservationHoldsEveryPointUpToIt)
{
    SeriesData series;
    series.setCapacity(50000);
    EXPECT_EQ(moves(series, 5000, 10), 0);
    EXPECT_EQ(series.count(), 50000);
    // Beyond the reservation the series still grows.
    EXPECT_LE(moves(series, 1000, 10), 1);
    EXPECT_EQ(series.count(), 60000);
}

TEST(SeriesData, ABatchThatGoesBackOrHoldsANonNumberStopsTheAscent)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { std::vector<double> before, batch; bool ascending; };
    const Case cases[] = {
        {{}, {1, 2, 2, 3}, true},
        {{5}, {5, 6}, true},
        {{5}, {4, 6}, false},
        {{}, {1, 3, 2}, false},
        {{}, {1, nan, 3}, false},
        {{1}, {inf}, false},
        {{nan}, {1, 2}, false},
    };
    for (const Case &c : cases) {
        SeriesData series;
        for (double x : c.before)
            series.append(x, 0);
        const std::vector<double> ys(c.batch.size(), 0);
        series.append(c.batch.data(), ys.data(), int(c.batch.size()));
        EXPECT_EQ(series.xAscending(), c.ascending) << c.before.size() << " before, batch of " << c.batch.size();
        EXPECT_EQ(series.count(), int(c.before.size() + c.batch.size()));
    }
}

} // namespace

namespace {

// A series whose points 0, 1, 2 (y = 10 x) are made when first read; `fills` counts the makings.
void deferThreePoints(SeriesData &series, int &fills)
{
    series.setDeferred([&fills](SeriesData &s) {
        ++fills;
        for (int i = 0; i < 3; ++i)
            s.append(i, i * 10.0);
    });
}

} // namespace

TEST(SeriesData, DeferredPointsAreMadeOnceWhenFirstReadOrChanged)
{
    struct Case {
        const char *name;
        void (*use)(SeriesData &);
        int count;
        double last;
    };
    const Case cases[] = {
        {"count", [](SeriesData &) {}, 3, 20},
        {"append", [](SeriesData &s) { s.append(7, 70); }, 4, 70},
        {"batch", [](SeriesData &s) { const double x = 8, y = 80; s.append(&x, &y, 1); }, 4, 80},
        {"delete last", [](SeriesData &s) { s.deleteLast(1); }, 2, 10},
        {"delete first", [](SeriesData &s) { s.deleteFirst(1); }, 2, 20},
        {"x", [](SeriesData &s) { EXPECT_EQ(s.x(1), 1.0); }, 3, 20},
        {"read", [](SeriesData &s) { double y = 0; s.read(2, 1, nullptr, &y); EXPECT_EQ(y, 20.0); }, 3, 20},
        {"search", [](SeriesData &s) { EXPECT_EQ(s.firstIndexAtOrAfter(1.5), 2); }, 3, 20},
        {"capacity", [](SeriesData &s) { s.setCapacity(100); }, 3, 20},
    };
    for (const Case &c : cases) {
        SeriesData series;
        series.append(99, 99); // points before are replaced
        int fills = 0;
        deferThreePoints(series, fills);
        EXPECT_TRUE(series.isDeferred()) << c.name;
        EXPECT_EQ(fills, 0) << c.name;
        c.use(series);
        EXPECT_EQ(series.count(), c.count) << c.name;
        EXPECT_EQ(series.lastY(), c.last) << c.name;
        EXPECT_EQ(fills, 1) << c.name;
        EXPECT_FALSE(series.isDeferred()) << c.name;
    }
}

TEST(SeriesData, ClearingDropsPointsNotYetMade)
{
    SeriesData series;
    int fills = 0;
    deferThreePoints(series, fills);
    series.clear();
    EXPECT_FALSE(series.isDeferred());
    EXPECT_TRUE(series.isEmpty());
    EXPECT_EQ(fills, 0);
    // A later deferral replaces one not yet made.
    deferThreePoints(series, fills);
    series.setDeferred([](SeriesData &s) { s.append(5, 5); });
    EXPECT_EQ(series.count(), 1);
    EXPECT_EQ(fills, 0);
}

TEST(SeriesData, CopiesHoldTheirOwnPointsAndAMovedSeriesIsLeftEmpty)
{
    SeriesData series;
    int fills = 0;
    deferThreePoints(series, fills);
    SeriesData copy = series;
    EXPECT_EQ(fills, 1);
    copy.append(3, 30);
    EXPECT_EQ(series.count(), 3);
    EXPECT_EQ(copy.count(), 4);
    series = copy;
    EXPECT_EQ(series.lastY(), 30.0);

    SeriesData moved = std::move(copy);
    EXPECT_EQ(moved.count(), 4);
    EXPECT_EQ(copy.count(), 0); // NOLINT: a moved series is empty, not broken
    copy.append(1, 1);
    EXPECT_EQ(copy.count(), 1);
    EXPECT_TRUE(std::isnan(copy.y(1)));
}

namespace {

double fromMs(std::int64_t ms)
{
    return platform::DateTime::fromMs(ms);
}

// Bit for bit: NaN equals NaN, 0.0 differs from -0.0.
bool same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every point read back, one by one and in pieces, exactly as `xs`, `ys`.
void expectPoints(const SeriesData &series, const std::vector<double> &xs, const std::vector<double> &ys, const char *what)
{
    ASSERT_EQ(series.count(), int(xs.size())) << what;
    std::vector<double> rx(xs.size()), ry(ys.size());
    series.read(0, xs.size(), rx.data(), ry.data());
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_TRUE(same(series.x(int(i)), xs[i]) && same(rx[i], xs[i])) << what << " x " << i << ": " << xs[i];
        EXPECT_TRUE(same(series.y(int(i)), ys[i]) && same(ry[i], ys[i])) << what << " y " << i << ": " << ys[i];
    }
}

} // namespace

// Points are kept compactly (runs of whole milliseconds, floats in the y step) but read back
// exactly as appended, whatever mix of values comes and whatever is removed afterwards.
TEST(SeriesData, EveryPointReadsBackExactlyAsAppended)
{
    const double nan = std::nan("");
    const std::int64_t t0 = 3'850'000'000'000; // a date-time of the logs, in ms
    struct Case {
        const char *name;
        double yStep;
        std::vector<double> xs, ys;
    };
    std::vector<Case> cases;
    {
        // A session: start, seconds, a second half a second off, ten samples in a second, end.
        Case c{"log times, tenths", 0.1, {}, {}};
        c.xs.push_back(fromMs(t0));
        c.ys.push_back(-1);
        for (int s = 1; s <= 40; ++s) {
            c.xs.push_back(fromMs(t0 + s * 1000));
            c.ys.push_back(s * 0.1 * 3);
        }
        for (int i = 0; i < 10; ++i) {
            c.xs.push_back(fromMs(t0 + 40'100 + i * 100));
            c.ys.push_back((200 + i) * 0.1);
        }
        c.xs.push_back(fromMs(t0 + 40'500));
        c.ys.push_back(0);
        c.xs.push_back(fromMs(t0 + 40'500));
        c.ys.push_back(-1);
        cases.push_back(c);
    }
    // Values that are no whole milliseconds or tenths, or no float at all, keep their doubles.
    cases.push_back({"odd values", 0.1, {fromMs(t0), fromMs(t0 + 1000), 45000.123456789, fromMs(t0 + 3000), nan},
                     {1.5, 0.15, 1e300, -0.0, 2.0}});
    cases.push_back({"whole y, going back", 1.0, {5, 4, 3, 3, 2.5, fromMs(-1000)}, {nan, 16777217, 0.1f, 1e-3, -7, 255}});
    // Two bytes a point while the values are whole steps within them; then floats, then doubles.
    {
        Case whole{"16-bit steps, then floats, then doubles", 1.0, {}, {32767, -32768, 5, -0.0, 32768, 0.25, 7, 1e300, 3}};
        Case tenths{"16-bit tenths, then floats", 0.1, {}, {3276.7, -3276.8, 0.1, 3276.8, -3276.9, 0.2}};
        for (Case *c : {&whole, &tenths}) {
            for (size_t i = 0; i < c->ys.size(); ++i)
                c->xs.push_back(fromMs(t0 + std::int64_t(i) * 1000));
            cases.push_back(*c);
        }
    }
    for (const Case &c : cases) {
        SeriesData series;
        series.setYStep(c.yStep);
        for (size_t i = 0; i < c.xs.size(); ++i)
            series.append(c.xs[i], c.ys[i]);
        expectPoints(series, c.xs, c.ys, c.name);

        SeriesData trimmed = series;
        trimmed.deleteFirst(3);
        trimmed.deleteLast(2);
        std::vector<double> xs(c.xs.begin() + 3, c.xs.end() - 2), ys(c.ys.begin() + 3, c.ys.end() - 2);
        expectPoints(trimmed, xs, ys, c.name);
        // After a removal the series goes on as if the removed points had never come.
        trimmed.append(c.xs[c.xs.size() - 2], c.ys[c.ys.size() - 2]);
        xs.push_back(c.xs[c.xs.size() - 2]);
        ys.push_back(c.ys[c.ys.size() - 2]);
        expectPoints(trimmed, xs, ys, c.name);
    }
}

// Seconds of a night take two bytes each and no x of their own; a series whose x jumps at every
// point turns to plain doubles rather than growing a run per point.
TEST(SeriesData, ALogsSecondsTakeTwoBytesAPoint)
{
    const std::int64_t t0 = 3'850'000'000'000;
    SeriesData night;
    night.setYStep(0.1);
    for (int session = 0; session < 3; ++session) {
        const std::int64_t start = t0 + session * 30'000'000;
        night.appendMs(start, -1);
        for (int s = 1; s <= 20000; ++s)
            night.appendMs(start + s * 1000, (s % 200) * 0.1);
        night.append(fromMs(start + 20'000'500), -1);
    }
    EXPECT_LT(night.bytesPerPoint(), sizeof(std::int16_t) + 0.01);
    EXPECT_TRUE(night.xAscending());
    EXPECT_EQ(night.lowerBound(fromMs(t0 + 30'000'000)), 20002);
    EXPECT_EQ(night.upperBound(fromMs(t0 + 30'000'000)), 20003);
    EXPECT_EQ(night.y(20001), -1.0);
    EXPECT_EQ(night.y(20004), 2 * 0.1);

    // An emptied series takes two bytes a point again, whatever its values needed before.
    night.append(fromMs(t0 + 90'000'000), 0.25);
    night.clear();
    night.appendMs(t0, 1);
    night.appendMs(t0 + 1000, 2);
    EXPECT_EQ(night.yBytesPerPoint(), sizeof(std::int16_t));

    SeriesData jumpy;
    std::vector<double> xs, ys;
    for (int i = 0; i < 1000; ++i) {
        xs.push_back(fromMs(t0 + std::int64_t(i) * i));
        ys.push_back(i);
        jumpy.append(xs.back(), ys.back());
    }
    EXPECT_EQ(jumpy.bytesPerPoint(), double(sizeof(double) + sizeof(std::int16_t)));
    expectPoints(jumpy, xs, ys, "jumpy");
}

namespace {

// Points k = 0 .. n-1 at k seconds (y = k % 300, a second, a run) made `budget` at a time; the
// step state is the fill's own.
SeriesData::StepFill countingSteps(int n, int &steps)
{
    return [n, &steps, next = 0](SeriesData &s, std::size_t budget) mutable {
        ++steps;
        for (std::size_t made = 0; next < n && made < budget; ++next, ++made)
            s.appendMs(std::int64_t(next) * 1000, next % 300);
        return next == n;
    };
}

} // namespace

// Points of a step fill made ahead a part at a time read the same as points made at once when
// first read, wherever the steps stopped; a change or a clearing in between is as for any fill.
TEST(SeriesData, StepFillsAreMadeAheadAPartAtATimeOrWholeWhenRead)
{
    constexpr int kPoints = 1000;
    SeriesData whole;
    int steps = 0;
    whole.setDeferredInSteps(countingSteps(kPoints, steps));
    ASSERT_EQ(whole.count(), kPoints);
    EXPECT_EQ(steps, 1);
    std::vector<double> xs(kPoints), ys(kPoints);
    whole.read(0, kPoints, xs.data(), ys.data());

    for (const int ahead : {0, 1, 3, 10, 20}) {
        SCOPED_TRACE(ahead);
        SeriesData series;
        series.append(99, 99); // points before are replaced
        int made = 0;
        series.setDeferredInSteps(countingSteps(kPoints, made));
        bool done = false;
        for (int k = 0; k < ahead && !done; ++k)
            done = series.makeAhead(97);
        EXPECT_EQ(series.isDeferred(), !done);
        EXPECT_EQ(made, std::min(ahead, 11));
        expectPoints(series, xs, ys, "made ahead, then read");
        EXPECT_FALSE(series.isDeferred());
        EXPECT_TRUE(series.makeAhead(97));
    }

    // Cleared between steps: nothing more is made, the series is empty.
    SeriesData cleared;
    int made = 0;
    cleared.setDeferredInSteps(countingSteps(kPoints, made));
    EXPECT_FALSE(cleared.makeAhead(100));
    cleared.clear();
    EXPECT_TRUE(cleared.makeAhead(100));
    EXPECT_EQ(cleared.count(), 0);
    EXPECT_EQ(made, 1);
    // A fill that comes only whole is not made ahead.
    int fills = 0;
    deferThreePoints(cleared, fills);
    EXPECT_TRUE(cleared.makeAhead(1));
    EXPECT_EQ(fills, 0);
    EXPECT_TRUE(cleared.isDeferred());
}

// A reader that shows no points has its series keep none: every way a decoder fills a series
// leaves it empty, the copies too, and nothing of it becomes memory.
TEST(SeriesData, ASeriesThatKeepsNoPointsStaysEmptyWhateverComes)
{
    using Feed = std::function<void(platform::SeriesData &)>;
    const double xs[] = {1, 2, 3}, ys[] = {4, 5, 6};
    const std::vector<std::pair<const char *, Feed>> feeds = {
        {"append", [](platform::SeriesData &s) { s.append(1.5, 2); }},
        {"appendMs", [](platform::SeriesData &s) { for (int i = 0; i < 100; ++i) s.appendMs(1000 * i, i); }},
        {"appendMsSteps", [](platform::SeriesData &s) { for (int i = 0; i < 100; ++i) s.appendMsSteps(1000 * i, i); }},
        {"batch", [&](platform::SeriesData &s) { s.append(xs, ys, 3); }},
        {"reservation", [](platform::SeriesData &s) { s.setCapacity(1 << 20); }},
        {"deferred", [](platform::SeriesData &s) { s.setDeferred([](platform::SeriesData &t) { t.append(1, 1); }); }},
        {"in steps", [](platform::SeriesData &s) {
             s.setDeferredInSteps([](platform::SeriesData &t, std::size_t) { t.append(1, 1); return true; });
             s.makeAhead(10);
         }},
    };
    for (const auto &[name, feed] : feeds) {
        SCOPED_TRACE(name);
        platform::SeriesData series;
        series.appendMs(0, 1); // points held before go as well
        series.keepNoPoints();
        series.setYStep(0.1);
        feed(series);
        EXPECT_EQ(series.count(), 0);
        EXPECT_FALSE(series.isDeferred());
        EXPECT_EQ(series.capacity(), 0);
        EXPECT_EQ(series.yStorage(), nullptr);
        platform::SeriesData copy = series;
        feed(copy);
        EXPECT_EQ(copy.count(), 0);
        series.clear();
        feed(series);
        EXPECT_EQ(series.count(), 0);
    }
}

// A run of points appended at once is stored as the same points appended one by one, whatever
// the series held before, however far its room reaches, and where a value leaves 16 bits.
TEST(SeriesData, ARunOfPointsIsTheSameAsItsPointsOneByOne)
{
    const std::int64_t t0 = 3'850'000'000'000;
    struct Run {
        std::int64_t firstMs, stepMs;
        int n, from;
        int big = -1; // the value at this index times 1000 (beyond 16 bits from 33 on)
    };
    struct Case {
        const char *name;
        int capacity;
        double yStep;
        double before; // a point at x = before days first unless 0
        std::vector<Run> runs;
    };
    const Case cases[] = {
        {"an empty series without room", 0, 1.0, 0, {{t0, 1000, 5000, 0}}},
        {"beyond the room made ready at once", 200000, 0.1, 0, {{t0, 1000, 1, 0}, {t0 + 1000, 1000, 150000, 7}}},
        {"beyond the room reserved", 40000, 0.1, 0, {{t0, 1000, 1, 0}, {t0 + 1000, 1000, 50000, 7}, {t0 + 50'001'000, 1000, 9, 1}}},
        {"a value beyond 16 bits inside the run", 1000, 1.0, 0, {{t0, 1000, 1, 0}, {t0 + 1000, 1000, 300, 7, 96}, {t0 + 301'000, 1000, 9, 1}}},
        {"going on with a run of another step", 1000, 1.0, 0, {{t0, 500, 3, 0}, {t0 + 1500, 1000, 20, 1}, {t0 + 21'500, 1000, 20, 2}}},
        {"after a gap and a second run of one point", 1000, 1.0, 0, {{t0, 1000, 10, 0}, {t0 + 99'000, 1000, 1, 0}, {t0 + 200'000, 100, 10, 3}}},
        {"values beyond 16 bits from the first", 100, 1.0, 0, {{t0, 1000, 4, 32760, 0}, {t0 + 4000, 1000, 300, 40}}},
        {"after an x of plain days", 100, 1.0, 45000.123456789, {{t0, 1000, 30, 0}, {t0 + 30'000, 1000, 30, 0}}},
        {"no points", 100, 1.0, 0, {{t0, 1000, 0, 0}}},
    };
    // The steps as they are, and as values of a quarter of their step's size (floats then) with
    // one beyond floats among them where a run says so.
    for (const bool steps : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(steps ? "steps" : "values");
            SeriesData runs, single;
            for (SeriesData *s : {&runs, &single}) {
                s->setYStep(c.yStep);
                s->setCapacity(c.capacity);
                if (c.before != 0)
                    s->append(c.before, 1);
            }
            std::vector<double> xs, ys;
            if (c.before != 0) {
                xs.push_back(c.before);
                ys.push_back(1);
            }
            for (const Run &r : c.runs) {
                const auto value = [&r](std::size_t k) { return (r.from + int(k) % 3000) * (int(k) == r.big ? 1000 : 1); };
                const auto y = [&](std::size_t k) {
                    return int(k) == r.big ? 1e300 : double(float(value(k) * c.yStep * (r.from % 2 ? 0.25 : 1.0)));
                };
                if (steps)
                    runs.appendMsStepsRun(r.firstMs, r.stepMs, std::size_t(r.n), value);
                else
                    runs.appendMsRun(r.firstMs, r.stepMs, std::size_t(r.n), y);
                for (int k = 0; k < r.n; ++k) {
                    if (steps)
                        single.appendMsSteps(r.firstMs + k * r.stepMs, value(std::size_t(k)));
                    else
                        single.appendMs(r.firstMs + k * r.stepMs, y(std::size_t(k)));
                    xs.push_back(fromMs(r.firstMs + k * r.stepMs));
                    ys.push_back(steps ? value(std::size_t(k)) * c.yStep : y(std::size_t(k)));
                }
            }
            EXPECT_EQ(runs.yBytesPerPoint(), single.yBytesPerPoint());
            EXPECT_EQ(runs.bytesPerPoint(), single.bytesPerPoint());
            EXPECT_EQ(runs.capacity(), single.capacity());
            ASSERT_EQ(runs.count(), single.count());
            for (int i = 0; i < runs.count(); ++i) {
                ASSERT_EQ(runs.x(i), single.x(i)) << i;
                ASSERT_EQ(runs.y(i), single.y(i)) << i;
            }
            expectPoints(runs, xs, ys, c.name);
        }
    }
}
