// Every action of the settings half and of the panel's maintenance, on every model and mode,
// stopped and running, with the online view holding the link too, and on a device otherwise than
// the window shows it (its mode, lock or running state changed on its keys, another device on the
// port); each of its exchanges faulted in turn: refused; dropped (for a write: the device took
// the value, its answer was lost, and once more with its read-back lost too); answered after the
// time-out, twice, or damaged; and a point changed on the device's own keys before or after each
// read of it. The run without a fault is held to the rules (TherapyWriteOracle): the device after
// it, every write it makes, and the message where less is written than asked. Under each fault
// each point the device holds is its value before the action, one the rules ask or the one its
// keys set; every state on the way kept the rules; every value shown as read is the device's, and
// so are the running state, lock and mode the window's model holds; no write followed a read that
// went unanswered; a value the keys set after the program read it stands; a value a message names
// "not written" is not on the device; a write left unconfirmed is named; and a value the rules
// ask that is not on the device is told. A run whose requests part from the clean run's before
// the exchange its fault is placed at (an answer late on a busy machine) is run again.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "DeviceSimulator.h"
#include "LinkedQlxFunctions.h"
#include "SettingsOnDevice.h"
#include "TherapyTestSupport.h"
#include "TherapyWriteCheck.h"
#include "TherapyWriteOracle.h"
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

using Points = std::map<int, qint32>;

Points with(Points points, const Points &changes)
{
    for (const auto &[n, v] : changes)
        points[n] = v;
    return points;
}

// Another device put on the port (a symbolic link re-pointed) after the window read the first.
struct Swap {
    devsim::Model model;
    Points points;
    const char *serial;
};

struct DeviceCase {
    const char *name;
    devsim::Model model;
    Points points;
    // Changed on the device's own keys after the window read it.
    Points changedOnDevice = {};
    bool shownRunning = false; // the window shows the device running
    bool online = false;       // the online view holds the link while the actions run
    unsigned passes = kUsualPasses;
    std::optional<Swap> swap = {};
    bool running() const
    {
        const Points now = with(points, changedOnDevice);
        return now.count(86) ? now.at(86) != 0 : now.count(10) && now.at(10) != 0;
    }
    bool runningAsShown() const { return running() == shownRunning; }
};

const Points kK2{{12, 100}, {15, 40}, {14, 10}, {10, 0}, {11, 2}, {13, 0}, {43, 3}, {20, 5000}};
const Points kK3{{19, 2}, {10, 100}, {39, 40}, {21, 10}, {86, 0}, {20, 2}, {28, 3}, {27, 0}, {36, 0}, {88, 36000}};
const Points kK4{{19, 2}, {10, 100}, {39, 40}, {21, 10}, {86, 0}, {20, 2}, {28, 3}, {147, 2}, {148, 2}, {27, 0}, {36, 0}};
const Points kK5{{19, 2}, {10, 100}, {39, 40}, {17, 50}, {18, 120}, {41, 40}, {21, 10}, {86, 0}, {20, 2}, {27, 0}, {36, 0}};
const Points kK6{{19, 1}, {10, 100}, {39, 40}, {8, 140}, {9, 60}, {40, 40}, {15, 3}, {86, 0}, {20, 2}, {27, 0}, {36, 0}};
const Points kK7{{19, 1}, {10, 100}, {39, 40}, {8, 140}, {9, 60}, {40, 40}, {15, 3}, {16, 2}, {13, 12}, {11, 2},
                 {86, 0}, {20, 2}, {27, 0}, {36, 0}, {88, 36000}};
// Only the keys' change and the online view's link pass through every exchange; the clean run
// is what a device swapped for another must be checked by.
constexpr unsigned kCleanOnly = unsigned(Pass::Keys);

// Each family and mode, stopped and unlocked so that every control writes; running, with a
// ramp under way where it has one; and with the online view holding the link. Then the device
// otherwise than the window shows it: its mode, lock or running state changed on its keys, a
// device locked, without a humidifier, another device on the port.
const DeviceCase kDevices[] = {
    // The ramp start at the pressure (at EPAP): a step down carries it along.
    {"K1", devsim::Model::K1, {{12, 100}, {15, 100}, {14, 10}, {10, 0}, {11, 2}, {13, 0}}},
    {"K2", devsim::Model::K2, kK2, {}, false, false, kAllPasses},
    {"K3", devsim::Model::K3, kK3},
    {"K4", devsim::Model::K4, kK4, {}, false, false, kAllPasses},
    {"K4 Velvi disabled", devsim::Model::K4, with(kK4, {{148, 0}}), {}, false, false, Pass::Drop | Pass::Keys},
    {"K4 Velvi ramp only", devsim::Model::K4, with(kK4, {{148, 1}, {147, 0}}), {}, false, false, Pass::Refuse | Pass::Keys},
    {"K5 CPAP", devsim::Model::K5, kK5},
    {"K5 Q-mode", devsim::Model::K5, with(kK5, {{19, 3}}), {}, false, false, kAllPasses},
    {"K6 CPAP", devsim::Model::K6, with(kK6, {{19, 2}, {39, 100}})},
    {"K6 bi-level", devsim::Model::K6, with(kK6, {{40, 60}})},
    {"K7 CPAP", devsim::Model::K7, with(kK7, {{19, 2}})},
    {"K7 bi-level", devsim::Model::K7, kK7, {}, false, false, kAllPasses},
    {"K5 Q-mode, CPAP on its keys", devsim::Model::K5, with(kK5, {{19, 3}, {17, 40}, {18, 100}}), {{19, 2}}},
    {"K6 bi-level, CPAP on its keys", devsim::Model::K6, kK6, {{19, 2}}},
    {"K7 bi-level, CPAP on its keys", devsim::Model::K7, kK7, {{19, 2}}},
    {"K5 locked", devsim::Model::K5, with(kK5, {{20, 1}}), {}, false, false, Pass::Drop | Pass::Keys},
    {"K3 locked on its keys, ramp state 5", devsim::Model::K3, with(kK3, {{36, 5}}), {{20, 1}}, false, false, Pass::Refuse | Pass::Keys},
    {"K7 bi-level, locked on its keys", devsim::Model::K7, kK7, {{20, 1}}, false, false, Pass::Drop | Pass::Keys},
    {"K5 stopped, shown running", devsim::Model::K5, kK5, {}, true},
    {"K1 started on its keys", devsim::Model::K1, {{12, 100}, {15, 40}, {14, 10}, {10, 0}, {11, 2}, {13, 0}}, {{10, 1}},
     false, false, Pass::Refuse | Pass::Keys},
    {"K2 running", devsim::Model::K2, with(kK2, {{10, 1}}), {}, true, false, Pass::Drop | Pass::Answers | Pass::Keys},
    {"K3 running, no humidifier", devsim::Model::K3, with(kK3, {{86, 1}, {36, 1}, {38, 8}, {27, -1}}), {}, true, false,
     Pass::Drop | Pass::Keys},
    {"K4 running, locked in ramp state 2", devsim::Model::K4, with(kK4, {{86, 1}, {20, 1}, {36, 2}}), {}, true, false,
     Pass::Drop | Pass::Keys},
    {"K4 running", devsim::Model::K4, with(kK4, {{86, 1}}), {}, true, false, Pass::Drop | Pass::Keys},
    {"K5 running CPAP", devsim::Model::K5, with(kK5, {{86, 1}, {10, 160}, {18, 100}, {38, 600}}), {}, true, false, kAllPasses},
    {"K5 running CPAP, ramp state 5", devsim::Model::K5, with(kK5, {{86, 1}, {36, 5}}), {}, true, false, Pass::Refuse | Pass::Keys},
    {"K6 bi-level running", devsim::Model::K6, with(kK6, {{86, 1}, {27, 1}}), {}, true, false, Pass::Drop | Pass::Keys},
    // IPAP 24 and EPAP 20: the K7's EPAP goes up to its IPAP, its IPAP up to 25.
    {"K7 bi-level running", devsim::Model::K7, with(kK7, {{86, 1}, {8, 240}, {9, 200}}), {}, true},
    {"K7 running, shown stopped", devsim::Model::K7, with(kK7, {{86, 1}}), {}, false, false, Pass::Refuse | Pass::Keys},
    {"K5 Q-mode running, online view", devsim::Model::K5, with(kK5, {{19, 3}, {86, 1}}), {}, true, true, kAllPasses},
    {"K7 bi-level running, online view", devsim::Model::K7, with(kK7, {{86, 1}}), {}, true, true, Pass::Drop | Pass::Keys},
    {"K7 bi-level, a K6 on the port", devsim::Model::K7, kK7, {}, false, false, kCleanOnly,
     Swap{devsim::Model::K6, with(kK6, {{8, 140}}), "A12346"}},
    {"K5 CPAP, another K5 on the port", devsim::Model::K5, kK5, {}, false, false, kCleanOnly,
     Swap{devsim::Model::K5, kK5, "A54321"}},
    {"K2, another K2 on the port", devsim::Model::K2, kK2, {}, false, false, kCleanOnly, Swap{devsim::Model::K2, kK2, "A22222"}},
    {"K6 bi-level running, another K6 on the port", devsim::Model::K6, with(kK6, {{86, 1}}), {}, true, false, kCleanOnly,
     Swap{devsim::Model::K6, with(kK6, {{86, 1}}), "A66666"}},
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
    {"K2", Pass::Answers, 3},          {"K2", Pass::Drop, 2},                  {"K1", Pass::Drop, 2},
    {"K5 running CPAP", Pass::Drop, 3}, {"K5 running CPAP", Pass::Answers, 2},  {"K5 running CPAP", Pass::Refuse, 2},
    {"K2 running", Pass::Drop, 2},     {"K7 bi-level running", Pass::Drop, 2}, {"K7 bi-level running, online view", Pass::Drop, 2},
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
bool sweptCode(quint8 code) { return std::find(std::begin(kSweptCodes), std::end(kSweptCodes), code) != std::end(kSweptCodes); }
bool pointExchangeCode(quint8 code) { return code == qlx::kGetMeasurePointValue || code == qlx::kSetMeasurePointValue; }

// A request as the device took it: its code and data, its sequence number aside.
struct Request {
    quint8 code = 0;
    QByteArray data;
    bool operator==(const Request &) const = default;
};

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
// What the download brought: whole, and the log of the device the window read.
struct DownloadReport {
    bool complete = false;
    bool firstDevicesLog = false;
};

struct RunRecord {
    Effects effects;
    StepReport step;
    std::optional<CardSettingsRecord> card;
    bool cardAction = false;
    std::optional<DownloadReport> download;
};

// The counts the sweep prints.
struct Counts {
    int actions = 0, runs = 0, messages = 0, notWritten = 0, unconfirmed = 0, keysKept = 0, offRoad = 0;
};

// The window's read-out requests the device left unanswered (a time-out on a stalled machine).
std::atomic<int> gUnanswered{0};

int16_t countedGetMeasurePointValue(int32_t point, int32_t *value)
{
    const int16_t r = QLXGetMeasurePointValue(point, value);
    gUnanswered += r != 1;
    return r;
}

int16_t countedGetMeasurePointsInfo(char *text)
{
    const int16_t r = QLXGetMeasurePointsInfo(text);
    gUnanswered += r == 0;
    return r;
}

int16_t countedGetGenericLogInfo(uint8_t kind, int32_t *version, int32_t *size)
{
    const int16_t r = QLXGetGenericLogInfo(kind, version, size);
    gUnanswered += r != 1;
    return r;
}

device::DeviceLinkTable countedLinkTable()
{
    device::DeviceLinkTable t = linkedDeviceLinkTable();
    t.QLXGetMeasurePointValue = &countedGetMeasurePointValue;
    t.QLXGetMeasurePointsInfo = &countedGetMeasurePointsInfo;
    t.QLXGetGenericLogInfo = &countedGetGenericLogInfo;
    return t;
}

// Set-up tries before a case fails for a read-out that never read every point.
constexpr int kStartTries = 3;

class Sweep {
public:
    explicit Sweep(const DeviceCase &device) : m_device(device) {}
    ~Sweep() { stop(); }

    // A fresh device and settings half that have read the device once, as the window does:
    // every request of the read-out answered and taken by the device before the action's record
    // begins; a read-out that missed a point is set up again.
    bool start();
    // A fault of the next start's first read-out (a set-up that must be tried again).
    void faultNextReadout(quint8 code, const devsim::Fault &fault) { m_readoutFault = {code, fault}; }
    // A request of the action left unanswered in time (a stalled machine), in each of the next runs.
    void faultNextActions(int runs, quint8 code, const devsim::Fault &fault)
    {
        m_actionFaultRuns = runs;
        m_actionFault = {code, fault};
    }
    void faultIfAsked()
    {
        if (m_actionFaultRuns > 0) {
            --m_actionFaultRuns;
            m_sim->injectFault(m_actionFault.first, m_actionFault.second);
        }
    }
    void stop()
    {
        m_shared.onlineSessionActive = false;
        QLXClose();
        for (auto *sim : {&m_sim, &m_first})
            if (*sim)
                (*sim)->stop();
        m_sim.reset();
        m_first.reset();
    }
    // The model the window read; the device on the port is another where the case swaps it.
    M model() const { return M(int(m_device.model)); }
    const device::ModelDescriptor &row() const { return device::modelDescriptor(model()); }
    M deviceModel() const { return M(int(m_device.swap ? m_device.swap->model : m_device.model)); }
    const device::ModelDescriptor &deviceRow() const { return device::modelDescriptor(deviceModel()); }
    const DeviceCase &device() const { return m_device; }
    // The port the window opens: the device's own terminal, or a link re-pointed to another.
    QString port() const { return m_port; }
    std::string portPath() const { return m_port.toStdString(); }
    // The port points at the device the window read (true) or at the one swapped for it.
    void pointPortAt(bool first);

    std::vector<Exchange> exchanges() const
    {
        std::vector<Exchange> list;
        std::map<quint8, int> count;
        for (const auto &p : m_sim->receivedPackets())
            if (sweptCode(p.packet.code))
                list.push_back({p.packet.code, ++count[p.packet.code]});
        return list;
    }
    // What the device was asked, in order.
    std::vector<Request> requests() const
    {
        std::vector<Request> list;
        for (const auto &p : m_sim->receivedPackets())
            list.push_back({p.packet.code, QByteArray(reinterpret_cast<const char *>(p.packet.data), p.packet.length)});
        return list;
    }
    // Every request sent is taken and answered, by each device on the port.
    bool settle() { return first().waitSettled(std::chrono::seconds(30)) && sim().waitSettled(std::chrono::seconds(30)); }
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
    // The device on the port; first() the one the window read.
    devsim::DeviceSimulator &sim() { return *m_sim; }
    devsim::DeviceSimulator &first() { return m_first ? *m_first : *m_sim; }
    device::DeviceSession &session() { return m_linked.session(); }
    SettingsLink &link() { return m_linked.link(); }
    const Points &before() const { return m_before; }
    bool qmodePending() const { return m_qmode.pending; }
    // The window as its read-out drew it and the device as it stands when the action starts.
    WindowAndDevice windowAndDevice() const;
    RunRecord record;

private:
    bool startOnce();
    std::optional<std::pair<quint8, devsim::Fault>> m_readoutFault;
    std::pair<quint8, devsim::Fault> m_actionFault;
    int m_actionFaultRuns = 0;
    std::unique_ptr<devsim::DeviceSimulator> startedSim(devsim::Model model, const Points &points, const char *serial);
    const DeviceCase &m_device;
    std::unique_ptr<devsim::DeviceSimulator> m_sim, m_first;
    QTemporaryDir m_portDir;
    QString m_port;
    // The panel and the settings half share the program's one session, as in the window.
    const device::DeviceLinkTable m_table = countedLinkTable();
    LinkedDeviceSession m_linked{m_table};
    RemoteShared m_shared;
    QmodeRestore m_qmode;
    SettingsView m_view;
    std::unique_ptr<SettingsController> m_controller;
    Points m_shown, m_before;
};

constexpr int kPointsWatched = 160;

std::unique_ptr<devsim::DeviceSimulator> Sweep::startedSim(devsim::Model model, const Points &points, const char *serial)
{
    auto sim = std::make_unique<devsim::DeviceSimulator>(model);
    sim->withProfile([&](devsim::DeviceProfile &p) {
        for (const auto &[n, v] : points)
            p.points[n] = v;
        if (serial) {
            p.strings[0] = serial;
            // Another device's logs are its own: none of its bytes is the first one's.
            for (auto &[kind, log] : p.genericLogs)
                for (uint8_t &byte : log.bytes)
                    byte ^= 0x5A;
        }
        return 0;
    });
    if (!sim->start())
        return nullptr;
    return sim;
}

void Sweep::pointPortAt(bool first)
{
    const QString target = QString::fromStdString((first ? *m_first : *m_sim).portPath());
    const QString fresh = m_portDir.filePath(QStringLiteral("port.new"));
    QFile::remove(fresh);
    QFile::link(target, fresh);
    std::rename(fresh.toLocal8Bit().constData(), m_port.toLocal8Bit().constData());
}

bool Sweep::start()
{
    for (int attempt = 1; attempt <= kStartTries; ++attempt)
        if (startOnce())
            return true;
    ADD_FAILURE() << "the window's read-out missed a point in each of " << kStartTries << " set-ups; no action judged";
    return false;
}

bool Sweep::startOnce()
{
    stop();
    gUnanswered = 0;
    m_sim = startedSim(m_device.model, m_device.points, nullptr);
    if (!m_sim)
        return false;
    if (const auto fault = std::exchange(m_readoutFault, std::nullopt))
        m_sim->injectFault(fault->first, fault->second);
    m_port = QString::fromStdString(m_sim->portPath());
    if (m_device.swap) {
        m_first = std::move(m_sim);
        m_sim = startedSim(m_device.swap->model, m_device.swap->points, m_device.swap->serial);
        if (!m_sim)
            return false;
        m_port = m_portDir.filePath(QStringLiteral("port"));
        pointPortAt(true);
    }
    m_shared = {};
    m_qmode = {};
    m_view = {};
    record = {};
    m_controller = std::make_unique<SettingsController>(link(), m_shared, m_qmode, englishTexts());
    m_controller->setPortCaption(m_port);
    // The window's opening begins its work: the device its read-out finds is the one it is for.
    session().beginWork();
    m_shared.deviceModel = device::DeviceModel(model());
    m_shared.deviceMode = m_device.points.count(19) ? m_device.points.at(19) : 0;
    // The window's read-out: the panel's session, then the settings read.
    if (session().open(m_port)) {
        session().identify();
        const device::PanelReadout panel = session().readPanel();
        SettingsModel read = settingsModelFromReadout(row(), panel);
        // As the window does: the values are those of the device its work began with.
        if (const std::optional<device::WorkDevice> &work = session().workDevice())
            read.setSerial(work->serial);
        m_controller->takeReadout(read);
    }
    session().close();
    m_controller->getProgram(m_view);
    // The read-out is set-up: each request it sent is taken and answered before the record
    // begins, and one the link gave up on leaves the window holding a value it never read.
    if (!first().waitSettled(std::chrono::seconds(30)) || gUnanswered > 0)
        return false;
    m_shown.clear();
    for (int p = 0; p < kPointsWatched; ++p)
        m_shown[p] = first().point(p);
    if (m_device.swap)
        pointPortAt(false);
    m_view.runningKnown = true;
    m_view.shownRunning = m_device.shownRunning;
    for (const auto &[n, v] : m_device.changedOnDevice)
        m_sim->setPoint(n, v);
    // The lock box shows the lock the read-out read.
    m_view.lockTicked = m_shown.at(settingsPoints(row()).lock) != kUnlocked;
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

WindowAndDevice Sweep::windowAndDevice() const
{
    WindowAndDevice d;
    d.model = int(m_device.model);
    d.shown = m_shown;
    d.device = m_before;
    d.shownRunning = m_view.shownRunning;
    d.lockTicked = m_view.lockTicked;
    d.otherDevice = m_device.swap.has_value();
    return d;
}

void Sweep::beginAction()
{
    if (!m_device.online)
        return;
    // The online view's link: open across the action, every session uses it.
    const QByteArray port = m_port.toLocal8Bit();
    QLXInit(port.constData());
    m_shared.onlineSessionActive = true;
}

struct Action {
    QString name;
    std::function<bool(Sweep &)> run; // false: the window refused the step
    // The action changes a point on the device's keys itself: no keys pass of its own.
    bool keysOfItsOwn = false;
    // Q-mode points changed on the keys while the ramp of a running switch into Q-mode runs.
    Points keysDuringRamp = {};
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

const char *choiceName(ModeChoice choice)
{
    return choice == ModeChoice::Cpap ? "CPAP" : choice == ModeChoice::Bilevel ? "bi-level" : "Velvi";
}

// What follows a K5's running switch into Q-mode: the ramp ends (after the points changed on
// the keys meanwhile), or the window closes while it runs.
enum class AfterSwitch { RampEnds, WindowCloses };

Action modeAction(ModeChoice choice, AfterSwitch after = AfterSwitch::RampEnds, const Points &keysDuringRamp = {})
{
    QString name = QStringLiteral("mode %1").arg(QLatin1String(choiceName(choice)));
    for (const auto &[point, value] : keysDuringRamp)
        name += QStringLiteral(", %1 set to %2 on the keys during the ramp").arg(point).arg(value);
    if (after == AfterSwitch::WindowCloses)
        name = QStringLiteral("mode bi-level, restored as the window closes");
    Action action{name, [choice, after, keysDuringRamp](Sweep &s) {
                      take(s, s.controller().modeMouseDown(s.view(), choice));
                      take(s, s.controller().getProgram(s.view()));
                      if (!s.row().hasQmode || choice != ModeChoice::Bilevel)
                          return true;
                      // A K5 switched into Q-mode while running gets its values back when the ramp is
                      // over, or when the window closes before.
                      if (after == AfterSwitch::WindowCloses) {
                          take(s, s.controller().restoreQmodeBeforeClose());
                          return true;
                      }
                      for (const auto &[point, value] : keysDuringRamp)
                          s.sim().changeOnKeysAtExchange(1, point, value);
                      s.sim().setPoint(s.controller().settingsModel().points().remainingRampTime, 0);
                      take(s, s.controller().changeQmodeSettings());
                      take(s, s.controller().getProgram(s.view()));
                      return true;
                  }};
    action.keysOfItsOwn = !keysDuringRamp.empty();
    action.keysDuringRamp = keysDuringRamp;
    return action;
}

// The panel's maintenance in a session of its own: the clock, the patient counter, the logs.
Action maintenanceAction(const QString &name)
{
    return {name, [name](Sweep &s) {
                device::DeviceSession &session = s.session();
                if (!session.open(s.port()))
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
                } else if (const device::LogErase erase = session.eraseLogs(); !erase.waits()) {
                    // What the window says of the log: cleared, not cleared, or not known.
                    using O = device::EraseOutcome;
                    const O outcome = erase.outcome();
                    if (outcome != O::Unconfirmed)
                        r.erased = outcome == O::Erased || outcome == O::SettingsNotGivenBack;
                } else {
                    const device::StepStatus status = session.finishLogErase(erase);
                    if (status != device::StepStatus::Unconfirmed)
                        r.erased = status == device::StepStatus::Done;
                }
                session.close();
                return true;
            }};
}

// The download of the usage log in blocks, by the session that identified the device the
// window read: swapped before it starts, or between its blocks.
Action downloadAction(bool swapBetweenBlocks)
{
    const QString name = swapBetweenBlocks ? QStringLiteral("download, swapped between blocks") : QStringLiteral("download");
    return {name, [swapBetweenBlocks](Sweep &s) {
                const device::ModelDescriptor &row = s.row();
                const std::vector<uint8_t> log = s.first().genericLog(row.usageLogKind);
                device::LogRequest request;
                request.kind = row.usageLogKind;
                request.version = 1;
                request.size = qint32(log.size());
                request.blockSize = 256;
                device::FetchHooks hooks;
                if (swapBetweenBlocks) {
                    s.pointPortAt(true);
                    hooks.blockStarting = [&s](qint32 offset, qint32) {
                        if (offset > 0)
                            s.pointPortAt(false);
                    };
                }
                const device::FetchResult result = s.session().fetchLog(s.port(), request, hooks);
                s.record.download = DownloadReport{result.status == device::FetchStatus::Complete,
                                                   result.bytes == QByteArray(reinterpret_cast<const char *>(log.data()), qsizetype(log.size()))};
                return true;
            }};
}

QList<Action> actionsOf(const DeviceCase &device)
{
    const device::ModelDescriptor &row = device::modelDescriptor(M(int(device.model)));
    QList<Action> actions;
    for (A button : kStepButtons)
        actions << stepAction(button);
    for (ModeChoice choice : {ModeChoice::Cpap, ModeChoice::Bilevel, ModeChoice::Velvi})
        actions << modeAction(choice);
    // A running K5 switched into Q-mode: its values given back point by point, or at the close.
    const bool rampOff = device.points.count(36) && device.points.at(36) == 0;
    if (row.hasQmode && device.running() && device.shownRunning && device.points.at(19) != 3 && rampOff && !device.swap) {
        actions << modeAction(ModeChoice::Bilevel, AfterSwitch::WindowCloses);
        for (const Points &keys : {Points{{17, 120}}, Points{{18, 170}}, Points{{41, 100}}})
            actions << modeAction(ModeChoice::Bilevel, AfterSwitch::RampEnds, keys);
    }
    actions << Action{QStringLiteral("on/off"), [](Sweep &s) {
                          take(s, s.controller().onOffClick(s.view(), [] { return true; }));
                          return true;
                      }};
    if (!row.inK2Family() && device.running() && device.shownRunning) {
        Action stopped{QStringLiteral("on/off, stopped during the question"), [](Sweep &s) {
                           const int running = settingsPoints(s.deviceRow()).runningState;
                           take(s, s.controller().onOffClick(s.view(), [&s, running] {
                               s.sim().changeOnKeysAtExchange(1, running, 0);
                               return true;
                           }));
                           return true;
                       }};
        stopped.keysOfItsOwn = true;
        actions << stopped;
    }
    for (bool locking : {true, false})
        actions << Action{QLatin1String(locking ? "lock" : "unlock"), [locking](Sweep &s) {
                              s.view().lockTicked = locking;
                              take(s, s.controller().lockClick(s.view()));
                              return true;
                          }};
    actions << Action{QStringLiteral("ramp switch"), [](Sweep &s) {
                          take(s, s.controller().rampSwitchClick(s.view()));
                          return true;
                      }};
    actions << Action{QStringLiteral("humidifier switch"), [](Sweep &s) {
                          take(s, s.controller().humidifierSwitchClick(s.view()));
                          return true;
                      }};
    actions << Action{QStringLiteral("delivery settings"), [](Sweep &s) {
                          take(s, s.controller().deliverySettings(s.view()));
                          return true;
                      }};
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
    // The panel refuses its maintenance on a running device before it writes anything.
    if (!device.running())
        for (const char *name : {"clock", "counter", "erase"})
            actions << maintenanceAction(QLatin1String(name));
    if (device.swap)
        for (bool between : {false, true})
            actions << downloadAction(between);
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
QStringList messagesUntrue(Sweep &s, const Replay &after, const std::map<int, std::set<qint32>> &asked,
                           Counts &counts)
{
    QStringList faults;
    const std::vector<PointExchange> journal = s.sim().pointExchanges();
    for (const Effect &e : s.record.effects) {
        if (e.kind != EffectKind::Message)
            continue;
        ++counts.messages;
        counts.unconfirmed += int(e.message.unconfirmed.size());
        for (int point : e.message.notWritten) {
            ++counts.notWritten;
            const int held = heldPointOf(s.deviceRow(), point);
            const qint32 value = after.state.at(held);
            const bool changed = value != s.before().at(held);
            // Taken: the device holds the value the write of this very point asked (not one its keys set).
            const bool taken = std::any_of(journal.begin(), journal.end(), [&](const PointExchange &w) {
                return w.kind == PointExchange::Kind::Write && w.answered && w.point == point;
            });
            if (changed && taken && asked.count(held) && asked.at(held).count(value))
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
        const device::ModelDescriptor &row = s.deviceRow();
        const bool empty = qint32(s.sim().genericLog(row.usageLogKind).size()) <= device::erasedLogBytes(row.model);
        if (*r.erased != empty)
            faults << QStringLiteral("erase reported %1, the usage log is %2").arg(*r.erased ? "done" : "failed", empty ? "empty" : "not empty");
    }
    return faults;
}

// Whether any message was shown.
bool anyMessage(const Effects &effects)
{
    return std::any_of(effects.begin(), effects.end(), [](const Effect &e) { return e.kind == EffectKind::Message; });
}

// The device took a write of the point in this run (or the command its state confirms): what
// the model holds of it must be what the write left, not the value before it.
bool writtenInRun(Sweep &s, int point)
{
    const SettingsPoints &pt = settingsPoints(s.row());
    for (const PointExchange &e : s.sim().pointExchanges())
        if (e.kind == PointExchange::Kind::Write && e.answered
            && (e.point == point || (point == pt.runningState && e.point == pt.startStop)))
            return true;
    return false;
}

// What the window's model holds of the device's state, where this run wrote it, is the
// device's: its running state, lock and mode. So is what the window shows of each where the
// action shows it: the on/off button, the lock box, the layout of the mode.
QStringList windowStateUnlikeDevice(Sweep &s, const QString &action)
{
    QStringList faults;
    if (s.device().swap || action.endsWith(QLatin1String("window closes")))
        return faults;
    const SettingsModel &model = s.controller().settingsModel();
    const SettingsPoints &pt = settingsPoints(s.row());
    // Each state: its point, whether the action shows it and as what, and what the device's value shows.
    const struct {
        int point;
        const char *name;
        bool shownByAction;
        bool shownAs;
        std::function<bool(qint32)> shows;
    } states[] = {
        {pt.runningState, "running state", action.startsWith(QLatin1String("on/off")), s.view().shownRunning,
         [](qint32 v) { return v != 0; }},
        {pt.lock, "lock", action.endsWith(QLatin1String("lock")), s.view().lockTicked, [](qint32 v) { return v != kUnlocked; }},
        {pt.mode, "mode", false, false, [](qint32 v) { return v == 1 || v == 3; }},
    };
    for (const auto &state : states) {
        if (state.point == kNoPoint || !writtenInRun(s, state.point))
            continue;
        const Known known = model.value(state.point);
        const qint32 device = s.sim().point(state.point);
        const bool sameMode = state.point != pt.mode || !known || *known == device;
        if (known && (state.shows(*known) != state.shows(device) || !sameMode))
            faults << QStringLiteral("the window's model holds %1 %2, the device %3").arg(QLatin1String(state.name)).arg(*known).arg(device);
        else if (known && state.shownByAction && state.shownAs != state.shows(device))
            faults << QStringLiteral("the window shows the %1 otherwise than the device's %2").arg(QLatin1String(state.name)).arg(device);
    }
    // The layout follows the mode the model holds once a read-out or a write read it.
    const bool laidOutByMode = s.row().hasQmode || s.row().isBilevel;
    if (const Known mode = model.mode(); laidOutByMode && mode && writtenInRun(s, pt.mode) && s.shared().deviceMode != *mode
        && !action.startsWith(QLatin1String("save on card")) && !action.startsWith(QLatin1String("humidifier")))
        faults << QStringLiteral("the window is laid out for mode %1, the model holds %2").arg(s.shared().deviceMode).arg(*mode);
    return faults;
}

// Another device on the port takes nothing and gives nothing as the first one's.
QStringList otherDeviceTouched(Sweep &s)
{
    QStringList faults;
    if (!s.device().swap)
        return faults;
    for (const PointExchange &e : s.sim().pointExchanges())
        if (e.kind == PointExchange::Kind::Write && e.answered)
            faults << QStringLiteral("the device swapped onto the port took %1:=%2").arg(e.point).arg(e.value);
    if (!s.sim().receivedPackets(qlx::kClearLogInfo).empty())
        faults << QStringLiteral("the device swapped onto the port was told to clear its log");
    if (const std::optional<DownloadReport> &d = s.record.download; d && d->complete && !d->firstDevicesLog)
        faults << QStringLiteral("the download took another device's log as the first one's");
    if (s.record.step.status == device::StepStatus::Done || s.record.step.erased.value_or(false))
        faults << QStringLiteral("a maintenance step reported done on another device");
    if (s.record.card)
        faults << QStringLiteral("a card record was read from another device");
    return faults;
}

// The faults found in one run, as texts.
QStringList check(Sweep &s, const QString &action, const std::map<int, std::set<qint32>> &asked,
                  const std::optional<RunRecord> &clean, const std::optional<KeysChange> &keys, Counts &counts)
{
    const std::vector<PointExchange> journal = s.sim().pointExchanges();
    const Replay after = replay(s.deviceRow(), s.before(), journal);
    QStringList faults = after.broken;
    for (const auto &[point, value] : after.state) {
        if (value == s.before().at(point) || (asked.count(point) && asked.at(point).count(value)))
            continue;
        if (keys && keys->point == point && keys->value == value)
            continue;
        faults << QStringLiteral("point %1 holds %2: neither %3 before nor a value asked").arg(point).arg(value).arg(s.before().at(point));
    }
    // The window shows the device it read; a window closed shows nothing.
    if (!s.device().swap && !action.endsWith(QLatin1String("window closes")))
        faults << shownUnlikeDevice(s.model(), s.shared().deviceMode, s.view().edits, [&](int p) { return s.sim().point(p); });
    faults << writesAfterUnansweredReads(journal);
    if (keys)
        faults << keysValueOverwritten(s.deviceRow(), journal, *keys, after.state, counts);
    else
        faults << windowStateUnlikeDevice(s, action);
    faults << messagesUntrue(s, after, asked, counts);
    faults << stepUntrue(s);
    faults << otherDeviceTouched(s);
    if (s.record.cardAction && s.record.card && clean && clean->card && s.record.card->toBytes() != clean->card->toBytes())
        faults << QStringLiteral("card record unlike the device's");
    return faults;
}

// The device after the action as the rules have it: the writes they ask, over what it held.
Replay expectedReplay(const Sweep &s, const Expected &e)
{
    std::vector<PointExchange> journal;
    for (const ExpectedWrite &w : e.writes)
        journal.push_back({w.byItself ? PointExchange::Kind::Keys : PointExchange::Kind::Write, w.point, w.value, true});
    return replay(s.deviceRow(), s.before(), journal);
}

// The rule behind an expected value of a point (its last write), for the failure texts.
QString ruleOf(const Sweep &s, const Expected &e, int point)
{
    for (auto w = e.writes.crbegin(); w != e.writes.crend(); ++w)
        if (w->point == point || heldPointOf(s.deviceRow(), w->point) == point)
            return QString::fromUtf8(w->rule);
    return e.why.isEmpty() ? QStringLiteral("nothing asks a change") : e.why;
}

// The clean run against the rules: whether the step was taken, the device after it, every
// write it made, and whether the window said why less was written than asked.
QStringList unlikeTheRules(Sweep &s, const Expected &e, const Replay &expected, bool ran)
{
    QStringList faults;
    if (ran != e.stepAllowed)
        faults << (ran ? QStringLiteral("the window stepped where the editor's limits refuse")
                       : QStringLiteral("the editor's limits allow the step, the window refused it"));
    if (!ran)
        return faults;
    const std::vector<PointExchange> journal = s.sim().pointExchanges();
    const Replay after = replay(s.deviceRow(), s.before(), journal);
    for (const auto &[point, value] : expected.state)
        if (after.state.at(point) != value)
            faults << QStringLiteral("point %1 holds %2, the rules expect %3 (%4)")
                          .arg(point)
                          .arg(after.state.at(point))
                          .arg(value)
                          .arg(ruleOf(s, e, point));
    for (const PointExchange &w : journal)
        if (w.kind == PointExchange::Kind::Write && w.answered
            && !(expected.taken.count(w.point) && expected.taken.at(w.point).count(w.value)))
            faults << QStringLiteral("%1:=%2 written, no rule asks it").arg(w.point).arg(w.value);
    // The maintenance steps and the download tell by their status, checked on their own.
    if (e.told && !s.record.effects.isEmpty() && !anyMessage(s.record.effects))
        faults << QStringLiteral("no message says why: %1").arg(e.why);
    return faults;
}

// A run under a fault, or with a point changed on the keys, that leaves a value the rules ask
// off the device says so in a message (a point the keys changed may hold their value).
QStringList failureUntold(Sweep &s, const Replay &expected, const std::optional<KeysChange> &keys)
{
    // The maintenance steps and the download tell by their status, checked on their own.
    if (s.record.effects.isEmpty())
        return {};
    const Replay after = replay(s.deviceRow(), s.before(), s.sim().pointExchanges());
    for (const auto &[point, value] : expected.state)
        if (value != s.before().at(point) && after.state.at(point) != value && !(keys && keys->point == point)
            && !anyMessage(s.record.effects))
            return {QStringLiteral("point %1 was to take %2 and holds %3; no message says so").arg(point).arg(value).arg(after.state.at(point))};
    return {};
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
    const SettingsPoints &pt = settingsPoints(s.deviceRow());
    const SettingsModel model(s.deviceRow());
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
    const device::ModelDescriptor &row = s.deviceRow();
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
    Expected expected;
    Replay rules; // the device after the action as the rules have it
    std::vector<Exchange> exchanges;
    std::vector<Request> requests;
    std::vector<PointExchange> journal;
    Replay replay;
    RunRecord record;
    std::map<int, std::set<qint32>> asked() const { return rules.taken; }
    // The requests up to and including the nth (from 1) that `counted` holds for: the road to it.
    std::vector<Request> roadTo(int nth, bool (*counted)(quint8)) const
    {
        auto end = requests.begin();
        for (int n = 0; end != requests.end() && n < nth; ++end)
            n += counted(end->code);
        return {requests.begin(), end};
    }
    // The nth write of the run.
    PointExchange journalWrite(int nth) const
    {
        int n = 0;
        for (const PointExchange &e : journal)
            if (e.kind == PointExchange::Kind::Write && ++n == nth)
                return e;
        return {};
    }
};

// The action on a fresh device; false when the window refused the step.
bool runAction(Sweep &s, const Action &action, const std::function<void()> &fault = {})
{
    if (!s.start())
        return false;
    s.faultIfAsked();
    if (fault)
        fault();
    s.beginAction();
    const bool ran = action.run(s);
    s.endAction();
    return ran;
}

// The rules' account of the action on the device as the window drew it; nothing when the
// control takes no input there.
std::optional<Expected> rulesFor(Sweep &s, const Action &action)
{
    if (!s.start())
        return std::nullopt;
    WindowAndDevice d = s.windowAndDevice();
    d.keysDuringRamp = action.keysDuringRamp;
    Expected e = expectedOf(d, action.name);
    if (!e.offered && e.stepAllowed)
        return std::nullopt;
    return e;
}

// The run without a fault, against the rules; nothing when the action is not to be faulted:
// the window refused the step, or the run is unlike the rules (told once, not again under
// every fault).
std::optional<CleanRun> cleanRun(Sweep &s, const Action &action, const Expected &expected, Counts &counts)
{
    CleanRun clean;
    clean.expected = expected;
    // Nothing is faulted: the link's own time-outs keep a busy machine's gaps from faulting it.
    const bool ran = [&] {
        const TimeScaleForScope fullTimeOuts("1");
        return runAction(s, action);
    }();
    clean.rules = expectedReplay(s, expected);
    clean.journal = s.sim().pointExchanges();
    // The checks under faults follow only where the rules hold: one account of a difference.
    QStringList faults = unlikeTheRules(s, expected, clean.rules, ran);
    if (ran && faults.isEmpty())
        faults << check(s, action.name, clean.asked(), std::nullopt, std::nullopt, counts);
    for (const QString &f : faults)
        ADD_FAILURE() << "clean run: " << f.toStdString() << journalText(clean.journal) << "; effects: "
                      << effectTexts(s.record.effects).join(QLatin1Char(' ')).toStdString();
    if (!ran || !faults.isEmpty())
        return std::nullopt;
    clean.exchanges = s.exchanges();
    clean.requests = s.requests();
    clean.replay = replay(s.deviceRow(), s.before(), clean.journal);
    clean.record = s.record;
    return clean;
}

// Every unanswered or refused write of a run under a fault is named, as not written or as not
// confirmed; the read-back of a write lost as well names it unconfirmed.
QStringList unconfirmedUnnamed(Sweep &s, int point)
{
    // The Q-mode values are given back at the next try, or the window that closes says they were not.
    const SettingsPoints &q = settingsPoints(ModelFamily::K3K5K6);
    const bool qmodePoint = point == q.qmodeMinPressure || point == q.qmodeMaxPressure || point == q.qmodeRampStart;
    const bool notRestoredTold = std::any_of(s.record.effects.begin(), s.record.effects.end(), [](const Effect &e) {
        return e.kind == EffectKind::Message && e.message.kind == MessageKind::QmodeNotRestored;
    });
    if (s.deviceRow().hasQmode && qmodePoint && (s.qmodePending() || notRestoredTold))
        return {};
    const int held = heldPointOf(s.deviceRow(), point);
    for (const Effect &e : s.record.effects)
        if (e.kind == EffectKind::Message)
            for (const QList<int> &named : {e.message.unconfirmed, e.message.notWritten})
                for (int p : named)
                    if (p == point || heldPointOf(s.deviceRow(), p) == held || SettingsModel(s.deviceRow()).readBackPoint(p) == held)
                        return {};
    // A K1 or K2 names its three values when a write of the ramp stop or the apply was lost.
    const SettingsPoints &pt = settingsPoints(s.deviceRow());
    if (s.deviceRow().inK2Family() && (point == pt.rampState || point == pt.apply))
        for (const Effect &e : s.record.effects)
            if (e.kind == EffectKind::Message && (e.message.unconfirmed.contains(pt.cpapPressureWrite) || e.message.notWritten.contains(pt.cpapPressureWrite)))
                return {};
    return {QStringLiteral("the write of %1, its answer and its read-back lost, is named in no message").arg(point)};
}

// The exchange the read-back of the write at position i is: the next read of the point (or of
// the logs, after a clear); its place among the requests of its code.
Exchange readBackOf(const std::vector<Exchange> &exchanges, std::size_t i)
{
    const quint8 code = exchanges[i].code == qlx::kClearLogInfo ? qlx::kGetGenericLogInfo : qlx::kGetMeasurePointValue;
    int before = 0;
    for (std::size_t j = 0; j < i; ++j)
        before += exchanges[j].code == code;
    return {code, before + 1};
}

// Tries of a run under a fault before a case fails for a road that never led to its fault.
constexpr int kRoadTries = 3;

// How many requests of the road the device took as asked before the first it was asked otherwise.
std::size_t followed(const std::vector<Request> &road, const std::vector<Request> &asked)
{
    return std::size_t(std::mismatch(road.begin(), road.end(), asked.begin(), asked.end()).first - road.begin());
}

// The action under its fault, run until the device was asked what the clean run asked up to the
// exchange the fault is placed at: a request the link gave up on before it (its answer late on a
// stalled machine) takes the run off that road, and it is not the run the fault was meant for.
bool runOnRoad(Sweep &s, const Action &action, const std::vector<Request> &road, const std::function<void()> &fault,
               Counts &counts)
{
    for (int attempt = 1; attempt <= kRoadTries; ++attempt) {
        runAction(s, action, fault);
        if (followed(road, s.requests()) == road.size())
            return true;
        // A request the device is yet to take (its machine busy) is waited for: the road parts only
        // where it took another.
        s.settle();
        const std::vector<Request> asked = s.requests();
        const std::size_t at = followed(road, asked);
        if (at == road.size())
            return true;
        ++counts.offRoad;
        std::printf("run again: request %zu of the %zu before the fault was code 0x%02X where the clean run asked 0x%02X%s\n",
                    at + 1, road.size(), at < asked.size() ? unsigned(asked[at].code) : 0u, unsigned(road[at].code),
                    journalText(s.sim().pointExchanges()).c_str());
    }
    ADD_FAILURE() << "the device was asked otherwise than in the clean run before the fault, in each of " << kRoadTries
                  << " runs; none judged" << journalText(s.sim().pointExchanges());
    return false;
}

// The run with a fault at exchange `at` of the clean run, judged; false when none reached it.
bool faultRun(Sweep &s, const Action &action, const CleanRun &clean, std::size_t at, const std::function<void()> &fault,
              Counts &counts)
{
    if (!runOnRoad(s, action, clean.roadTo(int(at) + 1, sweptCode), fault, counts))
        return false;
    QStringList faults = check(s, action.name, clean.asked(), clean.record, std::nullopt, counts);
    if (!s.qmodePending())
        faults << failureUntold(s, clean.rules, std::nullopt);
    for (const QString &f : faults)
        ADD_FAILURE() << f.toStdString() << journalText(s.sim().pointExchanges());
    ++counts.runs;
    return true;
}

// Two faults in one run: the write at position i taken and its answer lost (a clear not taken
// at all), then its read-back.
void writeAndReadBackLost(Sweep &s, const Action &action, const CleanRun &clean, std::size_t i, Counts &counts)
{
    const Exchange &e = clean.exchanges[i];
    const FaultKind lost = e.code == qlx::kClearLogInfo ? FaultKind::Drop : FaultKind::LoseReply;
    SCOPED_TRACE("exchange " + std::to_string(i + 1) + " (code " + std::to_string(e.code) + " #" + std::to_string(e.nth) + ") "
                 + faultName(lost) + ", and its read-back dropped");
    const bool judged = faultRun(s, action, clean, i, [&] {
        s.inject(e, lost);
        s.inject(readBackOf(clean.exchanges, i), FaultKind::Drop);
    }, counts);
    // The settings half names it in its message; the maintenance steps say it by their status.
    if (judged && e.code == qlx::kSetMeasurePointValue && !s.record.effects.isEmpty())
        for (const QString &f : unconfirmedUnnamed(s, clean.journalWrite(e.nth).point))
            ADD_FAILURE() << f.toStdString() << journalText(s.sim().pointExchanges());
}

void faultRuns(Sweep &s, const Action &action, const CleanRun &clean, Pass pass, Counts &counts)
{
    for (std::size_t i : faultedPositions(clean.exchanges, pass)) {
        const Exchange &e = clean.exchanges[i];
        const std::string where = "exchange " + std::to_string(i + 1) + " (code " + std::to_string(e.code) + " #" + std::to_string(e.nth) + ") ";
        for (const FaultKind kind : faultKinds(pass, e)) {
            SCOPED_TRACE(where + faultName(kind));
            // A late answer comes after the link's time-out (200 ms at this pass's scale).
            faultRun(s, action, clean, i, [&] { s.inject(e, kind, kind == FaultKind::Late ? 300 : 0); }, counts);
        }
        if (pass == Pass::Drop && e.write())
            writeAndReadBackLost(s, action, clean, i, counts);
    }
}

void keysRuns(Sweep &s, const Action &action, const CleanRun &clean, Counts &counts)
{
    // The maintenance and the card read change no therapy setting: nothing for the keys to race.
    if (s.record.step.point != kNoPoint || s.record.step.erased || s.record.cardAction || action.keysOfItsOwn)
        return;
    for (const int point : keysPoints(s, clean.replay)) {
        for (const KeysPosition &position : keysPositions(clean.journal, point)) {
            const Points there = replay(s.deviceRow(), s.before(), journalBefore(clean.journal, position.at)).state;
            for (const qint32 value : keysValues(s, point, there, clean.replay, position.seen)) {
                const KeysChange keys{position.at, point, value};
                SCOPED_TRACE("point " + std::to_string(point) + " := " + std::to_string(value)
                             + " on the keys before exchange " + std::to_string(position.at));
                if (!runOnRoad(s, action, clean.roadTo(position.at, pointExchangeCode), [&] { s.changeOnKeys(keys); }, counts))
                    continue;
                QStringList faults = check(s, action.name, clean.asked(), clean.record, keys, counts);
                if (!s.qmodePending())
                    faults << failureUntold(s, clean.rules, keys);
                for (const QString &f : faults)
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
        const std::optional<Expected> expected = rulesFor(s, action);
        if (!expected)
            continue;
        const std::optional<CleanRun> clean = cleanRun(s, action, *expected, counts);
        if (!clean)
            continue;
        ++counts.actions;
        if (pass == Pass::Keys)
            keysRuns(s, action, *clean, counts);
        else
            faultRuns(s, action, *clean, pass, counts);
    }
    const std::string part = swept.parts > 1 ? " (part " + std::to_string(swept.part + 1) + " of " + std::to_string(swept.parts) + ")" : "";
    std::printf("therapy write sweep, %s%s, %s: %d actions, %d faulted runs (%d more taken off their road by a late "
                "answer and run again); %d messages checked, %d values named not written, %d named unconfirmed, %d values "
                "set on the keys and read that had to stand\n",
                device.name, part.c_str(), passName(pass), counts.actions, counts.runs, counts.offRoad, counts.messages,
                counts.notWritten, counts.unconfirmed, counts.keysKept);
}

// A read-out request the device takes late (its simulator stalled, as on an overloaded machine)
// is set-up that failed: the window reads the device again, and the action is judged on a
// read-out that read every point, with nothing of the set-up in the action's record.
TEST(TherapyWriteFaultSweepStart, AReadOutRequestTakenLateIsReadAgainNotJudged)
{
    const TimeScaleForScope scale("0.1");
    const struct {
        const char *device;
        quint8 code;
        int skip;
    } cases[] = {{"K2", qlx::kGetMeasurePointInfo, 1}, {"K5 CPAP", qlx::kGetMeasurePointValue, 4},
                 {"K7 bi-level", qlx::kGetMeasurePointInfo, 1}, {"K7 bi-level", qlx::kGetMeasurePointValue, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.device) + ", request " + std::to_string(c.skip + 1) + " of code " + std::to_string(c.code));
        const DeviceCase *device = nullptr;
        for (const DeviceCase &d : kDevices)
            if (std::strcmp(d.name, c.device) == 0)
                device = &d;
        ASSERT_NE(device, nullptr);
        Sweep s(*device);
        const QList<Action> actions = actionsOf(*device);
        const auto action = std::find_if(actions.begin(), actions.end(), [](const Action &a) { return a.name == QLatin1String("delivery settings"); });
        ASSERT_NE(action, actions.end());
        const std::optional<Expected> expected = rulesFor(s, *action);
        ASSERT_TRUE(expected);
        // Held past the link's time-out (200 ms at this scale), taken after the read-out ended.
        s.faultNextReadout(c.code, devsim::Fault{FaultKind::Stall, 1, c.skip, 600});
        const bool ran = runAction(s, *action);
        const std::vector<PointExchange> journal = s.sim().pointExchanges();
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.front().kind, PointExchange::Kind::Identify) << journalText(journal);
        for (const QString &f : unlikeTheRules(s, *expected, expectedReplay(s, *expected), ran))
            ADD_FAILURE() << f.toStdString() << journalText(journal);
    }
}

// An answer the link gave up on before the fault of a run (late on an overloaded machine) takes
// the run off the road its fault was placed on: the run goes again, and is judged once it reached
// its fault. Here a running K5 switched into Q-mode, its write of the mode taken and the answer and
// read-back lost, while the click's identification goes unanswered in the first try: the click
// finds no device and writes nothing, so there is no write to name.
TEST(TherapyWriteFaultSweepRoad, ARunALateRequestTookOffTheRoadOfItsFaultIsRunAgain)
{
    const TimeScaleForScope scale("0.1");
    const auto device = std::find_if(std::begin(kDevices), std::end(kDevices),
                                     [](const DeviceCase &d) { return std::strcmp(d.name, "K5 running CPAP") == 0; });
    ASSERT_NE(device, std::end(kDevices));
    Sweep s(*device);
    const QList<Action> actions = actionsOf(*device);
    const auto action = std::find_if(actions.begin(), actions.end(), [](const Action &a) { return a.name == QLatin1String("mode bi-level"); });
    ASSERT_NE(action, actions.end());
    Counts counts;
    const std::optional<Expected> expected = rulesFor(s, *action);
    ASSERT_TRUE(expected);
    const std::optional<CleanRun> clean = cleanRun(s, *action, *expected, counts);
    ASSERT_TRUE(clean);
    // The write of the mode: its place among the exchanges of the clean run.
    std::size_t modeWrite = clean->exchanges.size();
    for (std::size_t i = 0; i < clean->exchanges.size(); ++i)
        if (clean->exchanges[i].code == qlx::kSetMeasurePointValue && clean->journalWrite(clean->exchanges[i].nth).point == 19)
            modeWrite = i;
    ASSERT_LT(modeWrite, clean->exchanges.size());
    // The gate's identification, then the click's: its answer not in time (here never, so that no
    // machine's speed decides it).
    const devsim::Fault unansweredIdentification{FaultKind::Drop, 1, 1};
    s.faultNextActions(1, qlx::kGetMeasurePointInfo, unansweredIdentification);
    writeAndReadBackLost(s, *action, *clean, modeWrite, counts);
    EXPECT_EQ(counts.offRoad, 1);
    EXPECT_EQ(counts.runs, 1);
    // The run judged is the one meant: the mode taken with its answer lost (and named, above).
    const std::vector<PointExchange> journal = s.sim().pointExchanges();
    EXPECT_TRUE(std::any_of(journal.begin(), journal.end(), [](const PointExchange &e) {
        return e.kind == PointExchange::Kind::Write && e.point == 19 && e.value == 3 && e.answered;
    })) << journalText(journal);
    // A road that never leads to the fault fails the case: no run is let through unjudged.
    s.faultNextActions(kRoadTries, qlx::kGetMeasurePointInfo, unansweredIdentification);
    EXPECT_NONFATAL_FAILURE(writeAndReadBackLost(s, *action, *clean, modeWrite, counts),
                            "the device was asked otherwise than in the clean run before the fault");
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
