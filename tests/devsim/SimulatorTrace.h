#pragma once
// A failed test keeps the simulator's trace: printed into the test's output (which ctest keeps
// in Testing/Temporary/LastTest.log and shows with --output-on-failure) and written to
// $PELORA_TRACE_DIR (else ./devsim-traces) as <Suite>.<Test>.trace.
#include "DeviceSimulator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace devsim {

inline void keepTraceOnFailure(const DeviceSimulator &sim)
{
    if (!::testing::Test::HasFailure())
        return;
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + '.' + info->name() : std::string("outside-a-test");
    for (char &c : name)
        if (c == '/')
            c = '_';
    const char *folder = std::getenv("PELORA_TRACE_DIR");
    const std::filesystem::path dir = folder && *folder ? folder : "devsim-traces";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::filesystem::path path = std::filesystem::absolute(dir / (name + ".trace"), error);
    // A test with several devices appends each one's trace; a new run starts the file again.
    static std::set<std::string> begun;
    const bool first = begun.insert(path.string()).second;
    const std::string text = sim.trace();
    std::ofstream(path, first ? std::ios::trunc : std::ios::app) << "== device on " << sim.portPath() << '\n' << text;
    std::printf("---- device simulator trace (device on %s), kept in %s ----\n%s---- end of the trace ----\n",
                sim.portPath().c_str(), path.c_str(), text.c_str());
    std::fflush(stdout);
}

} // namespace devsim
