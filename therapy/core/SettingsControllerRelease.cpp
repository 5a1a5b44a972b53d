// The writes on release of the step buttons, with the device check before them, and the
// ramp and humidifier switches.
#include "device/core/ModelTable.h"
#include "therapy/core/SettingsController.h"
#include "therapy/core/PanelModel.h"
#include "therapy/core/SettingsMessages.h"
#include "therapy/core/StepRules.h"

namespace therapy {

Effects SettingsController::releaseEditor(SettingsView &view, ActiveControl button)
{
    begin();
    view.activeControl = button;
    switch (editorWriteOf(button)) {
    case EditorWrite::PressureAndRamp: doRelease(view, Release::PressureAndRamp); break;
    case EditorWrite::InspirationTrigger: doRelease(view, Release::InspirationTrigger); break;
    case EditorWrite::ExpTriggerBackupRiseTime: doRelease(view, Release::ExpTriggerBackupRiseTime); break;
    case EditorWrite::Humidifier: doRelease(view, Release::Humidifier); break;
    }
    return std::exchange(m_fx, {});
}

// The values the released button's write carries: the typed values of the edits, never their
// texts; K1 and K2 send their three values together. Nothing when one of them has no value.
std::optional<SettingsController::ReleaseValues> SettingsController::releaseValues(const SettingsView &view) const
{
    const SettingsEdits &e = view.edits;
    const ActiveControl focus = view.activeControl;
    auto focused = [&](ActiveControl a, ActiveControl b) { return focus == a || focus == b; };
    const bool k2Family = m_settings.row().known() && m_settings.row().backend().stagesSettings();
    bool missing = false;
    auto value = [&](SettingEdit edit) {
        const std::optional<qint32> v = e.value(edit);
        missing = missing || !v;
        return v.value_or(0);
    };
    ReleaseValues v;
    v.program.focus = focus;
    if (k2Family || focused(ActiveControl::PMinUp, ActiveControl::PMinDown))
        v.program.main = value(SettingEdit::PMin);
    if (focused(ActiveControl::PMaxUp, ActiveControl::PMaxDown)) {
        v.program.second = value(SettingEdit::PMax);
        v.program.secondGiven = true;
    }
    // A ramp start carried down on the screen is written with the pressure that carried it.
    const bool carried = view.rampStartCarried
        && (focused(ActiveControl::PMinUp, ActiveControl::PMinDown) || focused(ActiveControl::PMaxUp, ActiveControl::PMaxDown));
    if (k2Family || carried || focused(ActiveControl::PiUp, ActiveControl::PiDown))
        v.program.rampStart = value(SettingEdit::PStart);
    if (k2Family || focused(ActiveControl::TrUp, ActiveControl::TrDown)) {
        v.program.rampTime = value(SettingEdit::TStart);
        v.program.rampTimeGiven = v.program.rampTime != 0;
    }
    switch (editorWriteOf(focus)) {
    case EditorWrite::PressureAndRamp: break;
    case EditorWrite::InspirationTrigger: v.trigI = value(SettingEdit::TrigI); break;
    case EditorWrite::ExpTriggerBackupRiseTime:
        v.trigE = value(SettingEdit::TrigE);
        if (focused(ActiveControl::BackupUp, ActiveControl::BackupDown))
            v.backup = value(SettingEdit::BackUp);
        if (focused(ActiveControl::RiseTimeUp, ActiveControl::RiseTimeDown))
            v.rise = value(SettingEdit::RiseTime);
        break;
    case EditorWrite::Humidifier: v.level = value(SettingEdit::humidifier); break;
    }
    if (missing)
        return std::nullopt;
    return v;
}

QStringList SettingsController::writtenSettingNames(const SettingsView &view) const
{
    const device::ModelDescriptor &shownRow = m_settings.row();
    const int mode = m_shared.deviceMode;
    QList<SettingEdit> edits{editOf(view.activeControl)};
    if (m_settings.row().known() && m_settings.row().backend().stagesSettings())
        edits = {SettingEdit::PMin, SettingEdit::PStart, SettingEdit::TStart};
    else if (view.rampStartCarried && isStepButton(view.activeControl))
        edits << SettingEdit::PStart;
    QStringList names;
    for (SettingEdit edit : edits)
        names << settingName(edit, shownRow, mode, m_texts);
    return names;
}

void SettingsController::doRelease(SettingsView &view, Release kind)
{
    // A value the device was not read to hold is never written, alone or with the values
    // written beside it, nor one shown in a mode that was not read.
    const SettingsModel &shown = m_settings;
    const device::ModelDescriptor &shownRow = shown.row();
    QStringList unread;
    for (SettingEdit edit : unheldEditsOf(view.activeControl, shown, m_shared.deviceMode))
        unread << settingName(edit, shownRow, m_shared.deviceMode, m_texts);
    if (writeNeedsMode(view.activeControl, shown.row()) && !modeHeldAsShown(shown, m_shared.deviceMode))
        unread << m_texts.mode;
    const std::optional<ReleaseValues> values = releaseValues(view);
    if (unread.isEmpty() && !values)
        unread << writtenSettingNames(view);
    if (!unread.isEmpty()) {
        emitMessage(MessageKind::ValueNotRead, unread.join(QStringLiteral(", ")), m_shared.modelCaption);
        return;
    }
    const ReleaseValues &v = *values;
    ReleaseSession release;
    release.kind = kind;
    release.view = &view;
    release.shownMode = m_shared.deviceMode;
    release.names = writtenSettingNames(view);
    // The write routine's session reads the check first; only a device found as the window
    // shows it gets the window's values.
    m_release = &release;
    if (!view.connected) {
        // A window shown disconnected writes nothing; the session still identifies the device.
        if (openWriteSession(view, {ModelSet{}, true, false}) == Start::Ready)
            closeSession();
    } else {
        switch (kind) {
        case Release::PressureAndRamp: doProgram(view, v.program); break;
        case Release::InspirationTrigger: doProgramTrigger(view, v.trigI); break;
        case Release::ExpTriggerBackupRiseTime: doProgramBilevelPK7(view, v.trigE, v.backup, v.rise); break;
        case Release::Humidifier: doProgramHumidifierLevel(view, v.level); break;
        }
    }
    m_release = nullptr;
    if (release.check == ReleaseCheck::Closing) {
        emitEffect(EffectKind::CloseWindow);
        return;
    }
    if (kind == Release::ExpTriggerBackupRiseTime && release.check == ReleaseCheck::RunningChanged)
        return;
    // A mode changed on the device's own keys: the window follows it and nothing was written.
    if (release.modeChanged)
        followMode(release.foundMode, view);
    // After a failed write as after a good one the window shows what the device holds; what
    // cannot be read back shows as not read.
    if (view.connected)
        doGetProgram(view);
    if (release.modeChanged)
        showModeChange(view, kind == Release::PressureAndRamp, release.names);
}

SettingsController::Start SettingsController::openWriteSession(SettingsView &view, const SessionOptions &options)
{
    // One release, one session: writes the routine's follow-up makes open their own.
    ReleaseSession *release = std::exchange(m_release, nullptr);
    if (!release)
        return openSession(&view, options);
    const Start start = openSession(&view, {anyDevice(), true, false});
    if (start == Start::NoAnswer)
        emitEffect(EffectKind::StartClock);
    if (start != Start::Ready)
        return start;
    m_release = release;
    const bool found = releaseGate(view);
    if (found && !options.served.serves(*m_row)) {
        if (options.notServedMessage)
            emitMessage(MessageKind::NotAnPelora, m_shared.modelCaption);
    } else if (found) {
        return Start::Ready;
    }
    m_release = nullptr;
    closeSession();
    reportFailure();
    return found ? Start::NotServed : Start::Refused;
}

// The release's check, the first reads of its write's session: the running state and mode the
// device holds, which the write's plan compares with what the window shows. Only a running K1
// found here ends the release before its write.
bool SettingsController::releaseGate(SettingsView &view)
{
    ReleaseSession &r = *m_release;
    const SettingsPoints &pt = points();
    const bool k2family = m_row->known() && family().stagesSettings();
    bool readsMode = false, modeFollowed = false;
    switch (r.kind) {
    case Release::PressureAndRamp:
        readsMode = !k2family && m_row->hasModeChoice();
        modeFollowed = valuesFollowMode();
        break;
    case Release::InspirationTrigger:
    case Release::ExpTriggerBackupRiseTime: readsMode = modeFollowed = m_row->isBilevel; break;
    case Release::Humidifier: break;
    }
    qint32 running = 0, mode = r.shownMode;
    const bool runningRead = m_row->known() && readOnce(pt.runningState, running);
    if (readsMode)
        readOnce(pt.mode, mode);
    r.check = ReleaseCheck::Ready;
    r.foundMode = mode;
    r.modeChanged = !m_failed && modeFollowed && view.connected && mode != r.shownMode;
    // A running K1 closes the window: nothing is written to it.
    if (runningRead && closesWhenRunning() && running != 0 && view.connected && !view.shownRunning) {
        releaseFoundRunning(true);
        return false;
    }
    return true;
}

void SettingsController::releaseFoundRunning(bool running)
{
    ReleaseSession &r = *m_release;
    r.check = releaseRunningDisplay(*r.view, r.kind, running) ? ReleaseCheck::Closing : ReleaseCheck::RunningChanged;
}

bool SettingsController::readOnce(int point, qint32 &value)
{
    if (const Known known = m_justRead.value(point); known && !m_failed) {
        value = *known;
        return true;
    }
    return read(point, value);
}

// The running display of a release that found the device running or stopped unlike the
// window; true when the window closes (a running K1).
bool SettingsController::releaseRunningDisplay(SettingsView &view, Release kind, bool running)
{
    const bool k2Family = m_row->known() && family().stagesSettings();
    const bool k3toK7 = isK3toK7();
    // The write of the K7's bi-level settings serves only a model with them.
    const bool buttons = kind == Release::ExpTriggerBackupRiseTime ? m_row->hasBackupRate : k3toK7;
    const bool levelEditor = kind == Release::PressureAndRamp || kind == Release::Humidifier;
    if (running) {
        enable(ControlGroup::TimeSetting, false);
        enable(ControlGroup::OperatingTime, false);
        enable(ControlGroup::LogsEdit, false);
        enable(ControlGroup::RefreshButton, false);
        if (buttons)
            rampAndHumidifierRefresh(true);
        if (levelEditor && hasLevelEditor())
            enable(ControlGroup::HumidifierLevel, true);
        emitState(EffectKind::RunningShown, true);
        emitState(EffectKind::OnOffButtonActive, true);
        view.shownRunning = true;
        return closesWhenRunning();
    }
    enable(ControlGroup::TimeSetting, m_row->hasClock);
    enable(ControlGroup::OperatingTime, true);
    enable(ControlGroup::LogsEdit, m_row->hasUsageLog);
    // A stopped device has no online view.
    if (k3toK7)
        enable(ControlGroup::OnlineButton, false);
    if (buttons)
        rampAndHumidifierRefresh(false);
    if (levelEditor && k2Family)
        enable(ControlGroup::HumidifierLevel, false);
    enable(ControlGroup::RefreshButton, true);
    emitState(EffectKind::RunningShown, false);
    // The on/off button shows the device stopped too, not the running it was shown in.
    emitState(EffectKind::OnOffButtonActive, false);
    view.shownRunning = false;
    return false;
}

// ---- the ramp and humidifier switches ----

Effects SettingsController::rampSwitchClick(SettingsView &view)
{
    begin();
    const SettingsModel asShown = m_settings;
    if (openSession(&view, {anyDevice(), false, false}) == Start::Ready) {
        qint32 ramp = 0;
        // The ramp is started or stopped only from a state that was read, and shown.
        if (isK3toK7() && getRampValue(ramp)) {
            const bool canStart = rampCanStart(ramp);
            if (setSwitchValue(points().rampState, canStart ? 1 : 0, asShown))
                emitState(EffectKind::RampButtonState, !canStart);
            else if (!m_failed)
                emitState(EffectKind::RampButtonState, canStart);
        }
    }
    closeSession();
    reportFailure();
    return std::exchange(m_fx, {});
}

Effects SettingsController::humidifierSwitchClick(SettingsView &view)
{
    begin();
    const SettingsModel asShown = m_settings;
    if (openSession(&view, {anyDevice(), false, false}) == Start::Ready) {
        qint32 value = 0;
        const bool hasSwitch = m_row->hasHumidifierLevel || isK3toK7();
        if (hasSwitch && getHumidifierValue(value)) {
            bool canSwitchOn;
            if (value == -1) {
                emitMessage(MessageKind::NoHumidifier);
                enable(ControlGroup::HumidifierButton, false);
                canSwitchOn = false;
            } else {
                canSwitchOn = value == 0;
            }
            if (setSwitchValue(points().humidifierOnOff, canSwitchOn ? 1 : 0, asShown))
                emitState(EffectKind::HumidifierButtonState, !canSwitchOn);
            else if (!m_failed)
                emitState(EffectKind::HumidifierButtonState, value == -1 || canSwitchOn);
        }
    }
    closeSession();
    reportFailure();
    return std::exchange(m_fx, {});
}

} // namespace therapy
