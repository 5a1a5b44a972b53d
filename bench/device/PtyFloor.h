#pragma once
#include <cstddef>
#include <cstdint>

namespace bench {

// The bare line under a download: `exchanges` requests of `request` bytes, each answered with
// `reply` bytes paced as the simulator paces a reply at `baud` (the answer leaves when the line
// would have carried the request and the answer), between two threads over a pseudo-terminal and
// nothing else. `rateChanges` of the answers, spread evenly, change the line's rate as the
// protocol does: the host sets its port's rate and sends nothing for `settleMs` after the answer
// came, as the link library does after every rate change. Returns wall time over wire time: the
// floor that no program gets under on this machine at this load. 0 when no pseudo-terminal could
// be opened.
double ptyPingPongFloor(std::uint64_t exchanges, std::size_t request, std::size_t reply, double baud,
                        std::uint64_t rateChanges = 0, int settleMs = 0);

} // namespace bench
