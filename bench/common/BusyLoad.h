#pragma once
// Busy-looping processes, for figures taken beside a load this program makes itself.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

// One busy-looping process each while it lives; each ends itself after maxSeconds at the latest
// and with this process.
class BusyLoad {
public:
    BusyLoad(int processes, unsigned maxSeconds)
    {
        const pid_t parent = getpid();
        for (int i = 0; i < processes; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent)
                    _exit(0);
                alarm(maxSeconds);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0)
                children_.push_back(pid);
        }
    }
    ~BusyLoad()
    {
        for (pid_t pid : children_)
            kill(pid, SIGKILL);
        for (pid_t pid : children_)
            waitpid(pid, nullptr, 0);
    }
    BusyLoad(const BusyLoad &) = delete;
    BusyLoad &operator=(const BusyLoad &) = delete;

    int processes() const { return int(children_.size()); }

private:
    std::vector<pid_t> children_;
};

// Takes "--load N" or "--load=N" out of argv (argc shrinks): the number of busy processes asked,
// 0 when none.
inline int takeLoadOption(int &argc, char **argv)
{
    int processes = 0;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc)
            processes = std::atoi(argv[++i]);
        else if (std::strncmp(argv[i], "--load=", 7) == 0)
            processes = std::atoi(argv[i] + 7);
        else
            argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
    return processes > 0 ? processes : 0;
}

} // namespace bench
