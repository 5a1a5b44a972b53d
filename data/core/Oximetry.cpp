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
    int i = 0;
    while (i < count - kLookAhead) {
        if (open) {
            if (s(i) > 0) {
                ++events;
                durationSum += i - startIndex;
            }
            open = false;
        } else if (s(i) > 40 && s(i + 2) > 40 && s(i + 5) > 40 && s(i) > s(i + 2) && s(i + 2) >= s(i + 5)) {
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
