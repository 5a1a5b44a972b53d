// Command-line device simulator: prints the pseudo-terminal path and answers as the
// chosen model until standard input closes or a signal arrives.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "DeviceSimulator.h"

namespace {

// The handler does nothing but set this flag, as little else is allowed inside a signal handler.
// The answering loop tests it at each turn and does the actual ending, so the journal and the
// recording are still written.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

// The defaults named here are set separately at the top of main, so a changed default has to be
// changed in both places.
const char kUsage[] =
    "usage: devsim [options]\n"
    "Prints the path of a pseudo-terminal and answers on it as a Pelora device until its\n"
    "standard input closes (or SIGINT/SIGTERM arrives); keep the input open, e.g. run it\n"
    "as 'sleep infinity | devsim --model K5'.\n"
    "\n"
    "  --model K1..K7        the model (default K4)\n"
    "  --pace                answer at the speed of the line's baud rate\n"
    "  --detail-bytes N      size of the detail log (default 20000)\n"
    "  --breath-bytes N      size of the breath log (default 6000)\n"
    "  --no-breathing        a running device keeps its online values fixed\n"
    "  --journal             print each measure point the device takes, as \"written 10:=105\"\n"
    "  --point N=V           the device starts with measure point N holding V (19=1: a K7 in bi-level)\n"
    "  --record FILE         when it ends, write its trace with every request's and reply's bytes to FILE\n"
    "  --replay FILE         answer as the recording FILE (such a trace) answered, request by request,\n"
    "                        and when it ends print each request the recording did not hold\n"
    "                        (a replay has no model, points or faults of its own)\n"
    "\n"
    "A line \"N=V\" on standard input sets point N to V, as the device's own keys would.\n"
    "\n"
    "Faults, counted from the start (N from 1); each option may be given more than once:\n"
    "  --refuse-read N       refuse the Nth measure-point read\n"
    "  --refuse-write N      refuse the Nth measure-point write (it is not carried out)\n"
    "  --drop-write N        the Nth measure-point write never reaches the device\n"
    "  --lose-reply N        the device takes the Nth measure-point write, its answer is lost\n"
    "  --corrupt-reply N     the device takes the Nth measure-point write, its answer comes damaged\n"
    "  --delay-read N:MS     the Nth read's reply comes MS ms late; later replies wait behind it\n"
    "  --slow-logs MS        every piece of a log's reply comes MS ms late (a slow line)\n"
    "  --stop-after N        answer N requests, then nothing (the device is lost)\n"
    "  --repeat-read N       the Nth read's reply comes once more, right before the next reply\n"
    "  --repeat-every K      every Kth reply (of any request) comes once more, right before the next\n"
    "  --help                this text\n";

// Hands the code back so that main can print and leave in one statement: 0 on stdout for --help, 2
// on stderr for a command line it cannot use.
int usage(FILE *out, int code)
{
    std::fputs(kUsage, out);
    return code;
}

// A whole number from 1 up, or 0 when the text is none.
int positive(const char *text)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // The whole text must be the number, so "12x" gives 0 just as "0" does. The upper limit,
    // 999999, keeps the result well inside an int.
    return end != text && *end == '\0' && v > 0 && v < 1000000 ? int(v) : 0;
}

// "N=V": point N set to V; nothing for any other text.
std::optional<std::pair<int, int32_t>> pointSetting(const std::string &text)
{
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    char *end = nullptr;
    const long point = std::strtol(text.c_str(), &end, 10);
    // The number must run right up to the equals sign, so "19x=1" gives nothing. Points end at
    // 65534 because requests carry the point plus one in 16 bits, and 65535 is the highest that
    // fits.
    if (end != text.c_str() + eq || point < 0 || point > 65534)
        return std::nullopt;
    const char *value = text.c_str() + eq + 1;
    const long v = std::strtol(value, &end, 10);
    // A carriage return may follow the value, so lines ending in CR LF on standard input are taken
    // as well.
    if (end == value || (*end != '\0' && *end != '\r'))
        return std::nullopt;
    return std::pair{int(point), int32_t(v)};
}

// Answers until standard input closes or a signal arrives; with journal, prints the points
// taken since the last look, so a person at the terminal sees what reached the device.
void answerUntilInputCloses(devsim::DeviceSimulator &sim, bool journal)
{
    // Counts the journal entries already printed. Each look fetches the list of writes again and
    // prints from this index on, which relies on the list only growing at its end.
    std::size_t printed = 0;
    std::string pending;
    auto printJournal = [&] {
        const std::vector<devsim::PointWrite> written = sim.writtenPoints();
        for (; printed < written.size(); ++printed)
            std::printf("written %d:=%d\n", written[printed].point, int(written[printed].value));
        std::fflush(stdout);
    };
    while (!g_stop) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        // The timeout bounds how long a write waits to be shown, 20 ms with the journal, and
        // otherwise how long a stop flag set just before the wait goes unnoticed. A signal during
        // the wait ends it early with -1, which skips the read.
        const int ready = poll(&p, 1, journal ? 20 : 200);
        if (journal)
            printJournal();
        if (ready > 0) {
            char buf[64];
            const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            // Zero means the input has closed and a negative count that reading failed; both end
            // the loop. An unfinished last line still in pending is dropped.
            if (n <= 0)
                break;
            pending.append(buf, std::size_t(n));
            // A read may bring several lines or only part of one. With "19=1" and a newline, then
            // "10=1", point 19 is set and "10=1" waits in pending for the rest. Lines that are no
            // setting are passed over without a message.
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
                if (const auto set = pointSetting(pending.substr(0, end)))
                    sim.setPoint(set->first, set->second);
        }
    }
    // Stopping comes before the last look at the journal, so that writes taken since the previous
    // look are printed too.
    sim.stop();
    if (journal)
        printJournal();
}

// A fault of the command line.
struct Option {
    enum Kind { RefuseRead, RefuseWrite, DropWrite, LoseReply, CorruptReply, DelayRead, StopAfter, RepeatRead, RepeatEvery, SlowLogs } kind;
    // The count or ordinal the option gives, from 1 except for StopAfter, which may hold 0.
    // SlowLogs leaves it at 0 and uses ms alone; ms is otherwise set only for DelayRead.
    int n;
    int ms;
};

// The fault a command-line option and its value name; nothing for another option or a bad value.
std::optional<Option> faultOf(const std::string &arg, const char *value)
{
    if (arg == "--refuse-read" || arg == "--refuse-write" || arg == "--drop-write" || arg == "--lose-reply"
        || arg == "--corrupt-reply" || arg == "--stop-after") {
        const int n = positive(value);
        // Only --stop-after may be 0, for a device that answers nothing. As positive also returns
        // 0 for a bad value, that option is exempt here and its value is read again below, held at
        // 0 or above.
        if (n == 0 && arg != "--stop-after")
            return std::nullopt;
        const Option::Kind kind = arg == "--refuse-read"    ? Option::RefuseRead
            : arg == "--refuse-write"                       ? Option::RefuseWrite
            : arg == "--drop-write"                         ? Option::DropWrite
            : arg == "--lose-reply"                         ? Option::LoseReply
            : arg == "--corrupt-reply"                      ? Option::CorruptReply
                                                            : Option::StopAfter;
        return Option{kind, kind == Option::StopAfter ? std::max(0, std::atoi(value)) : n, 0};
    }
    if (arg == "--repeat-read" || arg == "--repeat-every") {
        const int n = positive(value);
        if (n == 0)
            return std::nullopt;
        return Option{arg == "--repeat-read" ? Option::RepeatRead : Option::RepeatEvery, n, 0};
    }
    if (arg == "--slow-logs") {
        const int ms = positive(value);
        if (ms == 0)
            return std::nullopt;
        return Option{Option::SlowLogs, 0, ms};
    }
    if (arg == "--delay-read") {
        const std::string text = value;
        const std::size_t colon = text.find(':');
        // "3:250" delays the third read by 250 ms. Without a colon, or with either part not a
        // positive number, both checks end in nothing.
        const int n = colon == std::string::npos ? 0 : positive(text.substr(0, colon).c_str());
        const int ms = colon == std::string::npos ? 0 : positive(text.substr(colon + 1).c_str());
        if (n == 0 || ms == 0)
            return std::nullopt;
        return Option{Option::DelayRead, n, ms};
    }
    return std::nullopt;
}

void applyFault(devsim::DeviceSimulator &sim, const Option &o)
{
    switch (o.kind) {
    case Option::RefuseRead: sim.refuseNthRead(o.n); break;
    case Option::RefuseWrite: sim.refuseNthWrite(o.n); break;
    case Option::DropWrite: sim.dropNthWrite(o.n); break;
    // The options count from 1 while the fault takes the number of writes to let pass first:
    // --lose-reply 3 hands over 2, so the third write is hit, once.
    case Option::LoseReply: sim.injectFault(qlx::kSetMeasurePointValue, devsim::Fault{devsim::FaultKind::LoseReply, 1, o.n - 1}); break;
    case Option::CorruptReply: sim.injectFault(qlx::kSetMeasurePointValue, devsim::Fault{devsim::FaultKind::Corrupt, 1, o.n - 1}); break;
    case Option::DelayRead: sim.delayNthRead(o.n, o.ms); break;
    case Option::StopAfter: sim.stopAnsweringAfter(o.n); break;
    case Option::RepeatRead: sim.repeatNthRead(o.n); break;
    case Option::RepeatEvery: sim.repeatEveryReply(o.n); break;
    // Here -1 stands where the single-shot faults have 1, since the delay is meant for every piece
    // of a log's reply.
    case Option::SlowLogs: sim.injectFault(qlx::kGetGenericLogData, devsim::Fault{devsim::FaultKind::Late, -1, 0, o.ms}); break;
    }
}

// The device that answers as the recording in path did; nothing, and the cause told, when it cannot be read.
std::unique_ptr<devsim::DeviceSimulator> replayOf(const std::string &path)
{
    std::string error;
    std::optional<devsim::SessionRecording> recording = devsim::readRecording(path, error);
    if (!recording) {
        std::fprintf(stderr, "devsim: %s\n", error.c_str());
        return nullptr;
    }
    // The recording is moved into the device, so it must not be used here afterwards.
    return std::make_unique<devsim::DeviceSimulator>(std::move(*recording));
}

// The session's trace written to path under a line naming the command that recorded it.
bool keepRecording(const devsim::DeviceSimulator &sim, const std::string &path, int argc, char **argv)
{
    std::ofstream file(path, std::ios::trunc);
    // This first line holds no request and reply marks, so parseRecording passes over it when the
    // file is replayed. The arguments are joined by blanks without quoting, so one that contains
    // blanks cannot be told from several.
    file << "# recorded by devsim";
    for (int i = 1; i < argc; ++i)
        file << ' ' << argv[i];
    file << '\n' << sim.trace();
    // The flush forces buffered text out before the check, so a failed open and a full disk both
    // show up here rather than going unnoticed when the file closes.
    if (file.flush())
        return true;
    std::fprintf(stderr, "devsim: %s: the recording could not be written\n", path.c_str());
    return false;
}

} // namespace

// Reads the options, builds a device from a recording or from a model's profile, starts it, prints
// its path and answers until told to stop. Replay differences and the recording are dealt with
// only after answerUntilInputCloses has stopped the device. The exit status is 2 for a bad command
// line or an unreadable recording, 1 when the terminal cannot be opened or the recording not
// written, and 0 otherwise.
int main(int argc, char **argv)
{
    devsim::Model model = devsim::Model::K4;
    bool pace = false;
    bool breathing = true;
    bool journal = false;
    std::string recordFile, replayFile;
    std::size_t detailBytes = 20000;
    std::size_t breathBytes = 6000;
    std::vector<Option> faults;
    std::vector<std::pair<int, int32_t>> points;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch below and ends in the
        // usage text, so argv is not read past its end.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            return usage(stdout, 0);
        } else if (arg == "--model" && hasValue) {
            const std::string m = argv[++i];
            if (m.size() != 2 || (m[0] != 'K' && m[0] != 'k') || m[1] < '1' || m[1] > '7')
                return usage(stderr, 2);
            // The cast relies on the enumerators of Model having the values 1 to 7 that their
            // names carry.
            model = devsim::Model(m[1] - '0');
        } else if (arg == "--pace") {
            pace = true;
        } else if (arg == "--journal") {
            journal = true;
        } else if (arg == "--no-breathing") {
            breathing = false;
        } else if (arg == "--detail-bytes" && hasValue) {
            detailBytes = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--breath-bytes" && hasValue) {
            breathBytes = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--record" && hasValue) {
            recordFile = argv[++i];
        } else if (arg == "--replay" && hasValue) {
            replayFile = argv[++i];
        } else if (arg == "--point" && hasValue) {
            const auto set = pointSetting(argv[++i]);
            if (!set)
                return usage(stderr, 2);
            points.push_back(*set);
        } else if (const std::optional<Option> fault = hasValue ? faultOf(arg, argv[i + 1]) : std::nullopt) {
            faults.push_back(*fault);
            // faultOf has only looked at the next argument, so the index moves past the value
            // here, once the fault is accepted.
            ++i;
        } else {
            return usage(stderr, 2);
        }
    }
    std::unique_ptr<devsim::DeviceSimulator> device;
    if (!replayFile.empty()) {
        device = replayOf(replayFile);
        if (!device)
            return 2;
    } else {
        devsim::DeviceProfile profile = devsim::makeProfile(model, detailBytes, breathBytes);
        profile.breathing = breathing;
        // Applied after makeProfile so that they override the model's own values; of two settings
        // for the same point the later one wins.
        for (const auto &[n, v] : points)
            profile.points[n] = v;
        device = std::make_unique<devsim::DeviceSimulator>(std::move(profile));
        // Faults go in before the device starts, so that their counts begin with the very first
        // request.
        for (const Option &o : faults)
            applyFault(*device, o);
    }
    devsim::DeviceSimulator &sim = *device;
    sim.setPacing(pace);
    sim.setPacketLogging(false);
    sim.setRecording(!recordFile.empty());
    if (!sim.start()) {
        std::perror("devsim: openpty");
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("%s\n", sim.portPath().c_str());
    // Standard output is buffered in full when it goes to a pipe, so without this flush a script
    // waiting for the path would not receive it while the device runs.
    std::fflush(stdout);
    answerUntilInputCloses(sim, journal);
    for (const std::string &difference : sim.replayDifferences())
        std::printf("not as recorded: %s\n", difference.c_str());
    // Requests that differ from a replayed recording are printed but leave the exit status at 0; a
    // caller that cares has to look for the "not as recorded" lines.
    return recordFile.empty() || keepRecording(sim, recordFile, argc, argv) ? 0 : 1;
}
