// The step rules of the remote window's editors: what a press or a repeat tick shows, and
// the limit message of a refusal, per family and mode.
#include <gtest/gtest.h>

#include "TherapyTestSupport.h"
#include "therapy/core/SettingsMessages.h"
#include "therapy/core/StepRules.h"

using namespace therapy;
using namespace therapy::testing;
using M = DeviceModel;
using E = SettingEdit;
using A = ActiveControl;

namespace {

// A press and a tick of a held button differ in one pair of rows below: from a Q-mode minimum of
// 4.5 with a ramp start of 4.5, First goes to 4 and leaves the start at 4.5, while Repeat goes to
// 4 and takes the start along to 4.
constexpr StepPhase First = StepPhase::First;
constexpr StepPhase Repeat = StepPhase::Repeat;

// One row of the step tables: a device and mode, the texts shown before a button acts, and what
// must follow. A new rule is covered by adding a row; the test body needs no change.
struct StepCase {
    // Becomes the last part of the test's name, so it has to be unique within its suite and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char *name;
    M model;
    // The rows use 1 where PMin and PMax are IPAP and EPAP, 3 where they are the lower and upper
    // Q-mode pressure, and 2, or 0 on the K2, for CPAP with PMin as the only pressure.
    int mode;
    A button;
    StepPhase phase;
    // Need not name every edit the window has, only those the step looks at or might carry along,
    // such as PStart when a pressure goes down.
    std::vector<std::pair<E, const char *>> before;
    // Stepped: the edits afterwards; refused: the message text ("" for a mode mismatch).
    std::vector<std::pair<E, const char *>> after;
    // Whether the pointer is null picks the branch of the test: a row that leaves it out must
    // step. Rows with a message give after as {}, since it is not read for them.
    const char *message = nullptr;
};

// Holds no state of its own: each row builds its own edits, so the rows can run alone or in any
// order.
class Step : public ::testing::TestWithParam<StepCase> {};

// Fills the edits from the row, lets stepSetting act on them once, and then reads the result from
// two places: the outcome tells whether it stepped, was refused or did not fit the mode, and the
// edits hold the texts the window would show.
TEST_P(Step, ShowsTheNextValueOrRefusesWithTheLimitText)
{
    const StepCase &c = GetParam();
    SettingsEdits edits;
    for (const auto &[edit, text] : c.before) {
        // The model goes along because showValue scales PMax by it: "6" is stored as 60 on the K6,
        // where it is a pressure, but "5" as 5 on the K4, where it is a level.
        showValue(edits, edit, QString::fromUtf8(text), c.model);
        // Start out confirmed, so that finding the flag cleared after the step proves that the
        // step cleared it.
        edits[edit].confirmed = true;
    }
    const SettingsTexts texts = englishTexts();
    const QString caption = captionOf(c.model);
    // The edits go in as the current values and are changed in place, so each check from here on
    // sees the state after the step.
    const StepOutcome o = stepSetting(c.button, c.phase, device::modelDescriptor(c.model), c.mode, edits, texts);
    // Stands before the branches because it holds for all outcomes: even a refused press takes the
    // confirmed mark off the button's own edit, though its text stays. An edit that was only
    // carried along, such as the ramp start, is not checked for this.
    EXPECT_FALSE(edits[editOf(c.button)].confirmed);
    if (!c.message) {
        // Stops here on a wrong outcome, since comparing the edits would only add noise, and
        // prints the limit text to show which limit was hit.
        ASSERT_EQ(o.kind, StepOutcome::Stepped) << limitMessageText(caption, o, texts).toStdString();
        // Only the edits listed in after are compared. A row that has to prove that a neighbour
        // stayed put must name it, as QminFirstDownLeavesRampStart does with its ramp start of
        // 4.5.
        for (const auto &[edit, text] : c.after)
            EXPECT_EQ(edits.text(edit), QString::fromUtf8(text)) << editName(edit);
        return;
    }
    // Both kinds of refusal are turned into a message by the same call; only the expected kind and
    // text differ below.
    const RemoteMessage m = stepRefusalMessage(o, caption, texts);
    // Looks at the first character, as an empty text is still a non-null pointer and marks the
    // mode mismatch rows.
    if (*c.message == '\0') {
        EXPECT_EQ(o.kind, StepOutcome::ModeMismatch);
        // The expected message is the same for each mismatch row and names CPAP even for InspOfK5,
        // which runs in mode 1. It carries no model caption, unlike the limit texts.
        EXPECT_EQ(m, (RemoteMessage{MessageKind::ModeChanged, "CPAP", "Refresh."}));
    } else {
        EXPECT_EQ(o.kind, StepOutcome::Refused);
        // Compared character by character, so the uneven blanks around the signs in the tables
        // count: "Pressure >=4" and "Pressure >= 4" are different results.
        EXPECT_EQ(m.text, QString::fromUtf8(c.message));
    }
    // Runs for both kinds of refusal and covers the neighbours too, so a step that carried the
    // ramp start before it was refused would fail here. It compares the texts, not the stored
    // numbers.
    for (const auto &[edit, text] : c.before)
        EXPECT_EQ(edits.text(edit), QString::fromUtf8(text)) << "a refusal changes no value: " << editName(edit);
}

// Pressures move by 0.5 from wherever they stand, without snapping to the grid: 8.7 goes up to
// 9.2. A value that is out of range before the step is refused whichever way it goes: 0 going up
// gets the upper limit text, and on the K7 25.5 going down is refused although 25 would be
// allowed. Going down takes an equal ramp start along, so 6 and 6 become 5.5 and 5.5. The K4's
// level uses PMax but moves by 1, with "Off" below 1.
INSTANTIATE_TEST_SUITE_P(
    Pressures, Step,
    ::testing::Values(
        StepCase{"CpapUp", M::PeloraK3, 2, A::PMinUp, First, {{E::PMin, "19"}}, {{E::PMin, "19.5"}}},
        StepCase{"CpapUpRepeatTo20", M::PeloraK3, 2, A::PMinUp, Repeat, {{E::PMin, "19.5"}}, {{E::PMin, "20"}}},
        StepCase{"CpapUpAt20", M::PeloraK3, 2, A::PMinUp, Repeat, {{E::PMin, "20"}}, {}, "PeloraK3: Pressure <= 20 cmH2O"},
        StepCase{"CpapUpBelow4", M::PeloraK2, 0, A::PMinUp, First, {{E::PMin, "0"}}, {}, "PeloraK2: Pressure <= 20 cmH2O"},
        StepCase{"CpapDownAt4", M::PeloraK3, 2, A::PMinDown, First, {{E::PMin, "4"}}, {}, "PeloraK3: Pressure >=4 cmH2O"},
        StepCase{"CpapDownCarriesRampStart", M::PeloraK2, 0, A::PMinDown, First, {{E::PMin, "6"}, {E::PStart, "6"}},
                 {{E::PMin, "5.5"}, {E::PStart, "5.5"}}},
        StepCase{"OffGridDeviceValue", M::PeloraK3, 2, A::PMinUp, First, {{E::PMin, "8.7"}}, {{E::PMin, "9.2"}}},
        StepCase{"QminUpToQmax", M::PeloraK5, 3, A::PMinUp, First, {{E::PMin, "9.5"}, {E::PMax, "10"}}, {{E::PMin, "10"}}},
        StepCase{"QminUpAtQmax", M::PeloraK5, 3, A::PMinUp, First, {{E::PMin, "10"}, {E::PMax, "10"}}, {},
                 "PeloraK5:P_ <= P\u00AF cmH2O"},
        StepCase{"QminDownAt4", M::PeloraK5, 3, A::PMinDown, First, {{E::PMin, "4"}, {E::PMax, "10"}}, {},
                 "PeloraK5: P_ >= 4 cmH2O"},
        StepCase{"QminFirstDownLeavesRampStart", M::PeloraK5, 3, A::PMinDown, First,
                 {{E::PMin, "4.5"}, {E::PMax, "10"}, {E::PStart, "4.5"}}, {{E::PMin, "4"}, {E::PStart, "4.5"}}},
        StepCase{"QminRepeatDownCarriesRampStart", M::PeloraK5, 3, A::PMinDown, Repeat,
                 {{E::PMin, "4.5"}, {E::PMax, "10"}, {E::PStart, "4.5"}}, {{E::PMin, "4"}, {E::PStart, "4"}}},
        StepCase{"QmaxDownToQmin", M::PeloraK5, 3, A::PMaxDown, First, {{E::PMin, "8"}, {E::PMax, "8.5"}}, {{E::PMax, "8"}}},
        StepCase{"QmaxDownAtQmin", M::PeloraK5, 3, A::PMaxDown, First, {{E::PMin, "8"}, {E::PMax, "8"}}, {},
                 "PeloraK5: P\u00AF >= P_ cmH2O"},
        StepCase{"QmaxUpAt20", M::PeloraK5, 3, A::PMaxUp, First, {{E::PMin, "8"}, {E::PMax, "20"}}, {},
                 "PeloraK5: P\u00AF <= 20 cmH2O"},
        StepCase{"K6IpapUpAt20", M::PeloraK6, 1, A::PMinUp, First, {{E::PMin, "20"}, {E::PMax, "6"}}, {},
                 "PeloraK6:IPAP <= 20 cmH2O"},
        StepCase{"K6IpapDownToEpap", M::PeloraK6, 1, A::PMinDown, First, {{E::PMin, "6.5"}, {E::PMax, "6"}}, {{E::PMin, "6"}}},
        StepCase{"K6IpapDownAtEpap", M::PeloraK6, 1, A::PMinDown, First, {{E::PMin, "6"}, {E::PMax, "6"}}, {},
                 "PeloraK6: IPAP >=EPAP (6)cmH2O"},
        StepCase{"K6EpapUpToIpap", M::PeloraK6, 1, A::PMaxUp, First, {{E::PMin, "7"}, {E::PMax, "6.5"}}, {{E::PMax, "7"}}},
        StepCase{"K6EpapUpAtIpap", M::PeloraK6, 1, A::PMaxUp, First, {{E::PMin, "7"}, {E::PMax, "7"}}, {},
                 "PeloraK6: IPAP >= EPAP <= 20"},
        StepCase{"K6EpapNotAbove20", M::PeloraK6, 1, A::PMaxUp, First, {{E::PMin, "22"}, {E::PMax, "20"}}, {},
                 "PeloraK6: IPAP >= EPAP <= 20"},
        StepCase{"K6EpapDownCarriesRampStart", M::PeloraK6, 1, A::PMaxDown, First,
                 {{E::PMin, "10"}, {E::PMax, "6"}, {E::PStart, "6"}}, {{E::PMax, "5.5"}, {E::PStart, "5.5"}}},
        StepCase{"K6EpapDownAt4", M::PeloraK6, 1, A::PMaxDown, First, {{E::PMin, "10"}, {E::PMax, "4"}}, {},
                 "PeloraK6: EPAP >= 4 "},
        StepCase{"K7IpapUpTo25", M::PeloraK7, 1, A::PMinUp, First, {{E::PMin, "24.5"}, {E::PMax, "6"}}, {{E::PMin, "25"}}},
        StepCase{"K7IpapUpAt25", M::PeloraK7, 1, A::PMinUp, First, {{E::PMin, "25"}, {E::PMax, "6"}}, {},
                 "PeloraK7: IPAP <= 25 "},
        StepCase{"K7IpapDownAtEpap", M::PeloraK7, 1, A::PMinDown, First, {{E::PMin, "6"}, {E::PMax, "6"}}, {},
                 "PeloraK7: IPAP >= EPAP"},
        StepCase{"K7IpapDownHeldToEpap", M::PeloraK7, 1, A::PMinDown, Repeat, {{E::PMin, "6"}, {E::PMax, "6"}}, {},
                 "PeloraK7: IPAP >= EPAP"},
        StepCase{"K7IpapDownAbove25", M::PeloraK7, 1, A::PMinDown, First, {{E::PMin, "25.5"}, {E::PMax, "6"}}, {},
                 "PeloraK7: EPAP <= IPAP >= 4"},
        StepCase{"K7EpapUpAtIpap", M::PeloraK7, 1, A::PMaxUp, First, {{E::PMin, "6"}, {E::PMax, "6"}}, {},
                 "PeloraK7: IPAP >=EPAP"},
        StepCase{"K7EpapDownAt4", M::PeloraK7, 1, A::PMaxDown, First, {{E::PMin, "6"}, {E::PMax, "4"}}, {},
                 "PeloraK7: EPAP >= 4 cmH2O"},
        StepCase{"VelviLevelUpFromOff", M::PeloraK4, 2, A::PMaxUp, First, {{E::PMax, "Off"}}, {{E::PMax, "1"}}},
        StepCase{"VelviLevelDownToOff", M::PeloraK4, 2, A::PMaxDown, Repeat, {{E::PMax, "1"}}, {{E::PMax, "Off"}}},
        StepCase{"VelviLevelDownAtOff", M::PeloraK4, 2, A::PMaxDown, Repeat, {{E::PMax, "Off"}}, {},
                 "PeloraK4: Velvi Level >= Off"},
        StepCase{"VelviLevelUpAt5", M::PeloraK4, 2, A::PMaxUp, First, {{E::PMax, "5"}}, {}, "PeloraK4: Velvi Level <=5 "},
        StepCase{"SecondPressureInCpap", M::PeloraK6, 2, A::PMaxUp, First, {{E::PMax, "6"}}, {}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The start pressure is bounded above by the lowest pressure of the mode: PMin in CPAP and Q-mode,
// but PMax in mode 1. With IPAP 10 and EPAP 6 the K6 therefore refuses at 6, and the text quotes
// that bound in brackets. Ramp time moves by 5 between 5 and 60, and a time of 0 is refused on the
// way up with the upper limit text.
INSTANTIATE_TEST_SUITE_P(
    Ramp, Step,
    ::testing::Values(
        StepCase{"StartUpToPressure", M::PeloraK3, 2, A::PiUp, First, {{E::PMin, "10"}, {E::PStart, "9.5"}},
                 {{E::PStart, "10"}}},
        StepCase{"StartUpAtPressure", M::PeloraK3, 2, A::PiUp, First, {{E::PMin, "10"}, {E::PStart, "10"}}, {},
                 "PeloraK3: Start Pressure <= Pressure (10)cmH2O"},
        StepCase{"StartUpAtEpap", M::PeloraK6, 1, A::PiUp, First, {{E::PMin, "10"}, {E::PMax, "6"}, {E::PStart, "6"}}, {},
                 "PeloraK6: Start Pressure <=EPAP (6)cmH2O"},
        StepCase{"StartUpAtQmin", M::PeloraK5, 3, A::PiUp, First, {{E::PMin, "5"}, {E::PMax, "10"}, {E::PStart, "5"}}, {},
                 "PeloraK5: Start Pressure <= P_ (5)cmH2O"},
        StepCase{"StartDownAt4", M::PeloraK3, 2, A::PiDown, First, {{E::PMin, "10"}, {E::PStart, "4"}}, {},
                 "PeloraK3: Start Pressure >= 4 cmH2O"},
        StepCase{"TimeUpTo60", M::PeloraK3, 2, A::TrUp, First, {{E::TStart, "55"}}, {{E::TStart, "60"}}},
        StepCase{"TimeUpAt60", M::PeloraK3, 2, A::TrUp, Repeat, {{E::TStart, "60"}}, {}, "PeloraK3: Ramp Time <= 60 min"},
        StepCase{"TimeDownTo5", M::PeloraK3, 2, A::TrDown, First, {{E::TStart, "10"}}, {{E::TStart, "5"}}},
        StepCase{"TimeDownAt5", M::PeloraK3, 2, A::TrDown, First, {{E::TStart, "5"}}, {}, "PeloraK3: Ramp Time>= 5 min"},
        StepCase{"TimeZeroUp", M::PeloraK3, 2, A::TrUp, First, {{E::TStart, "0"}}, {}, "PeloraK3: Ramp Time <= 60 min"}),
    [](const auto &info) { return std::string(info.param.name); });

// These values move by 1, and the families differ in their floor. On the K7 a trigger of 1 goes
// down to "auto", while the K6 stops at 1; the K2's humidifier goes from 1 to "Off", while the
// K3's stops at 1. Triggers and backup rate give a mode mismatch in CPAP, and so does the
// inspiration trigger of a K5 even in mode 1.
INSTANTIATE_TEST_SUITE_P(
    Integers, Step,
    ::testing::Values(
        StepCase{"K7InspDownToAuto", M::PeloraK7, 1, A::TrigIDown, First, {{E::TrigI, "1"}}, {{E::TrigI, "auto"}}},
        StepCase{"K7InspDownAtAuto", M::PeloraK7, 1, A::TrigIDown, Repeat, {{E::TrigI, "auto"}}, {},
                 "PeloraK7: Insp Trig >= auto"},
        StepCase{"K7InspUpFromAuto", M::PeloraK7, 1, A::TrigIUp, First, {{E::TrigI, "auto"}}, {{E::TrigI, "1"}}},
        StepCase{"K6InspDownAt1", M::PeloraK6, 1, A::TrigIDown, First, {{E::TrigI, "1"}}, {}, "PeloraK6: Insp Trig >=1"},
        StepCase{"K6InspUpAt9", M::PeloraK6, 1, A::TrigIUp, First, {{E::TrigI, "9"}}, {}, "PeloraK6: Insp Trig <= 9"},
        StepCase{"InspInCpap", M::PeloraK6, 2, A::TrigIUp, First, {{E::TrigI, "3"}}, {}, ""},
        StepCase{"InspOfK5", M::PeloraK5, 1, A::TrigIUp, First, {{E::TrigI, "3"}}, {}, ""},
        StepCase{"ExpUpTo9", M::PeloraK7, 1, A::TrigEUp, First, {{E::TrigE, "8"}}, {{E::TrigE, "9"}}},
        StepCase{"ExpUpAt9", M::PeloraK7, 1, A::TrigEUp, First, {{E::TrigE, "9"}}, {}, "PeloraK7: Exp Trig <= 9"},
        StepCase{"ExpDownAtAuto", M::PeloraK7, 1, A::TrigEDown, First, {{E::TrigE, "auto"}}, {},
                 "PeloraK7: Exp Trig >= auto"},
        StepCase{"BackupUpAt30", M::PeloraK7, 1, A::BackupUp, First, {{E::BackUp, "30"}}, {}, "PeloraK7: Backup rate <= 30"},
        StepCase{"BackupDownAt4", M::PeloraK7, 1, A::BackupDown, First, {{E::BackUp, "4"}}, {}, "PeloraK7: Backup rate >= 4"},
        StepCase{"BackupInCpap", M::PeloraK7, 2, A::BackupUp, Repeat, {{E::BackUp, "12"}}, {}, ""},
        StepCase{"RiseUpAt5", M::PeloraK7, 1, A::RiseTimeUp, First, {{E::RiseTime, "5"}}, {}, "PeloraK7: Rise time <= 5"},
        StepCase{"RiseDownAt1", M::PeloraK7, 1, A::RiseTimeDown, First, {{E::RiseTime, "1"}}, {}, "PeloraK7: Rise time >= 1"},
        StepCase{"K2HumidifierDownToOff", M::PeloraK2, 0, A::humidifierDown, First, {{E::humidifier, "1"}},
                 {{E::humidifier, "Off"}}},
        StepCase{"K2HumidifierUpFromOff", M::PeloraK2, 0, A::humidifierUp, First, {{E::humidifier, "Off"}},
                 {{E::humidifier, "1"}}},
        StepCase{"K2HumidifierDownAtOff", M::PeloraK2, 0, A::humidifierDown, Repeat, {{E::humidifier, "Off"}}, {},
                 "PeloraK2: Humidifier level >=off "},
        StepCase{"K3HumidifierDownAt1", M::PeloraK3, 2, A::humidifierDown, First, {{E::humidifier, "1"}}, {},
                 "PeloraK3: Humidifier level >=1 "},
        StepCase{"HumidifierUpAt9", M::PeloraK7, 1, A::humidifierUp, First, {{E::humidifier, "9"}}, {},
                 "PeloraK7: Humidifier level <=9 "}),
    [](const auto &info) { return std::string(info.param.name); });

// Several edits can share one write routine, so this grouping is coarser than editOf: the ramp
// start is written together with the pressure, and the rise time with the expiration trigger and
// the backup rate. One button is tried for each of the four routines named here.
TEST(EditorWrite, ButtonsWriteThroughTheirEditorsRoutine)
{
    EXPECT_EQ(editorWriteOf(A::PiDown), EditorWrite::PressureAndRamp);
    EXPECT_EQ(editorWriteOf(A::TrigIUp), EditorWrite::InspirationTrigger);
    EXPECT_EQ(editorWriteOf(A::RiseTimeUp), EditorWrite::ExpTriggerBackupRiseTime);
    EXPECT_EQ(editorWriteOf(A::humidifierDown), EditorWrite::Humidifier);
}

// Checks the last stage of a message, where its kind, the captions of the window and the language
// texts become a box, or no box at all.
TEST(SettingsMessageBoxes, ComposedFromTheWindowsCaptions)
{
    const SettingsTexts t = englishTexts();
    const MessageContext c{"PeloraK7:", "Control panel - PeloraK7:", "Settings", "Locked"};
    // The text is put together from the model caption, the lock word and the sentence on the mode;
    // the message itself brings no text.
    EXPECT_EQ(settingsMessageBox({MessageKind::CannotChangeMode, {}, {}}, c, t),
              (MessageBoxSpec{"PeloraK7: Locked. You can't change the mode.", "Locked", platform::MessageIcon::Warning,
                              platform::MessageButtons::Ok, platform::DefaultButton::First, 43, 50}));
    // A limit message already starts with the model caption, so its text must pass through
    // unchanged; adding the caption again would show it twice.
    EXPECT_EQ(settingsMessageBox({MessageKind::Limit, "PeloraK7: Rise time >= 1", {}}, c, t),
              (MessageBoxSpec{"PeloraK7: Rise time >= 1", "Settings", platform::MessageIcon::Information,
                              platform::MessageButtons::Ok, platform::DefaultButton::First, 24, 40}));
    const auto ramp = settingsMessageBox({MessageKind::RampActivation, {}, {}}, c, t);
    // The result is optional, so it has to be checked before it is dereferenced in the next line.
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->caption, "Control panel - PeloraK7: - RAMP");
    // A communication error yields no box, so callers have to test the result before using it.
    EXPECT_FALSE(settingsMessageBox({MessageKind::CommunicationError, {}, {}}, c, t));
}

} // namespace
