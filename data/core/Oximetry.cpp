#include "data/core/Oximetry.h"

namespace data {

namespace {
constexpr int kLookAhead = 30;       // samples searched for the fall and kept back at the end
constexpr int kMaxEventLength = 200; // a fall not recovered by then is not counted
}

float calcODI(const quint8 *samples, int count, float &meanDesaturationSeconds)
{
    meanDesaturationSeconds = 0;
    if (!samples || count <= kLookAhead)
        return 0;
    const auto s = [&](int i) { return i >= 0 && i < count ? int(samples[i]) : 0; };
    int events = 0;
    qint64 durationSum = 0;
    bool open = false;
    int startIndex = 0;
    // A fall starts at i where the samples i, i + 2 and i + 5 fall (the last not below 41); all
    // three lie before the end this scan keeps back.
    const int scanEnd = count - kLookAhead;
    const auto fallStarts = [samples](int i) {
        const int a = samples[i], b = samples[i + 2], c = samples[i + 5];
        return a > b && b >= c && c > 40;
    };
    int i = 0;
    while (i < scanEnd) {
        if (open) {
            if (s(i) > 0) {
                ++events;
                durationSum += i - startIndex;
            }
            open = false;
        } else if (fallStarts(i)) {
            startIndex = i;
            const float threshold = 0.96f * float(s(i));
            i += 5;
            int found = -1;
            for (int k = 0; k < kLookAhead; ++k) {
                if (float(s(i + k)) < threshold) {
                    found = k;
                    break;
                }
            }
            if (found < 0) {
                i = startIndex + 6; // scanning goes on from there
                continue;
            }
            i += found;
            open = true;
            while (float(s(i)) < threshold && s(i) > 0 && i < count - kLookAhead && i < startIndex + kMaxEventLength)
                ++i;
            if (i == startIndex + kMaxEventLength) {
                open = false;
                i = startIndex + 11;
                continue;
            }
        }
        ++i;
    }
    if (events == 0)
        return 0;
    meanDesaturationSeconds = float(double(durationSum) / events);
    return float(double(events) * 3600.0 / count);
}

} // namespace data
