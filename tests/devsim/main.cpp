// Command-line device simulator: prints the pseudo-terminal path and answers as the
// chosen model until standard input closes or a signal arrives.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "DeviceSimulator.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

int usage()
{
    std::fprintf(stderr, "usage: devsim [--model K1..K7] [--pace] [--detail-bytes N] [--breath-bytes N]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    devsim::Model model = devsim::Model::K4;
    bool pace = false;
    std::size_t detailBytes = 20000;
    std::size_t breathBytes = 6000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--model" && i + 1 < argc) {
            const std::string m = argv[++i];
            if (m.size() != 2 || (m[0] != 'K' && m[0] != 'k') || m[1] < '1' || m[1] > '7')
                return usage();
            model = devsim::Model(m[1] - '0');
        } else if (arg == "--pace") {
            pace = true;
        } else if (arg == "--detail-bytes" && i + 1 < argc) {
            detailBytes = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--breath-bytes" && i + 1 < argc) {
            breathBytes = std::strtoul(argv[++i], nullptr, 10);
        } else {
            return usage();
        }
    }
    devsim::DeviceSimulator sim(devsim::makeProfile(model, detailBytes, breathBytes));
    sim.setPacing(pace);
    sim.setPacketLogging(false);
    if (!sim.start()) {
        std::perror("devsim: openpty");
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("%s\n", sim.portPath().c_str());
    std::fflush(stdout);
    while (!g_stop) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char buf[64];
            if (read(STDIN_FILENO, buf, sizeof buf) <= 0)
                break;
        }
    }
    sim.stop();
    return 0;
}
