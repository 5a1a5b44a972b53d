// Every action of the settings half and of the panel's maintenance, on every model and mode,
// stopped and running, with the online view holding the link too, and each of its exchanges
// faulted in turn: refused; dropped (for a write: the device took the value, its answer was
// lost); answered after the time-out, twice, or damaged; and a point changed on the device's
// own keys before or after each read of it. Afterwards each point the device holds is its
// value before the action, one the action asked for or the one its keys set; every state on
// the way kept the rules; every value shown as read is the device's; no write followed a read
// that went unanswered; a value the keys set after the program read it stands; and a value a
// message names "not written" is not on the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "DeviceSimulator.h"
#include "LinkedQlxFunctions.h"
#include "SettingsOnDevice.h"
#include "TherapyTestSupport.h"
#include "TherapyWriteCheck.h"
#include "device/core/DevicePackedDateTime.h"
#include "device/core/DeviceSession.h"
#include "device/core/LogErase.h"
#include "devicelink/DeviceProtocol.h"
#include "devicelink/QlxLink.h"
#include "therapy/core/CardSettingsRecord.h"
#include "therapy/core/OnlineSample.h"
#include "therapy/core/PanelModel.h"
#include "therapy/core/StepRules.h"

using namespace therapy;
using namespace therapy::testing;
using M = DeviceModel;
using A = ActiveControl;
using devsim::FaultKind;
using devsim::PointExchange;

namespace {

enum class Pass { Refuse = 1, Drop = 2, Answers = 4, Keys = 8 };
constexpr unsigned operator|(Pass a, Pass b) { return unsigned(a) | unsigned(b); }
constexpr unsigned operator|(unsigned a, Pass b) { return a | unsigned(b); }
// Every case is refused, dropped and changed on its keys; the answers after the time-out,
// twice or damaged, which wait out the link's time-out, go to one case of each family and
// mode where the plan differs.
constexpr unsigned kUsualPasses = Pass::Refuse | Pass::Drop | Pass::Keys;
constexpr unsigned kAllPasses = kUsualPasses | Pass::Answers;

struct DeviceCase {
    const char *name;
    devsim::Model model;
    std::map<int, qint32> points;
    // Changed on the device's own keys after the window read it: no write may follow.
    std::map<int, qint32> changedOnDevice = {};
    bool shownRunning = false; // the window shows the device running
    bool online = false;       // the online view holds the link while the actions run
    unsigned passes = kUsualPasses;
    bool running() const { return points.count(86) ? points.at(86) != 0 : points.count(10) && points.at(10) != 0; }
    bool windowAsDevice() const { return changedOnDevice.empty() && shownRunning == running(); }
    // A device found running unlike the window takes nothing; one found in another mode
    // takes nothing that belongs to the mode, but its humidifier level and on/off still.
    bool asksNothing(const QString &action) const
    {
        if (shownRunning != running())
            return true;
        return !changedOnDevice.empty() && !action.startsWith(QLatin1String("humidifier")) && action != QLatin1String("on/off");
    }
};

using Points = std::map<int, qint32>;
const Points kK2{{12, 100}, {15, 40}, {14, 10}, {10, 0}, {11, 2}, {13, 0}, {43, 3}, {20, 5000}};
const Points kK3{{19, 2}, {10, 100}, {39, 40}, {21, 10}, {86, 0}, {20, 2}, {28, 3}, {27, 0}, {36, 0}, {88, 36000}};
const Points kK4{{19, 2}, {10, 100}, {39, 40}, {21, 10}, {86, 0}, {20, 2}, {28, 3}, {147, 2}, {148, 2}, {27, 0}, {36, 0}};
const Points kK5{{19, 2}, {10, 100}, {39, 40}, {17, 50}, {18, 120}, {41, 40}, {21, 10}, {86, 0}, {20, 2}, {27, 0}, {36, 0}};
const Points kK6{{19, 1}, {10, 100}, {39, 40}, {8, 140}, {9, 60}, {40, 40}, {15, 3}, {86, 0}, {20, 2}, {27, 0}, {36, 0}};
const Points kK7{{19, 1}, {10, 100}, {39, 40}, {8, 140}, {9, 60}, {40, 40}, {15, 3}, {16, 2}, {13, 12}, {11, 2},
                 {86, 0}, {20, 2}, {27, 0}, {36, 0}, {88, 36000}};

Points with(Points points, const Points &changes)
{
    for (const auto &[n, v] : changes)
        points[n] = v;
    return points;
}

// Each family and mode, stopped and unlocked so that every control writes; running, with a
// ramp under way where it has one; and with the online view holding the link.
const DeviceCase kDevices[] = {
    {"K1", devsim::Model::K1, {{12, 100}, {15, 40}, {14, 10}, {10, 0}, {11, 2}, {13, 0}}},
    {"K2", devsim::Model::K2, kK2, {}, false, false, kAllPasses},
    {"K3", devsim::Model::K3, kK3},
    {"K4", devsim::Model::K4, kK4, {}, false, false, kAllPasses},
    {"K5 CPAP", devsim::Model::K5, kK5},
    {"K5 Q-mode", devsim::Model::K5, with(kK5, {{19, 3}}), {}, false, false, kAllPasses},
    {"K6 CPAP", devsim::Model::K6, with(kK6, {{19, 2}})},
    {"K6 bi-level", devsim::Model::K6, kK6},
    {"K7 CPAP", devsim::Model::K7, with(kK7, {{19, 2}})},
    {"K7 bi-level", devsim::Model::K7, kK7, {}, false, false, kAllPasses},
    {"K5 Q-mode, CPAP on its keys", devsim::Model::K5, with(kK5, {{19, 3}, {17, 40}, {18, 100}}), {{19, 2}}},
    {"K6 bi-level, CPAP on its keys", devsim::Model::K6, kK6, {{19, 2}}},
    {"K7 bi-level, CPAP on its keys", devsim::Model::K7, kK7, {{19, 2}}},
    {"K5 stopped, shown running", devsim::Model::K5, kK5, {}, true},
    {"K2 running", devsim::Model::K2, with(kK2, {{10, 1}}), {}, true, false, Pass::Drop | Pass::Answers | Pass::Keys},
    {"K3 running", devsim::Model::K3, with(kK3, {{86, 1}, {36, 1}, {38, 8}}), {}, true, false, Pass::Drop | Pass::Keys},
    {"K4 running", devsim::Model::K4, with(kK4, {{86, 1}}), {}, true, false, Pass::Drop | Pass::Keys},
    {"K5 running CPAP", devsim::Model::K5, with(kK5, {{86, 1}, {10, 160}, {18, 100}, {38, 600}}), {}, true, false, kAllPasses},
    {"K6 bi-level running", devsim::Model::K6, with(kK6, {{86, 1}, {27, 1}}), {}, true, false, Pass::Drop | Pass::Keys},
    {"K7 bi-level running", devsim::Model::K7, with(kK7, {{86, 1}}), {}, true},
    {"K7 running, shown stopped", devsim::Model::K7, with(kK7, {{86, 1}}), {}, false, false, Pass::Refuse | Pass::Keys},
    {"K5 Q-mode running, online view", devsim::Model::K5, with(kK5, {{19, 3}, {86, 1}}), {}, true, true, kAllPasses},
    {"K7 bi-level running, online view", devsim::Model::K7, with(kK7, {{86, 1}}), {}, true, true, Pass::Drop | Pass::Keys},
};

// The longest cases and passes run in parts, each part a test of its own (a process of its own
// under ctest), so that they stand side by side with the rest; part k of n takes every n-th
// action from the k-th.
struct LongCase {
    const char *name;
    Pass pass;
    int parts;
};
const LongCase kLongCases[] = {
    {"K7 bi-level", Pass::Refuse, 2},  {"K7 bi-level", Pass::Drop, 2},         {"K7 bi-level", Pass::Answers, 4},
    {"K7 bi-level", Pass::Keys, 2},    {"K7 bi-level running", Pass::Refuse, 2}, {"K7 bi-level running", Pass::Keys, 2},
    {"K2", Pass::Answers, 3},
};

int partsOf(const DeviceCase &c, Pass pass)
{
    for (const LongCase &l : kLongCases)
        if (l.pass == pass && std::strcmp(l.name, c.name) == 0)
            return l.parts;
    return 1;
}

struct SweepCase {
    DeviceCase device;
    int part = 0, parts = 1;
};

std::vector<SweepCase> casesOf(Pass pass)
{
    std::vector<SweepCase> cases;
    for (const DeviceCase &c : kDevices)
        if (c.passes & unsigned(pass))
            for (int part = 0, parts = partsOf(c, pass); part < parts; ++part)
                cases.push_back({c, part, parts});
    return cases;
}

void PrintTo(const SweepCase &c, std::ostream *os)
{
    *os << c.device.name;
    if (c.parts > 1)
        *os << ", part " << c.part + 1 << " of " << c.parts;
}

const A kStepButtons[] = {A::PMinUp,    A::PMinDown,   A::PMaxUp,     A::PMaxDown,     A::PiUp,         A::PiDown,
                          A::TrUp,      A::TrDown,     A::TrigIUp,    A::TrigIDown,    A::TrigEUp,      A::TrigEDown,
                          A::BackupUp,  A::BackupDown, A::RiseTimeUp, A::RiseTimeDown, A::humidifierUp, A::humidifierDown};

// One exchange of the action with the device, and its place among the requests of its code.
struct Exchange {
    quint8 code = 0;
    int nth = 0;
    bool write() const { return code == qlx::kSetMeasurePointValue || code == qlx::kClearLogInfo; }
};
const quint8 kSweptCodes[] = {qlx::kGetMeasurePointValue, qlx::kSetMeasurePointValue, qlx::kClearLogInfo,
                              qlx::kGetGenericLogInfo};

// A point changed on the device's keys before the exchange at (measure-point exchange) index.
struct KeysChange {
    int atExchange = 0;
    int point = 0;
    qint32 value = 0;
};

// What the maintenance steps report, for the checks of their status.
struct StepReport {
    int point = kNoPoint;
    qint32 asked = 0;
    std::optional<device::StepStatus> status;
    std::optional<qint32> shown; // the value the window shows read back
    std::optional<bool> erased;  // the erase reported done (true) or failed (false)
};

// Everything a run of one action leaves to check.
struct RunRecord {
    Effects effects;
    StepReport step;
    std::optional<CardSettingsRecord> card;
    bool cardAction = false;
};

// The counts the sweep prints.
struct Counts {
    int actions = 0, runs = 0, messages = 0, notWritten = 0, unconfirmed = 0, keysKept = 0;
};

class Sweep {
public:
    explicit Sweep(const DeviceCase &device) : m_device(device) {}
    ~Sweep() { stop(); }

    // A fresh device and settings half that have read the device once, as the window does.
    bool start();
    void stop()
    {
        m_shared.onlineSessionActive = false;
        QLXClose();
        if (m_sim)
            m_sim->stop();
        m_sim.reset();
    }
    M model() const { return M(int(m_device.model)); }
    const device::ModelDescriptor &row() const { return device::modelDescriptor(model()); }
    const DeviceCase &device() const { return m_device; }

    std::vector<Exchange> exchanges() const
    {
        std::vector<Exchange> list;
        std::map<quint8, int> count;
        for (const auto &p : m_sim->receivedPackets())
            if (std::find(std::begin(kSweptCodes), std::end(kSweptCodes), p.packet.code) != std::end(kSweptCodes))
                list.push_back({p.packet.code, ++count[p.packet.code]});
        return list;
    }
    void inject(const Exchange &e, FaultKind kind, int delayMs = 0)
    {
        m_sim->injectFault(e.code, devsim::Fault{kind, 1, e.nth - 1, delayMs});
    }
    void changeOnKeys(const KeysChange &k) { m_sim->changeOnKeysAtExchange(k.atExchange, k.point, k.value); }

    // The action runs with the online view holding the link where the case says so.
    void beginAction();
    void endAction() { m_shared.onlineSessionActive = false; }

    SettingsController &controller() { return *m_controller; }
    SettingsView &view() { return m_view; }
    RemoteShared &shared() { return m_shared; }
    devsim::DeviceSimulator &sim() { return *m_sim; }
    device::DeviceSession &session() { return *m_session; }
    SettingsLink &link() { return m_link; }
    const Points &before() const { return m_before; }
    RunRecord record;

private:
    const DeviceCase &m_device;
    std::unique_ptr<devsim::DeviceSimulator> m_sim;
    QlxFunctionLink m_link{linkedQlxFunctions()};
    device::DeviceLinkTable m_table = linkedTable();
    std::unique_ptr<device::DeviceSession> m_session;
    RemoteShared m_shared;
    QmodeRestore m_qmode;
    SettingsView m_view;
    std::unique_ptr<SettingsController> m_controller;
    Points m_before;
    static device::DeviceLinkTable linkedTable();
};

constexpr int kPointsWatched = 160;

device::DeviceLinkTable Sweep::linkedTable()
{
    device::DeviceLinkTable t;
    t.QLXGetDLLVersion = &QLXGetDLLVersion;
    t.QLXInit = &QLXInit;
    t.QLXClose = &QLXClose;
    t.QLXClearLogInfo = &QLXClearLogInfo;
    t.QLXGetMeasurePointValue = &QLXGetMeasurePointValue;
    t.QLXSetMeasurePointValue = &QLXSetMeasurePointValue;
    t.QLXGetStringValue = &QLXGetStringValue;
    t.QLXGetMeasurePointsInfo = &QLXGetMeasurePointsInfo;
    t.QLXGetGenericLogInfo = &QLXGetGenericLogInfo;
    t.deviceLinkReady = true;
    return t;
}

bool Sweep::start()
{
    stop();
    m_sim = std::make_unique<devsim::DeviceSimulator>(m_device.model);
    m_sim->withProfile([&](devsim::DeviceProfile &p) {
        for (const auto &[n, v] : m_device.points)
            p.points[n] = v;
        return 0;
    });
    if (!m_sim->start())
        return false;
    m_shared = {};
    m_qmode = {};
    m_view = {};
    record = {};
    m_controller = std::make_unique<SettingsController>(m_link, m_shared, m_qmode, englishTexts());
    m_controller->setPortCaption(QString::fromStdString(m_sim->portPath()));
    m_session = std::make_unique<device::DeviceSession>(m_table);
    m_shared.deviceModelFlags = device::MachineModelFlags::forModel(model());
    m_shared.deviceMode = m_device.points.count(19) ? m_device.points.at(19) : 0;
    // The window's read-out: the panel's session, then the settings read.
    if (m_session->open(QString::fromStdString(m_sim->portPath()))) {
        m_session->identify();
        const device::PanelReadout panel = m_session->readPanel();
        m_controller->takeReadout(settingsModelFromReadout(row(), panel));
    }
    m_session->close();
    m_controller->getProgram(m_view);
    m_view.runningKnown = true;
    m_view.shownRunning = m_device.shownRunning;
    for (const auto &[n, v] : m_device.changedOnDevice)
        m_sim->setPoint(n, v);
    m_view.lockTicked = false;
    const qint32 velvi = m_device.points.count(148) ? m_device.points.at(148) : 0;
    m_view.selectedChoice = row().hasVelvi                               ? (velvi == 0   ? ModeChoice::Cpap
                                                                            : velvi == 1 ? ModeChoice::Bilevel
                                                                                         : ModeChoice::Velvi)
        : m_shared.deviceMode == 1 || m_shared.deviceMode == 3 ? ModeChoice::Bilevel
        : row().hasModeChoice()                                ? ModeChoice::Cpap
                                                               : ModeChoice::None;
    m_sim->clearWrittenPoints();
    m_sim->clearReceived();
    m_before.clear();
    for (int p = 0; p < kPointsWatched; ++p)
        m_before[p] = m_sim->point(p);
    return true;
}

void Sweep::beginAction()
{
    if (!m_device.online)
        return;
    // The online view's link: open across the action, every session uses it.
    const QByteArray port = QByteArray::fromStdString(m_sim->portPath());
    QLXInit(port.constData());
    m_shared.onlineSessionActive = true;
}

struct Action {
    QString name;
    std::function<bool(Sweep &)> run; // false: the control would be disabled, nothing to sweep
};

void take(Sweep &s, const Effects &fx) { s.record.effects << fx; }

Action stepAction(A button)
{
    return {QLatin1String(controlName(button)), [button](Sweep &s) {
                SettingsView &v = s.view();
                const SettingsModel &held = s.controller().settingsModel();
                if (unheldControls(held, s.shared().deviceMode).stepButtons.contains(button))
                    return false;
                const StepOutcome o =
                    stepSetting(button, StepPhase::First, s.row(), s.shared().deviceMode, v.edits, englishTexts());
                if (o.kind != StepOutcome::Stepped)
                    return false;
                v.rampStartCarried = o.carried;
                take(s, s.controller().releaseEditor(v, button));
                return true;
            }};
}

Action modeAction(ModeChoice choice)
{
    return {QStringLiteral("mode %1").arg(int(choice)), [choice](Sweep &s) {
                if (s.view().selectedChoice == choice)
                    return false;
                take(s, s.controller().modeMouseDown(s.view(), choice));
                take(s, s.controller().getProgram(s.view()));
                // A K5 switched into Q-mode while running gets its values back when the ramp is over.
                if (s.row().hasQmode && choice == ModeChoice::Bilevel) {
                    s.sim().setPoint(s.controller().settingsModel().points().remainingRampTime, 0);
                    take(s, s.controller().changeQmodeSettings());
                    take(s, s.controller().getProgram(s.view()));
                }
                return true;
            }};
}

// The panel's maintenance in a session of its own: the clock, the patient counter, the logs.
Action maintenanceAction(const QString &name)
{
    return {name, [name](Sweep &s) {
                device::DeviceSession &session = s.session();
                if (!session.open(QString::fromStdString(s.sim().portPath())))
                    return true;
                session.identify();
                StepReport &r = s.record.step;
                const device::ModelDescriptor &row = s.row();
                const device::MeasurePointCatalogue &c = session.catalogue();
                if (name == QLatin1String("clock")) {
                    const QDateTime picked(QDate(2026, 3, 1), QTime(10, 30, 0));
                    r.point = c(*row.family, device::MeasurePoint::Clock);
                    r.asked = qint32(*device::encodeDevicePackedDateTime(picked));
                    const device::ClockWrite w = session.writeClock(picked, QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
                    r.status = w.status;
                    if (w.readBack)
                        r.shown = qint32(*device::encodeDevicePackedDateTime(*w.readBack));
                } else if (name == QLatin1String("counter")) {
                    r.point = c(*row.family, device::MeasurePoint::PatientHours);
                    const device::CounterClear cleared = session.clearPatientCounter();
                    r.status = cleared.status;
                    r.shown = cleared.patient;
                } else if (row.hasK2UsageLog()) {
                    // What the window says of the log: cleared, not cleared, or not known.
                    using O = device::EraseOutcome;
                    const O outcome = session.eraseK2Logs();
                    if (outcome != O::Unconfirmed)
                        r.erased = outcome == O::Erased || outcome == O::SettingsNotGivenBack;
                } else {
                    const device::LogEraseWait erase = session.startLogErase();
                    const device::StepStatus status = erase.command == device::StepStatus::Refused
                        ? device::StepStatus::Refused
                        : session.finishLogErase(erase);
                    if (status != device::StepStatus::Unconfirmed)
                        r.erased = status == device::StepStatus::Done;
                }
                session.close();
                return true;
            }};
}

QList<Action> actionsOf(const DeviceCase &device)
{
    const device::ModelDescriptor &row = device::modelDescriptor(M(int(device.model)));
    QList<Action> actions;
    for (A button : kStepButtons) {
        // The expiration trigger, backup rate and rise time rows are the K7's alone.
        const bool k7Row = button >= A::TrigEUp && button <= A::RiseTimeDown;
        if (!k7Row || row.hasBackupRate)
            actions << stepAction(button);
    }
    if (row.hasModeChoice())
        for (ModeChoice choice : {ModeChoice::Cpap, ModeChoice::Bilevel, ModeChoice::Velvi})
            if (choice != ModeChoice::Velvi || row.hasVelvi)
                actions << modeAction(choice);
    actions << Action{QStringLiteral("on/off"), [](Sweep &s) {
                          take(s, s.controller().onOffClick(s.view(), [] { return true; }));
                          return true;
                      }};
    actions << Action{QStringLiteral("lock"), [](Sweep &s) {
                          s.view().lockTicked = true;
                          take(s, s.controller().lockClick(s.view()));
                          return true;
                      }};
    if (!row.inK2Family()) {
        actions << Action{QStringLiteral("ramp switch"), [](Sweep &s) {
                              take(s, s.controller().rampSwitchClick(s.view()));
                              return true;
                          }};
        actions << Action{QStringLiteral("humidifier switch"), [](Sweep &s) {
                              take(s, s.controller().humidifierSwitchClick(s.view()));
                              return true;
                          }};
    }
    actions << Action{QStringLiteral("delivery settings"), [](Sweep &s) {
                          take(s, s.controller().deliverySettings(s.view()));
                          return true;
                      }};
    if (row.card)
        actions << Action{QStringLiteral("save on card"), [](Sweep &s) {
                              s.record.cardAction = true;
                              take(s, s.controller().readCardRecord(s.view(), QStringLiteral("A12347"), s.record.card));
                              return true;
                          }};
    if (device.online)
        actions << Action{QStringLiteral("online sample"), [](Sweep &s) {
                              for (int i = 0; i < 3; ++i)
                                  readOnlineSample(s.link(), s.row());
                              return true;
                          }};
    // The panel offers its maintenance on a stopped device only.
    if (!device.running() && device.windowAsDevice())
        for (const char *name : {"clock", "counter", "erase"})
            if ((row.hasClock || QLatin1String(name) != QLatin1String("clock"))
                && (row.hasUsageLog || QLatin1String(name) != QLatin1String("erase")))
                actions << maintenanceAction(QLatin1String(name));
    return actions;
}

// The point a written point shows on the device: the K1/K2 stage theirs, a command turns the
// running state over.
int heldPointOf(const device::ModelDescriptor &row, int point)
{
    const SettingsPoints &pt = settingsPoints(row);
    if (!row.inK2Family() && point == pt.startStop)
        return pt.runningState;
    return SettingsModel(row).readBackPoint(point);
}

// The device's points along the exchanges, as the simulator took them.
struct Replay {
    Points state;
    std::map<int, std::set<qint32>> taken; // every value each point took on the way
    QStringList broken;
};

Replay replay(const device::ModelDescriptor &row, const Points &before, const std::vector<PointExchange> &journal)
{
    Replay r;
    r.state = before;
    const QStringList already = brokenRules(row.model, r.state);
    const SettingsPoints &pt = settingsPoints(row);
    auto set = [&](int point, qint32 value) {
        r.state[point] = value;
        r.taken[point].insert(value);
    };
    for (const PointExchange &e : journal) {
        if (e.kind == PointExchange::Kind::Keys) {
            set(e.point, e.value);
            continue;
        }
        if (e.kind != PointExchange::Kind::Write || !e.answered)
            continue;
        set(e.point, e.value);
        if (row.inK2Family() && e.point == pt.apply && e.value == 1) {
            set(pt.cpapPressureRead, r.state[pt.cpapPressureWrite]);
            set(pt.cpapRampStartRead, r.state[pt.cpapRampStartWrite]);
            set(pt.rampTimeRead, r.state[pt.rampTimeWrite]);
        } else if (!row.inK2Family() && e.point == pt.startStop && e.value == kStartStopCommand) {
            set(pt.runningState, r.state[pt.runningState] == 0 ? 1 : 0);
        } else if (e.point == pt.lock && e.value == 3) {
            set(pt.lock, kUnlocked);
        }
        for (const QString &rule : brokenRules(row.model, r.state))
            if (!already.contains(rule))
                r.broken << QStringLiteral("after %1:=%2: %3").arg(e.point).arg(e.value).arg(rule);
    }
    return r;
}

// No write follows, in the same session, a read the device did not answer: what it holds is
// not known there.
QStringList writesAfterUnansweredReads(const std::vector<PointExchange> &journal)
{
    QStringList faults;
    int unanswered = kNoPoint; // the first read of the session that went unanswered
    for (const PointExchange &e : journal) {
        if (e.kind == PointExchange::Kind::Identify)
            unanswered = kNoPoint;
        else if (e.kind == PointExchange::Kind::Read && !e.answered && unanswered == kNoPoint)
            unanswered = e.point;
        else if (e.kind == PointExchange::Kind::Write && unanswered != kNoPoint)
            faults << QStringLiteral("point %1 written after the read of %2 went unanswered").arg(e.point).arg(unanswered);
    }
    return faults;
}

// A value the device's keys set stands once the program read it: no write of its point may follow.
QStringList keysValueOverwritten(const device::ModelDescriptor &row, const std::vector<PointExchange> &journal,
                                 const KeysChange &keys, const Points &finalState, Counts &counts)
{
    const auto change = std::find_if(journal.begin(), journal.end(), [&](const PointExchange &e) {
        return e.kind == PointExchange::Kind::Keys && e.point == keys.point;
    });
    if (change == journal.end())
        return {};
    for (auto e = change + 1; e != journal.end(); ++e) {
        if (e->kind == PointExchange::Kind::Write && e->answered && heldPointOf(row, e->point) == keys.point)
            return {}; // written before the program could have read the change
        if (e->kind == PointExchange::Kind::Read && e->answered && e->point == keys.point) {
            ++counts.keysKept;
            if (finalState.at(keys.point) == keys.value)
                return {};
            return {QStringLiteral("point %1 set to %2 on the keys and read, then holds %3")
                        .arg(keys.point)
                        .arg(keys.value)
                        .arg(finalState.at(keys.point))};
        }
    }
    return {};
}

// Every message of the run: a value named not written is not on the device.
QStringList messagesUntrue(const Sweep &s, const Replay &after, const std::map<int, std::set<qint32>> &asked,
                           Counts &counts)
{
    QStringList faults;
    for (const Effect &e : s.record.effects) {
        if (e.kind != EffectKind::Message)
            continue;
        ++counts.messages;
        counts.unconfirmed += int(e.message.unconfirmed.size());
        for (int point : e.message.notWritten) {
            ++counts.notWritten;
            const int held = heldPointOf(s.row(), point);
            const qint32 value = after.state.at(held);
            const bool changed = value != s.before().at(held);
            if (changed && asked.count(held) && asked.at(held).count(value))
                faults << QStringLiteral("point %1 named not written, yet the device holds %2 as asked").arg(point).arg(value);
        }
    }
    return faults;
}

// The maintenance step's report against the device: a step reported done holds the value
// asked, one reported refused does not, and a value shown is the device's.
QStringList stepUntrue(Sweep &s)
{
    QStringList faults;
    const StepReport &r = s.record.step;
    if (r.point != kNoPoint) {
        const qint32 held = s.sim().point(r.point);
        if (r.status == device::StepStatus::Done && held != r.asked)
            faults << QStringLiteral("step done, point %1 holds %2").arg(r.point).arg(held);
        if (r.status == device::StepStatus::Refused && held == r.asked)
            faults << QStringLiteral("step refused, point %1 holds %2 as asked").arg(r.point).arg(held);
        if (r.shown && *r.shown != held)
            faults << QStringLiteral("point %1 shown %2, holds %3").arg(r.point).arg(*r.shown).arg(held);
    }
    if (r.erased) {
        const device::ModelDescriptor &row = s.row();
        const bool empty = qint32(s.sim().genericLog(row.usageLogKind).size()) <= device::erasedLogBytes(row.model);
        if (*r.erased != empty)
            faults << QStringLiteral("erase reported %1, the usage log is %2").arg(*r.erased ? "done" : "failed", empty ? "empty" : "not empty");
    }
    return faults;
}

// The faults found in one run, as texts.
QStringList check(Sweep &s, const std::map<int, std::set<qint32>> &asked, const std::optional<RunRecord> &clean,
                  const std::optional<KeysChange> &keys, Counts &counts)
{
    const std::vector<PointExchange> journal = s.sim().pointExchanges();
    const Replay after = replay(s.row(), s.before(), journal);
    QStringList faults = after.broken;
    for (const auto &[point, value] : after.state) {
        if (value == s.before().at(point) || (asked.count(point) && asked.at(point).count(value)))
            continue;
        if (keys && keys->point == point && keys->value == value)
            continue;
        faults << QStringLiteral("point %1 holds %2: neither %3 before nor a value asked").arg(point).arg(value).arg(s.before().at(point));
    }
    faults << shownUnlikeDevice(s.model(), s.shared().deviceMode, s.view().edits, [&](int p) { return s.sim().point(p); });
    faults << writesAfterUnansweredReads(journal);
    if (keys)
        faults << keysValueOverwritten(s.row(), journal, *keys, after.state, counts);
    faults << messagesUntrue(s, after, asked, counts);
    faults << stepUntrue(s);
    if (s.record.cardAction && s.record.card && clean && clean->card && s.record.card->toBytes() != clean->card->toBytes())
        faults << QStringLiteral("card record unlike the device's");
    return faults;
}

std::string journalText(const std::vector<PointExchange> &journal)
{
    std::string text = "; exchanges:";
    for (const PointExchange &e : journal) {
        switch (e.kind) {
        case PointExchange::Kind::Identify: text += " |"; break;
        case PointExchange::Kind::Read: text += " R" + std::to_string(e.point) + (e.answered ? "" : "?"); break;
        case PointExchange::Kind::Write:
            text += " " + std::to_string(e.point) + ":=" + std::to_string(e.value) + (e.answered ? "" : "(not taken)");
            break;
        case PointExchange::Kind::Keys: text += " keys " + std::to_string(e.point) + "=" + std::to_string(e.value); break;
        }
    }
    return text;
}

// The exchanges a pass faults: every one when refused; else each write, and when dropped the
// read just before a write too, where a lost exchange decides what is written.
std::vector<std::size_t> faultedPositions(const std::vector<Exchange> &exchanges, Pass pass)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < exchanges.size(); ++i) {
        const bool readBeforeWrite = i + 1 < exchanges.size() && exchanges[i + 1].write() && !exchanges[i].write();
        if (pass == Pass::Refuse || exchanges[i].write() || (pass == Pass::Drop && readBeforeWrite))
            positions.push_back(i);
    }
    return positions;
}

// The faults of a pass at one exchange: one run each.
std::vector<FaultKind> faultKinds(Pass pass, const Exchange &e)
{
    switch (pass) {
    case Pass::Refuse: return {FaultKind::Refuse};
    case Pass::Drop: return {e.write() ? FaultKind::LoseReply : FaultKind::Drop};
    case Pass::Answers: return {FaultKind::Late, FaultKind::Repeat, FaultKind::Corrupt};
    case Pass::Keys: break;
    }
    return {};
}

const char *faultName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::Refuse: return "refused";
    case FaultKind::Drop: return "dropped";
    case FaultKind::LoseReply: return "taken, answer lost";
    case FaultKind::Late: return "answered after the time-out";
    case FaultKind::Repeat: return "answered twice";
    case FaultKind::Corrupt: return "answered damaged";
    default: return "?";
    }
}

// The exchanges before the position-th measure-point exchange (counted from 1).
std::vector<PointExchange> journalBefore(const std::vector<PointExchange> &journal, int position)
{
    std::vector<PointExchange> head;
    int n = 0;
    for (const PointExchange &e : journal) {
        const bool pointExchange = e.kind == PointExchange::Kind::Read || e.kind == PointExchange::Kind::Write;
        if (pointExchange && ++n >= position)
            break;
        head.push_back(e);
    }
    return head;
}

// The points the device's keys change for an action: the states it turns over and the
// settings it writes, as the device holds them (not the staged values or commands).
std::vector<int> keysPoints(const Sweep &s, const Replay &clean)
{
    const SettingsPoints &pt = settingsPoints(s.row());
    const SettingsModel model(s.row());
    std::vector<int> points;
    for (const auto &[point, values] : clean.taken) {
        const bool staged = model.readBackPoint(point) != point; // a K1/K2 value before its apply
        const bool command = point == pt.apply || (point == pt.startStop && point != pt.runningState);
        if (!staged && !command)
            points.push_back(point);
    }
    return points;
}

// Where the keys change a point: just before each read of it that comes before the action's
// last write (the program then reads the change), and just after it (between its read and the
// write); or just before its first write when the action does not read it.
struct KeysPosition {
    int at = 0;
    bool seen = false; // the program reads the point after the change
};

std::vector<KeysPosition> keysPositions(const std::vector<PointExchange> &journal, int point)
{
    std::vector<int> reads, writes;
    int n = 0, lastWrite = 0;
    for (const PointExchange &e : journal) {
        if (e.kind != PointExchange::Kind::Read && e.kind != PointExchange::Kind::Write)
            continue;
        ++n;
        if (e.kind == PointExchange::Kind::Write)
            lastWrite = n;
        if (e.point == point)
            (e.kind == PointExchange::Kind::Read ? reads : writes).push_back(n);
    }
    std::vector<KeysPosition> positions;
    for (int r : reads)
        if (r < lastWrite && positions.size() < 4)
            positions.insert(positions.end(), {{r, true}, {r + 1, false}});
    if (positions.empty() && !writes.empty())
        positions.push_back({writes.front(), false});
    return positions;
}

// The range the device's own keys set a point in: pressures within the model's limits, the
// other settings within their editors' ranges.
std::pair<qint32, qint32> keysRange(const device::ModelDescriptor &row, int point)
{
    const SettingsPoints &pt = settingsPoints(row);
    const SettingsPoints &q = settingsPoints(ModelFamily::K3K5K6);
    for (int pressure : {pt.cpapPressureRead, pt.cpapRampStartRead, pt.ipap, pt.epap, pt.bilevelRampStart})
        if (point == pressure)
            return pressureLimits(row, point);
    if (row.hasQmode && (point == q.qmodeMinPressure || point == q.qmodeMaxPressure || point == q.qmodeRampStart))
        return pressureLimits(row, point);
    const struct {
        int point;
        qint32 low, high;
    } ranges[] = {{pt.rampTimeRead, 5, 60}, {pt.inspTrigger, 0, 9}, {pt.expTrigger, 0, 9}, {pt.backupRate, 4, 30},
                  {pt.riseTime, 1, 5},      {pt.humidifierLevel, 0, 9}, {pt.velviLevel, 0, 5}};
    for (const auto &r : ranges)
        if (point == r.point)
            return {r.low, r.high};
    return {0, 1000};
}

// The values the keys set at a position: a state the action turns over takes the state the
// action turns it to; a setting a value near the one it holds there, and one near a value the
// action asks, each within the rules there (and, where the program cannot see the change, after
// the action too), and no value the action writes itself.
std::vector<qint32> keysValues(const Sweep &s, int point, const Points &there, const Replay &clean, bool seen)
{
    const device::ModelDescriptor &row = s.row();
    const SettingsPoints &pt = settingsPoints(row);
    const std::set<int> states{pt.runningState, pt.lock, pt.rampState, pt.humidifierOnOff, pt.mode, pt.velviSetting};
    const qint32 here = there.count(point) ? there.at(point) : 0;
    if (states.count(point))
        return clean.state.at(point) != here ? std::vector<qint32>{clean.state.at(point)} : std::vector<qint32>{};
    const std::set<qint32> &taken = clean.taken.at(point);
    const auto range = keysRange(row, point);
    const qint32 low = range.first, high = range.second;
    auto valid = [&](qint32 k) {
        Points atChange = there, atEnd = clean.state;
        atChange[point] = atEnd[point] = k;
        return k >= low && k <= high && k != here && !taken.count(k) && brokenRules(row.model, atChange).isEmpty()
            && (seen || brokenRules(row.model, atEnd).isEmpty());
    };
    std::vector<qint32> values;
    for (const qint32 k : {here - 5, here + 5, here - 10, here + 10})
        if (valid(k)) {
            values.push_back(k);
            break;
        }
    for (const qint32 asked : taken)
        for (const qint32 k : {asked + 5, asked - 5})
            if (valid(k) && std::find(values.begin(), values.end(), k) == values.end() && values.size() < 2)
                values.push_back(k);
    return values;
}

struct CleanRun {
    std::map<int, std::set<qint32>> asked;
    std::vector<Exchange> exchanges;
    std::vector<PointExchange> journal;
    Replay replay;
    RunRecord record;
};

// The action on a fresh device; false when its control would not be offered.
bool runAction(Sweep &s, const Action &action, const std::function<void()> &fault = {})
{
    if (!s.start())
        return false;
    if (fault)
        fault();
    s.beginAction();
    const bool ran = action.run(s);
    s.endAction();
    return ran;
}

std::optional<CleanRun> cleanRun(Sweep &s, const Action &action, Counts &counts)
{
    if (!runAction(s, action))
        return std::nullopt;
    CleanRun clean;
    clean.journal = s.sim().pointExchanges();
    clean.exchanges = s.exchanges();
    clean.replay = replay(s.row(), s.before(), clean.journal);
    clean.record = s.record;
    if (!s.device().asksNothing(action.name))
        clean.asked = clean.replay.taken;
    for (const QString &f : check(s, clean.asked, std::nullopt, std::nullopt, counts))
        ADD_FAILURE() << "clean run: " << f.toStdString() << journalText(clean.journal);
    return clean;
}

void faultRuns(Sweep &s, const Action &action, const CleanRun &clean, Pass pass, Counts &counts)
{
    for (std::size_t i : faultedPositions(clean.exchanges, pass)) {
        const Exchange &e = clean.exchanges[i];
        for (const FaultKind kind : faultKinds(pass, e)) {
            SCOPED_TRACE("exchange " + std::to_string(i + 1) + " (code " + std::to_string(e.code) + " #" + std::to_string(e.nth)
                         + ") " + faultName(kind));
            // A late answer comes after the link's time-out (200 ms at this pass's scale).
            runAction(s, action, [&] { s.inject(e, kind, kind == FaultKind::Late ? 300 : 0); });
            for (const QString &f : check(s, clean.asked, clean.record, std::nullopt, counts))
                ADD_FAILURE() << f.toStdString() << journalText(s.sim().pointExchanges());
            ++counts.runs;
        }
    }
}

void keysRuns(Sweep &s, const Action &action, const CleanRun &clean, Counts &counts)
{
    // The maintenance and the card read change no therapy setting: nothing for the keys to race.
    if (s.record.step.point != kNoPoint || s.record.step.erased || s.record.cardAction)
        return;
    for (const int point : keysPoints(s, clean.replay)) {
        for (const KeysPosition &position : keysPositions(clean.journal, point)) {
            const Points there = replay(s.row(), s.before(), journalBefore(clean.journal, position.at)).state;
            for (const qint32 value : keysValues(s, point, there, clean.replay, position.seen)) {
                const KeysChange keys{position.at, point, value};
                SCOPED_TRACE("point " + std::to_string(point) + " := " + std::to_string(value)
                             + " on the keys before exchange " + std::to_string(position.at));
                runAction(s, action, [&] { s.changeOnKeys(keys); });
                for (const QString &f : check(s, clean.asked, clean.record, keys, counts))
                    ADD_FAILURE() << f.toStdString() << journalText(s.sim().pointExchanges());
                ++counts.runs;
            }
        }
    }
}

const char *passName(Pass pass)
{
    switch (pass) {
    case Pass::Refuse: return "refused";
    case Pass::Drop: return "dropped (a write taken, its answer lost)";
    case Pass::Answers: return "answered late, twice or damaged";
    case Pass::Keys: return "changed on the keys";
    }
    return "?";
}

void sweep(const SweepCase &swept, Pass pass)
{
    const DeviceCase &device = swept.device;
    // A refused exchange is answered at once; the link's time-out (200 ms at this scale) is what
    // each resync, drop and late answer waits out, and stays above a busy machine's gaps.
    const TimeScaleForScope scale("0.1");
    Counts counts;
    Sweep s(device);
    const QList<Action> actions = actionsOf(device);
    for (qsizetype i = swept.part; i < actions.size(); i += swept.parts) {
        const Action &action = actions.at(i);
        SCOPED_TRACE(action.name.toStdString());
        // A device found otherwise than shown gets no step and no switch: those are sent.
        const bool stepOrSwitch = !action.name.startsWith(QLatin1String("mode")) && action.name != QLatin1String("lock")
            && action.name != QLatin1String("delivery settings") && !action.name.endsWith(QLatin1String("switch"));
        if (!device.windowAsDevice() && !stepOrSwitch)
            continue;
        const std::optional<CleanRun> clean = cleanRun(s, action, counts);
        if (!clean)
            continue;
        ++counts.actions;
        if (pass == Pass::Keys)
            keysRuns(s, action, *clean, counts);
        else
            faultRuns(s, action, *clean, pass, counts);
    }
    const std::string part = swept.parts > 1 ? " (part " + std::to_string(swept.part + 1) + " of " + std::to_string(swept.parts) + ")" : "";
    std::printf("therapy write sweep, %s%s, %s: %d actions, %d faulted runs; %d messages checked, %d values named not "
                "written, %d named unconfirmed, %d values set on the keys and read that had to stand\n",
                device.name, part.c_str(), passName(pass), counts.actions, counts.runs, counts.messages, counts.notWritten,
                counts.unconfirmed, counts.keysKept);
}

std::string caseName(const ::testing::TestParamInfo<SweepCase> &info)
{
    std::string name;
    for (const char *c = info.param.device.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    if (info.param.parts > 1)
        name += "Part" + std::to_string(info.param.part + 1) + "of" + std::to_string(info.param.parts);
    return name;
}

// One test program entry per case and pass: the sweep's long cases stand side by side.
class Refused : public ::testing::TestWithParam<SweepCase> {};
class Dropped : public ::testing::TestWithParam<SweepCase> {};
class AnsweredBadly : public ::testing::TestWithParam<SweepCase> {};
class ChangedOnTheKeys : public ::testing::TestWithParam<SweepCase> {};

TEST_P(Refused, EachExchangeRefused) { sweep(GetParam(), Pass::Refuse); }
TEST_P(Dropped, EachDecisiveExchangeDropped) { sweep(GetParam(), Pass::Drop); }
TEST_P(AnsweredBadly, EachWriteAnsweredLateTwiceOrDamaged) { sweep(GetParam(), Pass::Answers); }
TEST_P(ChangedOnTheKeys, APointChangedOnTheKeysAroundEachRead) { sweep(GetParam(), Pass::Keys); }

INSTANTIATE_TEST_SUITE_P(TherapyWriteFaultSweep, Refused, ::testing::ValuesIn(casesOf(Pass::Refuse)), caseName);
INSTANTIATE_TEST_SUITE_P(TherapyWriteFaultSweep, Dropped, ::testing::ValuesIn(casesOf(Pass::Drop)), caseName);
INSTANTIATE_TEST_SUITE_P(TherapyWriteFaultSweep, AnsweredBadly, ::testing::ValuesIn(casesOf(Pass::Answers)), caseName);
INSTANTIATE_TEST_SUITE_P(TherapyWriteFaultSweep, ChangedOnTheKeys, ::testing::ValuesIn(casesOf(Pass::Keys)), caseName);

} // namespace
