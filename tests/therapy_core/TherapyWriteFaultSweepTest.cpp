// Every action of the settings half, on every model and mode, with each of its exchanges with
// the device refused (and in a second pass dropped) in turn: afterwards each point the device
// holds is its value before the action or the one the user asked for, every state on the way
// kept the rules, and every value shown as read is the device's.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>
#include <ostream>

#include "DeviceSimulator.h"
#include "SettingsOnDevice.h"
#include "LinkedQlxFunctions.h"
#include "TherapyTestSupport.h"
#include "TherapyWriteCheck.h"
#include "devicelink/DeviceProtocol.h"
#include "devicelink/QlxLink.h"
#include "therapy/core/PanelModel.h"
#include "therapy/core/StepRules.h"

using namespace therapy;
using namespace therapy::testing;
using M = DeviceModel;
using A = ActiveControl;

namespace {

struct DeviceCase {
    const char *name;
    devsim::Model model;
    std::map<int, qint32> points;
    // Changed on the device's own keys after the window read it: no write may follow.
    std::map<int, qint32> changedOnDevice = {};
    bool shownRunning = false; // the window shows the device running
    bool windowAsDevice() const { return changedOnDevice.empty() && shownRunning == (points.count(86) && points.at(86) != 0); }
    // A device found running unlike the window takes nothing; one found in another mode
    // takes nothing that belongs to the mode, but its humidifier level and on/off still.
    bool asksNothing(const QString &action) const
    {
        if (shownRunning != (points.count(86) && points.at(86) != 0))
            return true;
        return !changedOnDevice.empty() && !action.startsWith(QLatin1String("humidifier")) && action != QLatin1String("on/off");
    }
};

// Each family and mode, stopped and unlocked so that every control writes.
const DeviceCase kDevices[] = {
    {"K1", devsim::Model::K1, {{12, 100}, {15, 40}, {14, 10}, {10, 0}, {11, 2}, {13, 0}}},
    {"K2", devsim::Model::K2, {{12, 100}, {15, 40}, {14, 10}, {10, 0}, {11, 2}, {13, 0}, {43, 3}}},
    {"K3", devsim::Model::K3, {{19, 2}, {10, 100}, {39, 40}, {21, 10}, {86, 0}, {20, 2}, {28, 3}}},
    {"K4", devsim::Model::K4, {{19, 2}, {10, 100}, {39, 40}, {21, 10}, {86, 0}, {20, 2}, {28, 3}, {147, 2}, {148, 2}}},
    {"K5 CPAP", devsim::Model::K5, {{19, 2}, {10, 100}, {39, 40}, {17, 50}, {18, 120}, {41, 40}, {21, 10}, {86, 0}, {20, 2}}},
    {"K5 Q-mode", devsim::Model::K5, {{19, 3}, {10, 100}, {39, 40}, {17, 50}, {18, 120}, {41, 40}, {21, 10}, {86, 0}, {20, 2}}},
    {"K6 CPAP", devsim::Model::K6, {{19, 2}, {10, 100}, {39, 40}, {8, 140}, {9, 60}, {40, 40}, {15, 3}, {86, 0}, {20, 2}}},
    {"K6 bi-level", devsim::Model::K6, {{19, 1}, {10, 100}, {39, 40}, {8, 140}, {9, 60}, {40, 40}, {15, 3}, {86, 0}, {20, 2}}},
    {"K7 CPAP", devsim::Model::K7, {{19, 2}, {10, 100}, {39, 40}, {8, 140}, {9, 60}, {40, 40}, {15, 3}, {16, 2}, {13, 12}, {11, 2}, {86, 0}, {20, 2}}},
    {"K7 bi-level", devsim::Model::K7, {{19, 1}, {10, 100}, {39, 40}, {8, 140}, {9, 60}, {40, 40}, {15, 3}, {16, 2}, {13, 12}, {11, 2}, {86, 0}, {20, 2}}},
    {"K5 Q-mode, CPAP on its keys", devsim::Model::K5, {{19, 3}, {10, 100}, {39, 40}, {17, 40}, {18, 100}, {41, 40}, {21, 10}, {86, 0}, {20, 2}}, {{19, 2}}},
    {"K6 bi-level, CPAP on its keys", devsim::Model::K6, {{19, 1}, {10, 100}, {39, 40}, {8, 140}, {9, 60}, {40, 40}, {15, 3}, {86, 0}, {20, 2}}, {{19, 2}}},
    {"K7 bi-level, CPAP on its keys", devsim::Model::K7, {{19, 1}, {10, 100}, {39, 40}, {8, 140}, {9, 60}, {40, 40}, {15, 3}, {16, 2}, {13, 12}, {11, 2}, {86, 0}, {20, 2}}, {{19, 2}}},
    {"K5 stopped, shown running", devsim::Model::K5, {{19, 2}, {10, 100}, {39, 40}, {17, 50}, {18, 120}, {41, 40}, {21, 10}, {86, 0}, {20, 2}}, {}, true},
};

void PrintTo(const DeviceCase &c, std::ostream *os) { *os << c.name; }

const A kStepButtons[] = {A::PMinUp,    A::PMinDown,   A::PMaxUp,     A::PMaxDown,     A::PiUp,         A::PiDown,
                          A::TrUp,      A::TrDown,     A::TrigIUp,    A::TrigIDown,    A::TrigEUp,      A::TrigEDown,
                          A::BackupUp,  A::BackupDown, A::RiseTimeUp, A::RiseTimeDown, A::humidifierUp, A::humidifierDown};

enum class Pass { Refuse, Drop };

// One exchange of measure points: a read or a write, and its place among its kind.
struct Exchange {
    bool write = false;
    int nth = 0;
};

class Sweep {
public:
    explicit Sweep(const DeviceCase &device) : m_device(device) {}
    ~Sweep() { stop(); }

    // A fresh device and settings half that have read the device once, as the window does.
    bool start()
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
        m_controller = std::make_unique<SettingsController>(m_link, m_shared, m_qmode, englishTexts());
        m_controller->setPortCaption(QString::fromStdString(m_sim->portPath()));
        m_shared.deviceModelFlags = device::MachineModelFlags::forModel(model());
        m_shared.deviceMode = m_device.points.count(19) ? m_device.points.at(19) : 0;
        m_controller->getProgram(m_view);
        m_view.runningKnown = true;
        m_view.shownRunning = m_device.shownRunning;
        for (const auto &[n, v] : m_device.changedOnDevice)
            m_sim->setPoint(n, v);
        m_view.lockTicked = false;
        m_view.selectedChoice = m_shared.deviceMode == 1 || m_shared.deviceMode == 3 ? ModeChoice::Bilevel
            : device::modelDescriptor(model()).hasModeChoice()                       ? ModeChoice::Cpap
                                                                                     : ModeChoice::None;
        m_sim->clearWrittenPoints();
        m_sim->clearReceived();
        // Every point any run may write, as the device holds it before the action.
        m_before.clear();
        for (int p = 0; p < kPointsWatched; ++p)
            m_before[p] = m_sim->point(p);
        return true;
    }
    void stop()
    {
        QLXClose();
        if (m_sim)
            m_sim->stop();
        m_sim.reset();
    }
    M model() const { return M(int(m_device.model)); }

    // The measure-point exchanges of the run so far, in order.
    std::vector<Exchange> exchanges() const
    {
        std::vector<Exchange> list;
        int reads = 0, writes = 0;
        for (const auto &p : m_sim->receivedPackets())
            if (p.packet.code == qlx::kGetMeasurePointValue)
                list.push_back({false, ++reads});
            else if (p.packet.code == qlx::kSetMeasurePointValue)
                list.push_back({true, ++writes});
        return list;
    }
    void inject(const Exchange &e, Pass pass)
    {
        const devsim::FaultKind kind = pass == Pass::Refuse ? devsim::FaultKind::Refuse : devsim::FaultKind::Drop;
        m_sim->injectFault(e.write ? qlx::kSetMeasurePointValue : qlx::kGetMeasurePointValue, devsim::Fault{kind, 1, e.nth - 1});
    }

    // The device's points after the journal, and each state on the way checked against the rules.
    std::map<int, qint32> replay(QStringList &broken) const
    {
        std::map<int, qint32> state = before();
        const QStringList already = brokenRules(model(), state);
        for (const devsim::PointWrite &w : m_sim->writtenPoints()) {
            state[w.point] = w.value;
            for (const QString &rule : brokenRules(model(), state))
                if (!already.contains(rule))
                    broken << QStringLiteral("after %1:=%2: %3").arg(w.point).arg(w.value).arg(rule);
        }
        return state;
    }
    const std::map<int, qint32> &before() const { return m_before; }

    SettingsController &controller() { return *m_controller; }
    SettingsView &view() { return m_view; }
    RemoteShared &shared() { return m_shared; }
    devsim::DeviceSimulator &sim() { return *m_sim; }

private:
    const DeviceCase &m_device;
    std::unique_ptr<devsim::DeviceSimulator> m_sim;
    QlxFunctionLink m_link{linkedQlxFunctions()};
    RemoteShared m_shared;
    QmodeRestore m_qmode;
    SettingsView m_view;
    std::unique_ptr<SettingsController> m_controller;
    std::map<int, qint32> m_before;
    static constexpr int kPointsWatched = 160;
};

struct Action {
    QString name;
    std::function<bool(Sweep &)> run; // false: the control would be disabled, nothing to sweep
};

QList<Action> actionsOf(M model)
{
    QList<Action> actions;
    for (A button : kStepButtons) {
        // The expiration trigger, backup rate and rise time rows are the K7's alone.
        const bool k7Row = button >= A::TrigEUp && button <= A::RiseTimeDown;
        if (k7Row && model != M::PeloraK7)
            continue;
        actions << Action{QLatin1String(controlName(button)), [button](Sweep &s) {
                              SettingsView &v = s.view();
                              const SettingsModel &held = s.controller().settingsModel();
                              if (!unheldControls(held, s.shared().deviceMode).stepButtons.contains(button)) {
                                  const StepOutcome o = stepSetting(button, StepPhase::First, device::modelDescriptor(s.model()), s.shared().deviceMode,
                                                                    v.edits, englishTexts());
                                  if (o.kind != StepOutcome::Stepped)
                                      return false;
                                  v.rampStartCarried = o.carried;
                                  s.controller().releaseEditor(v, button);
                                  return true;
                              }
                              return false;
                          }};
    }
    if (device::modelDescriptor(model).hasModeChoice()) {
        for (ModeChoice choice : {ModeChoice::Cpap, ModeChoice::Bilevel, ModeChoice::Velvi}) {
            if (choice == ModeChoice::Velvi && model != M::PeloraK4)
                continue;
            actions << Action{QStringLiteral("mode %1").arg(int(choice)), [choice](Sweep &s) {
                                  if (s.view().selectedChoice == choice)
                                      return false;
                                  s.controller().modeMouseDown(s.view(), choice);
                                  s.controller().getProgram(s.view());
                                  return true;
                              }};
        }
    }
    actions << Action{QStringLiteral("on/off"), [](Sweep &s) {
                          s.controller().onOffClick(s.view(), [] { return true; });
                          return true;
                      }};
    actions << Action{QStringLiteral("lock"), [](Sweep &s) {
                          s.view().lockTicked = true;
                          s.controller().lockClick(s.view());
                          return true;
                      }};
    if (!device::modelDescriptor(model).inK2Family()) {
        actions << Action{QStringLiteral("ramp switch"), [](Sweep &s) {
                              s.controller().rampSwitchClick(s.view());
                              return true;
                          }};
    }
    actions << Action{QStringLiteral("delivery settings"), [](Sweep &s) {
                          s.controller().deliverySettings(s.view());
                          return true;
                      }};
    return actions;
}

std::string journalText(const std::vector<devsim::PointWrite> &journal)
{
    std::string text = "; the device took:";
    for (const devsim::PointWrite &w : journal)
        text += ' ' + std::to_string(w.point) + ":=" + std::to_string(w.value);
    return text;
}

// The faults found in one run, as texts.
QStringList check(Sweep &s, const std::map<int, qint32> &asked)
{
    QStringList faults;
    const std::map<int, qint32> before = s.before();
    const std::map<int, qint32> after = s.replay(faults);
    for (const auto &[point, value] : after) {
        if (value == before.at(point))
            continue;
        const auto it = asked.find(point);
        if (it == asked.end() || it->second != value)
            faults << QStringLiteral("point %1 holds %2: neither %3 before nor the value asked").arg(point).arg(value).arg(before.at(point));
    }
    faults << shownUnlikeDevice(s.model(), s.shared().deviceMode, s.view().edits, [&](int p) { return s.sim().point(p); });
    return faults;
}

// The exchanges a pass faults: every one when refused; when dropped, each write and the read
// just before it, where a lost exchange decides what is written.
std::vector<std::size_t> faultedPositions(const std::vector<Exchange> &exchanges, Pass pass)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < exchanges.size(); ++i)
        if (pass == Pass::Refuse || exchanges[i].write || (i + 1 < exchanges.size() && exchanges[i + 1].write))
            positions.push_back(i);
    return positions;
}

void sweep(const DeviceCase &device, Pass pass)
{
    // A refused exchange is answered at once; the link's time-out (400 ms, 200 ms while exchanges
    // are dropped) is what each resync and each drop waits out, and stays above a busy machine's gaps.
    const TimeScaleForScope scale(pass == Pass::Refuse ? "0.2" : "0.1");
    int actions = 0, positions = 0;
    Sweep s(device);
    for (const Action &action : actionsOf(M(int(device.model)))) {
        SCOPED_TRACE(action.name.toStdString());
        // A device found otherwise than shown gets no step and no switch: those are sent.
        const bool stepOrSwitch = !action.name.startsWith(QLatin1String("mode")) && action.name != QLatin1String("lock")
            && action.name != QLatin1String("delivery settings") && action.name != QLatin1String("ramp switch");
        if (!device.windowAsDevice() && !stepOrSwitch)
            continue;
        ASSERT_TRUE(s.start());
        if (!action.run(s))
            continue;
        // The clean run: what the user asked for, and the exchanges to fault.
        QStringList unused;
        const std::map<int, qint32> asked = device.asksNothing(action.name) ? s.before() : s.replay(unused);
        const std::vector<Exchange> exchanges = s.exchanges();
        for (const QString &f : check(s, asked))
            ADD_FAILURE() << "clean run: " << f.toStdString() << journalText(s.sim().writtenPoints());
        ++actions;
        for (std::size_t i : faultedPositions(exchanges, pass)) {
            SCOPED_TRACE("exchange " + std::to_string(i + 1) + (exchanges[i].write ? " (write " : " (read ")
                         + std::to_string(exchanges[i].nth) + ")");
            ASSERT_TRUE(s.start());
            s.inject(exchanges[i], pass);
            action.run(s);
            for (const QString &f : check(s, asked))
                ADD_FAILURE() << f.toStdString() << journalText(s.sim().writtenPoints());
            ++positions;
        }
    }
    std::printf("therapy write sweep, %s, %s: %d actions x their exchanges = %d faulted runs\n", device.name,
                pass == Pass::Refuse ? "refused" : "dropped", actions, positions);
}

class TherapyWriteFaultSweep : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(TherapyWriteFaultSweep, EachExchangeRefused) { sweep(GetParam(), Pass::Refuse); }

TEST_P(TherapyWriteFaultSweep, EachDecisiveExchangeDropped) { sweep(GetParam(), Pass::Drop); }

INSTANTIATE_TEST_SUITE_P(EveryModelAndMode, TherapyWriteFaultSweep, ::testing::ValuesIn(kDevices),
                         [](const ::testing::TestParamInfo<DeviceCase> &info) {
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
