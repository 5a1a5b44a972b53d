#pragma once
// The series a change of page moves to the page on view or brings to the front, by the names
// the detail and breath views give them.
#include <array>
#include <cstddef>

namespace shell {

enum class SharedSeries { Flow, ReducedFlow, DetailLeak, BreathLeak, LeakLimit, PMin, PMax, SpO2 };

inline constexpr std::array<const char *, 8> kSharedSeriesNames = {"FlowLine", "FlowLine2", "LeakLine",  "Leak",
                                                                   "LeakLimitLine", "PMinLine", "PMaxLine", "SpO2Line"};

inline const char *sharedSeriesName(SharedSeries s)
{
    return kSharedSeriesNames[std::size_t(s)];
}

} // namespace shell
