// The simulator as a program: its fault options reach the device it plays, and it ends when
// its standard input closes, as its help says.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "devicelink/QlxLink.h"

using namespace std::chrono;

namespace {

// The simulator with its standard input and output on pipes.
class SimulatorProcess {
public:
    explicit SimulatorProcess(std::vector<std::string> args)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            std::vector<char *> argv{const_cast<char *>(DEVSIM_FILE)};
            for (std::string &a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(DEVSIM_FILE, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~SimulatorProcess()
    {
        closeInput();
        if (output_ >= 0)
            close(output_);
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Everything it writes until its output ends, or the first line when untilLine.
    std::string read(bool untilLine)
    {
        std::string text;
        char c;
        while (::read(output_, &c, 1) == 1) {
            if (untilLine && c == '\n')
                break;
            text += c;
        }
        return text;
    }
    void closeInput()
    {
        if (input_ >= 0)
            close(input_);
        input_ = -1;
    }
    // The exit status once it ended within the time, else -1.
    int waitEnd(milliseconds within)
    {
        const auto giveUp = steady_clock::now() + within;
        int status = 0;
        while (steady_clock::now() < giveUp) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool ended_ = false;
};

} // namespace

TEST(DevsimProgram, HelpSaysItEndsWhenItsInputCloses)
{
    SimulatorProcess sim({"--help"});
    const std::string help = sim.read(false);
    EXPECT_NE(help.find("standard input closes"), std::string::npos) << help;
    for (const char *option :
         {"--refuse-read", "--refuse-write", "--drop-write", "--delay-read", "--stop-after", "--repeat-read", "--repeat-every",
          "--record", "--replay"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_EQ(sim.waitEnd(seconds(5)), 0);
}

TEST(DevsimProgram, FaultOptionsReachTheDeviceAndClosedInputEndsIt)
{
    SimulatorProcess sim({"--model", "K3", "--refuse-read", "2", "--drop-write", "1", "--stop-after", "8"});
    const std::string port = sim.read(true);
    ASSERT_EQ(port.rfind("/dev/", 0), 0u) << port;
    ASSERT_EQ(QLXInit(port.c_str()), 1);
    int32_t value = 0;
    EXPECT_EQ(QLXGetMeasurePointValue(21, &value), 1);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(QLXGetMeasurePointValue(21, &value), 0); // the second read is refused
    EXPECT_EQ(QLXSetMeasurePointValue(21, 20), 0);     // the first write never arrives
    EXPECT_EQ(QLXGetMeasurePointValue(21, &value), 1);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(QLXSetMeasurePointValue(21, 25), 1);
    // Eight requests answered in all, the resynchronising ones among them: then nothing.
    int answered = 0;
    for (int i = 0; i < 6; ++i)
        answered += QLXGetMeasurePointValue(21, &value);
    EXPECT_LT(answered, 6);
    EXPECT_EQ(QLXGetMeasurePointValue(21, &value), 0);
    QLXClose();
    sim.closeInput();
    EXPECT_EQ(sim.waitEnd(seconds(5)), 0);
}

// The journal shows each point the device took as it takes it, and none it did not.
TEST(DevsimProgram, JournalPrintsEachPointAsItIsWritten)
{
    SimulatorProcess sim({"--model", "K3", "--journal", "--refuse-write", "2"});
    const std::string port = sim.read(true);
    ASSERT_EQ(port.rfind("/dev/", 0), 0u) << port;
    ASSERT_EQ(QLXInit(port.c_str()), 1);
    EXPECT_EQ(QLXSetMeasurePointValue(21, 20), 1);
    // Seen before anything else happens on the line.
    EXPECT_EQ(sim.read(true), "written 21:=20");
    EXPECT_EQ(QLXSetMeasurePointValue(10, 95), 0); // refused: not carried out
    EXPECT_EQ(QLXSetMeasurePointValue(10, 105), 1);
    EXPECT_EQ(sim.read(true), "written 10:=105");
    QLXClose();
    sim.closeInput();
    EXPECT_EQ(sim.read(false), "");
    EXPECT_EQ(sim.waitEnd(seconds(5)), 0);
}

// A line that repeats replies: each read still gives its own point's value.
TEST(DevsimProgram, RepeatOptionsRepeatRepliesAndEachReadKeepsItsOwnValue)
{
    SimulatorProcess sim({"--model", "K3", "--repeat-read", "1", "--repeat-every", "3"});
    const std::string port = sim.read(true);
    ASSERT_EQ(port.rfind("/dev/", 0), 0u) << port;
    ASSERT_EQ(QLXInit(port.c_str()), 1);
    const struct {
        int point;
        int32_t value;
    } reads[] = {{21, 15}, {39, 40}, {10, 100}, {8, 120}, {21, 15}, {39, 40}, {10, 100}, {8, 120}};
    for (const auto &r : reads) {
        int32_t value = -1;
        EXPECT_EQ(QLXGetMeasurePointValue(r.point, &value), 1) << r.point;
        EXPECT_EQ(value, r.value) << r.point;
    }
    QLXClose();
    sim.closeInput();
    EXPECT_EQ(sim.waitEnd(seconds(5)), 0);
}

// A session the simulator recorded is answered alike by its replay; a request the recording does
// not hold is refused at once and named when the replay ends.
TEST(DevsimProgram, ARecordedSessionReplaysAndARequestItDoesNotHoldIsNamed)
{
    char file[] = "/tmp/devsim-recording-XXXXXX";
    const int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        SimulatorProcess sim({"--model", "K3", "--record", file});
        const std::string port = sim.read(true);
        ASSERT_EQ(QLXInit(port.c_str()), 1);
        int32_t value = 0;
        EXPECT_EQ(QLXGetMeasurePointValue(21, &value), 1);
        EXPECT_EQ(QLXSetMeasurePointValue(10, 95), 1);
        QLXClose();
        sim.closeInput();
        EXPECT_EQ(sim.waitEnd(seconds(5)), 0);
    }
    SimulatorProcess replay({"--replay", file});
    const std::string port = replay.read(true);
    ASSERT_EQ(port.rfind("/dev/", 0), 0u) << port;
    ASSERT_EQ(QLXInit(port.c_str()), 1);
    int32_t value = 0;
    EXPECT_EQ(QLXGetMeasurePointValue(21, &value), 1);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(QLXSetMeasurePointValue(10, 95), 1);
    EXPECT_EQ(QLXGetMeasurePointValue(39, &value), 0);
    QLXClose();
    replay.closeInput();
    // The link numbers its requests on from this process's earlier sessions: any sequence number.
    const std::string told = replay.read(false);
    EXPECT_EQ(told.rfind("not as recorded: the program asked for a read of measure point 39 (0xA0 seq ", 0), 0u) << told;
    EXPECT_NE(told.find(": 28 00), past the recording's end (its 2 requests were all answered)\n"), std::string::npos) << told;
    EXPECT_EQ(replay.waitEnd(seconds(5)), 0);
    unlink(file);
    // A recording that is not there starts no device.
    SimulatorProcess missing({"--replay", file});
    EXPECT_EQ(missing.read(false), "");
    EXPECT_EQ(missing.waitEnd(seconds(5)), 2);
}
