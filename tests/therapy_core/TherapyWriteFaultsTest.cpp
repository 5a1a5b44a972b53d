// Writes to the therapy settings follow only from what the device was read to hold: the
// settings half against the simulated device with one exchange refused, dropped or late.
#include <gtest/gtest.h>

#include <functional>

#include "SettingsOnDevice.h"
#include "TherapyWriteCheck.h"
#include "therapy/core/StepRules.h"

using namespace therapy;
using namespace therapy::testing;
using M = DeviceModel;
using E = SettingEdit;
using A = ActiveControl;

namespace {

class TherapyWriteFaults : public SettingsOnDevice {
protected:
    // The device, and the window's first read-out of it: the model, the mode and the values.
    void start(devsim::Model model, std::map<int, qint32> points)
    {
        SettingsOnDevice::start(model, points);
        shared.deviceModel = device::DeviceModel(modelOf(model));
        const device::ModelDescriptor &row = device::modelDescriptor(modelOf(model));
        shared.deviceMode = points.count(19) ? points.at(19) : (row.inK2Family() ? 0 : 2);
        const Effects fx = controller->getProgram(view);
        ASSERT_TRUE(messages(fx).isEmpty()) << messages(fx).join(' ').toStdString();
        view.shownRunning = points.count(86) ? points.at(86) != 0 : points.count(10) && row.inK2Family() && points.at(10) != 0;
        sim->clearWrittenPoints();
    }
    static M modelOf(devsim::Model m) { return M(int(m)); }
    // Every value the settings half shows as read is the device's.
    void expectShownAsDevice()
    {
        for (const QString &wrong : shownUnlikeDevice(controller->model(), shared.deviceMode, view.edits,
                                                      [this](int p) { return sim->point(p); }))
            ADD_FAILURE() << wrong.toStdString();
    }
};

// A step button released on a device holding points, with the value the window shows chosen.
struct ReleaseCase {
    const char *name;
    devsim::Model model;
    std::map<int, qint32> points;
    A button;
    E edit;
    const char *chosen;
    const char *message = nullptr; // the first message the click shows
};

// The device left the mode the window shows, and the mode read after the click is refused:
// nothing is written, the message says what was not written, and no other mode's value
// stands as read.
TEST_F(TherapyWriteFaults, ARefusedModeReadWritesNothing)
{
    const ReleaseCase cases[] = {
        {"K5 Q-mode minimum", devsim::Model::K5, {{19, 3}, {17, 40}, {18, 100}, {41, 40}, {10, 100}, {86, 0}}, A::PMinUp,
         E::PMin, "4.5", "PeloraK5: Communication error. P_ was not written to the device."},
        {"K6 IPAP", devsim::Model::K6, {{19, 1}, {8, 140}, {9, 60}, {40, 40}, {10, 100}, {86, 0}}, A::PMinUp, E::PMin,
         "14.5", "PeloraK6: Communication error. IPAP was not written to the device."},
        {"K7 IPAP", devsim::Model::K7, {{19, 1}, {8, 140}, {9, 60}, {40, 40}, {10, 100}, {86, 0}}, A::PMinUp, E::PMin,
         "14.5", "PeloraK7: Communication error. IPAP was not written to the device."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.model, c.points);
        // Switched to CPAP on the device's own keys.
        sim->setPoint(19, 2);
        showValue(view.edits, c.edit, QString::fromLatin1(c.chosen));
        view.edits[c.edit].confirmed = false;
        sim->refuseNthRead(2); // running state, then the mode
        const Effects fx = controller->releaseEditor(view, c.button);
        // The window follows the device into CPAP, which writes its mode back unchanged.
        for (const devsim::PointWrite &w : sim->writtenPoints())
            EXPECT_EQ(w, (devsim::PointWrite{19, 2}));
        EXPECT_EQ(sim->point(10), 100);
        EXPECT_EQ(messageBoxTexts(fx, shared.modelCaption).value(0), QString::fromUtf8(c.message))
            << messageBoxTexts(fx, shared.modelCaption).join('|').toStdString();
        // The read-out after it found CPAP: the window follows the device.
        EXPECT_EQ(shared.deviceMode, 2);
        expectShownAsDevice();
        TearDown();
    }
}

// The device's EPAP was changed on its own keys after the window read it: the IPAP step was
// checked against the EPAP shown, so nothing is written and the window shows the device's.
TEST_F(TherapyWriteFaults, AReReadThatContradictsTheWindowWritesNothing)
{
    start(devsim::Model::K6, {{19, 1}, {8, 140}, {9, 60}, {40, 40}, {15, 3}, {86, 0}, {20, 2}});
    sim->setPoint(9, 80);
    showValue(view.edits, E::PMin, QStringLiteral("14.5"));
    view.edits[E::PMin].confirmed = false;
    controller->releaseEditor(view, A::PMinUp);
    EXPECT_TRUE(sim->writtenPoints().empty());
    EXPECT_EQ(sim->point(8), 140);
    EXPECT_EQ(view.edits.text(E::PMax), "8");
    EXPECT_EQ(view.edits.text(E::PMin), "14");
    expectShownAsDevice();
}

// A running state or mode that cannot be read before the write: nothing written, and the
// message says so.
TEST_F(TherapyWriteFaults, AReadBeforeTheWriteThatFailsWritesNothing)
{
    const struct {
        const char *name;
        devsim::Model model;
        std::map<int, qint32> points;
        int refusedRead;
    } cases[] = {
        {"K3 running state", devsim::Model::K3, {{10, 100}}, 1},
        {"K7 running state", devsim::Model::K7, {{10, 100}}, 1},
        {"K7 mode", devsim::Model::K7, {{10, 100}}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.model, c.points);
        showValue(view.edits, E::PMin, QStringLiteral("10.5"));
        view.edits[E::PMin].confirmed = false;
        sim->refuseNthRead(c.refusedRead);
        const Effects fx = controller->releaseEditor(view, A::PMinUp);
        EXPECT_TRUE(sim->writtenPoints().empty());
        EXPECT_TRUE(messageBoxTexts(fx, shared.modelCaption)
                        .value(0)
                        .endsWith("Communication error. Pressure was not written to the device."))
            << messageBoxTexts(fx, shared.modelCaption).join('|').toStdString();
        expectShownAsDevice();
        EXPECT_EQ(view.edits.text(E::PMin), "10");
        TearDown();
    }
}

// A K2 whose apply was refused: the message names the three values, none of which took.
TEST_F(TherapyWriteFaults, AK2WriteWithoutItsApplyNamesTheValuesNotWritten)
{
    start(devsim::Model::K2, {{12, 100}, {15, 40}, {14, 10}, {13, 0}, {11, 2}, {10, 0}});
    showValue(view.edits, E::PMin, QStringLiteral("10.5"));
    sim->refuseNthWrite(5);
    const Effects fx = controller->releaseEditor(view, A::PMinUp);
    EXPECT_EQ(messageBoxTexts(fx, shared.modelCaption).value(0),
              "PeloraK2: Communication error. Not written to the device: Pressure, Start Pressure, Ramp Time.")
        << messageBoxTexts(fx, shared.modelCaption).join('|').toStdString();
    EXPECT_EQ(sim->point(12), 100);
    EXPECT_EQ(view.edits.text(E::PMin), "10");
    expectShownAsDevice();
}

// The write is refused and the device is then lost: nothing it did not confirm stands in the
// window, as read or as chosen; the buttons that would write it are disabled by "--".
TEST_F(TherapyWriteFaults, AFailedWriteWithNoResponseLeavesNothingStanding)
{
    start(devsim::Model::K3, {{10, 100}});
    showValue(view.edits, E::PMin, QStringLiteral("10.5"));
    view.edits[E::PMin].confirmed = false;
    sim->refuseNthWrite(1);
    sim->stopAnsweringAfter(9);
    controller->releaseEditor(view, A::PMinUp);
    EXPECT_EQ(sim->point(10), 100);
    for (E e : {E::PMin, E::PStart, E::TStart}) {
        EXPECT_EQ(view.edits.text(e), kNotReadText) << editName(e);
        EXPECT_FALSE(view.edits[e].confirmed) << editName(e);
    }
}

// Only what the read-out read turns green: a K7 in CPAP shows no trigger as read.
TEST_F(TherapyWriteFaults, OnlyValuesReadTurnGreen)
{
    start(devsim::Model::K7, {{19, 2}, {10, 100}});
    for (E e : {E::PMax, E::TrigI, E::TrigE, E::BackUp, E::RiseTime})
        EXPECT_FALSE(view.edits[e].confirmed) << editName(e);
    for (E e : {E::PMin, E::PStart, E::TStart, E::humidifier})
        EXPECT_TRUE(view.edits[e].confirmed) << editName(e);
}

// On/off acts only on a device found as the window shows it: a click on a green button
// (meaning Stop) never starts a stopped device, and an unread state gets no command.
TEST_F(TherapyWriteFaults, OnOffNeverActsOnAStateTheWindowDidNotShow)
{
    const struct {
        const char *name;
        devsim::Model model;
        bool shownRunning, runningKnown;
    } cases[] = {
        {"K5 shown running, stopped", devsim::Model::K5, true, true},
        {"K7 running state not read", devsim::Model::K7, true, false},
        {"K2 shown running, stopped", devsim::Model::K2, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.model, {{c.model == devsim::Model::K2 ? 10 : 86, 0}});
        view.shownRunning = c.shownRunning;
        view.runningKnown = c.runningKnown;
        bool asked = false;
        const Effects fx = controller->onOffClick(view, [&] { return asked = true; });
        EXPECT_FALSE(asked);
        EXPECT_TRUE(sim->writtenPoints().empty());
        EXPECT_FALSE(view.shownRunning);
        EXPECT_TRUE(effectTexts(fx).contains("OnOffActive=0")) << effectTexts(fx).join(' ').toStdString();
        TearDown();
    }
}

// A K5 switched into Q-mode while running, back to CPAP and into Q-mode again before the
// ramp ended gets its own Q-mode values back, not the carried ones; a maximum the user set
// during the ramp stays; and the window reads the restored values back.
TEST_F(TherapyWriteFaults, TheQmodeRestoreKeepsTheFirstSavedValuesAndTheUsersOwn)
{
    const struct {
        const char *name;
        bool userSetsMax;
        qint32 min, max, rampStart;
    } cases[] = {
        {"Q-mode, CPAP, Q-mode", false, 40, 100, 40},
        {"the user raises the maximum during the ramp", true, 40, 155, 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qmode = {};
        start(devsim::Model::K5, {{19, 2}, {10, 150}, {17, 40}, {18, 100}, {41, 40}, {86, 1}, {38, 5}, {20, 2}});
        auto switchTo = [&](ModeChoice choice) {
            controller->modeClick(view, choice);
            controller->getProgram(view);
        };
        switchTo(ModeChoice::Bilevel);
        ASSERT_EQ(shared.deviceMode, 3);
        switchTo(ModeChoice::Cpap);
        ASSERT_EQ(shared.deviceMode, 2);
        switchTo(ModeChoice::Bilevel);
        ASSERT_EQ(shared.deviceMode, 3);
        EXPECT_TRUE(qmode.pending);
        if (c.userSetsMax) {
            showValue(view.edits, E::PMax, QStringLiteral("15.5"));
            controller->releaseEditor(view, A::PMaxUp);
            ASSERT_EQ(sim->point(18), 155);
        }
        sim->setPoint(38, 0); // the ramp is over
        const Effects fx = controller->changeQmodeSettings();
        EXPECT_FALSE(qmode.pending);
        EXPECT_EQ(sim->point(17), c.min);
        EXPECT_EQ(sim->point(18), c.max);
        EXPECT_EQ(sim->point(41), c.rampStart);
        EXPECT_TRUE(effectTexts(fx).contains("ReadOut")) << effectTexts(fx).join(' ').toStdString();
        TearDown();
    }
}

// The settings model holds what the device was read to hold: the read-out's values of the
// mode shown, none of another mode's, and nothing of a write the device did not confirm.
TEST_F(TherapyWriteFaults, TheSettingsModelHoldsOnlyWhatTheDeviceConfirmed)
{
    start(devsim::Model::K6, {{19, 1}, {8, 140}, {9, 60}, {40, 40}, {10, 100}, {86, 0}});
    const SettingsPoints &pt = settingsPoints(M::PeloraK6);
    const TherapyValues read = controller->settingsModel().values();
    EXPECT_EQ(read.mode, 1);
    EXPECT_EQ(read.ipap, 140);
    EXPECT_EQ(read.epap, 60);
    EXPECT_FALSE(read.cpapPressure) << "another mode's pressure stands as read";
    showValue(view.edits, E::PMin, QStringLiteral("14.5"));
    view.edits[E::PMin].confirmed = false;
    sim->refuseNthWrite(1);
    sim->stopAnsweringAfter(9);
    controller->releaseEditor(view, A::PMinUp);
    EXPECT_EQ(sim->point(8), 140);
    EXPECT_FALSE(controller->settingsModel().known(pt.ipap));
    EXPECT_FALSE(controller->settingsModel().known(pt.epap));
}

// A K2 takes its three values together with the apply: a device holding its ramp start above
// its pressure gets nothing from a ramp time step, since the apply would make that order its own.
TEST_F(TherapyWriteFaults, AK2WriteNeverAppliesARampStartAboveThePressure)
{
    start(devsim::Model::K2, {{12, 100}, {15, 120}, {14, 10}, {13, 0}, {11, 2}, {10, 0}});
    showValue(view.edits, E::TStart, QStringLiteral("15"));
    view.edits[E::TStart].confirmed = false;
    const Effects fx = controller->releaseEditor(view, A::TrUp);
    EXPECT_TRUE(sim->writtenPoints().empty());
    EXPECT_TRUE(messageBoxTexts(fx, shared.modelCaption).value(0).contains("Start Pressure <= Pressure"))
        << messageBoxTexts(fx, shared.modelCaption).join('|').toStdString();
    expectShownAsDevice();
}

// The link of a window whose device is switched on or off on its own keys as the click's
// nth session opens; it counts the writes that reached the device after the switch.
class SwitchedOnOpenLink : public SettingsLink {
public:
    SwitchedOnOpenLink(SettingsLink &link, std::function<void()> switchDevice)
        : m_link(link), m_switch(std::move(switchDevice))
    {
    }
    int writesAfterSwitch = 0;
    // Sessions count from here.
    void switchAtOpen(int session)
    {
        m_switchAt = session;
        m_opens = 0;
    }
    bool open(const QString &port) override
    {
        if (++m_opens == m_switchAt) {
            m_switch();
            m_switched = true;
        }
        return m_link.open(port);
    }
    bool close() override { return m_link.close(); }
    bool read(int point, qint32 &value) override { return m_link.read(point, value); }
    bool write(int point, qint32 value) override
    {
        const bool ok = m_link.write(point, value);
        writesAfterSwitch += ok && m_switched;
        return ok;
    }
    DeviceIdentity identify() override { return m_link.identify(); }
    std::optional<DeviceIdentity> deviceRefused() const override { return m_link.deviceRefused(); }

private:
    SettingsLink &m_link;
    std::function<void()> m_switch;
    int m_switchAt = 0; // 0: never
    int m_opens = 0;
    bool m_switched = false;
};

// A device switched on or off on its own keys before a session of the click opens: that
// session writes nothing, however the window's check and write are laid into sessions. Switched
// before the click, the window shows the device's state.
TEST_F(TherapyWriteFaults, ADeviceSwitchedOnItsOwnKeysBeforeTheWriteGetsNothing)
{
    const ReleaseCase cases[] = {
        {"K2 pressure", devsim::Model::K2, {{12, 100}, {15, 40}, {14, 10}, {13, 0}, {11, 2}}, A::PMinUp, E::PMin, "10.5"},
        {"K3 pressure", devsim::Model::K3, {{10, 100}, {20, 2}}, A::PMinUp, E::PMin, "10.5"},
        {"K4 ramp time", devsim::Model::K4, {{10, 100}, {20, 2}}, A::TrUp, E::TStart, "15"},
        {"K5 Q-mode minimum", devsim::Model::K5, {{19, 3}, {17, 40}, {18, 100}, {41, 40}, {20, 2}}, A::PMinUp, E::PMin, "4.5"},
        {"K6 IPAP", devsim::Model::K6, {{19, 1}, {8, 140}, {9, 60}, {40, 40}, {20, 2}}, A::PMinUp, E::PMin, "14.5"},
        {"K7 inspiration trigger", devsim::Model::K7, {{19, 1}, {8, 140}, {9, 60}, {40, 40}, {20, 2}}, A::TrigIUp,
         E::TrigI, "3"},
        {"K7 humidifier", devsim::Model::K7, {{19, 2}, {10, 100}, {20, 2}}, A::humidifierUp, E::humidifier, "3"},
    };
    for (const auto &c : cases) {
        for (const bool running : {false, true}) {
            for (const int session : {1, 2, 3}) {
                SCOPED_TRACE(std::string(c.name) + (running ? ", switched off" : ", switched on") + " at session "
                             + std::to_string(session));
                const int runningPoint = settingsPoints(modelOf(c.model)).runningState;
                std::map<int, qint32> points = c.points;
                points[runningPoint] = running ? 1 : 0;
                start(c.model, points);
                SwitchedOnOpenLink switching(device.link(), [&] { sim->setPoint(runningPoint, running ? 0 : 1); });
                SettingsController window(switching, shared, qmode, englishTexts());
                window.setPortCaption(QString::fromStdString(sim->portPath()));
                ASSERT_TRUE(messages(window.getProgram(view)).isEmpty());
                ASSERT_EQ(view.shownRunning, running);
                sim->clearWrittenPoints();
                switching.switchAtOpen(session);
                showValue(view.edits, c.edit, QString::fromLatin1(c.chosen));
                view.edits[c.edit].confirmed = false;
                window.releaseEditor(view, c.button);
                EXPECT_EQ(switching.writesAfterSwitch, 0);
                if (session == 1) {
                    EXPECT_TRUE(sim->writtenPoints().empty());
                    EXPECT_EQ(view.shownRunning, !running);
                }
                TearDown();
            }
        }
    }
}

} // namespace
