// The writes on release of the step buttons, with the device check before them, and the
// ramp and humidifier switches.
#include "device/core/ModelTable.h"
#include "therapy/core/SettingsController.h"
#include "therapy/core/SettingsMessages.h"
#include "therapy/core/StepRules.h"

namespace therapy {

using M = DeviceModel;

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

// The values the released button's write carries, read from the edits; K1 and K2 send their
// three values together.
SettingsController::ReleaseValues SettingsController::releaseValues(const SettingsView &view) const
{
    const SettingsEdits &e = view.edits;
    const ActiveControl focus = view.activeControl;
    auto focused = [&](ActiveControl a, ActiveControl b) { return focus == a || focus == b; };
    const bool k2Family = device::modelDescriptor(m_shared.deviceModelFlags.model()).inK2Family();
    ReleaseValues v;
    if (k2Family || focused(ActiveControl::PMinUp, ActiveControl::PMinDown))
        v.pMin = readNumber(e.text(SettingEdit::PMin));
    if (focused(ActiveControl::PMaxUp, ActiveControl::PMaxDown)) {
        v.pMax = readNumber(e.text(SettingEdit::PMax));
        v.maxEdited = true;
    }
    // A ramp start carried down on the screen is written with the pressure that carried it.
    const bool carried = view.rampStartCarried
        && (focused(ActiveControl::PMinUp, ActiveControl::PMinDown) || focused(ActiveControl::PMaxUp, ActiveControl::PMaxDown));
    if (k2Family || carried || focused(ActiveControl::PiUp, ActiveControl::PiDown))
        v.pStart = readNumber(e.text(SettingEdit::PStart));
    if (k2Family || focused(ActiveControl::TrUp, ActiveControl::TrDown))
        v.tStart = float(readInteger(e.text(SettingEdit::TStart)));
    v.trigI = readTrigger(e.text(SettingEdit::TrigI));
    v.trigE = readTrigger(e.text(SettingEdit::TrigE));
    if (focused(ActiveControl::BackupUp, ActiveControl::BackupDown))
        v.backup = readInteger(e.text(SettingEdit::BackUp));
    if (focused(ActiveControl::RiseTimeUp, ActiveControl::RiseTimeDown))
        v.rise = readInteger(e.text(SettingEdit::RiseTime));
    v.level = readInteger(e.text(SettingEdit::humidifier));
    return v;
}

QStringList SettingsController::writtenSettingNames(const SettingsView &view) const
{
    const DeviceModel shownModel = m_shared.deviceModelFlags.model();
    const int mode = m_shared.deviceMode;
    QList<SettingEdit> edits{editOf(view.activeControl)};
    if (device::modelDescriptor(shownModel).inK2Family())
        edits = {SettingEdit::PMin, SettingEdit::PStart, SettingEdit::TStart};
    else if (view.rampStartCarried && isStepButton(view.activeControl))
        edits << SettingEdit::PStart;
    QStringList names;
    for (SettingEdit edit : edits)
        names << settingName(edit, shownModel, mode, m_texts);
    return names;
}

void SettingsController::doRelease(SettingsView &view, Release kind)
{
    // A value shown as not read is never written, alone or with the values written beside it.
    const DeviceModel shownModel = m_shared.deviceModelFlags.model();
    QStringList unread;
    for (SettingEdit edit : editsReadBy(view.activeControl, shownModel, m_shared.deviceMode))
        if (!shownAsRead(view.edits.text(edit)))
            unread << settingName(edit, shownModel, m_shared.deviceMode, m_texts);
    if (!unread.isEmpty()) {
        emitMessage(MessageKind::ValueNotRead, unread.join(QStringLiteral(", ")), m_shared.modelCaption);
        return;
    }
    const ReleaseValues v = releaseValues(view);
    int newMode = m_shared.deviceMode;
    const ReleaseCheck check = releaseCheck(view, kind, newMode);
    if (check == ReleaseCheck::Closing) {
        emitEffect(EffectKind::CloseWindow);
        return;
    }
    if (kind == Release::ExpTriggerBackupRiseTime && check == ReleaseCheck::RunningChanged)
        return;
    // A mode changed on the device's own keys: the window follows it and nothing is written.
    bool modeChanged = false;
    if (check == ReleaseCheck::Ready && view.connected && newMode != m_shared.deviceMode) {
        const bool k5 = is(M::PeloraK5) && kind == Release::PressureAndRamp;
        const bool k6 = is(M::PeloraK6) && (kind == Release::PressureAndRamp || kind == Release::InspirationTrigger);
        const bool k7 = is(M::PeloraK7) && kind != Release::Humidifier;
        if (k6)
            layout(newMode == 1 ? ModeLayout::BilevelK6 : ModeLayout::Cpap, view);
        else if (k5)
            layout(newMode == 3 ? ModeLayout::QmodeK5 : ModeLayout::Cpap, view);
        else if (k7)
            layout(newMode == 1 ? ModeLayout::BilevelK7 : ModeLayout::Cpap, view);
        modeChanged = k5 || k6 || k7;
        if (modeChanged)
            m_shared.deviceMode = newMode;
    }
    // Only a device found as the window shows it gets the window's values.
    if (check == ReleaseCheck::Ready && !modeChanged && view.connected) {
        switch (kind) {
        case Release::PressureAndRamp: doProgram(view, v.maxEdited, v.pMin, v.pStart, v.tStart, v.pMax); break;
        case Release::InspirationTrigger: doProgramTrigger(view, v.trigI); break;
        case Release::ExpTriggerBackupRiseTime: doProgramBilevelPK7(view, v.trigE, v.backup, v.rise); break;
        case Release::Humidifier: doProgramHumidifierLevel(view, v.level); break;
        }
    }
    // After a failed write as after a good one the window shows what the device holds; what
    // cannot be read back shows as not read.
    if (view.connected)
        doGetProgram(view);
    if (modeChanged)
        showModeChange(view, kind == Release::PressureAndRamp);
}

// The session before a release's write: the running state and mode the device holds, and the
// window's running display brought up to date.
SettingsController::ReleaseCheck SettingsController::releaseCheck(SettingsView &view, Release kind, int &newMode)
{
    ModelSet cleared;
    switch (kind) {
    case Release::PressureAndRamp: cleared = allModels(); break;
    case Release::InspirationTrigger:
        cleared = models({M::PeloraK2, M::PeloraK3, M::PeloraK1, M::PeloraK6, M::PeloraK7});
        break;
    case Release::ExpTriggerBackupRiseTime: cleared = models({M::PeloraK7}); break;
    case Release::Humidifier:
        cleared = models({M::PeloraK2, M::PeloraK3, M::PeloraK6, M::PeloraK5, M::PeloraK7, M::PeloraK4});
        break;
    }
    const Start start = openSession(&view, {cleared, anyDevice(), true, false});
    if (start == Start::NoAnswer)
        emitEffect(EffectKind::StartClock);
    ReleaseCheck check = start == Start::Ready ? ReleaseCheck::Ready : ReleaseCheck::NotReady;
    if (start == Start::Ready) {
        const SettingsPoints &pt = points();
        const bool k1k2 = is(M::PeloraK1) || is(M::PeloraK2);
        bool readsRunning = false, readsMode = false;
        switch (kind) {
        case Release::PressureAndRamp:
            readsRunning = m_model != M::Unknown;
            readsMode = is(M::PeloraK4) || is(M::PeloraK5) || is(M::PeloraK6) || is(M::PeloraK7);
            break;
        case Release::InspirationTrigger:
            readsRunning = k1k2 || is(M::PeloraK3) || is(M::PeloraK6) || is(M::PeloraK7);
            readsMode = is(M::PeloraK6) || is(M::PeloraK7);
            break;
        case Release::ExpTriggerBackupRiseTime: readsRunning = readsMode = is(M::PeloraK7); break;
        case Release::Humidifier: readsRunning = is(M::PeloraK2) || (isK3toK7()); break;
        }
        qint32 running = 0, mode = newMode;
        if (readsRunning)
            read(pt.runningState, running);
        if (readsMode && read(pt.mode, mode))
            newMode = mode;
        if (m_failed) {
            // What the device holds is not known: nothing is written, and the message says so.
            m_notWritten << writtenSettingNames(view);
            check = ReleaseCheck::ReadFailed;
        } else if (view.connected && (running != 0) != view.shownRunning) {
            const bool closing = releaseRunningDisplay(view, kind, running != 0);
            check = closing ? ReleaseCheck::Closing : ReleaseCheck::RunningChanged;
        }
    }
    closeSession();
    reportFailure();
    return check;
}

// The running display of a release that found the device running or stopped unlike the
// window; true when the window closes (a running K1).
bool SettingsController::releaseRunningDisplay(SettingsView &view, Release kind, bool running)
{
    const bool k1k2 = is(M::PeloraK1) || is(M::PeloraK2);
    const bool k3toK7 = isK3toK7();
    if (running) {
        enable(ControlGroup::TimeSetting, false);
        enable(ControlGroup::OperatingTime, false);
        enable(ControlGroup::LogsEdit, false);
        enable(ControlGroup::RefreshButton, false);
        bool buttons = false;
        switch (kind) {
        case Release::PressureAndRamp:
        case Release::Humidifier: buttons = !k1k2; break;
        case Release::InspirationTrigger: buttons = true; break;
        case Release::ExpTriggerBackupRiseTime: buttons = is(M::PeloraK7); break;
        }
        if (buttons)
            rampAndHumidifierRefresh(true);
        if ((kind == Release::PressureAndRamp || kind == Release::Humidifier) && !is(M::PeloraK1))
            enable(ControlGroup::HumidifierLevel, true);
        emitState(EffectKind::RunningShown, true);
        view.shownRunning = true;
        return is(M::PeloraK1);
    }
    enable(ControlGroup::TimeSetting, !is(M::PeloraK1));
    enable(ControlGroup::OperatingTime, true);
    enable(ControlGroup::LogsEdit, !is(M::PeloraK1));
    bool online = false, buttons = false;
    const bool k3k6k7 = is(M::PeloraK3) || is(M::PeloraK6) || is(M::PeloraK7);
    switch (kind) {
    case Release::PressureAndRamp: online = buttons = k3toK7; break;
    case Release::InspirationTrigger: online = buttons = k3k6k7; break;
    case Release::ExpTriggerBackupRiseTime:
        online = true;
        buttons = is(M::PeloraK7);
        break;
    case Release::Humidifier:
        online = is(M::PeloraK3) || is(M::PeloraK6);
        buttons = !k1k2;
        break;
    }
    if (online)
        enable(ControlGroup::OnlineButton, false);
    if (buttons)
        rampAndHumidifierRefresh(false);
    if ((kind == Release::PressureAndRamp || kind == Release::Humidifier) && k1k2)
        enable(ControlGroup::HumidifierLevel, false);
    enable(ControlGroup::RefreshButton, true);
    emitState(EffectKind::RunningShown, false);
    view.shownRunning = false;
    return false;
}

// ---- the ramp and humidifier switches ----

Effects SettingsController::rampSwitchClick(SettingsView &view)
{
    begin();
    if (openSession(&view, {ModelSet{}, anyDevice(), false, false}) == Start::Ready) {
        qint32 ramp = 0;
        // The ramp is started or stopped only from a state that was read.
        if (getRampValue(ramp)) {
            const bool canStart = rampCanStart(ramp);
            if (setRampValue(canStart ? 1 : 0)) {
                emitState(EffectKind::RampButtonState, !canStart);
            }
        }
    }
    closeSession();
    reportFailure();
    return std::exchange(m_fx, {});
}

Effects SettingsController::humidifierSwitchClick(SettingsView &view)
{
    begin();
    if (openSession(&view, {ModelSet{}, anyDevice(), false, false}) == Start::Ready) {
        qint32 value = 0;
        if (getHumidifierValue(value)) {
            bool canSwitchOn;
            if (value == -1) {
                emitMessage(MessageKind::NoHumidifier);
                enable(ControlGroup::HumidifierButton, false);
                canSwitchOn = false;
            } else {
                canSwitchOn = value == 0;
            }
            if (setHumidifierValue(canSwitchOn ? 1 : 0)) {
                emitState(EffectKind::HumidifierButtonState, !canSwitchOn);
            }
        }
    }
    closeSession();
    reportFailure();
    return std::exchange(m_fx, {});
}

} // namespace therapy
