#pragma once
// The device tests' fixture with the download over the device room's parts on a stub
// (DownloadOnStub.h), made at the first call of room() and given the simulated device's port.
#include <memory>

#include "DeviceWindowFixture.h"
#include "DownloadOnStub.h"

namespace device_test {

class DownloadOnStubTest : public DeviceWindowTest {
protected:
    void TearDown() override
    {
        resetRoom();
        DeviceWindowTest::TearDown();
    }
    // The download over the device room's parts on a stub, its port the simulated device's.
    DownloadOnStub &room()
    {
        if (!stubRoom) {
            stubRoom = std::make_unique<DownloadOnStub>(dir.path());
            roomPort = &stubRoom->serialPortName;
            if (sim)
                *roomPort = port();
        }
        return *stubRoom;
    }
    void resetRoom()
    {
        stubRoom.reset();
        roomPort = nullptr;
    }

    std::unique_ptr<DownloadOnStub> stubRoom;
};

} // namespace device_test
