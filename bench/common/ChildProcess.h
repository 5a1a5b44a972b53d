#pragma once
// Runs a program as a fresh child process and reports what the system accounted for it: wall
// time from start to exit, user and system time, page faults and peak memory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

namespace bench {

struct ChildRun {
    int exitCode = -1;         // -1 when it could not start or ended by a signal
    std::string out;           // its standard output, when kept
    double wallMs = 0;
    double cpuMs = 0;          // user + system
    long minorFaults = 0;
    long majorFaults = 0;
    long peakKiB = 0;
};

// This program's own path, for starting it again.
inline std::string selfPath()
{
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), size_t(n)) : std::string();
}

// The three load averages of the machine, as the kernel gives them.
inline std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// What the first write to fresh memory costs now, in microseconds per 4 KiB page: a first run
// pays it for every page it fills, and on a busy or virtual machine it can outweigh the work.
inline double freshPageMicroseconds()
{
    constexpr size_t kBytes = size_t(8) << 20, kPage = 4096;
    void *memory = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return -1;
    volatile char *bytes = static_cast<char *>(memory);
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < kBytes; i += kPage)
        bytes[i] = 1;
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    munmap(memory, kBytes);
    return us / double(kBytes / kPage);
}

// The machine's load and the cost of fresh memory, for printing beside the figures.
inline std::string machineLoad()
{
    char page[48];
    std::snprintf(page, sizeof page, "; fresh memory %.1f us per 4 KiB page", freshPageMicroseconds());
    return "load average " + loadAverage() + page;
}

// Starts args[0] with args, env added to this process's environment; keeps its standard output
// when keepOutput, else sends it to /dev/null. Standard error is this process's.
inline ChildRun runChild(const std::vector<std::string> &args, const std::vector<std::string> &env = {}, bool keepOutput = true)
{
    ChildRun run;
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings(env);
    for (char **e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    std::vector<char *> envp;
    for (const std::string &e : envStrings)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepOutput) {
        if (pipe(pipeFds) != 0)
            return run;
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (keepOutput) {
        close(pipeFds[1]);
        if (spawned == 0) {
            char buffer[4096];
            ssize_t n;
            while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
                run.out.append(buffer, size_t(n));
        }
        close(pipeFds[0]);
    }
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.minorFaults = usage.ru_minflt;
    run.majorFaults = usage.ru_majflt;
    run.peakKiB = usage.ru_maxrss;
    return run;
}

} // namespace bench
