// Named time-outs of the link. Waits use scaledMs() so tests can shrink every time-out
// at once through the environment variable QLX_TIME_SCALE (a factor in (0, 1]).
#pragma once

#include <cstddef>

namespace qlx {

inline constexpr int kDefaultTimeoutMs = 2000;      // wait for each request piece
inline constexpr int kEraseTimeoutMs = 5000;        // log erase requests
inline constexpr int kProgrammingTimeoutMs = 5000;  // block programming and QLX_PROG_OK
inline constexpr int kCalibrationTimeoutFactor = 10;
inline constexpr int kBaudSettleMs = 10;            // after a baud-rate change
inline constexpr int kReaderPollMs = 20;            // reader wake-up when idle
inline constexpr std::size_t kReadChunk = 250;
inline constexpr std::size_t kFlowLogCapacity = 1024;

double timeScale();
void setTimeScale(double scale); // in-process tests; the library reads the environment at QLXInit
void loadTimeScaleFromEnvironment();
int scaledMs(int nominalMs);

} // namespace qlx
