#pragma once
// The largest recording a Pelora K5 holds, as the benchmarks open it: 78 nights, 3 MiB of
// detail records (one a second for the first 42 minutes of each night) and 512 KiB of breath
// records (one every 30 s for 7 hours). Fewer nights of the same kind give smaller files.
#include "data_core/RecordingFixture.h"

namespace bench {

inline constexpr int kK5DetailBytes = 3145728;
inline constexpr int kK5BreathBytes = 524288;
inline constexpr int kK5Nights = 78;

// `count` nights from 1 March 2024 at 22:00, each as one night of the largest recording.
inline QList<recording_fixture::Night> k5Nights(int count = kK5Nights)
{
    const int detailSeconds = kK5DetailBytes / 16 / kK5Nights - 3;
    const int breathMinutes = (kK5BreathBytes / 8 / kK5Nights - 4) / 2;
    QList<recording_fixture::Night> nights;
    for (int n = 0; n < count; ++n)
        nights.append({log_fixture::at(2024, 3, 1, 22) + n, 7, detailSeconds, breathMinutes});
    return nights;
}

// The data set of `count` such nights; never larger than the device's memories.
inline data::LoadedDataSet k5Recording(int count = kK5Nights)
{
    data::LoadedDataSet set = recording_fixture::k5Recording(k5Nights(count));
    if (set.detailByteCount > kK5DetailBytes || set.breathByteCount > kK5BreathBytes)
        qFatal("the logs exceed what a device holds");
    return set;
}

} // namespace bench
