#pragma once
// A settings controller over the device-link library linked in, against a simulated device
// on a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "DeviceSimulator.h"
#include "SimulatorTrace.h"
#include "LinkedQlxFunctions.h"
#include "TherapyTestSupport.h"
#include "devicelink/DeviceProtocol.h"
#include "devicelink/QlxLink.h"

namespace therapy::testing {

// Sets the link's time scale for one scope and puts back what was there: the tests after
// this one in the same process keep the link's own time-outs.
class TimeScaleForScope {
public:
    explicit TimeScaleForScope(const char *scale)
    {
        if (const char *old = std::getenv("QLX_TIME_SCALE"))
            m_old = old;
        setenv("QLX_TIME_SCALE", scale, 1);
    }
    ~TimeScaleForScope() { setenv("QLX_TIME_SCALE", m_old.empty() ? "1" : m_old.c_str(), 1); }

private:
    std::string m_old;
};

class SettingsOnDevice : public ::testing::Test {
public:
    void start(devsim::Model model, std::map<int, qint32> points)
    {
        // The link keeps its own time-outs: a loaded machine must not turn a slow reply into a failure.
        if (sim) {
            sim->stop();
            devsim::keepTraceOnFailure(*sim);
        }
        sim = std::make_unique<devsim::DeviceSimulator>(model);
        sim->withProfile([&](devsim::DeviceProfile &p) {
            for (const auto &[n, v] : points)
                p.points[n] = v;
            return 0;
        });
        ASSERT_TRUE(sim->start());
        // The window's work begins with it, as the control panel's opening begins it.
        device.session().beginWork();
        controller = std::make_unique<SettingsController>(device.link(), shared, qmode, englishTexts());
        controller->setPortCaption(QString::fromStdString(sim->portPath()));
    }
    void TearDown() override
    {
        QLXClose();
        if (sim) {
            sim->stop();
            devsim::keepTraceOnFailure(*sim);
        }
    }
    // The window read the device once, as it does when it opens: the settings model holds what
    // it read, and the simulator's record starts after it.
    void readOut()
    {
        controller->getProgram(view);
        sim->clearWrittenPoints();
        sim->clearReceived();
    }
    int setRequests() const { return int(sim->receivedPackets(qlx::kSetMeasurePointValue).size()); }

    std::unique_ptr<devsim::DeviceSimulator> sim;
    LinkedDeviceSession device;
    RemoteShared shared;
    QmodeRestore qmode;
    std::unique_ptr<SettingsController> controller;
    SettingsView view;
};

} // namespace therapy::testing
