// Press, hold and release of an editor's button against a journalling device.
#include <gtest/gtest.h>

#include "TherapyTestSupport.h"
#include "therapy/core/HoldToRepeat.h"

using namespace therapy;
using namespace therapy::testing;
using M = DeviceModel;
using E = SettingEdit;
using A = ActiveControl;

namespace {

// Drives HoldToRepeat as a window would, with press, repeated ticks and release, and checks the
// screen's edits, the returned effects and the device's journal. HeldRig sets the shared model and
// mode and reads the device out before a test starts. Tests then put a text into an edit, because
// steps start from what the screen shows. Steps change the screen only; the device is written on
// release or when a tick meets a limit.
struct HeldRig : Rig {
    HeldRig(M model, std::map<int, qint32> points, int mode) : Rig(model, std::move(points)), buttons(controller, shared)
    {
        shared.deviceModel = device::DeviceModel(model);
        shared.deviceMode = mode;
        shared.modelCaption = captionOf(model);
        // The tests count on an empty journal right after construction, so the calls made by this
        // read-out must not remain in it.
        readOut();
    }
    HoldToRepeat buttons;
};

// A device in CPAP at 19 cmH2O (point 10, in tenths), with a ramp start of 4 cmH2O (point 39) and
// a ramp time of 10 minutes (point 21).
std::map<int, qint32> cpapDevice() { return {{19, 2}, {20, 2}, {36, 0}, {86, 0}, {10, 190}, {39, 40}, {21, 10}}; }

TEST(HoldToRepeat, HoldingUpToTheLimitWritesTheLastValueAllowedOnce)
{
    HeldRig rig(M::PeloraK3, cpapDevice(), 2);
    showValue(rig.view.edits, E::PMin, QStringLiteral("19"));
    auto r = rig.buttons.press(rig.view, A::PMinUp);
    EXPECT_TRUE(r.repeat);
    EXPECT_EQ(rig.view.edits.text(E::PMin), "19.5");
    r = rig.buttons.tick(rig.view);
    EXPECT_TRUE(r.repeat);
    EXPECT_EQ(rig.view.edits.text(E::PMin), "20");
    EXPECT_TRUE(rig.link.journal().isEmpty());

    // The next step would pass 20, so the repeat ends and the 20 already shown is written as 200.
    // The release that follows must not write it a second time.
    r = rig.buttons.tick(rig.view);
    EXPECT_FALSE(r.repeat);
    ASSERT_FALSE(r.effects.isEmpty());
    EXPECT_EQ(effectText(r.effects.first()), "Msg:Limit(PeloraK3: Pressure <= 20 cmH2O)");
    EXPECT_EQ(rig.link.writes(), QStringList{"10=200"});

    r = rig.buttons.release(rig.view, A::PMinUp);
    EXPECT_TRUE(r.effects.isEmpty());
    EXPECT_EQ(rig.link.writes(), QStringList{"10=200"});
}

TEST(HoldToRepeat, ReleaseWritesWhatTheEditShows)
{
    HeldRig rig(M::PeloraK3, cpapDevice(), 2);
    showValue(rig.view.edits, E::TStart, QStringLiteral("10"));
    // The press itself is the first step, 10 to 15, and the tick makes it 20. Only the final value
    // reaches the device, and times are not scaled.
    rig.buttons.press(rig.view, A::TrUp);
    rig.buttons.tick(rig.view);
    const auto r = rig.buttons.release(rig.view, A::TrUp);
    EXPECT_EQ(rig.link.writes(), QStringList{"21=20"});
    EXPECT_TRUE(messages(r.effects).isEmpty());
}

TEST(HoldToRepeat, RefusedFirstStepReadsTheDeviceBackAndWritesNothing)
{
    HeldRig rig(M::PeloraK3, cpapDevice(), 2);
    // The screen shows 20 while the device holds 19, so the read-back after the refusal can be
    // seen in the edit.
    showValue(rig.view.edits, E::PMin, QStringLiteral("20"));
    const auto r = rig.buttons.press(rig.view, A::PMinUp);
    EXPECT_FALSE(r.repeat);
    EXPECT_EQ(messages(r.effects), QStringList{"Msg:Limit(PeloraK3: Pressure <= 20 cmH2O)"});
    EXPECT_TRUE(rig.link.writes().isEmpty());
    EXPECT_EQ(rig.view.edits.text(E::PMin), "19"); // the device's value
}

TEST(HoldToRepeat, ButtonWithoutASettingInTheModeSaysTheModeChanged)
{
    HeldRig rig(M::PeloraK6, cpapDevice(), 2);
    const auto r = rig.buttons.press(rig.view, A::TrigIUp);
    EXPECT_FALSE(r.repeat);
    EXPECT_EQ(messages(r.effects), QStringList{"Msg:ModeChanged(CPAP|Refresh.)"});
    EXPECT_TRUE(rig.link.writes().isEmpty());
}

// A ramp start carried down on the screen by a lowered pressure is written with it, in an
// order that keeps it at or below the pressure; what the screen shows is what the device holds.
TEST(HoldToRepeat, ARampStartCarriedDownIsWrittenWithItsPressure)
{
    // In the first row the press takes 10 to 9.5 and the tick takes it to 9, with the ramp start
    // following. The start is written first: were 10=90 sent before 39=90, the device would for a
    // moment hold a start of 10 above a pressure of 9. The K6 row needs no tick, as its press
    // alone carries the start from 6 to 5.5.
    const struct {
        const char *name;
        M model;
        int mode;
        std::map<int, qint32> points;
        A button;
        int ticks;
        std::vector<std::pair<E, const char *>> edits;
        const char *carried; // the ramp start shown after the steps
        QStringList writes;
    } cases[] = {
        {"K3 CPAP pressure", M::PeloraK3, 2, {{19, 2}, {20, 2}, {36, 0}, {86, 0}, {10, 100}, {39, 100}, {21, 10}},
         A::PMinDown, 1, {{E::PMin, "10"}, {E::PStart, "10"}}, "9", {"39=90", "10=90"}},
        {"K6 EPAP", M::PeloraK6, 1, {{19, 1}, {20, 2}, {36, 0}, {86, 0}, {8, 120}, {9, 60}, {40, 60}},
         A::PMaxDown, 0, {{E::PMin, "12"}, {E::PMax, "6"}, {E::PStart, "6"}}, "5.5", {"40=55", "9=55"}},
        // Q-mode carries on the repeat steps only.
        {"K5 Q-mode minimum", M::PeloraK5, 3, {{19, 3}, {20, 2}, {36, 0}, {86, 0}, {17, 60}, {18, 100}, {41, 60}},
         A::PMinDown, 1, {{E::PMin, "6"}, {E::PMax, "10"}, {E::PStart, "6"}}, "5", {"41=50", "17=50"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HeldRig rig(c.model, c.points, c.mode);
        // The texts match the row's points, so each expected write comes from the steps and not
        // from a difference at the start.
        for (const auto &[edit, text] : c.edits)
            showValue(rig.view.edits, edit, QString::fromLatin1(text));
        rig.buttons.press(rig.view, c.button);
        for (int i = 0; i < c.ticks; ++i)
            rig.buttons.tick(rig.view);
        EXPECT_EQ(rig.view.edits.text(E::PStart), c.carried);
        EXPECT_FALSE(rig.view.edits[E::PStart].confirmed); // not the device's until written
        const auto r = rig.buttons.release(rig.view, c.button);
        EXPECT_TRUE(messages(r.effects).isEmpty()) << messages(r.effects).join(' ').toStdString();
        EXPECT_EQ(rig.link.writes(), c.writes);
        EXPECT_EQ(rig.view.edits.text(E::PStart), c.carried);
        // Once written, the carried ramp start counts as the device's own value again.
        EXPECT_TRUE(rig.view.edits[E::PStart].confirmed);
    }
}

TEST(HoldToRepeat, TickWithoutAPressedButtonDoesNothing)
{
    HeldRig rig(M::PeloraK3, cpapDevice(), 2);
    rig.view.activeControl = A::None;
    const auto r = rig.buttons.tick(rig.view);
    // A tick with no active control does not ask for the repeat to stop; it only leaves the device
    // alone.
    EXPECT_TRUE(r.repeat);
    EXPECT_TRUE(r.effects.isEmpty());
    EXPECT_TRUE(rig.link.journal().isEmpty());
}

} // namespace
