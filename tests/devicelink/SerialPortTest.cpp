// Port names and the exclusive opening of a serial port (on the simulator's pseudo-terminal).
#include <gtest/gtest.h>

#include "DeviceSimulator.h"
#include "devicelink/SerialTransport.h"

TEST(SerialPort, NamesMapToDevicePaths)
{
    struct Case {
        const char *name;
        const char *path;
    };
    const Case cases[] = {
        {"COM1", "/dev/ttyS0"},   {"COM3:", "/dev/ttyS2"},      {"COM12:", "/dev/ttyS11"},
        {"com4", "/dev/ttyS3"},   {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"/dev/pts/7:", "/dev/pts/7"},
        {"", ""},                 {":", ""},                    {"COM", ""},
        {"COM0", ""},             {"COMX", ""},                 {"COM1x", ""},
        {"ttyUSB0", ""},          {"COM99999", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qlx::serialDevicePath(c.name), c.path) << c.name;
}

TEST(SerialPort, OpenIsExclusiveAndReleasedOnClose)
{
    devsim::DeviceSimulator sim(devsim::Model::K2);
    ASSERT_TRUE(sim.start());
    auto first = qlx::SerialTransport::open(sim.portPath());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(qlx::SerialTransport::open(sim.portPath()), nullptr);
    EXPECT_EQ(qlx::SerialTransport::open(sim.portPath() + ":"), nullptr);
    first.reset();
    auto again = qlx::SerialTransport::open(sim.portPath());
    EXPECT_NE(again, nullptr);
}

TEST(SerialPort, RefusesWhatIsNotATerminal)
{
    EXPECT_EQ(qlx::SerialTransport::open("/dev/null"), nullptr);
    EXPECT_EQ(qlx::SerialTransport::open("/dev/pelora-no-such-port"), nullptr);
    EXPECT_EQ(qlx::SerialTransport::open("COM1x"), nullptr);
}

TEST(SerialPort, SetsTheLineSpeed)
{
    devsim::DeviceSimulator sim(devsim::Model::K2);
    ASSERT_TRUE(sim.start());
    auto port = qlx::SerialTransport::open(sim.portPath());
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->setBaudRate(38400));
    EXPECT_TRUE(port->setBaudRate(9600));
    EXPECT_FALSE(port->setBaudRate(12345));
}

// A device that went away leaves no port behind, and while its simulator lives the system gives
// its terminal number to no other device: tests running side by side, each trying its own
// vanished port again, never reach one another's device.
TEST(SerialPort, APortGoneStaysGoneWhileItsSimulatorLives)
{
    devsim::DeviceSimulator gone(devsim::Model::K2);
    ASSERT_TRUE(gone.start());
    const std::string path = gone.portPath();
    gone.stop();
    EXPECT_EQ(qlx::SerialTransport::open(path), nullptr);
    devsim::DeviceSimulator next(devsim::Model::K5);
    ASSERT_TRUE(next.start());
    EXPECT_NE(next.portPath(), path);
    EXPECT_EQ(qlx::SerialTransport::open(path), nullptr);
}
