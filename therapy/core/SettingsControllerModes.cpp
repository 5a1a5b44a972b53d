// Mode choices, delivery settings, keypad lock, therapy on/off and the Q-mode restore.
#include "therapy/core/SettingsController.h"

namespace therapy {

using M = DeviceModel;

bool rampCanStart(qint32 rampState)
{
    return rampState == 0 || rampState == 2 || rampState == 3 || rampState == 5;
}

namespace {

ControlGroup choiceGroup(ModeChoice choice)
{
    switch (choice) {
    case ModeChoice::Bilevel: return ControlGroup::ChoiceBilevel;
    case ModeChoice::Velvi: return ControlGroup::ChoiceVelvi;
    default: return ControlGroup::ChoiceCpap;
    }
}

bool humidifierCanSwitchOn(qint32 value) { return value == -1 || value == 0; }

} // namespace

// ---- ramp and humidifier values over the open link ----

bool SettingsController::getRampValue(qint32 &value)
{
    value = 0;
    return !isK3toK7() || read(points().rampState, value);
}

bool SettingsController::getHumidifierValue(qint32 &value)
{
    value = 0;
    const bool served = m_row->hasHumidifierLevel || isK3toK7();
    return !served || read(points().humidifierOnOff, value);
}

bool SettingsController::setSwitchValue(int point, qint32 value, const SettingsModel &asShown)
{
    // The switch turns over the state just read: one shown otherwise gets nothing.
    SettingsChange change;
    change.others = {{point, value}};
    change.depends = {point};
    return writeChange(change, asShown) == ChainWrite::Written;
}

void SettingsController::rampAndHumidifierRefresh(bool enableFlag, bool humidifierOnlyWhenPresent)
{
    enable(ControlGroup::RampButton, enableFlag);
    qint32 ramp = 0;
    if (getRampValue(ramp)) {
        emitState(EffectKind::RampButtonState, rampCanStart(ramp));
    }
    qint32 humidifier = 0;
    if (!getHumidifierValue(humidifier))
        return;
    if (humidifierOnlyWhenPresent && humidifier == -1)
        return;
    enable(ControlGroup::HumidifierButton, enableFlag);
    emitState(EffectKind::HumidifierButtonState, humidifierCanSwitchOn(humidifier));
}

void SettingsController::runningDisplay(Display display, SettingsView &view)
{
    const bool running = display == Display::OnOffRunning || display == Display::DeliveryRunning;
    const bool onOff = display == Display::OnOffRunning || display == Display::OnOffStopped;
    const bool k1 = is(M::PeloraK1), k2 = is(M::PeloraK2);
    if (onOff)
        emitState(EffectKind::OnOffButtonActive, running);
    enable(ControlGroup::TimeSetting, !running && !k1);
    enable(ControlGroup::OperatingTime, !running);
    enable(ControlGroup::LogsEdit, !running && !k1);
    if (running) {
        if (onOff && isK3toK7())
            enable(ControlGroup::OnlineButton, true);
        if (onOff ? isK3toK7() : !k1 && !k2)
            rampAndHumidifierRefresh(true, onOff);
        if (onOff ? k2 : !k1)
            enable(ControlGroup::HumidifierLevel, true);
    } else {
        if (onOff || isK3toK7())
            enable(ControlGroup::OnlineButton, false);
        if (onOff) {
            // Stopping therapy stops the ramp and switches the humidifier off, from the states
            // read now: the device's, not the window's.
            const SettingsPoints &pt = points();
            if (isK3toK7()) {
                qint32 ramp = 0;
                enable(ControlGroup::RampButton, false);
                if (getRampValue(ramp)) {
                    const bool stopped = setSwitchValue(pt.rampState, 0, m_justRead);
                    emitState(EffectKind::RampButtonState, rampCanStart(stopped ? 0 : ramp));
                }
            }
            qint32 humidifier = 0;
            const bool hasSwitch = m_row->hasHumidifierLevel || isK3toK7();
            if (hasSwitch && getHumidifierValue(humidifier) && humidifier != -1) {
                const bool off = setSwitchValue(pt.humidifierOnOff, 0, m_justRead);
                enable(ControlGroup::HumidifierButton, false);
                emitState(EffectKind::HumidifierButtonState, humidifierCanSwitchOn(off ? 0 : humidifier));
                // Where one point is the level as well (a K2), the level shown is what it now holds.
                if (pt.humidifierOnOff == pt.humidifierLevel) {
                    EditState &level = view.edits[SettingEdit::humidifier];
                    if (off)
                        view.edits.set(SettingEdit::humidifier, 0, levelText(0, m_row->hasHumidifierLevel, m_texts.stringOff));
                    level.confirmed = off;
                }
            }
        } else if (isK3toK7()) {
            rampAndHumidifierRefresh(false);
        }
        if (k1 || k2)
            enable(ControlGroup::HumidifierLevel, false);
    }
    enable(ControlGroup::RefreshButton, !running);
    emitState(EffectKind::RunningShown, running);
    view.shownRunning = running;
    if (onOff && k2) {
        if (running && !m_shared.k2RunningFlag)
            m_shared.k2RunningWriteCount = 0;
        if (!running)
            m_shared.k2RunningWriteCount = 0;
        m_shared.k2RunningFlag = running;
    }
}

// ---- mode choices ----

Effects SettingsController::modeMouseDown(SettingsView &view, ModeChoice choice)
{
    begin();
    const bool velvi = choice == ModeChoice::Velvi;
    const ModelSet served = velvi ? models({M::PeloraK4}) : models({M::PeloraK4, M::PeloraK5, M::PeloraK6, M::PeloraK7});
    const ModelSet cleared = velvi ? models({M::PeloraK4})
                                   : models({M::PeloraK2, M::PeloraK3, M::PeloraK4, M::PeloraK5, M::PeloraK6, M::PeloraK7});
    qint32 lock = kUnlocked, running = -1;
    const bool ready = openSession(&view, {cleared, served}) == Start::Ready;
    bool lockRead = false;
    if (ready) {
        lockRead = read(points().lock, lock);
        read(points().runningState, running);
    }
    closeSession();
    const bool failed = m_failed;
    reportFailure();
    const ControlGroup group = choiceGroup(choice);
    enable(group, false);
    if (!ready || !lockRead || failed) {
        enable(group, true);
    } else if (lock != kUnlocked) {
        emitMessage(MessageKind::CannotChangeMode);
        enable(group, true);
    } else {
        enable(group, true);
        // The user's choice: selected, and its click writes it.
        view.selectedChoice = choice;
        doModeClick(view, choice, m_settings);
    }
    return std::exchange(m_fx, {});
}

Effects SettingsController::modeClick(SettingsView &view, ModeChoice choice)
{
    return collect([&] {
        view.selectedChoice = choice;
        doModeClick(view, choice, m_settings);
    });
}

void SettingsController::doModeClick(SettingsView &view, ModeChoice choice, const SettingsModel &asShown)
{
    const bool velvi = choice == ModeChoice::Velvi;
    const ModelSet served = velvi ? rowsWith([](const device::ModelDescriptor &r) { return r.hasVelvi; })
                                  : rowsWith([](const device::ModelDescriptor &r) { return r.known() && r.hasModeChoice(); });
    const ModelSet cleared = velvi ? models({M::PeloraK4})
                                   : models({M::PeloraK2, M::PeloraK3, M::PeloraK4, M::PeloraK5, M::PeloraK6, M::PeloraK7});
    const int shownMode = m_shared.deviceMode;
    if (openSession(&view, {cleared, served}) == Start::Ready) {
        const SettingsPoints &pt = points();
        qint32 lock = kUnlocked;
        const bool lockRead = read(pt.lock, lock);
        if (!lockRead || lock == kUnlocked) {
            // The K4 chooses its Velvi setting with the same choices: 0, 1, 2.
            const qint32 velviValue = choice == ModeChoice::Cpap ? 0 : choice == ModeChoice::Bilevel ? 1 : 2;
            SettingsChange change;
            if (m_row->hasVelvi) {
                change.others = {{pt.velviSetting, velviValue}};
                change.depends = {pt.velviSetting};
            } else {
                change.expectedMode = shownMode;
                change.others = {{pt.mode, choice == ModeChoice::Cpap ? 2 : 1}};
            }
            // The K5 and K6 take CPAP without the lock-out.
            bool lockOut = choice != ModeChoice::Cpap || m_row->hasVelvi || m_row->hasBackupRate;
            if (choice == ModeChoice::Bilevel && m_row->hasQmode)
                pressureAdjustmentPeloraK5(view, shownMode, asShown);
            else if (choice != ModeChoice::None)
                writeChange(change, asShown);
            else
                lockOut = false;
            if (lockOut)
                emitEffect(EffectKind::StartLockOut);
        }
    }
    closeSession();
    reportFailure();
    emitEffect(EffectKind::ReadOut);
}

// The running switch of a K5 into Q-mode: a running device enters Q-mode at its CPAP pressure
// with the ramp on, and gets its own Q-mode values back once the ramp is over.
bool SettingsController::pressureAdjustmentPeloraK5(SettingsView &view, int shownMode, const SettingsModel &asShown)
{
    const SettingsPoints &pt = points();
    const std::optional<bool> expectedRunning = shownRunningOf(view);
    qint32 running = 0, unused = 0;
    const bool runningRead = readOnce(pt.runningState, running);
    const bool carry = runningRead && shownMode != 3 && running == 1;
    if (carry)
        for (int point : {pt.qmodeMinPressure, pt.cpapPressureRead, pt.qmodeRampStart, pt.qmodeMaxPressure})
            readOnce(point, unused);
    readOnce(pt.mode, unused);
    const WritePlan plan = planQmodeSwitch(asShown, m_justRead, shownMode, carry, expectedRunning);
    if (plan.refusal == PlanRefusal::OutOfOrder || plan.refusal == PlanRefusal::OutOfLimits) {
        showPlanLimit(plan, 3);
        return true;
    }
    if (plan.refusal == PlanRefusal::Unread)
        m_failed = true;
    if (plan.refused())
        return plan.refusal != PlanRefusal::Unread;
    if (carry) {
        const Known savedMin = m_justRead.value(pt.qmodeMinPressure), savedRampStart = m_justRead.value(pt.qmodeRampStart);
        const Known max = m_justRead.value(pt.qmodeMaxPressure), cpap = m_justRead.value(pt.cpapPressureRead);
        // A restore still pending keeps the values of the first switch: the device now holds
        // the carried ones.
        if (!m_qmode.pending) {
            m_qmode = QmodeRestore{};
            m_qmode.pending = true;
            m_qmode.savedMinPressure = *savedMin;
            m_qmode.savedRampStart = *savedRampStart;
            m_qmode.savedMaxPressure = *max;
        }
        m_qmode.carriedMinPressure = m_qmode.carriedRampStart = *cpap;
        // The minimum never stands above the maximum: a CPAP pressure above it takes it along.
        if (*cpap > *max) {
            m_qmode.maxCarried = true;
            m_qmode.carriedMaxPressure = *cpap;
        }
    }
    const bool written = runPlan(plan) == PlanRun::Written;
    if (written)
        enable(ControlGroup::QmodeVelviEditor, true);
    return written;
}

bool SettingsController::restoreQmode()
{
    const SettingsPoints &pt = settingsPoints(ModelFamily::K3K5K6);
    qint32 unused = 0;
    for (int point : {points().mode, pt.qmodeRampStart, pt.qmodeMinPressure, pt.qmodeMaxPressure})
        readOnce(point, unused);
    WritePlan plan = planQmodeRestore(m_justRead, m_qmode);
    QList<int> left = plan.left;
    if (plan.refusal == PlanRefusal::OutOfOrder || plan.refusal == PlanRefusal::OutOfLimits) {
        // The values changed on the device leave no order to give the others back in: all stand.
        left = {pt.qmodeRampStart, pt.qmodeMinPressure};
        if (m_qmode.maxCarried)
            left << pt.qmodeMaxPressure;
    } else if (plan.refused() || runPlan(plan) != PlanRun::Written) {
        return false;
    }
    if (!left.isEmpty()) {
        QStringList names;
        for (int point : left)
            names << pointName(point);
        emitMessage(MessageKind::QmodeKept, names.join(QStringLiteral(", ")), m_shared.modelCaption);
    }
    return true;
}

Effects SettingsController::changeQmodeSettings()
{
    begin();
    if (!m_qmode.pending)
        return {};
    // The restore is tried again after the next re-read; a failed read says nothing more.
    m_messageOnFailure = false;
    if (openSession(nullptr, {ModelSet{}, anyDevice(), false, false, false}) == Start::Ready) {
        const SettingsPoints &pt = points();
        qint32 remaining = 0;
        if (m_row->hasQmode && m_shared.deviceMode == 3 && read(pt.remainingRampTime, remaining) && remaining == 0
            && restoreQmode()) {
            m_qmode = QmodeRestore{};
            // The window shows the restored values as the device holds them, not the carried ones.
            emitEffect(EffectKind::ReadOut);
        }
    }
    closeSession();
    reportFailure();
    m_messageOnFailure = true;
    return std::exchange(m_fx, {});
}

Effects SettingsController::restoreQmodeBeforeClose()
{
    begin();
    if (!m_qmode.pending)
        return {};
    m_messageOnFailure = false;
    bool restored = false;
    const Start start = openSession(nullptr, {ModelSet{}, anyDevice(), false, false, false});
    // The port message of the session is replaced by the one that says what was lost.
    m_fx.clear();
    if (start == Start::Ready && m_row->hasQmode)
        restored = restoreQmode();
    closeSession();
    m_failed = false;
    m_messageOnFailure = true;
    if (restored)
        m_qmode = QmodeRestore{};
    else
        emitMessage(MessageKind::QmodeNotRestored);
    return std::exchange(m_fx, {});
}

// ---- delivery settings ----

Effects SettingsController::deliverySettings(SettingsView &view)
{
    begin();
    view.activeControl = ActiveControl::ResetDefault;
    qint32 running = 0, mode = m_shared.deviceMode;
    bool closing = false, modeChanged = false;
    const Start start = openSession(&view, {allModels(), allModels(), true, false});
    if (start == Start::NoAnswer)
        emitEffect(EffectKind::StartClock);
    if (start == Start::Ready) {
        const SettingsPoints &pt = points();
        if (m_row->known())
            read(pt.runningState, running);
        if (valuesFollowMode())
            read(pt.mode, mode);
        if (!m_failed && view.connected) {
            if (running != 0 && !view.shownRunning) {
                runningDisplay(Display::DeliveryRunning, view);
                closing = is(M::PeloraK1);
            } else if (running == 0 && view.shownRunning) {
                runningDisplay(Display::DeliveryStopped, view);
            }
        }
    }
    closeSession();
    const bool failed = m_failed;
    reportFailure();
    if (closing) {
        emitEffect(EffectKind::CloseWindow);
        return std::exchange(m_fx, {});
    }
    if (start != Start::Ready && start != Start::NotServed)
        return std::exchange(m_fx, {});
    if (failed)
        return std::exchange(m_fx, {});
    if (view.connected && mode != m_shared.deviceMode) {
        // The row's facts say which mode lays the window out otherwise than CPAP.
        const bool bilevel = m_row->isBilevel, qmode = m_row->hasQmode;
        if ((bilevel && mode != 1) || (qmode && mode != 3)) {
            layout(ModeLayout::Cpap, view);
            modeChanged = true;
        } else if (bilevel) {
            layout(m_row->hasBackupRate ? ModeLayout::BilevelK7 : ModeLayout::BilevelK6, view);
            modeChanged = true;
        } else if (qmode) {
            layout(ModeLayout::QmodeK5, view);
            modeChanged = true;
        }
        if (modeChanged)
            m_shared.deviceMode = mode;
    }
    if (running == 0 && view.connected) {
        if (const std::optional<DeliverySettings> d = deliverySettingsFor(*m_row, m_shared.deviceMode)) {
            bool ok = doProgram(view, programValues(true, d->mainPressure, d->rampStart, d->rampTime, d->secondPressure));
            if (ok && d->inspTrigger)
                ok = doProgramTrigger(view, *d->inspTrigger);
            if (ok && d->bilevelK7)
                ok = doProgramBilevelPK7(view, 0, 4, 2);
            if (ok && d->velviSetting && m_row->hasVelvi)
                doProgramVelviSetting(view, *d->velviSetting);
        }
    }
    if (view.connected)
        doGetProgram(view);
    if (modeChanged) {
        const int m = m_shared.deviceMode;
        QString name;
        if (m == 1 || m == 3) {
            name = m == 1 ? m_texts.psv : m_texts.qmode;
            selectChoice(view, ModeChoice::Bilevel);
        } else if (m == 2 && !m_row->hasVelvi) {
            name = m_texts.cpap;
            selectChoice(view, ModeChoice::Cpap);
        }
        emitMessage(MessageKind::ModeChanged, name, QString());
    }
    return std::exchange(m_fx, {});
}

// ---- keypad lock ----

Effects SettingsController::lockClick(SettingsView &view)
{
    return collect([&] { doLockClick(view); });
}

void SettingsController::doLockClick(SettingsView &view)
{
    qint32 lock = kUnlocked, ramp = 0;
    const int remembered = m_shared.deviceMode;
    m_shared.deviceMode = 0;
    bool modeChanged = false;
    const bool locking = view.lockTicked;
    const Start start = openSession(&view, {allModels(), allModels()});
    if (start == Start::Ready) {
        const SettingsPoints &pt = points();
        const bool k2family = family() == ModelFamily::K2;
        qint32 mode = 0;
        // The lock follows the value just read: a device already as wished gets nothing.
        auto lockWrite = [&](qint32 value, std::optional<qint32> readsAs = std::nullopt) {
            SettingsChange change;
            change.others = {{pt.lock, value}};
            change.depends = {pt.lock};
            if (readsAs)
                change.confirmBy[pt.lock] = {pt.lock, *readsAs};
            return writeChange(change, m_justRead) == ChainWrite::Written;
        };
        if (!locking) {
            if (!k2family) {
                if (read(pt.lock, lock)) {
                    if (lock == 1)
                        lockWrite(3, kUnlocked);
                    else if (lock == 0)
                        lockWrite(kUnlocked);
                }
                if (read(pt.mode, mode))
                    m_shared.deviceMode = mode;
                emitEffect(EffectKind::StartLockOut);
            } else if (read(pt.rampState, ramp)) {
                lockWrite(kUnlocked);
            }
        } else {
            if (read(pt.lock, lock) && lock == kUnlocked && lockWrite(1) && !k2family)
                emitEffect(EffectKind::StartLockOut);
            read(pt.rampState, ramp);
            if (!k2family && read(pt.mode, mode))
                m_shared.deviceMode = mode;
        }
        if (!m_failed && !locking)
            showUnlocked(view, ramp);
        else if (!m_failed)
            modeChanged = showLocked(view, ramp, remembered);
    }
    closeSession();
    const bool failed = m_failed;
    reportFailure();
    if (start != Start::Ready || failed) {
        // The device was not changed: the box goes back to what it showed.
        m_shared.deviceMode = remembered;
        view.lockTicked = !locking;
        return;
    }
    if (modeChanged)
        showModeChange(view, false);
}

// The editors of the mode that lays the values out otherwise than CPAP, by the row's facts.
ControlGroup SettingsController::modeEditors() const
{
    if (m_row->hasQmode || m_row->hasVelvi)
        return ControlGroup::QmodeVelviEditor;
    return m_row->hasBackupRate ? ControlGroup::BilevelK7Editors : ControlGroup::BilevelK6Editors;
}

// The controls an unlocked device offers again.
void SettingsController::showUnlocked(SettingsView &view, qint32 ramp)
{
    const int m = m_shared.deviceMode;
    if (ramp == 0) {
        enable(ControlGroup::CpapButtons, true);
        enable(ControlGroup::RampTimeButtons, true);
    }
    // The K4's Velvi level takes input unless Velvi is disabled.
    const bool velviLevel = m_row->hasVelvi && view.selectedChoice != ModeChoice::Cpap;
    if ((m == 1 || m == 3 || m_row->hasVelvi) && (valuesFollowMode() || velviLevel))
        enable(modeEditors(), true);
    if (m_row->known() && m_row->hasModeChoice()) {
        enable(ControlGroup::ModeGroup, true);
        enable(ControlGroup::ModeChoices, true);
    }
}

// The controls a locked device takes away, and the layout of a mode found changed; true then.
bool SettingsController::showLocked(SettingsView &view, qint32 ramp, int remembered)
{
    const int m = m_shared.deviceMode;
    bool modeChanged = false;
    enable(ControlGroup::CpapButtons, false);
    if (family() == ModelFamily::K2)
        enable(ControlGroup::RampTimeButtons, ramp == 0);
    else if (ramp == 2 || ramp == 5)
        enable(ControlGroup::RampTimeButtons, false);
    const ModeLayout modeLayout = m_row->hasQmode ? ModeLayout::QmodeK5
        : m_row->hasBackupRate                   ? ModeLayout::BilevelK7
                                                 : ModeLayout::BilevelK6;
    if (m == 1 || m == 3) {
        if (m != remembered && valuesFollowMode()) {
            layout(modeLayout, view, false);
            modeChanged = true;
        }
        if (valuesFollowMode())
            enable(modeEditors(), false);
    } else if (m != remembered && valuesFollowMode()) {
        layout(ModeLayout::Cpap, view, false);
        modeChanged = true;
    }
    if (m_row->known() && m_row->hasModeChoice()) {
        enable(ControlGroup::ModeChoices, false);
        enable(ControlGroup::LockBox, true);
    }
    return modeChanged;
}

// ---- therapy on/off ----

bool SettingsController::startStopCommand(bool shownRunning, qint32 runningAfter)
{
    const SettingsPoints &pt = points();
    // The command turns over the running state the window showed: the K1/K2 write their
    // running point, the K3..K7 their command, which the running state they are left in confirms.
    SettingsChange change;
    change.expectedRunning = shownRunning;
    if (family() == ModelFamily::K2) {
        change.others = {{pt.startStop, runningAfter}};
        change.confirmBy[pt.startStop] = {pt.runningState, runningAfter};
    } else {
        change.others = {{pt.startStop, kStartStopCommand}};
        change.confirmBy[pt.startStop] = {pt.runningState, runningAfter};
    }
    return writeChange(change, m_justRead) == ChainWrite::Written;
}

Effects SettingsController::onOffClick(SettingsView &view, const std::function<bool()> &confirmStop)
{
    begin();
    qint32 running = -1;
    const Start start = openSession(&view, {models({M::PeloraK2}), anyDevice(), true, false});
    if (start == Start::Ready && m_row->known()) {
        const SettingsPoints &pt = points();
        qint32 state = 0;
        bool mismatch = false;
        if (read(pt.runningState, state)) {
            running = state;
            // A click means the opposite of what the window shows: a device found otherwise, or
            // a state the window could not show, gets no command and is shown as it is.
            mismatch = !view.runningKnown || (state != 0) != view.shownRunning;
            if (mismatch) {
            } else if (state == 0) {
                if (startStopCommand(false, 1))
                    running = 1;
                else
                    running = m_justRead.runningState().value_or(-1);
            } else if (state == 1 && confirmStop()) {
                // A K3..K7 is asked again after the question: it may have stopped meanwhile.
                if (family() != ModelFamily::K2) {
                    m_justRead.forget(pt.runningState);
                    read(pt.runningState, state);
                }
                if (state == 1 && startStopCommand(true, 0))
                    running = 0;
                else
                    running = m_justRead.runningState().value_or(-1);
            }
            // The K1 and K2 show the running state they read back.
            if (family() == ModelFamily::K2 && !m_failed && running != state) {
                m_justRead.forget(pt.runningState);
                if (!read(pt.runningState, running))
                    running = -1;
            }
        }
        if (!m_failed && mismatch) {
            // Shown as found, without the stopped display's writes; a state shown before is told changed.
            runningDisplay(running != 0 ? Display::DeliveryRunning : Display::DeliveryStopped, view);
            emitState(EffectKind::OnOffButtonActive, running != 0);
            if (view.runningKnown)
                emitMessage(MessageKind::RunningChanged, QString(), m_shared.modelCaption);
        } else if (!m_failed) {
            if (running != 0 && running != -1)
                runningDisplay(Display::OnOffRunning, view);
            else if (running == 0)
                runningDisplay(Display::OnOffStopped, view);
        }
    }
    closeSession();
    reportFailure();
    return std::exchange(m_fx, {});
}

} // namespace therapy
