// Loading the library by absolute path as the program does, and unloading it with the link
// still open: the port must be closed and the reader stopped before the code goes away.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "DeviceSimulator.h"
#include "devicelink/SerialTransport.h"

namespace {

using InitFn = int16_t (*)(const char *);
using InfoFn = int16_t (*)(char *);

} // namespace

TEST(QlxUnload, UnloadingWithTheLinkOpenReleasesThePort)
{
    devsim::DeviceSimulator sim(devsim::Model::K7);
    ASSERT_TRUE(sim.start());
    for (int round = 0; round < 2; ++round) {
        void *library = dlopen(QLXLINK_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto init = reinterpret_cast<InitFn>(dlsym(library, "QLXInit"));
        auto info = reinterpret_cast<InfoFn>(dlsym(library, "QLXGetMeasurePointsInfo"));
        ASSERT_NE(init, nullptr);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(dlsym(library, "_ZN3qlx10LinkEngine5closeEv"), nullptr); // internals stay hidden
        ASSERT_EQ(init(sim.portPath().c_str()), 1);
        char text[25];
        EXPECT_EQ(info(text), 149);
        EXPECT_STREQ(text, "PK7 1.02");
        EXPECT_EQ(qlx::SerialTransport::open(sim.portPath()), nullptr); // still held
        ASSERT_EQ(dlclose(library), 0);
        EXPECT_NE(qlx::SerialTransport::open(sim.portPath()), nullptr) << "port left open by the unloaded library";
    }
}
