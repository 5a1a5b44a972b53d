#pragma once
// The up/down buttons of the remote window's editors: a first step on press, a repeat step
// on each tick of the 300 ms timer while the button is held, and the editor's write on
// release. The window owns the timer and runs it while `repeat` says so.
#include "therapy/core/SettingsController.h"
#include "therapy/core/StepRules.h"

namespace therapy {

inline constexpr int kRepeatIntervalMs = 300;

class HoldToRepeat {
public:
    explicit HoldToRepeat(SettingsController &controller, const RemoteShared &shared)
        : m_controller(controller), m_shared(shared)
    {
    }

    struct Result {
        Effects effects;
        bool repeat = false; // the repeat timer runs (and the re-read timer stays stopped)
    };

    Result press(SettingsView &view, ActiveControl button);
    Result tick(SettingsView &view);
    Result release(SettingsView &view, ActiveControl button);

private:
    StepOutcome step(SettingsView &view, StepPhase phase);

    SettingsController &m_controller;
    const RemoteShared &m_shared;
    bool m_writtenByTick = false;
    bool m_rampStartCarried = false; // since the press: the release writes the carried value too
};

} // namespace therapy
