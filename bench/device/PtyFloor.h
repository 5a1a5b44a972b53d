#pragma once
#include <cstddef>
#include <cstdint>

namespace bench {

// The bare line under a download: `exchanges` requests of `request` bytes, each answered with
// `reply` bytes paced as the simulator paces a reply at `baud` (the answer leaves when the line
// would have carried the request and the answer), between two threads over a pseudo-terminal and
// nothing else. Returns wall time over wire time: the floor that no program gets under on this
// machine at this load. 0 when no pseudo-terminal could be opened.
double ptyPingPongFloor(std::uint64_t exchanges, std::size_t request, std::size_t reply, double baud);

} // namespace bench
