#include "therapy/core/HoldToRepeat.h"

#include "therapy/core/SettingsMessages.h"

namespace therapy {

namespace {

Effect messageEffect(const RemoteMessage &message)
{
    Effect e;
    e.kind = EffectKind::Message;
    e.message = message;
    return e;
}

} // namespace

StepOutcome HoldToRepeat::step(SettingsView &view, StepPhase phase)
{
    return stepSetting(view.activeControl, phase, m_controller.settingsModel().row(), m_shared.deviceMode, view.edits,
                       m_controller.texts());
}

HoldToRepeat::Result HoldToRepeat::press(SettingsView &view, ActiveControl button)
{
    Result r;
    m_writtenByTick = false;
    m_rampStartCarried = false;
    view.activeControl = button;
    if (!isStepButton(button))
        return r;
    const StepOutcome outcome = step(view, StepPhase::First);
    m_rampStartCarried = outcome.carried;
    if (outcome.kind == StepOutcome::Stepped) {
        r.repeat = true;
        return r;
    }
    // A refused first step writes nothing: the message, and the device's values back.
    r.effects << messageEffect(stepRefusalMessage(outcome, m_shared.modelCaption, m_controller.texts()));
    r.effects << m_controller.getProgram(view);
    return r;
}

HoldToRepeat::Result HoldToRepeat::tick(SettingsView &view)
{
    Result r;
    r.repeat = true;
    if (!isStepButton(view.activeControl))
        return r;
    const StepOutcome outcome = step(view, StepPhase::Repeat);
    m_rampStartCarried = m_rampStartCarried || outcome.carried;
    if (outcome.kind == StepOutcome::Stepped)
        return r;
    r.repeat = false;
    if (outcome.kind == StepOutcome::ModeMismatch)
        return r;
    // At the limit the last value allowed is written at once.
    r.effects << messageEffect(stepRefusalMessage(outcome, m_shared.modelCaption, m_controller.texts()));
    view.rampStartCarried = m_rampStartCarried;
    r.effects << m_controller.releaseEditor(view, view.activeControl);
    m_writtenByTick = true;
    return r;
}

HoldToRepeat::Result HoldToRepeat::release(SettingsView &view, ActiveControl button)
{
    Result r;
    // The value a refused tick wrote is not written a second time by the release that follows.
    if (m_writtenByTick) {
        m_writtenByTick = false;
        return r;
    }
    if (isStepButton(button)) {
        view.rampStartCarried = m_rampStartCarried;
        r.effects = m_controller.releaseEditor(view, button);
    }
    m_rampStartCarried = false;
    return r;
}

} // namespace therapy
