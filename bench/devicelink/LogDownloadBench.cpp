// Timed download of a detail log from the paced simulator, block by block as the program
// fetches it (one link session per 8,000-byte block), against the time the bytes need on
// the wire. Run by hand: devicelink_download_bench [--bytes N] [--slow-bytes N] [--block N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DeviceSimulator.h"
#include "devicelink/QlxLink.h"

using namespace std::chrono;

namespace {

constexpr double kTargetRatio = 1.15;

// ok stays false on every early return, and the measured fields then stay 0.
struct Result {
    bool ok = false;
    double wallSeconds = 0;
    uint64_t wireBytes = 0;
    double rateAwareSeconds = 0;
};

// One block in its own session: open, raise the rate, fetch, back to 9600, close.
bool fetchBlock(const std::string &port, int baud, int32_t version, int32_t offset, int32_t count, uint8_t *out)
{
    // Each session starts at 9600, so the rate is raised only for a faster target.
    if (QLXInit(port.c_str()) != 1)
        return false;
    if (baud != 9600 && QLXChangeBauderate(baud) != 1) {
        QLXClose();
        return false;
    }
    // Goes in as the number of bytes wanted and is then checked against count, so a short block
    // counts as failed.
    int32_t received = count;
    const bool ok = QLXGetGenericLogData(2, version, offset, &received, out) == 1 && received == count;
    // Runs after a failed fetch too, so that a retry does not begin with the port left at the
    // raised rate.
    QLXChangeBauderate(9600);
    QLXClose();
    return ok;
}

Result run(int baud, std::size_t bytes, int32_t block)
{
    Result result;
    devsim::DeviceSimulator sim(devsim::makeProfile(devsim::Model::K4, bytes));
    sim.setPacketLogging(false);
    sim.setPacing(true);
    if (!sim.start())
        return result;
    // This session only asks for the log's version and size. It is closed before the timing
    // begins, and a size other than the one requested ends the run.
    int32_t version = 0, size = 0;
    if (QLXInit(sim.portPath().c_str()) != 1 || QLXGetGenericLogInfo(2, &version, &size) != 1
        || size != int32_t(bytes)) {
        QLXClose();
        return result;
    }
    QLXClose();

    std::vector<uint8_t> log(bytes);
    // Counters and clock start together, after the information session, so that wire bytes and
    // wall time cover the same span.
    sim.resetByteCounters();
    const auto start = steady_clock::now();
    int32_t offset = 0;
    int lastTenth = -1;
    while (offset < size) {
        // The last block may be shorter: 3,145,728 bytes in blocks of 8,000 make 393 full ones and
        // one of 1,728.
        const int32_t count = std::min(block, size - offset);
        bool ok = false;
        // A retry fetches the same range into the same place. Its time and bytes stay in the
        // measurement, so failed attempts show in the wall time.
        for (int attempt = 0; attempt < 5 && !ok; ++attempt)
            ok = fetchBlock(sim.portPath(), baud, version, offset, count, log.data() + offset);
        if (!ok) {
            std::fprintf(stderr, "block at %d failed\n", offset);
            return result;
        }
        offset += count;
        // Widened to 64 bits because offset * 10 would overflow 32 bits above 214,748,364.
        // Starting lastTenth at -1 makes the first block print a line even at 0%.
        const int tenth = int(int64_t(offset) * 10 / size);
        if (tenth != lastTenth) {
            std::fprintf(stderr, "  %3d%% after %.1f s\n", tenth * 10, duration<double>(steady_clock::now() - start).count());
            lastTenth = tenth;
        }
    }
    result.wallSeconds = duration<double>(steady_clock::now() - start).count();
    result.wireBytes = sim.bytesSent() + sim.bytesReceived();
    result.rateAwareSeconds = duration<double>(sim.wireTime()).count();
    // The download counts as good only if the whole buffer equals the simulator's own log, not
    // merely because every block call succeeded.
    result.ok = log == sim.genericLog(2);
    sim.stop();
    return result;
}

void report(int baud, std::size_t bytes, int32_t block, const Result &r)
{
    // Charges every byte at the target rate, ten bits each: 3,200,000 bytes at 38400 baud give
    // 833.33 s, so the target allows about 958.3 s. After an early failure both figures are 0, the
    // ratio is not a number, and the comparison prints MISSED.
    const double bound = double(r.wireBytes) * 10.0 / baud;
    const double ratio = r.wallSeconds / bound;
    std::printf("%6d baud  %9zu log bytes  %5d-byte blocks  %s\n", baud, bytes, block,
                r.ok ? "data identical" : "DOWNLOAD FAILED");
    std::printf("        wire bytes (both directions)   %12llu\n", static_cast<unsigned long long>(r.wireBytes));
    std::printf("        wire-time bound (bytes x 10 / baud) %9.2f s\n", bound);
    std::printf("        wire time at the rates in force     %9.2f s\n", r.rateAwareSeconds);
    std::printf("        wall time                           %9.2f s\n", r.wallSeconds);
    std::printf("        ratio wall / bound                  %9.3f  (target <= %.2f: %s)\n\n", ratio, kTargetRatio,
                ratio <= kTargetRatio ? "met" : "MISSED");
    std::fflush(stdout);
}

} // namespace

// Downloads once at 38400 baud and once at 9600, the slower with a smaller log by default. The
// exit code reflects only whether the data matched; a missed time target still returns 0.
int main(int argc, char **argv)
{
    std::size_t fastBytes = 3145728;
    std::size_t slowBytes = 65536;
    int32_t block = 8000;
    // Options are read in pairs, so a last option without a value is ignored, as is an unknown
    // name along with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--bytes"))
            fastBytes = std::strtoul(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--slow-bytes"))
            slowBytes = std::strtoul(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--block"))
            block = int32_t(std::strtol(argv[i + 1], nullptr, 10));
    }
    unsetenv("QLX_TIME_SCALE"); // real time-outs
    bool ok = true;
    for (const auto &[baud, bytes] : {std::pair{38400, fastBytes}, std::pair{9600, slowBytes}}) {
        // A size of 0 leaves that rate out, which allows one to be run alone.
        if (bytes == 0)
            continue;
        std::fprintf(stderr, "downloading %zu bytes at %d baud ...\n", bytes, baud);
        const Result r = run(baud, bytes, block);
        report(baud, bytes, block, r);
        // A failed run does not stop the next one, but the exit code remembers it.
        ok = ok && r.ok;
    }
    return ok ? 0 : 1;
}
