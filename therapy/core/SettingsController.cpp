#include "therapy/core/SettingsController.h"

#include "device/core/ModelIdentification.h"
#include "device/core/ModelTable.h"

#include <algorithm>

#include "therapy/core/PanelModel.h"
#include "therapy/core/SettingsMessages.h"
#include "therapy/core/StepRules.h"

namespace therapy {

SettingsController::SettingsController(SettingsLink &link, RemoteShared &shared, QmodeRestore &qmode,
                                       SettingsTexts texts)
    : m_link(link), m_shared(shared), m_qmode(qmode), m_texts(std::move(texts))
{
}

SettingsController::ModelSet SettingsController::allModels()
{
    return rowsWith([](const device::ModelDescriptor &row) { return row.known(); });
}

SettingsController::ModelSet SettingsController::anyDevice()
{
    return rowsWith([](const device::ModelDescriptor &) { return true; });
}

SettingsController::ModelSet SettingsController::rowsWith(bool (*facts)(const device::ModelDescriptor &))
{
    return ModelSet{facts};
}

bool SettingsController::isK3toK7() const
{
    return m_row->known() && m_row->backend().hasSwitchesAndOnlineView();
}

// ---- session ----

SettingsController::Start SettingsController::openSession(SettingsView *view, const SessionOptions &o)
{
    m_failed = false;
    m_notWritten.clear();
    m_unconfirmed.clear();
    m_notWrittenPoints.clear();
    m_unconfirmedPoints.clear();
    m_row = &device::kUnknownModel;
    // The flags name the device this session identifies and no other: a flag an earlier
    // session left would make the window take that model.
    m_shared.deviceModel = device::DeviceModel::Unknown;
    // Once another device was found, the operation's later sessions do not open the port.
    if (m_otherDeviceFound) {
        m_row = &m_settings.row();
        return Start::OtherDevice;
    }
    if (!m_shared.onlineSessionActive) {
        if (!m_link.open(sessionPortName(m_portCaption))) {
            emitMessage(MessageKind::CommunicationError);
            m_link.close();
            return Start::PortFailed;
        }
    }
    m_linkOpen = true;
    const DeviceIdentity identity = m_link.identify();
    m_row = identity.measurePointCount > 0 ? identity.row : &device::kUnknownModel;
    // The window is for the device its values were read from: another found on the port is
    // named, and nothing is read from it, written to it or kept of it.
    if (identity.measurePointCount > 0 && m_settings.identified() && !m_settings.readFrom(*m_row, identity.serial)) return refuseOtherDevice(identity, view); // guard: another device than the window's
    m_shared.deviceModel = m_row->model;
    // The first device read is the window's.
    if (!m_settings.identified())
        m_settings = SettingsModel(*m_row, identity.serial);
    m_justRead = SettingsModel(*m_row, identity.serial);
    m_takenInSession.clear();
    m_idText = identity.idText;
    m_shared.modelCaption = modelCaptionOf(identity);
    m_shared.measurePointCount = identity.measurePointCount;
    if (o.titleRefresh && !m_remoteOnly) {
        Effect e;
        e.kind = EffectKind::SetTitle;
        e.text = m_shared.modelCaption;
        m_fx << e;
    }
    if (identity.measurePointCount == 0) {
        if (o.noAnswerMessage) {
            if (view)
                view->connected = false;
            emitEffect(EffectKind::ShowDisconnected);
            emitMessage(MessageKind::UnitNotConnected);
        }
        closeSession();
        return Start::NoAnswer;
    }
    if (!o.served.serves(*m_row)) {
        if (o.notServedMessage)
            emitMessage(MessageKind::NotAnPelora, m_shared.modelCaption);
        closeSession();
        return Start::NotServed;
    }
    return Start::Ready;
}

void SettingsController::closeSession()
{
    if (m_linkOpen && !m_shared.onlineSessionActive)
        m_link.close();
    m_linkOpen = false;
    m_release = nullptr; // a release ends with its session
    m_settings.take(m_justRead);
    // A point the session changed and then lost with a failed read holds neither the value
    // shown before nor one confirmed: it is unknown until read again.
    for (const int point : std::exchange(m_takenInSession, {}))
        if (!m_justRead.value(point)) m_settings.forget(point); // guard: nothing kept of a point written and lost
}

// After the first failed read or write the session sends nothing more: the link is in doubt,
// and writes that depend on what could not be read must not be made.
bool SettingsController::read(int point, qint32 &value)
{
    if (m_failed || !m_linkOpen || point == kNoPoint)
        return false;
    if (!m_link.read(point, value)) {
        // The session is in doubt: what it read before stands no more, and nothing that
        // depends on it is written.
        m_failed = true;
        m_justRead.forgetAll();
        tellDeviceRefused(); // guard: a read refused to a device found after a question names it
        return false;
    }
    m_justRead.set(point, value);
    return true;
}

bool SettingsController::readBack(int point, qint32 &value)
{
    return m_linkOpen && point != kNoPoint && m_link.read(point, value);
}

SettingsController::PlanRun SettingsController::runPlan(const WritePlan &plan)
{
    if (plan.refused() || !m_linkOpen)
        return PlanRun::Refused;
    device::PointWriter writer;
    writer.write = [this](int point, qint32 value) { return point != kNoPoint && m_link.write(point, value); };
    writer.readBack = [this](int point) -> std::optional<qint32> {
        qint32 held = 0;
        return readBack(point, held) ? std::optional<qint32>(held) : std::nullopt;
    };
    writer.confirmation = [&plan](const PointWrite &w) { return plan.confirmation(w); };
    // What the device holds once it took the write: a lock written 3 reads back unlocked.
    writer.taken = [this, &plan](const PointWrite &w) {
        m_justRead.set(w.point, w.value);
        m_takenInSession << w.point;
        for (const PointWrite &confirm : plan.confirmation(w)) {
            m_justRead.set(confirm.point, confirm.value);
            m_takenInSession << confirm.point;
        }
    };
    const device::WriteRun run = device::runPointWrites(plan.writes, writer);
    if (run.status == device::WriteRun::Written)
        return PlanRun::Written;
    const PlanRun notTaken = writeNotTaken(plan, run.failedAt, run.status == device::WriteRun::NotTaken);
    tellDeviceRefused(); // guard: a write refused to a device found after a question names it
    return notTaken;
}

void SettingsController::tellDeviceRefused()
{
    // Not a failed exchange: the link gave nothing to the device found on the port after a
    // question, and the window names it as a session's start would.
    const std::optional<DeviceIdentity> found = m_link.deviceRefused();
    if (!found)
        return;
    if (found->measurePointCount > 0) {
        if (!m_otherDeviceFound)
            otherDeviceFound(found->name());
    } else if (!m_failureShown) {
        emitEffect(EffectKind::ShowDisconnected);
        emitMessage(MessageKind::UnitNotConnected);
    }
    m_failureShown = true;
}

SettingsController::PlanRun SettingsController::writeNotTaken(const WritePlan &plan, qsizetype failed, bool readBackDone)
{
    // The session is in doubt: nothing it read stands, and the write's point is not known.
    const PointWrite &w = plan.writes[failed];
    m_failed = true;
    m_justRead.forgetAll();
    m_settings.forget(w.point);
    for (const PointWrite &confirm : plan.confirmation(w))
        m_settings.forget(confirm.point);
    if (readBackDone) {
        m_notWritten << pointName(w.point);
        m_notWrittenPoints << w.point;
    } else {
        m_unconfirmed << pointName(w.point);
        m_unconfirmedPoints << w.point;
    }
    for (qsizetype j = failed + 1; j < plan.writes.size(); ++j) {
        m_notWritten << pointName(plan.writes[j].point);
        m_notWrittenPoints << plan.writes[j].point;
    }
    return readBackDone ? PlanRun::NotTaken : PlanRun::Unconfirmed;
}

void SettingsController::reportFailure()
{
    if (m_failed && m_messageOnFailure && !m_failureShown) {
        m_notWritten.removeDuplicates();
        m_unconfirmed.removeDuplicates();
        emitMessage(MessageKind::LinkFailed, m_notWritten.join(QStringLiteral(", ")), m_shared.modelCaption);
        m_fx.last().message.third = m_unconfirmed.join(QStringLiteral(", "));
        m_fx.last().message.notWritten = m_notWrittenPoints;
        m_fx.last().message.unconfirmed = m_unconfirmedPoints;
        m_failureShown = true;
    }
    m_failed = false;
    m_notWritten.clear();
    m_unconfirmed.clear();
    m_notWrittenPoints.clear();
    m_unconfirmedPoints.clear();
}

QString SettingsController::pointName(int point) const
{
    const SettingsPoints &pt = points();
    const int mode = m_shared.deviceMode;
    // A K1/K2 reads its values under other points than it writes them.
    if (point == pt.cpapPressureRead)
        point = pt.cpapPressureWrite;
    else if (point == pt.cpapRampStartRead)
        point = pt.cpapRampStartWrite;
    else if (point == pt.rampTimeRead)
        point = pt.rampTimeWrite;
    if (point == pt.cpapPressureWrite || point == pt.ipap || point == pt.qmodeMinPressure)
        return settingName(SettingEdit::PMin, *m_row, point == pt.ipap ? 1 : point == pt.qmodeMinPressure ? 3 : 2, m_texts);
    if (point == pt.epap || point == pt.qmodeMaxPressure || point == pt.velviLevel)
        return settingName(SettingEdit::PMax, *m_row, point == pt.epap ? 1 : point == pt.qmodeMaxPressure ? 3 : 2, m_texts);
    if (point == pt.cpapRampStartWrite || point == pt.bilevelRampStart || point == pt.qmodeRampStart)
        return m_texts.rampPressure;
    const struct {
        int point;
        SettingEdit edit;
    } edits[] = {{pt.rampTimeWrite, SettingEdit::TStart},   {pt.inspTrigger, SettingEdit::TrigI},
                 {pt.expTrigger, SettingEdit::TrigE},       {pt.backupRate, SettingEdit::BackUp},
                 {pt.riseTime, SettingEdit::RiseTime},      {pt.humidifierLevel, SettingEdit::humidifier}};
    for (const auto &e : edits)
        if (point == e.point)
            return settingName(e.edit, *m_row, mode, m_texts);
    if (point == pt.humidifierOnOff)
        return m_texts.humidifier;
    if (point == pt.rampState)
        return m_texts.ramp;
    if (point == pt.mode || point == pt.velviSetting)
        return m_texts.mode;
    if (point == pt.lock)
        return m_texts.lock;
    // The apply point of a K1 or K2, the start and stop command: the settings as a whole.
    return m_texts.settingsMenu;
}

std::optional<qint32> SettingsController::readPoint(int point)
{
    qint32 v = 0;
    if (!read(point, v))
        return std::nullopt;
    return v;
}

Effects SettingsController::readCardRecord(SettingsView &view, const QString &serial,
                                           std::optional<CardSettingsRecord> &record)
{
    return collect([&] {
        record.reset();
        CardRecordRead read;
        const Start start = openSession(&view, {anyDevice()});
        if (start == Start::NoAnswer)
            emitEffect(EffectKind::StartClock);
        if (start == Start::Ready) {
            if (!m_row->card)
                emitMessage(MessageKind::NotPossibleSaveSettingsOnCard);
            else
                read = cardRecordFromDevice(*m_row, serial, m_idText, [this](int point) { return readPoint(point); });
        }
        closeSession();
        record = m_failed ? std::nullopt : read.record;
        reportFailure();
        // A value the card cannot hold is named, and no file is written.
        if (const std::optional<CardValueOutOfRange> v = read.outOfRange; v && !record)
            emitMessage(MessageKind::CardValueOutOfRange, pointName(v->point) + QLatin1Char(' ') + valueText(v->point, v->value),
                        m_shared.modelCaption);
    });
}

// ---- effects ----

void SettingsController::emitMessage(MessageKind kind, const QString &text, const QString &second)
{
    Effect e;
    e.kind = EffectKind::Message;
    e.message = {kind, text, second};
    m_fx << e;
}

void SettingsController::emitEffect(EffectKind kind)
{
    Effect e;
    e.kind = kind;
    m_fx << e;
}

void SettingsController::emitState(EffectKind kind, bool on)
{
    Effect e;
    e.kind = kind;
    e.on = on;
    m_fx << e;
}

void SettingsController::enable(ControlGroup group, bool on)
{
    emitState(EffectKind::Enable, on);
    m_fx.last().group = group;
}

void SettingsController::layout(ModeLayout l, SettingsView &view)
{
    // The values shown are of the mode laid out before: none stands as read until read again.
    showUnread(view);
    Effect e;
    e.kind = EffectKind::ApplyModeLayout;
    e.layout = l;
    m_fx << e;
}

void SettingsController::followMode(int mode, SettingsView &view)
{
    if (m_row->hasQmode)
        layout(mode == 3 ? ModeLayout::QmodeK5 : ModeLayout::Cpap, view);
    else if (m_row->isBilevel)
        layout(mode != 1 ? ModeLayout::Cpap : m_row->hasBackupRate ? ModeLayout::BilevelK7 : ModeLayout::BilevelK6, view);
    m_shared.deviceMode = mode;
}

// ---- read-out ----

Effects SettingsController::getProgram(SettingsView &view)
{
    return collect([&] { doGetProgram(view); });
}

void SettingsController::doGetProgram(SettingsView &view)
{
    const int remembered = m_shared.deviceMode;
    m_shared.deviceMode = 0;
    view.edits.paintWindow(kPressureAndRampEdits);
    const Start start = openSession(&view, {allModels()});
    if (start != Start::Ready) {
        m_shared.deviceMode = remembered;
        // Another device told of leaves the window's values as they were read.
        if (start != Start::NotServed && start != Start::OtherDevice) {
            m_settings.forgetAll();
            showUnread(view);
        }
        return;
    }
    SettingsRead r;
    readSettings(remembered, r);
    closeSession();
    if (m_failed) {
        // What the device holds is not known: no value stands as read, and the buttons that
        // would write it are disabled.
        m_settings.forgetAll();
        m_shared.deviceMode = remembered;
        showUnread(view);
        reportFailure();
        return;
    }
    keepSettingsRead();
    if (!family().stagesSettings())
        m_shared.deviceMode = r.mode;
    if (r.newLayout)
        layout(*r.newLayout, view);
    // Only the values read in this session turn green; another mode's rows keep none.
    SettingsEdits &e = view.edits;
    e.paintWindow(kPK7SettingEdits);
    e.paintWindow({SettingEdit::humidifier});
    for (const auto &[edit, value, text] : r.values) {
        e.set(edit, value, text);
        e[edit].confirmed = true;
    }
    if (r.newLayout)
        showModeChange(view, false);
}

void SettingsController::keepSettingsRead()
{
    // The settings read replace every setting, those of the other modes too; the device's
    // states the settings read does not ask for stay as they were last read.
    const SettingsPoints &pt = points();
    const SettingsModel before = std::exchange(m_settings, m_justRead);
    for (int point : {pt.runningState, pt.lock, pt.rampState, pt.remainingRampTime, pt.humidifierOnOff, pt.velviSetting})
        if (const Known value = before.value(point); value && !m_settings.known(point))
            m_settings.set(point, *value);
}

// The settings of the family and of the mode the device holds, as the edits show them.
void SettingsController::readSettings(int remembered, SettingsRead &r)
{
    const SettingsPoints &pt = points();
    auto shown = [&](int point, SettingEdit edit, const std::function<QString(qint32)> &text) {
        qint32 v = 0;
        if (read(point, v))
            r.values << std::tuple{edit, v, text(v)};
    };
    const auto tenths = [](qint32 v) { return formatTenths(v); };
    const auto whole = [](qint32 v) { return QString::number(v); };
    const auto level = [this](qint32 v) { return levelText(v, m_row->hasHumidifierLevel, m_texts.stringOff); };
    if (family().stagesSettings()) {
        qint32 rampState = 0;
        read(pt.rampState, rampState);
        shown(pt.cpapPressureRead, SettingEdit::PMin, tenths);
        shown(pt.cpapRampStartRead, SettingEdit::PStart, tenths);
        shown(pt.rampTimeRead, SettingEdit::TStart, whole);
        if (m_row->hasHumidifierLevel)
            shown(pt.humidifierLevel, SettingEdit::humidifier, level);
        return;
    }
    read(pt.mode, r.mode);
    shown(pt.humidifierLevel, SettingEdit::humidifier, level);
    const bool changed = r.mode != remembered;
    const bool k7 = m_row->hasBackupRate;
    if (r.mode == 1 && m_row->isBilevel) {
        if (changed)
            r.newLayout = k7 ? ModeLayout::BilevelK7 : ModeLayout::BilevelK6;
        shown(pt.ipap, SettingEdit::PMin, tenths);
        shown(pt.epap, SettingEdit::PMax, tenths);
        shown(pt.inspTrigger, SettingEdit::TrigI, [k7](qint32 v) { return triggerText(v, k7); });
        shown(pt.bilevelRampStart, SettingEdit::PStart, tenths);
        if (k7) {
            shown(pt.expTrigger, SettingEdit::TrigE, [](qint32 v) { return triggerText(v, true); });
            shown(pt.backupRate, SettingEdit::BackUp, whole);
            shown(pt.riseTime, SettingEdit::RiseTime, whole);
        }
    } else if (r.mode == 3) {
        if (changed && m_row->hasQmode)
            r.newLayout = ModeLayout::QmodeK5;
        shown(pt.qmodeMinPressure, SettingEdit::PMin, tenths);
        shown(pt.qmodeMaxPressure, SettingEdit::PMax, tenths);
        shown(pt.qmodeRampStart, SettingEdit::PStart, tenths);
    } else if (r.mode != 1) {
        shown(pt.cpapPressureRead, SettingEdit::PMin, tenths);
        shown(pt.cpapRampStartRead, SettingEdit::PStart, tenths);
        // The K4's Velvi level stands in the second row.
        if (m_row->hasVelvi)
            shown(pt.velviLevel, SettingEdit::PMax, [this](qint32 v) { return levelText(v, true, m_texts.stringOff); });
        if (changed && valuesFollowMode())
            r.newLayout = ModeLayout::Cpap;
    }
    shown(pt.rampTimeRead, SettingEdit::TStart, whole);
}

void SettingsController::showUnread(SettingsView &view) const
{
    for (EditState &state : view.edits.edits) {
        state.text = kNotReadText;
        state.confirmed = false;
    }
}

void SettingsController::showModeChange(SettingsView &view, bool qmodeLiteral, const QStringList &notWritten)
{
    const int mode = m_shared.deviceMode;
    QString name;
    if (mode == 1 || mode == 3) {
        name = mode == 1 ? m_texts.psv : qmodeLiteral ? QStringLiteral("qmode") : m_texts.qmode;
        selectChoice(view, ModeChoice::Bilevel);
    } else if (mode == 2) {
        name = m_texts.cpap;
        selectChoice(view, ModeChoice::Cpap);
    }
    const QString second = notWritten.isEmpty()
        ? QString()
        : QString(m_texts.notWrittenList).replace(QStringLiteral("%s"), notWritten.join(QStringLiteral(", ")));
    emitMessage(MessageKind::ModeChanged, name, second);
}

void SettingsController::selectChoice(SettingsView &view, ModeChoice choice)
{
    // The device's mode is shown, not chosen: nothing is written.
    view.selectedChoice = choice;
}

// ---- writes ----

Effects SettingsController::program(SettingsView &view, bool secondGiven, float mainPressure, float rampStart,
                                    float rampTime, float secondPressure)
{
    return collect([&] { doProgram(view, programValues(secondGiven, mainPressure, rampStart, rampTime, secondPressure)); });
}

SettingsController::ProgramValues SettingsController::programValues(bool secondGiven, float mainP, float rampStartP,
                                                                    float rampTimeMin, float secondP) const
{
    // Pressures leave as 0.1 cmH2O from the single-precision value; the Velvi level unscaled.
    ProgramValues v;
    v.main = qint32(mainP * 10.0f);
    v.rampStart = qint32(rampStartP * 10.0f);
    v.rampTime = qint32(rampTimeMin);
    v.rampTimeGiven = rampTimeMin != 0.0f;
    v.secondInCmH2O = secondP;
    v.secondGiven = secondGiven;
    return v;
}

std::optional<bool> SettingsController::shownRunningOf(const SettingsView &view)
{
    if (!view.connected || !view.runningKnown)
        return std::nullopt;
    return view.shownRunning;
}

std::optional<qint32> SettingsController::shownModeOf(int shownMode) const
{
    if (!valuesFollowMode())
        return std::nullopt;
    return shownMode;
}

bool SettingsController::doProgram(SettingsView &view, ProgramValues v)
{
    qint32 lock = kUnlocked;
    bool closing = false, lockRead = false, writeFailed = false;
    const int remembered = m_shared.deviceMode;
    m_shared.deviceMode = 0;
    const SettingsModel asShown = m_settings; // what the window drew, before this session reads
    view.edits.paintWindow(kPressureAndRampEdits);
    if (openWriteSession(view, {allModels()}) != Start::Ready) {
        m_shared.deviceMode = remembered;
        return true;
    }
    v.focus = view.activeControl;
    if (v.secondInCmH2O)
        v.second = m_row->hasVelvi ? qint32(*v.secondInCmH2O) : qint32(*v.secondInCmH2O * 10.0f);
    if (family().stagesSettings()) {
        writeFailed = programK2(view, v, asShown, lock, lockRead, closing);
    } else {
        const SettingsPoints &pt = points();
        qint32 ramp = 0, mode = 0;
        read(pt.rampState, ramp);
        readOnce(pt.mode, mode);
        lockRead = read(pt.lock, lock);
        m_shared.deviceMode = mode;
        if (!lockRead || lock == kUnlocked)
            writeFailed = programUnlocked(view, v, remembered, asShown);
        else
            writeFailed = programLocked(view, v, ramp, remembered, asShown);
        // A device found in another mode than shown got nothing: the read-out that follows
        // shows its mode.
        if (valuesFollowMode() && mode != remembered) {
            m_shared.deviceMode = remembered;
            lockRead = false;
        }
    }
    closeSession();
    if (m_failed && !writeFailed)
        m_shared.deviceMode = remembered;
    const bool failed = m_failed;
    reportFailure();
    if (closing) {
        emitEffect(EffectKind::CloseWindow);
        return !writeFailed;
    }
    updateLockBox(view, lockRead && !failed, lock);
    return !writeFailed;
}

// The K1 and K2 take their three values together, made effective by the apply written last.
bool SettingsController::programK2(const SettingsView &view, const ProgramValues &v, const SettingsModel &asShown,
                                   qint32 &lock, bool &lockRead, bool &closing)
{
    const SettingsPoints &pt = points();
    qint32 running = 0, ramp = 0, unused = 0;
    read(pt.rampState, ramp);
    lockRead = read(pt.lock, lock);
    if (lockRead && ramp != 0) {
        emitMessage(MessageKind::RampActivation);
        return false;
    }
    const bool runningRead = readOnce(pt.runningState, running);
    if (runningRead && closesWhenRunning() && running != 0)
        closing = true;
    const bool rampTimeFocus = v.focus == ActiveControl::TrDown || v.focus == ActiveControl::TrUp;
    if (lockRead && lock != kUnlocked && !rampTimeFocus) {
        emitMessage(MessageKind::DeviceLocked);
        return false;
    }
    for (int point : {pt.cpapPressureRead, pt.cpapRampStartRead, pt.rampTimeRead})
        readOnce(point, unused);
    const std::optional<bool> expectedRunning = shownRunningOf(view);
    const WritePlan plan = planK2Write(asShown, m_justRead, v.main, v.rampStart, v.rampTime, expectedRunning);
    const QList<int> three{pt.cpapPressureWrite, pt.cpapRampStartWrite, pt.rampTimeWrite};
    auto nameAll = [&](QStringList &names, QList<int> &list) {
        for (int point : three) {
            names << pointName(point);
            list << point;
        }
    };
    switch (plan.refusal) {
    case PlanRefusal::None: break;
    case PlanRefusal::Unread: nameAll(m_notWritten, m_notWrittenPoints); return true;
    case PlanRefusal::RunningChanged:
        if (m_release)
            releaseFoundRunning(running != 0);
        tellRefusal(plan);
        return true;
    case PlanRefusal::OutOfLimits:
    case PlanRefusal::OutOfOrder: showPlanLimit(plan, 2); return false;
    default: tellRefusal(plan); return true;
    }
    const PlanRun run = runPlan(plan);
    if (run == PlanRun::Written) {
        if (m_shared.k2RunningFlag && ++m_shared.k2RunningWriteCount == 6)
            emitMessage(MessageKind::StopChanges);
        return false;
    }
    // Nothing takes effect before the apply: the three values stand or fall together.
    const bool applyUnconfirmed = run == PlanRun::Unconfirmed && m_unconfirmedPoints.value(0) == pt.apply;
    m_notWritten.clear();
    m_notWrittenPoints.clear();
    m_unconfirmed.clear();
    m_unconfirmedPoints.clear();
    if (applyUnconfirmed)
        nameAll(m_unconfirmed, m_unconfirmedPoints);
    else
        nameAll(m_notWritten, m_notWrittenPoints);
    return true;
}

// An unlocked K3..K7: the mode's pressures in an order that keeps them in order on the device,
// then the ramp time (and the K4 Velvi level). True when a write failed.
bool SettingsController::programUnlocked(const SettingsView &view, const ProgramValues &v, int shownMode,
                                         const SettingsModel &asShown)
{
    const SettingsPoints &pt = points();
    const int mode = m_justRead.mode().value_or(0);
    SettingsChange change;
    change.chainMode = valuesFollowMode() ? shownMode : mode;
    change.expectedMode = shownModeOf(shownMode);
    change.expectedRunning = shownRunningOf(view);
    // 0 leaves a value as the device holds it.
    auto add = [](QList<PointWrite> &list, int point, qint32 value) {
        if (value != 0)
            list << PointWrite{point, value};
    };
    if (change.chainMode == 1) {
        add(change.pressures, pt.bilevelRampStart, v.rampStart);
        add(change.pressures, pt.ipap, v.main);
        add(change.pressures, pt.epap, v.second);
    } else if (change.chainMode == 3) {
        add(change.pressures, pt.qmodeRampStart, v.rampStart);
        add(change.pressures, pt.qmodeMinPressure, v.main);
        add(change.pressures, pt.qmodeMaxPressure, v.second);
    } else {
        add(change.pressures, pt.cpapRampStartWrite, v.rampStart);
        add(change.pressures, pt.cpapPressureWrite, v.main);
        if (m_row->hasVelvi && v.secondGiven) {
            change.others << PointWrite{pt.velviLevel, v.second};
            change.depends << pt.velviLevel;
        }
    }
    if (v.rampTimeGiven) {
        change.others << PointWrite{pt.rampTimeWrite, v.rampTime};
        change.depends << pt.rampTimeWrite;
    }
    const ChainWrite chain = writeChange(change, asShown);
    if (chain == ChainWrite::Contradicted)
        return true;
    if (chain == ChainWrite::Written && change.chainMode == 3)
        keepForQmodeRestore(change.pressures);
    emitEffect(EffectKind::StartLockOut);
    return chain == ChainWrite::Failed;
}

// A locked K3..K7 still takes the ramp time (and the K4 its Velvi level) from the control
// that was pressed. True when a write failed.
bool SettingsController::programLocked(const SettingsView &view, const ProgramValues &v, qint32 ramp, int shownMode,
                                       const SettingsModel &asShown)
{
    const SettingsPoints &pt = points();
    const bool pmaxFocus = v.focus == ActiveControl::PMaxUp || v.focus == ActiveControl::PMaxDown;
    // One setting the locked device still takes, planned as the others are.
    auto writeOne = [&](int point, qint32 value) {
        SettingsChange change;
        change.expectedMode = shownModeOf(shownMode);
        change.expectedRunning = shownRunningOf(view);
        change.others = {{point, value}};
        change.depends = {point};
        return writeChange(change, asShown);
    };
    if (ramp == 2 || ramp == 5) {
        if (!m_row->hasVelvi) {
            emitMessage(MessageKind::DeviceLocked);
            return false;
        }
        return pmaxFocus && writeOne(pt.velviLevel, v.second) != ChainWrite::Written;
    }
    switch (v.focus) {
    case ActiveControl::PMinUp:
    case ActiveControl::PMinDown:
    case ActiveControl::PiUp:
    case ActiveControl::PiDown:
    case ActiveControl::TrigIUp:
    case ActiveControl::TrigIDown: emitMessage(MessageKind::DeviceLocked); return false;
    case ActiveControl::PMaxUp:
    case ActiveControl::PMaxDown:
        if (m_row->hasVelvi && v.secondGiven)
            return writeOne(pt.velviLevel, v.second) != ChainWrite::Written;
        emitMessage(MessageKind::DeviceLocked);
        return false;
    case ActiveControl::TrUp:
    case ActiveControl::TrDown: {
        const ChainWrite w = writeOne(pt.rampTimeWrite, v.rampTime);
        if (w == ChainWrite::Contradicted)
            return true;
        emitEffect(EffectKind::StartLockOut);
        return w != ChainWrite::Written;
    }
    case ActiveControl::ResetDefault: {
        ChainWrite w = writeOne(pt.rampTimeWrite, v.rampTime);
        if (w == ChainWrite::Written && m_row->hasVelvi && v.secondGiven)
            w = writeOne(pt.velviLevel, v.second);
        if (w == ChainWrite::Contradicted)
            return true;
        emitEffect(EffectKind::StartLockOut);
        emitMessage(MessageKind::DeviceLocked);
        return w != ChainWrite::Written;
    }
    default: return false;
    }
}

SettingsController::ChainWrite SettingsController::writeChange(const SettingsChange &change, const SettingsModel &asShown)
{
    const SettingsPoints &pt = points();
    qint32 unused = 0;
    // What the plan depends on is read in this session; a point not read stays unknown.
    QList<int> reads;
    if (change.expectedMode)
        reads << pt.mode;
    if (change.expectedRunning)
        reads << pt.runningState;
    if (!change.pressures.isEmpty())
        reads << pressureChain(*m_row, change.chainMode);
    reads << change.depends;
    for (int point : reads)
        readOnce(point, unused);
    const WritePlan plan = planSettingsWrite(asShown, m_justRead, change);
    switch (plan.refusal) {
    case PlanRefusal::None: return runPlan(plan) == PlanRun::Written ? ChainWrite::Written : ChainWrite::Failed;
    case PlanRefusal::Unread:
        // What the device holds is not known: nothing is written, and the message says so.
        m_failed = true;
        for (const PointWrite &w : change.pressures + change.others) {
            m_notWritten << pointName(w.point);
            m_notWrittenPoints << w.point;
        }
        if (m_release)
            m_notWritten << m_release->names;
        return ChainWrite::Failed;
    case PlanRefusal::RunningChanged:
        // The window shows what the device was found doing; nothing is written.
        if (m_release)
            releaseFoundRunning(*m_justRead.runningState() != 0);
        tellRefusal(plan);
        return ChainWrite::Contradicted;
    case PlanRefusal::ModeChanged:
    case PlanRefusal::DeviceChanged:
    case PlanRefusal::OtherDevice:
        // The step was checked against what the window showed: a device that holds other
        // values gets nothing, and the read-out that follows shows what it holds.
        tellRefusal(plan);
        return ChainWrite::Contradicted;
    case PlanRefusal::OutOfOrder:
    case PlanRefusal::OutOfLimits: break;
    }
    showPlanLimit(plan, change.chainMode);
    return ChainWrite::OutOfOrder;
}

void SettingsController::showAsHeld(SettingsView &view) const
{
    // The mode the window lays its values out in: as read (a write routine clears the shared one).
    const int mode = m_settings.mode().value_or(m_shared.deviceMode);
    const bool k7 = m_settings.row().hasBackupRate;
    for (int i = 0; i < kSettingEditCount; ++i) {
        const SettingEdit edit = SettingEdit(i);
        const std::optional<qint32> held = heldValue(edit, m_settings, mode);
        if (!held || view.edits.value(edit) == held)
            continue;
        QString text;
        switch (edit) {
        case SettingEdit::PMax:
            text = m_settings.row().hasVelvi && mode != 1 && mode != 3 ? levelText(*held, true, m_texts.stringOff)
                                                                       : formatTenths(*held);
            break;
        case SettingEdit::PMin:
        case SettingEdit::PStart: text = formatTenths(*held); break;
        case SettingEdit::TrigI: text = triggerText(*held, k7); break;
        case SettingEdit::TrigE: text = triggerText(*held, true); break;
        case SettingEdit::humidifier:
            text = levelText(*held, m_settings.row().hasHumidifierLevel, m_texts.stringOff);
            break;
        default: text = QString::number(*held); break;
        }
        view.edits.set(edit, *held, text);
        view.edits[edit].confirmed = true;
    }
}

SettingsController::Start SettingsController::refuseOtherDevice(const DeviceIdentity &identity, SettingsView *view)
{
    // A value stepped for the window's device does not stand in its field while the other is named.
    if (view)
        showAsHeld(*view);
    // The window keeps its own device: its model's flag, its values.
    m_row = &m_settings.row();
    m_shared.deviceModel = m_row->model;
    m_justRead = SettingsModel(*m_row, m_settings.serial());
    closeSession();
    otherDeviceFound(identity.name());
    return Start::OtherDevice;
}

void SettingsController::otherDeviceFound(const QString &found)
{
    // The window is for its own device: it says what it found, and closes to be opened anew.
    m_otherDeviceFound = true;
    emitMessage(MessageKind::OtherDevice, found, device::deviceName(m_settings.row(), m_settings.serial()));
    emitEffect(EffectKind::CloseWindow);
}

void SettingsController::tellRefusal(const WritePlan &plan)
{
    switch (plan.refusal) {
    case PlanRefusal::DeviceChanged: {
        // The setting, with what the device holds now.
        QString text = pointName(plan.point);
        if (const Known now = m_justRead.value(plan.point))
            text += QLatin1Char(' ') + valueText(plan.point, *now);
        emitMessage(MessageKind::ChangedOnDevice, text, m_shared.modelCaption);
        break;
    }
    case PlanRefusal::RunningChanged: emitMessage(MessageKind::RunningChanged, QString(), m_shared.modelCaption); break;
    case PlanRefusal::OtherDevice:
        if (m_release && m_release->view)
            showAsHeld(*m_release->view);
        if (!m_otherDeviceFound)
            otherDeviceFound(device::deviceName(m_justRead.row(), m_justRead.serial()));
        break;
    case PlanRefusal::ModeChanged: m_modeFound = m_justRead.mode(); break; // told by the road once its session ends
    default: break;
    }
}

void SettingsController::showPlanLimit(const WritePlan &plan, int mode)
{
    StepOutcome o;
    o.kind = StepOutcome::Refused;
    if (plan.refusal == PlanRefusal::OutOfLimits) {
        o.limit = rangeLimitText(*m_row, plan.point, plan.value);
    } else {
        // The device holds other pressures than the window showed: nothing of them is written.
        const QString upper = formatTenths(plan.final.value(plan.chain.value(plan.link + 1)));
        if (plan.link == 0) {
            o.limit = mode == 1 ? LimitText::RampPressureMaxEpap
                : mode == 3     ? LimitText::RampPressureMaxQmodeMin
                                : LimitText::RampPressureMaxPressure;
            o.tail = upper + QLatin1Char(')') + m_texts.unit;
        } else if (mode == 1) {
            o.limit = LimitText::IpapMinEpap;
            o.tail = QStringLiteral(" (") + formatTenths(plan.final.value(plan.chain.value(plan.link))) + QLatin1Char(')')
                + m_texts.unit;
        } else {
            o.limit = LimitText::QmodeMinMaxQmodeMax;
            o.spaceAfterCaption = false;
        }
    }
    emitMessage(MessageKind::Limit, limitMessageText(m_shared.modelCaption, o, m_texts));
}

void SettingsController::updateLockBox(SettingsView &view, bool lockRead, qint32 lock)
{
    // A lock value that was not read says nothing about the device: the box stays as it is.
    if (!lockRead)
        return;
    const bool ticked = lock != kUnlocked;
    if (ticked == view.lockTicked)
        return;
    view.lockTicked = ticked;
    // The box shows the device's lock: the controls follow it, and nothing is written.
    const qint32 ramp = m_settings.value(points().rampState).value_or(0);
    if (ticked)
        showLocked(view, ramp, m_shared.deviceMode);
    else
        showUnlocked(view, ramp);
}

Effects SettingsController::programTrigger(SettingsView &view, int inspTrigger)
{
    return collect([&] { doProgramTrigger(view, inspTrigger); });
}

bool SettingsController::lockGuardedWrite(SettingsView &view, const SessionOptions &options, bool lockedMessage,
                                          const std::function<SettingsChange()> &change)
{
    qint32 lock = kUnlocked;
    ChainWrite written = ChainWrite::Written;
    const SettingsModel asShown = m_settings; // what the window drew, before this session reads
    if (openWriteSession(view, options) != Start::Ready)
        return true;
    // The session found the device's row: its own backend numbers the lock.
    const bool lockRead = read(points().lock, lock);
    if (!lockRead || lock == kUnlocked)
        written = writeChange(change(), asShown);
    else if (lockedMessage)
        emitMessage(MessageKind::DeviceLocked);
    closeSession();
    const bool failed = m_failed;
    reportFailure();
    updateLockBox(view, lockRead && !failed, lock);
    return written == ChainWrite::Written;
}

void SettingsController::keepForQmodeRestore(const QList<PointWrite> &written)
{
    // A value the user set while the restore is pending stands: the restore leaves it.
    if (!m_qmode.pending)
        return;
    const SettingsPoints &pt = points();
    for (const PointWrite &w : written) {
        if (w.point == pt.qmodeMinPressure)
            m_qmode.savedMinPressure = m_qmode.carriedMinPressure = w.value;
        else if (w.point == pt.qmodeRampStart)
            m_qmode.savedRampStart = m_qmode.carriedRampStart = w.value;
        else if (w.point == pt.qmodeMaxPressure) {
            m_qmode.savedMaxPressure = m_qmode.carriedMaxPressure = w.value;
            m_qmode.maxCarried = true;
        }
    }
}

// The settings of a write routine as one change: what the window showed them in (the mode,
// the running state), the values written and the points they replace.
namespace {

SettingsChange routineChange(std::optional<qint32> mode, std::optional<bool> running, const QList<PointWrite> &writes)
{
    SettingsChange change;
    change.expectedMode = mode;
    change.expectedRunning = running;
    change.others = writes;
    for (const PointWrite &w : writes)
        change.depends << w.point;
    return change;
}

bool isBilevelRow(const device::ModelDescriptor &row) { return row.isBilevel; }
bool hasBackupRateRow(const device::ModelDescriptor &row) { return row.hasBackupRate; }
// Every model with a humidifier level: the K3..K7 and the K2 family's model that has one.
bool hasHumidifierLevelRow(const device::ModelDescriptor &row)
{
    return row.known() && (row.hasHumidifierLevel || row.backend().hasSwitchesAndOnlineView());
}

} // namespace

bool SettingsController::doProgramTrigger(SettingsView &view, int value)
{
    view.edits.paintWindow({SettingEdit::TrigI});
    const SessionOptions o{rowsWith(isBilevelRow)};
    return lockGuardedWrite(view, o, true, [&] {
        return routineChange(shownModeOf(m_shared.deviceMode), shownRunningOf(view), {{points().inspTrigger, value}});
    });
}

bool SettingsController::doProgramBilevelPK7(SettingsView &view, int exp, int backup, int rise)
{
    view.edits.paintWindow(kPK7SettingEdits);
    // Only a model with the K7's bi-level settings takes them, numbered as its own row numbers
    // them; a locked device gets nothing, silently.
    return lockGuardedWrite(view, {rowsWith(hasBackupRateRow)}, false, [&] {
        const SettingsPoints &pt = points();
        QList<PointWrite> writes{{pt.expTrigger, exp}};
        if (rise != 0)
            writes << PointWrite{pt.riseTime, rise};
        if (backup != 0)
            writes << PointWrite{pt.backupRate, backup};
        return routineChange(shownModeOf(m_shared.deviceMode), shownRunningOf(view), writes);
    });
}

bool SettingsController::doProgramHumidifierLevel(SettingsView &view, int level)
{
    const SessionOptions o{rowsWith(hasHumidifierLevelRow)};
    const SettingsModel asShown = m_settings;
    if (openWriteSession(view, o) != Start::Ready)
        return true;
    const ChainWrite written =
        writeChange(routineChange(std::nullopt, shownRunningOf(view), {{points().humidifierLevel, level}}), asShown);
    closeSession();
    reportFailure();
    return written == ChainWrite::Written;
}

} // namespace therapy
