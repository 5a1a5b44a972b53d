// The device session through the real device-link library against the simulated device: the
// identification gives the model's row, the running state and each maintenance step a typed
// status, and a step of a model the session did not identify writes nothing.
#include <gtest/gtest.h>

#include <memory>

// The simulator comes before any Qt header: it has a method Qt's keywords would rename.
#include "CableSwitch.h"
#include "DeviceSimulator.h"
#include "SimulatorTrace.h"

#include <QFile>
#include <QTemporaryDir>

#include "devicelink/DeviceProtocol.h"
#include "device/core/DeviceLinkBinding.h"
#include "device/core/DevicePackedDateTime.h"
#include "device/core/DeviceSession.h"
#include "platform/core/ModalCount.h"

namespace device_session_test {

using namespace device;
using devsim::Fault;
using devsim::FaultKind;
using devsim::Model;

namespace {

DeviceModel deviceModelOf(Model model)
{
    return DeviceModel(int(model) + int(DeviceModel::PeloraK1) - 1);
}

class DeviceSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = loadLibraryFile(QStringLiteral(QLXLINK_FILE));
        ASSERT_NE(module, nullptr);
        ASSERT_TRUE(bindExports(table, [this](const char *name) { return lookupExport(module, name); }).isEmpty());
        session = std::make_unique<DeviceSession>(table);
    }
    void TearDown() override
    {
        session->close();
        stopSimulator();
        session.reset();
        unloadLibrary(module);
    }
    void stopSimulator()
    {
        if (!sim)
            return;
        sim->stop();
        devsim::keepTraceOnFailure(*sim);
    }
    // A simulated device of model on its own port, the session opened on it for a work of its own.
    void start(Model model)
    {
        session->close();
        session->beginWork();
        stopSimulator();
        sim = std::make_unique<devsim::DeviceSimulator>(devsim::makeProfile(model, 4000, 4000));
        ASSERT_TRUE(sim->start());
        ASSERT_TRUE(session->open(QString::fromStdString(sim->portPath())));
    }
    // The session opened and the device identified as its model.
    void startIdentified(Model model)
    {
        start(model);
        ASSERT_EQ(session->identify().status, DeviceIdentification::Status::Known);
    }

    void *module = nullptr;
    DeviceLinkTable table;
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<devsim::DeviceSimulator> sim;
};

} // namespace

TEST_F(DeviceSessionTest, IdentificationGivesTheModelsRowOfTheTable)
{
    for (Model model : {Model::K1, Model::K2, Model::K3, Model::K4, Model::K5, Model::K6, Model::K7}) {
        SCOPED_TRACE(devsim::modelName(model));
        start(model);
        const DeviceIdentification &id = session->identify();
        EXPECT_EQ(id.status, DeviceIdentification::Status::Known);
        EXPECT_EQ(&id.model(), &modelDescriptor(deviceModelOf(model)));
        EXPECT_EQ(id.text.toStdString(), sim->withProfile([](auto &p) { return p.idText; }));
        EXPECT_GT(id.pointCount, 0);
        EXPECT_EQ(id.caption(), QStringLiteral("Pelora%1:").arg(QLatin1String(devsim::modelName(model))));
        EXPECT_EQ(&session->identification(), &id);
    }
}

TEST_F(DeviceSessionTest, ADeviceTheTableDoesNotKnowOrNoneAtAll)
{
    // A device of another maker answers; its text is its caption and it has no family.
    start(Model::K5);
    sim->withProfile([](auto &p) { p.idText = "XQ9 2.00"; });
    const DeviceIdentification &unknown = session->identify();
    EXPECT_EQ(unknown.status, DeviceIdentification::Status::Unknown);
    EXPECT_EQ(&unknown.model(), &kUnknownModel);
    EXPECT_EQ(unknown.caption(), QStringLiteral("XQ9 2.00"));
    EXPECT_TRUE(unknown.answered());

    // No answer at all.
    start(Model::K5);
    sim->stopAnsweringAfter(0);
    const DeviceIdentification &silent = session->identify();
    EXPECT_EQ(silent.status, DeviceIdentification::Status::NoResponse);
    EXPECT_FALSE(silent.answered());
    EXPECT_EQ(silent.pointCount, 0);
    EXPECT_EQ(&silent.model(), &kUnknownModel);
}

TEST_F(DeviceSessionTest, RunningStateOfEachFamily)
{
    const struct {
        const char *name;
        Model model;
        std::optional<qint32> value; // nothing: the read is refused
        RunningState state;
    } cases[] = {
        {"K2 stopped", Model::K2, 0, RunningState::Stopped},
        {"K2 running", Model::K2, 1, RunningState::Running},
        {"K5 running", Model::K5, 1, RunningState::Running},
        {"K5 refused", Model::K5, std::nullopt, RunningState::Unread},
        {"K7 stopped", Model::K7, 0, RunningState::Stopped},
        {"K7 refused", Model::K7, std::nullopt, RunningState::Unread},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startIdentified(c.model);
        const int point = sim->withProfile([](auto &p) { return p.runningPoint(); });
        if (c.value)
            sim->setPoint(point, *c.value);
        else
            sim->refuseNthRead(1);
        sim->clearReceived();
        EXPECT_EQ(session->readRunningState(), c.state);
        // One read, of the family's running-state point.
        const auto reads = sim->receivedPackets(qlx::kGetMeasurePointValue);
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(int(qlx::getLe16(reads[0].packet.data)) - 1, point);
    }
}

TEST_F(DeviceSessionTest, AStepOfAModelNotIdentifiedAsksAndWritesNothing)
{
    // Opened but not identified, then a device the table does not know.
    for (const bool identifyUnknown : {false, true}) {
        SCOPED_TRACE(identifyUnknown ? "unknown device" : "not identified");
        start(Model::K5);
        if (identifyUnknown) {
            sim->withProfile([](auto &p) { p.idText = "XQ9 2.00"; });
            session->identify();
        }
        sim->clearReceived();
        sim->clearWrittenPoints();
        EXPECT_EQ(session->readRunningState(), RunningState::Unread);
        EXPECT_FALSE(session->readPoint(MeasurePoint::PatientHours));
        EXPECT_EQ(session->writeClock(QDateTime(QDate(2026, 3, 1), QTime(10, 30)), QDateTime::currentDateTime()).status,
                  StepStatus::Invalid);
        EXPECT_EQ(session->clearPatientCounter().status, StepStatus::Refused);
        const LogErase erase = session->eraseLogs();
        EXPECT_EQ(erase.command, StepStatus::Refused);
        EXPECT_FALSE(erase.waits());
        EXPECT_TRUE(sim->receivedPackets(qlx::kGetMeasurePointValue).empty());
        EXPECT_TRUE(sim->writtenPoints().empty());
    }
}

// Each family's erase is the only one its model takes: a K2 is never sent the later models'
// command, nor a K5 the K2's clear and settings.
TEST_F(DeviceSessionTest, EachModelTakesOnlyItsOwnErase)
{
    startIdentified(Model::K2);
    sim->setPoint(12, 85);
    sim->setPoint(15, 45);
    sim->setPoint(14, 20);
    const LogErase k2 = session->eraseLogs();
    EXPECT_FALSE(k2.waits());
    EXPECT_EQ(k2.outcome(), EraseOutcome::Erased);
    EXPECT_EQ(sim->receivedPackets(qlx::kClearLogInfo).size(), 1u);
    EXPECT_EQ(sim->writtenPoints(), (std::vector<devsim::PointWrite>{{13, 0}, {22, 85}, {25, 45}, {24, 20}, {26, 1}}));
    EXPECT_EQ(session->readLogSize(kGenericUsageLogK2), 0);

    startIdentified(Model::K5);
    const LogErase erase = session->eraseLogs();
    EXPECT_TRUE(sim->receivedPackets(qlx::kClearLogInfo).empty());
    EXPECT_TRUE(erase.waits());
    EXPECT_EQ(erase.command, StepStatus::Done);
    EXPECT_EQ(sim->writtenPoints(), (std::vector<devsim::PointWrite>{{128, 0}}));
    EXPECT_EQ(session->finishLogErase(erase), StepStatus::Done);
}

// The session tells of every erase command before it goes out (nothing of it sent yet) and once
// it went out, with the device it erased: started whenever the device took it or may have taken
// it, whatever its outcome; not when it was plainly refused with the logs still there. A command
// never sent is not told at all.
TEST_F(DeviceSessionTest, EveryEraseTheDeviceTookOrMayHaveTakenIsTold)
{
    using Outcome = std::optional<EraseOutcome>;
    const struct {
        const char *what;
        Model model;
        std::vector<std::pair<uint8_t, Fault>> faults;
        bool started;
        Outcome k2; // what the K2's erase ends in
    } cases[] = {
        {"K5 erase taken", Model::K5, {}, true, {}},
        {"K5 answer lost, the logs read empty", Model::K5, {{qlx::kSetMeasurePointValue, Fault{FaultKind::LoseReply}}}, true, {}},
        {"K5 answer lost, the logs unread", Model::K5,
         {{qlx::kSetMeasurePointValue, Fault{FaultKind::LoseReply}}, {qlx::kGetGenericLogInfo, Fault{FaultKind::Refuse}}}, true, {}},
        {"K5 command refused", Model::K5, {{qlx::kSetMeasurePointValue, Fault{FaultKind::Refuse}}}, false, {}},
        {"K2 clear taken", Model::K2, {}, true, EraseOutcome::Erased},
        {"K2 clear's answer lost", Model::K2, {{qlx::kClearLogInfo, Fault{FaultKind::LoseReply}}}, true, EraseOutcome::Erased},
        {"K2 clear refused after the device carried it out", Model::K2, {{qlx::kClearLogInfo, Fault{FaultKind::Refuse}}}, true,
         EraseOutcome::Erased},
        // Not known, not erased: the log may be gone all the same.
        {"K2 clear's answer lost, the log unread", Model::K2,
         {{qlx::kClearLogInfo, Fault{FaultKind::LoseReply}}, {qlx::kGetGenericLogInfo, Fault{FaultKind::Refuse, -1}}}, true,
         EraseOutcome::Unconfirmed},
        {"K2 clear that never reached the device", Model::K2, {{qlx::kClearLogInfo, Fault{FaultKind::Drop, -1}}}, false,
         EraseOutcome::CommandFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        startIdentified(c.model);
        // The erase is told with the serial number the identification read.
        const QString serial = session->identification().serial;
        EXPECT_FALSE(serial.isEmpty());
        std::vector<LogsEraseStarted> going;
        std::vector<std::pair<LogsEraseStarted, bool>> ended;
        EraseReports reports;
        reports.going = [&](const LogsEraseStarted &e) {
            // Before the command: the device has had nothing of it.
            EXPECT_TRUE(sim->receivedPackets(qlx::kClearLogInfo).empty());
            EXPECT_TRUE(sim->writtenPoints().empty());
            going.push_back(e);
            return true;
        };
        reports.ended = [&](const LogsEraseStarted &e, bool started) { ended.emplace_back(e, started); };
        session->setEraseReports(reports);
        for (const auto &[code, fault] : c.faults)
            sim->injectFault(code, fault);
        const LogErase erase = session->eraseLogs();
        EXPECT_FALSE(erase.notSent);
        if (c.model == Model::K2) {
            EXPECT_EQ(erase.outcome(), c.k2);
        } else {
            EXPECT_EQ(erase.waits(), c.started);
        }
        sim->clearFaults();
        ASSERT_EQ(going.size(), 1u);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].second, c.started);
        for (const LogsEraseStarted &e : {going[0], ended[0].first}) {
            EXPECT_EQ(e.model, deviceModelOf(c.model));
            EXPECT_EQ(e.serialNumber, serial);
        }
    }
    // Nothing is sent to a K2 whose settings are no K2's, nor the later models' command to it.
    startIdentified(Model::K2);
    sim->setPoint(12, 0);
    bool told = false;
    session->setEraseReports({[&told](const LogsEraseStarted &) { return told = true; },
                              [&told](const LogsEraseStarted &, bool) { told = true; }});
    EXPECT_EQ(session->eraseLogs().outcome(), EraseOutcome::SettingsInvalid);
    EXPECT_TRUE(sim->receivedPackets(qlx::kClearLogInfo).empty());
    EXPECT_TRUE(sim->writtenPoints().empty());
    EXPECT_FALSE(told);
}

// An erase command whose going is refused (what must outlive the program about it could not be
// written) never reaches the device: nothing cleared, nothing written, and its end not told.
TEST_F(DeviceSessionTest, AnEraseHeldBackBeforeItGoesOutSendsNothing)
{
    for (Model model : {Model::K2, Model::K5}) {
        SCOPED_TRACE(devsim::modelName(model));
        startIdentified(model);
        const std::size_t usage = sim->genericLog(model == Model::K2 ? 0 : 3).size();
        int going = 0, ended = 0;
        session->setEraseReports({[&going](const LogsEraseStarted &) { return ++going, false; },
                                  [&ended](const LogsEraseStarted &, bool) { ++ended; }});
        const LogErase erase = session->eraseLogs();
        EXPECT_TRUE(erase.notSent);
        EXPECT_FALSE(erase.waits());
        EXPECT_EQ(erase.outcome(), EraseOutcome::NotSent);
        EXPECT_EQ(erase.command, StepStatus::Refused);
        if (model == Model::K5) {
            EXPECT_EQ(session->finishLogErase(erase), StepStatus::Refused);
        }
        EXPECT_EQ(going, 1);
        EXPECT_EQ(ended, 0);
        EXPECT_TRUE(sim->receivedPackets(qlx::kClearLogInfo).empty());
        EXPECT_TRUE(sim->writtenPoints().empty());
        EXPECT_EQ(sim->genericLog(model == Model::K2 ? 0 : 3).size(), usage);
    }
}

// The clock and the counter are written at the identified family's points and read back from
// the device.
TEST_F(DeviceSessionTest, ClockAndCounterAtTheFamilysPoints)
{
    const QDateTime picked(QDate(2026, 3, 1), QTime(10, 30, 0));
    for (Model model : {Model::K2, Model::K5, Model::K7}) {
        SCOPED_TRACE(devsim::modelName(model));
        startIdentified(model);
        const int clockPoint = sim->withProfile([](auto &p) { return p.clockPoint(); });
        const ClockWrite w = session->writeClock(picked, picked.addDays(-1));
        EXPECT_EQ(w.status, StepStatus::Done);
        EXPECT_EQ(sim->point(clockPoint), qint32(*encodeDevicePackedDateTime(picked)));
        EXPECT_EQ(w.readBack, picked);
        EXPECT_EQ(session->readClock(), picked);

        const CounterClear c = session->clearPatientCounter();
        EXPECT_EQ(c.status, StepStatus::Done);
        EXPECT_EQ(c.patient, 0);
        EXPECT_TRUE(c.machine);
        EXPECT_EQ(session->readPoint(MeasurePoint::PatientHours), 0);
    }
}

TEST_F(DeviceSessionTest, SerialNumberAndSettingsVersion)
{
    const struct {
        const char *name;
        std::string serial;
        QString shown;
    } cases[] = {
        {"a serial number", "123456789", QStringLiteral("123456789")},
        {"too long to be one", "1234567890", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(Model::K5);
        sim->withProfile([&](auto &p) { p.strings[0] = c.serial; });
        const DeviceIdentification &id = session->identify();
        EXPECT_EQ(id.status, DeviceIdentification::Status::Known);
        EXPECT_EQ(id.serial, c.shown);
    }
    sim->setPoint(0, 1);
    EXPECT_EQ(session->readSettingsVersion(), 1);
    sim->refuseNthRead(1);
    EXPECT_FALSE(session->readSettingsVersion());
}

// A device that answers the model's question but leaves the serial number's unanswered cannot be
// named: the session is told as one no device answered, in the work's first session as in a later
// one, never as another device; the work is not named by it, and the next session that hears the
// serial number goes on with the work's device.
TEST_F(DeviceSessionTest, AnUnansweredSerialNumberIsADeviceThatDidNotAnswer)
{
    const struct {
        const char *name;
        bool firstSession;
        FaultKind fault;
    } cases[] = {
        {"first session, request lost", true, FaultKind::Drop},
        {"first session, reply lost", true, FaultKind::LoseReply},
        {"later session, request lost", false, FaultKind::Drop},
        {"later session, reply lost", false, FaultKind::LoseReply},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(Model::K5);
        const QString version = session->linkVersion();
        if (!c.firstSession) {
            ASSERT_EQ(session->identify().status, DeviceIdentification::Status::Known);
            session->close();
            ASSERT_TRUE(session->open(QString::fromStdString(sim->portPath())));
        }
        sim->injectFault(qlx::kGetStringValue, Fault{c.fault});
        const DeviceIdentification &id = session->identify();
        EXPECT_EQ(id.status, DeviceIdentification::Status::NoResponse);
        EXPECT_FALSE(id.answered());
        EXPECT_EQ(id.pointCount, 0);
        EXPECT_FALSE(id.otherDevice);
        EXPECT_EQ(id.text, version);
        EXPECT_EQ(session->workDevice().has_value(), !c.firstSession);
        session->close();
        ASSERT_TRUE(session->open(QString::fromStdString(sim->portPath())));
        const DeviceIdentification &again = session->identify();
        EXPECT_EQ(again.status, DeviceIdentification::Status::Known);
        EXPECT_FALSE(again.otherDevice);
        ASSERT_TRUE(session->workDevice());
        EXPECT_EQ(session->workDevice()->name, QStringLiteral("PeloraK5 A12345"));
    }
}

namespace {

// Two devices on pseudo-terminals of their own, and the port a symbolic link pointed at the
// first: the link pointed at the second stands for a cable moved to another device.
class TwoDevices {
public:
    TwoDevices(devsim::DeviceProfile first, devsim::DeviceProfile second)
        : m_first(std::move(first)), m_second(std::move(second))
    {
    }
    ~TwoDevices()
    {
        for (devsim::DeviceSimulator *s : {&m_first, &m_second}) {
            s->stop();
            devsim::keepTraceOnFailure(*s);
        }
    }
    bool start() { return m_dir.isValid() && m_first.start() && m_second.start() && pointAt(m_first); }
    // The port's link now leads to the second device.
    bool swap() { return pointAt(m_second); }
    QString port() const { return m_dir.filePath(QStringLiteral("pelora-port")); }
    devsim::DeviceSimulator &first() { return m_first; }
    devsim::DeviceSimulator &second() { return m_second; }

private:
    bool pointAt(const devsim::DeviceSimulator &sim)
    {
        QFile::remove(port());
        return QFile::link(QString::fromStdString(sim.portPath()), port());
    }
    QTemporaryDir m_dir;
    devsim::DeviceSimulator m_first, m_second;
};

devsim::DeviceProfile withSerial(Model model, const std::string &serial)
{
    devsim::DeviceProfile p = devsim::makeProfile(model, 20000, 4000);
    p.strings[0] = serial;
    return p;
}

} // namespace

// A work is done for the device its first identification found; every later session finds it
// again by model and serial number, or reads and writes nothing. Another device, of another model
// or of the same with another serial number, is named as found; a new work takes it.
TEST_F(DeviceSessionTest, EverySessionOfAWorkFindsItsDeviceOrTouchesNothing)
{
    const struct {
        const char *name;
        devsim::DeviceProfile second;
        bool other;
        const char *found;
    } cases[] = {
        {"the same model and serial number", withSerial(Model::K7, "A12347"), false, "PeloraK7 A12347"},
        {"another model", withSerial(Model::K6, "A12346"), true, "PeloraK6 A12346"},
        {"the same model, another serial number", withSerial(Model::K7, "A99997"), true, "PeloraK7 A99997"},
        {"a model the program does not know", [] {
             devsim::DeviceProfile p = withSerial(Model::K7, "A12347");
             p.idText = "ZX9 1.00";
             return p;
         }(), true, "ZX9 1.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TwoDevices devices(withSerial(Model::K7, "A12347"), c.second);
        ASSERT_TRUE(devices.start());
        session->beginWork();
        ASSERT_TRUE(session->open(devices.port()));
        ASSERT_FALSE(session->identify().otherDevice);
        ASSERT_TRUE(session->workDevice());
        EXPECT_EQ(session->workDevice()->name, QStringLiteral("PeloraK7 A12347"));
        session->close();

        ASSERT_TRUE(devices.swap());
        devsim::DeviceSimulator &second = devices.second();
        second.setPoint(8, 120);
        second.clearReceived();
        ASSERT_TRUE(session->open(devices.port()));
        const DeviceIdentification &id = session->identify();
        EXPECT_EQ(id.otherDevice, c.other);
        EXPECT_EQ(id.name(), QString::fromLatin1(c.found));
        EXPECT_EQ(session->workDevice()->name, QStringLiteral("PeloraK7 A12347")); // the work keeps its device
        // What the steps of the work read of it and write to it.
        const bool written = session->writePoint(8, 125);
        const std::optional<qint32> read = session->readPoint(qint32(8));
        const RunningState running = session->readRunningState();
        const ClockWrite clock = session->writeClock(QDateTime(QDate(2024, 5, 1), QTime(8, 0)), QDateTime::currentDateTime());
        const CounterClear counter = session->clearPatientCounter();
        const LogErase erase = session->eraseLogs();
        const std::optional<qint32> logSize = session->readLogSize(kGenericDetailLog);
        const PanelReadout panel = session->readPanel();
        session->close();
        if (c.other) {
            EXPECT_FALSE(written);
            EXPECT_FALSE(read);
            EXPECT_FALSE(logSize);
            EXPECT_FALSE(panel.mode);
            EXPECT_EQ(running, RunningState::Unread);
            EXPECT_EQ(clock.status, StepStatus::Invalid);
            EXPECT_NE(counter.status, StepStatus::Done);
            EXPECT_NE(erase.command, StepStatus::Done);
            EXPECT_TRUE(second.writtenPoints().empty());
            EXPECT_TRUE(second.receivedPackets(qlx::kGetMeasurePointValue).empty());
            EXPECT_TRUE(second.receivedPackets(qlx::kGetGenericLogInfo).empty());
            EXPECT_EQ(second.point(8), 120);
            EXPECT_FALSE(second.genericLog(kGenericDetailLog).empty());
        } else {
            EXPECT_TRUE(written);
            EXPECT_EQ(read, 125);
            EXPECT_TRUE(logSize);
        }
        // Opened anew, the work is for the device it finds; none for a device the program does not know.
        session->beginWork();
        ASSERT_TRUE(session->open(devices.port()));
        const DeviceIdentification &again = session->identify();
        EXPECT_FALSE(again.otherDevice);
        if (again.status == DeviceIdentification::Status::Known) {
            EXPECT_EQ(session->workDevice()->name, QString::fromLatin1(c.found));
        } else {
            EXPECT_FALSE(session->workDevice());
        }
        session->close();
    }
}

// A question shown while a session is open leaves it open for as long as the user takes: the
// cable may be moved meanwhile on the same open port. The session's next read or write finds the
// device again first: another one, or none, is given and asked nothing. A session that asked
// nothing exchanges no more than before.
TEST_F(DeviceSessionTest, AfterAQuestionTheSessionFindsItsDeviceAgainBeforeItReadsOrWrites)
{
    const struct {
        const char *name;
        bool asked;
        const char *moveTo; // "", "other" or "none"
        bool written;
    } cases[] = {
        {"nothing asked, the same device", false, "", true},
        {"asked, the same device", true, "", true},
        {"asked, another K7 on the cable", true, "other", false},
        {"asked, no device on the cable", true, "none", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        devsim::DeviceSimulator first(withSerial(Model::K7, "A12347")), second(withSerial(Model::K7, "A99997")),
            silent(withSerial(Model::K7, "A12347"));
        ASSERT_TRUE(first.start() && second.start() && silent.start());
        silent.stopAnsweringAfter(0);
        for (devsim::DeviceSimulator *s : {&first, &second})
            s->setPoint(88, 7200);
        devsim::CableSwitch cable;
        ASSERT_TRUE(cable.start() && cable.plugInto(first));
        session->beginWork();
        ASSERT_TRUE(session->open(QString::fromStdString(cable.portPath())));
        ASSERT_EQ(session->identify().status, DeviceIdentification::Status::Known);
        ASSERT_EQ(session->readPoint(qint32(8)), first.point(8));
        if (c.asked) {
            // The question as the program's one place of modal windows counts it: shown, then answered.
            platform::countModalWindow();
            platform::countModalWindow();
        }
        const QString to = QString::fromLatin1(c.moveTo);
        if (!to.isEmpty()) {
            ASSERT_TRUE(cable.plugInto(to == "other" ? second : silent));
        }
        first.clearReceived();
        const bool written = session->writePoint(8, 125);
        const bool cleared = session->clearPatientCounter().status == StepStatus::Done;
        session->close();
        cable.stop();
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(cleared, c.written);
        EXPECT_TRUE(second.writtenPoints().empty());
        EXPECT_TRUE(second.receivedPackets(qlx::kGetMeasurePointValue).empty());
        EXPECT_TRUE(silent.writtenPoints().empty());
        EXPECT_EQ(second.point(88), 7200);
        if (to == "other") {
            EXPECT_TRUE(session->identification().otherDevice);
            EXPECT_EQ(session->identification().name(), QStringLiteral("PeloraK7 A99997"));
        }
        // The device is identified again only where a question was shown.
        if (to.isEmpty()) {
            EXPECT_EQ(first.receivedPackets(qlx::kGetMeasurePointInfo).size(), c.asked ? 1u : 0u);
            EXPECT_EQ(first.point(88), 0);
        }
        for (devsim::DeviceSimulator *s : {&first, &second, &silent}) {
            s->stop();
            devsim::keepTraceOnFailure(*s);
        }
    }
}

// The erase wait is long enough for a cable to be moved on the open port: at its end the device is
// found again, and another one tells nothing of the erase and gives nothing of its logs.
TEST_F(DeviceSessionTest, TheEraseWaitEndsUnknownWhenAnotherDeviceAnswers)
{
    const struct {
        const char *name;
        std::string idText, serial;
        StepStatus finished;
    } cases[] = {
        {"the device that took the command", "PK5 1.30", "A12345", StepStatus::Done},
        {"another K5", "PK5 1.30", "A99995", StepStatus::Unconfirmed},
        {"a K3", "PK3 1.24", "A12343", StepStatus::Unconfirmed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startIdentified(Model::K5);
        const LogErase erase = session->eraseLogs();
        ASSERT_EQ(erase.command, StepStatus::Done);
        sim->withProfile([&](auto &p) {
            p.idText = c.idText;
            p.strings[0] = c.serial;
        });
        sim->clearReceived();
        EXPECT_EQ(session->finishLogErase(erase), c.finished);
        EXPECT_EQ(sim->receivedPackets(qlx::kGetGenericLogInfo).empty(), c.finished != StepStatus::Done);
    }
}

// A log fetched block by block finds the device of the work again in each block's session: a
// device put on the port between two blocks gives nothing to the log.
TEST_F(DeviceSessionTest, ABlockOfAnotherDeviceEndsTheLogWithNothing)
{
    for (const std::string serial : {"A12346", "A99995"}) {
        SCOPED_TRACE(serial);
        TwoDevices devices(withSerial(Model::K5, "A12345"), withSerial(serial == "A12346" ? Model::K6 : Model::K5, serial));
        ASSERT_TRUE(devices.start());
        session->beginWork();
        ASSERT_TRUE(session->open(devices.port()));
        ASSERT_EQ(session->identify().status, DeviceIdentification::Status::Known);
        session->close();
        FetchHooks hooks;
        int blocks = 0;
        hooks.blockStarting = [&](qint32, qint32) {
            if (++blocks == 2) {
                ASSERT_TRUE(devices.swap());
            }
        };
        const qint32 version = devices.first().withProfile([](auto &p) { return p.genericLogs[kGenericDetailLog].version; });
        const LogRequest request{kGenericDetailLog, version, 20000, kLogBlockBytes, BaudLadder::Detail, false};
        const FetchResult r = session->fetchLog(devices.port(), request, hooks);
        EXPECT_EQ(r.status, FetchStatus::OtherDevice);
        EXPECT_TRUE(r.bytes.isEmpty());
        EXPECT_EQ(blocks, 2);
        EXPECT_FALSE(devices.first().receivedPackets(qlx::kGetGenericLogData).empty()); // the first block
        EXPECT_TRUE(devices.second().receivedPackets(qlx::kGetGenericLogData).empty());
        EXPECT_EQ(devices.second().baudRate(), 9600);
        EXPECT_EQ(session->identification().name(),
                  QString::fromLatin1(serial == "A12346" ? "PeloraK6 A12346" : "PeloraK5 A99995"));
    }
}

} // namespace device_session_test
