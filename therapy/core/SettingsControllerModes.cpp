// Mode choices, delivery settings, keypad lock, therapy on/off and the Q-mode restore.
#include "therapy/core/SettingsController.h"

#include "therapy/core/StepRules.h"

namespace therapy {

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
    const bool k2Family = m_row->known() && family().stagesSettings();
    if (onOff)
        emitState(EffectKind::OnOffButtonActive, running);
    enable(ControlGroup::TimeSetting, !running && m_row->hasClock);
    enable(ControlGroup::OperatingTime, !running);
    enable(ControlGroup::LogsEdit, !running && m_row->hasUsageLog);
    if (running) {
        if (onOff && isK3toK7())
            enable(ControlGroup::OnlineButton, true);
        if (isK3toK7())
            rampAndHumidifierRefresh(true, onOff);
        if (onOff ? m_row->hasHumidifierLevel : hasLevelEditor())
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
        if (k2Family)
            enable(ControlGroup::HumidifierLevel, false);
    }
    enable(ControlGroup::RefreshButton, !running);
    emitState(EffectKind::RunningShown, running);
    view.shownRunning = running;
    // A row that counts the writes made while the device runs begins the count at its start.
    if (onOff && m_row->countsRunningWrites) {
        if (running && !m_shared.k2RunningFlag)
            m_shared.k2RunningWriteCount = 0;
        if (!running)
            m_shared.k2RunningWriteCount = 0;
        m_shared.k2RunningFlag = running;
    }
}

// ---- mode choices ----

// The models a mode choice serves: the Velvi choice a model with the Velvi setting, the other
// two every model with a choice of mode.
SettingsController::ModelSet SettingsController::choiceModels(ModeChoice choice)
{
    if (choice == ModeChoice::Velvi)
        return rowsWith([](const device::ModelDescriptor &r) { return r.hasVelvi; });
    return rowsWith([](const device::ModelDescriptor &r) { return r.known() && r.hasModeChoice(); });
}

Effects SettingsController::modeMouseDown(SettingsView &view, ModeChoice choice)
{
    begin();
    qint32 lock = kUnlocked, running = -1;
    const bool ready = openSession(&view, {choiceModels(choice)}) == Start::Ready;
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
    const int shownMode = m_shared.deviceMode;
    if (openSession(&view, {choiceModels(choice)}) == Start::Ready) {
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
    // The mode changed on the device's keys: nothing was chosen; the window says so and shows it.
    if (m_modeFound) {
        followMode(*m_modeFound, view);
        showModeChange(view, false, {m_texts.mode});
    }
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
    else
        tellRefusal(plan);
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
    // The values the switch sets beside the mode, with what they replace, for the message.
    QStringList carried;
    for (const PointWrite &w : plan.writes)
        if (w.point != pt.mode && w.point != pt.rampState)
            carried << pointName(w.point) + QStringLiteral(": ") + valueText(w.point, m_justRead.value(w.point).value_or(0))
                    + QStringLiteral(" \u2192 ") + valueText(w.point, w.value);
    const bool written = runPlan(plan) == PlanRun::Written;
    if (written)
        enable(ControlGroup::QmodeVelviEditor, true);
    // Every value the switch changed is named, the maximum it raised too.
    if (written && !carried.isEmpty())
        emitMessage(MessageKind::QmodeCarried, carried.join(QLatin1Char('\n')), m_shared.modelCaption);
    return written;
}

bool SettingsController::restoreQmode()
{
    const SettingsPoints &pt = points();
    qint32 unused = 0;
    for (int point : {pt.qmodeRampStart, pt.qmodeMinPressure, pt.qmodeMaxPressure})
        readOnce(point, unused);
    const WritePlan plan = planQmodeRestore(m_justRead, m_qmode);
    if (plan.refused() || runPlan(plan) != PlanRun::Written)
        return false;
    // Named: the points changed on the device, and those the order kept, with what it holds.
    QStringList kept, notBack;
    for (int point : plan.left)
        kept << pointName(point) + QLatin1Char(' ') + valueText(point, m_justRead.value(point).value_or(0));
    for (int point : plan.notGivenBack)
        notBack << pointName(point) + QLatin1Char(' ') + valueText(point, m_justRead.value(point).value_or(0));
    if (!kept.isEmpty() || !notBack.isEmpty()) {
        emitMessage(MessageKind::QmodeKept, kept.join(QStringLiteral(", ")), m_shared.modelCaption);
        m_fx.last().message.third = notBack.join(QStringLiteral(", "));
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
    if (openSession(nullptr, {anyDevice(), false, false, false}) == Start::Ready) {
        const SettingsPoints &pt = points();
        qint32 mode = 0, remaining = 0;
        // The carried values are in use only while the device runs Q-mode's ramp: once it is over,
        // or the device is in another mode, they go back.
        const bool known = m_row->hasQmode && read(pt.mode, mode) && (mode != 3 || read(pt.remainingRampTime, remaining));
        if (known && remaining == 0 && restoreQmode()) {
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
    const Start start = openSession(nullptr, {anyDevice(), false, false, false});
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
    return deliverySettings(view, [](const RemoteMessage &) { return true; });
}

Effects SettingsController::deliverySettings(SettingsView &view, const std::function<bool(const RemoteMessage &)> &ask)
{
    begin();
    view.activeControl = ActiveControl::ResetDefault;
    const int shownMode = m_shared.deviceMode;
    const SettingsModel shown = m_settings; // what the window drew, before this session reads
    qint32 running = 0, mode = shownMode, lock = kUnlocked, ramp = 0;
    bool closing = false;
    const Start start = openSession(&view, {allModels(), true, false});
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
                closing = closesWhenRunning();
            } else if (running == 0 && view.shownRunning) {
                runningDisplay(Display::DeliveryStopped, view);
            }
        }
        // What the delivery settings would replace, read as the device holds it now.
        if (running == 0 && mode == shownMode) {
            read(pt.lock, lock);
            read(pt.rampState, ramp);
            qint32 held = 0;
            for (const PointWrite &w : deliveryWrites(*m_row, shownMode).all())
                read(m_justRead.readBackPoint(w.point), held);
        }
    }
    closeSession();
    const bool failed = m_failed;
    reportFailure();
    if (closing) {
        emitEffect(EffectKind::CloseWindow);
        return std::exchange(m_fx, {});
    }
    if ((start != Start::Ready && start != Start::NotServed) || failed)
        return std::exchange(m_fx, {});
    const bool modeChanged = view.connected && mode != shownMode;
    if (modeChanged) {
        // The window showed another mode: it follows the device's, and nothing is written.
        followMode(mode, view);
    } else if (running == 0 && start == Start::Ready) {
        // A window that shows the device not answering holds no value as read: the unread are named.
        askAndWriteDelivery(view, shownMode, view.connected ? shown : SettingsModel(shown.row(), shown.serial()), lock, ramp, ask);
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
        emitMessage(MessageKind::ModeChanged, name, QString(m_texts.notWrittenList).replace(QStringLiteral("%s"), m_texts.deliverySettings));
    }
    return std::exchange(m_fx, {});
}

void SettingsController::askAndWriteDelivery(SettingsView &view, int shownMode, const SettingsModel &shown, qint32 lock,
                                             qint32 ramp, const std::function<bool(const RemoteMessage &)> &ask)
{
    const bool locked = lock != kUnlocked;
    const QList<PointWrite> writes = deliveryWrites(*m_row, shownMode, locked).all();
    // The question names values the window showed; one it never showed is not replaced blind.
    QStringList unread;
    for (const PointWrite &w : writes)
        if (!shown.known(w.point))
            unread << pointName(w.point);
    if (!unread.isEmpty()) {
        emitMessage(MessageKind::ValueNotRead, unread.join(QStringLiteral(", ")), m_shared.modelCaption);
        return;
    }
    // A value changed on the device since it was shown stands: the read-out shows it first.
    const QStringList changed = changedSinceShown(shown, writes);
    if (!changed.isEmpty()) {
        emitMessage(MessageKind::ChangedOnDevice, changed.join(QStringLiteral(", ")), m_shared.modelCaption);
        return;
    }
    // The question names the values that change; one the device holds already is not replaced.
    const QList<PointWrite> replaced = replacing(writes, shown);
    if (locked && (replaced.isEmpty() || ramp == 2 || ramp == 5)) {
        emitMessage(MessageKind::DeviceLocked);
        return;
    }
    // A K1 or K2 takes no settings while its ramp runs.
    if (m_row->known() && family().stagesSettings() && ramp != 0) {
        emitMessage(MessageKind::RampActivation);
        return;
    }
    if (writes.isEmpty())
        return;
    if (replaced.isEmpty()) {
        emitMessage(MessageKind::DeliveryAlreadyHeld, QString(), m_shared.modelCaption);
        return;
    }
    const RemoteMessage question(MessageKind::DeliveryQuestion, deliveryLines(replaced), m_shared.modelCaption);
    if (!ask(question)) return; // guard: delivery asks first
    writeDelivery(view, shownMode, writes, m_settings);
}

void SettingsController::writeDelivery(SettingsView &view, int shownMode, const QList<PointWrite> &asked,
                                       const SettingsModel &shown)
{
    if (family().stagesSettings()) {
        // The K1 and K2 take their three values together, as every write of theirs.
        const std::optional<DeliverySettings> d = deliverySettingsFor(*m_row, shownMode);
        doProgram(view, programValues(true, d->mainPressure, d->rampStart, d->rampTime, d->secondPressure));
        return;
    }
    if (openSession(&view, {allModels()}) != Start::Ready)
        return;
    const SettingsPoints &pt = points();
    qint32 lock = kUnlocked, ramp = 0;
    const bool lockRead = read(pt.lock, lock);
    read(pt.rampState, ramp);
    const bool locked = lockRead && lock != kUnlocked;
    const DeliveryWrites writes = deliveryWrites(*m_row, shownMode, locked);
    SettingsChange change;
    change.chainMode = shownMode;
    change.expectedMode = shownModeOf(shownMode); // guard: delivery in the mode shown
    change.expectedRunning = false;
    // A value the device holds already is not written again: the question named only those that change.
    change.pressures = replacing(writes.pressures, shown);
    change.others = replacing(writes.others, shown);
    for (const PointWrite &w : writes.others) change.depends << w.point; // guard: delivery of the values shown
    const qsizetype toldBefore = m_fx.size();
    if (m_failed) {
        // Nothing is known of the device: the session's message says so.
    } else if (writes.all() != asked) {
        // The lock changed while the question was open: not what the user was asked about.
        emitMessage(MessageKind::ChangedOnDevice, pointName(pt.lock), m_shared.modelCaption);
    } else if (locked && (ramp == 2 || ramp == 5)) {
        emitMessage(MessageKind::DeviceLocked);
    } else if (writeChange(change, shown) == ChainWrite::Contradicted) {
        // Changed while the question was open: nothing is written, and one message says what.
        const bool told = m_fx.size() != toldBefore;
        if (const QStringList changed = changedSinceShown(shown, writes.all()); !told && !changed.isEmpty())
            emitMessage(MessageKind::ChangedOnDevice, changed.join(QStringLiteral(", ")), m_shared.modelCaption);
    } else {
        emitEffect(EffectKind::StartLockOut);
        if (locked)
            emitMessage(MessageKind::DeviceLocked);
    }
    closeSession();
    const bool failed = m_failed;
    reportFailure();
    updateLockBox(view, lockRead && !failed, lock);
}

QStringList SettingsController::changedSinceShown(const SettingsModel &shown, const QList<PointWrite> &writes) const
{
    QList<int> read;
    if (valuesFollowMode())
        read << points().mode;
    for (const PointWrite &w : writes)
        read << m_justRead.readBackPoint(w.point);
    QStringList changed;
    for (int point : read) {
        const Known now = m_justRead.value(point), before = shown.value(point);
        if (now && before && *before != *now)
            changed << pointName(point) + QLatin1Char(' ') + valueText(point, *now);
    }
    return changed;
}

QString SettingsController::valueText(int point, qint32 value) const
{
    const SettingsPoints &pt = points();
    for (int p : {pt.cpapPressureRead, pt.cpapPressureWrite, pt.cpapRampStartRead, pt.cpapRampStartWrite, pt.ipap,
                  pt.epap, pt.bilevelRampStart, pt.qmodeMinPressure, pt.qmodeMaxPressure, pt.qmodeRampStart})
        if (p != kNoPoint && point == p)
            return formatTenths(value) + QLatin1Char(' ') + m_texts.unit;
    if (point == pt.rampTimeRead || point == pt.rampTimeWrite)
        return QString::number(value) + QStringLiteral(" min");
    if (point == pt.velviLevel)
        return levelText(value, true, m_texts.stringOff);
    if (point == pt.velviSetting)
        return value == 0 ? m_texts.velviDisabled : value == 1 ? m_texts.velviRampOnly : m_texts.velviEnabled;
    if (point == pt.inspTrigger || point == pt.expTrigger)
        return triggerText(value, m_row->hasBackupRate);
    if (point == pt.mode)
        return value == 1 ? m_texts.psv : value == 3 ? m_texts.qmode : m_texts.cpap;
    return QString::number(value);
}

QString SettingsController::deliveryLines(const QList<PointWrite> &writes) const
{
    QStringList lines;
    for (const PointWrite &w : writes) {
        const Known now = m_settings.value(w.point);
        lines << pointName(w.point) + QStringLiteral(": ") + (now ? valueText(w.point, *now) : kNotReadText)
                + QStringLiteral(" \u2192 ") + valueText(w.point, w.value);
    }
    return lines.join(QLatin1Char('\n'));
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
    const Start start = openSession(&view, {allModels()});
    if (start == Start::Ready) {
        const SettingsPoints &pt = points();
        const bool k2family = family().stagesSettings();
        qint32 mode = 0;
        // The lock follows the value just read: a device already as wished gets nothing.
        auto lockWrite = [&](qint32 value, std::optional<qint32> readsAs = std::nullopt) {
            SettingsChange change;
            change.others = {{pt.lock, value}};
            change.depends = {pt.lock};
            if (readsAs)
                change.confirmBy[pt.lock] = {{pt.lock, *readsAs}};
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
    if (!modeChanged)
        return;
    // The values shown were of the mode the window showed: the new mode's are read.
    doGetProgram(view);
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
    if (family().stagesSettings())
        enable(ControlGroup::RampTimeButtons, ramp == 0);
    else if (ramp == 2 || ramp == 5)
        enable(ControlGroup::RampTimeButtons, false);
    const ModeLayout modeLayout = m_row->hasQmode ? ModeLayout::QmodeK5
        : m_row->hasBackupRate                   ? ModeLayout::BilevelK7
                                                 : ModeLayout::BilevelK6;
    if (m == 1 || m == 3) {
        if (m != remembered && valuesFollowMode()) {
            layout(modeLayout, view);
            modeChanged = true;
        }
        if (valuesFollowMode())
            enable(modeEditors(), false);
    } else if (m != remembered && valuesFollowMode()) {
        layout(ModeLayout::Cpap, view);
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
    change.others = {{pt.startStop, family().startStopValue(runningAfter != 0)}};
    change.confirmBy[pt.startStop] = {{pt.runningState, runningAfter}};
    return writeChange(change, m_justRead) == ChainWrite::Written;
}

Effects SettingsController::onOffClick(SettingsView &view, const std::function<bool()> &confirmStop)
{
    begin();
    qint32 running = -1;
    const Start start = openSession(&view, {anyDevice(), true, false});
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
                if (!family().stagesSettings()) {
                    m_justRead.forget(pt.runningState);
                    read(pt.runningState, state);
                }
                if (state == 1 && startStopCommand(true, 0))
                    running = 0;
                else
                    running = m_justRead.runningState().value_or(-1);
                // Stopped on its own keys while the question was open: no command, and told.
                if (state == 0 && !m_failed)
                    emitMessage(MessageKind::RunningChanged, QString(), m_shared.modelCaption);
            }
            // The K1 and K2 show the running state they read back.
            if (family().stagesSettings() && !m_failed && running != state) {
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
