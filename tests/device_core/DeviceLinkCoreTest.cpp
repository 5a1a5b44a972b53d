// The download transfer, the read-out plans and the erase through the real device-link
// library, against the simulated device on a pseudo-terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "DeviceSimulator.h"
#include "device/core/DeviceSteps.h"
#include "device/core/DevicePackedDateTime.h"
#include "SimulatorTrace.h"
#include "NewModelRow.h"
#include "device/core/DeviceLinkBinding.h"
#include "device/core/DeviceSession.h"
#include "device/core/DownloadPlanner.h"
#include "device/core/FamilyReadout.h"
#include "device/core/LogDownload.h"
#include "device/core/LogErase.h"
#include "device/core/family/K2Family.h"
#include "device/core/ModelIdentification.h"

namespace device_link_core_test {

using namespace device;
using devsim::Fault;
using devsim::FaultKind;
using devsim::Model;

namespace {

// Gives a test the real library, its bound table, a link on that table and one simulated device at
// a time. Tests drive the link or a session and then ask the simulator what it received and what
// it now holds, so results are checked from the device's side as well.
class LinkCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The link keeps its own time-outs: a loaded machine must not turn a slow reply into a failure.
        module = loadLibraryFile(QStringLiteral(QLXLINK_FILE));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a table with
        // unbound entries. TearDown still runs, which is why it copes with a missing simulator.
        ASSERT_NE(module, nullptr);
        ASSERT_TRUE(bindExports(table, [this](const char *name) { return lookupExport(module, name); }).isEmpty());
        // bindExports leaves this entry null, and the download needs it. Here it gets the same
        // function as the ordinary log read, so the transfer runs through the one loaded library.
        table.QLXGetGenericLogDataForLogs = table.QLXGetGenericLogData;
    }
    void TearDown() override
    {
        // The link closes while the simulator still answers, and the library is unloaded last
        // because the table's entries point into it.
        link.close();
        if (sim) {
            sim->stop();
            devsim::keepTraceOnFailure(*sim);
        }
        unloadLibrary(module);
    }
    // Starts a fresh device and may be called again within a test: a simulator still running is
    // stopped first and its trace kept on failure. The port is taken anew from the new simulator,
    // so a link opened earlier must be closed before and opened again on the new port.
    void start(Model model, std::size_t detailBytes = 20000, std::size_t breathBytes = 6000)
    {
        if (sim) {
            sim->stop();
            devsim::keepTraceOnFailure(*sim);
        }
        sim = std::make_unique<devsim::DeviceSimulator>(devsim::makeProfile(model, detailBytes, breathBytes));
        ASSERT_TRUE(sim->start());
        port = QString::fromStdString(sim->portPath());
    }
    // Takes the log straight from the simulator, not over the line, so it can serve as the
    // reference for bytes that were downloaded.
    QByteArray simLog(quint8 kind)
    {
        const auto bytes = sim->genericLog(kind);
        return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    }
    qint32 version(quint8 kind)
    {
        // The profile is read through withProfile, the same access the tests use to change it
        // while the simulator runs.
        return sim->withProfile([kind](auto &p) { return p.genericLogs[kind].version; });
    }
    // Baud rates asked of the device, in order.
    QList<qint32> baudRequests()
    {
        QList<qint32> rates;
        // Requests are listed whether the device took the rate or refused it, so a walk down the
        // ladder shows up in full.
        for (const auto &p : sim->receivedPackets(qlx::kChangeBaudrate))
            rates << qint32(qlx::getLe32(p.packet.data));
        return rates;
    }
    // (offset, count) of every generic-log data request.
    QList<BlockRequest> dataRequests()
    {
        QList<BlockRequest> blocks;
        // Packets of this code with another length are passed over. In a full request the offset
        // starts at byte 5 of the data and the count at byte 9, both 32-bit little-endian.
        for (const auto &p : sim->receivedPackets(qlx::kGetGenericLogData))
            if (p.packet.length == qlx::kGenericLogRequestSize)
                blocks << BlockRequest{qint32(qlx::getLe32(p.packet.data + 5)), qint32(qlx::getLe32(p.packet.data + 9))};
        return blocks;
    }
    // The measure points read (as the program numbers them) and the log kinds asked for, in order.
    QStringList readSequence()
    {
        QStringList seq;
        for (const auto &p : sim->receivedPackets()) {
            // Point numbers on the line are one higher than the program's, so 37 in the packet is
            // listed as "36". For a log query the first data byte is the kind, so kind 2 is listed
            // as "log2".
            if (p.packet.code == qlx::kGetMeasurePointValue)
                seq << QString::number(qlx::getLe16(p.packet.data) - 1);
            else if (p.packet.code == qlx::kGetGenericLogInfo)
                seq << QStringLiteral("log%1").arg(p.packet.data[0]);
        }
        return seq;
    }

    void *module = nullptr;
    // The table stands before the link because members are built in this order and the link is
    // constructed on it. SetUp fills the table only afterwards, so the link has to work with the
    // table itself as it is later bound and changed.
    DeviceLinkTable table;
    DeviceLink link{table};
    std::unique_ptr<devsim::DeviceSimulator> sim;
    QString port;
};

} // namespace

TEST_F(LinkCoreTest, DetailLogBlockByBlockAtTheFastestRate)
{
    start(Model::K4);
    // A log of 20000 bytes in blocks of 8000 takes three requests: 8000 at offset 0, 8000 at 8000
    // and the remaining 4000 at 16000. The version is the simulator's own for that log.
    const LogRequest request{kGenericDetailLog, version(kGenericDetailLog), 20000, kLogBlockBytes, BaudLadder::Detail, true};
    const FetchResult r = fetchLog(link, port, request);
    ASSERT_EQ(r.status, FetchStatus::Complete);
    EXPECT_EQ(r.bytes, simLog(kGenericDetailLog));
    EXPECT_EQ(dataRequests(), (QList<BlockRequest>{{0, 8000}, {8000, 8000}, {16000, 4000}}));
    // Each block's session raises the rate and sets it back to 9600 before closing.
    EXPECT_EQ(baudRequests(), (QList<qint32>{38400, 9600, 38400, 9600, 38400, 9600}));
    EXPECT_EQ(sim->baudRate(), 9600);
}

// The session of a block runs on the link's thread as one call: the line does not wait for the
// caller's thread between the calls of a session.
TEST_F(LinkCoreTest, EachBlockIsOneHandOverToTheLinksThread)
{
    start(Model::K4);
    int handOvers = 0;
    // Stands in for the link's thread: every call handed over gets a thread of its own and is
    // joined before the executor returns, so the caller sees a finished call and the counter needs
    // no lock.
    link.setExecutor([&](const DeviceLink::Call &call) {
        ++handOvers;
        std::thread(call).join();
    });
    const FetchResult r =
        fetchLog(link, port, {kGenericDetailLog, version(kGenericDetailLog), 20000, kLogBlockBytes, BaudLadder::Detail, true});
    ASSERT_EQ(r.status, FetchStatus::Complete);
    EXPECT_EQ(r.bytes, simLog(kGenericDetailLog));
    // Three blocks for 20000 bytes, so three calls. A hand-over for each library call within a
    // session would give a higher count.
    EXPECT_EQ(handOvers, 3);
    EXPECT_EQ(baudRequests(), (QList<qint32>{38400, 9600, 38400, 9600, 38400, 9600}));
    // The executor refers to the local counter, so it is taken off before the test body ends and
    // TearDown closes the link.
    link.setExecutor({});
}

// The device switches its rate after acknowledging a change: the next request never comes
// within the settling time, also when it opens the next block's session.
TEST_F(LinkCoreTest, NothingIsSentWhileARateChangeSettles)
{
    // 20000 detail bytes make three blocks and 10000 breath bytes make two, so there are rate
    // changes both inside sessions and between one block's session and the next.
    start(Model::K5, 20000, 10000);
    for (const auto &[kind, ladder] : {std::pair{kGenericDetailLog, BaudLadder::Detail}, std::pair{kGenericBreathLog, BaudLadder::Breath}}) {
        const qint32 size = qint32(simLog(kind).size());
        const FetchResult r = fetchLog(link, port, {kind, version(kind), size, kLogBlockBytes, ladder, true});
        ASSERT_EQ(r.status, FetchStatus::Complete);
    }
    const auto packets = sim->receivedPackets();
    int changes = 0;
    // Compares each packet with the one right after it, so the loop ends one short of the list. A
    // change that is the last packet has nothing after it to measure.
    for (std::size_t i = 0; i + 1 < packets.size(); ++i) {
        if (packets[i].packet.code != qlx::kChangeBaudrate)
            continue;
        ++changes;
        // The gap is taken between arrival times at the simulator, whatever the next packet is.
        // The count in the message tells which change was followed too soon.
        EXPECT_GE(packets[i + 1].at - packets[i].at, std::chrono::milliseconds(10)) << "after rate change " << changes;
    }
    // The detail ladder asks two rates a block and the breath ladder three: 2 * 3 + 3 * 2 = 12
    // changes. The closing 9600 of the last block has no packet after it, which leaves 11.
    EXPECT_EQ(changes, 2 * 3 + 3 * 2 - 1); // the last one ends the run
}

TEST_F(LinkCoreTest, RateLadderOfADeviceThatRefusesTheFastRates)
{
    // The list ends with the 9600 that closes the session. With 9600 as the only rate taken, 38400
    // and 19200 are refused, 9600 is accepted for the transfer and then asked once more at the
    // end. The breath ladder asks 9600 before it goes up, and the usage ladder stays at 9600.
    const struct {
        const char *name;
        std::set<int> accepted;
        BaudLadder ladder;
        QList<qint32> asked; // one block
    } cases[] = {
        {"no 38400", {9600, 19200}, BaudLadder::Detail, {38400, 19200, 9600}},
        {"9600 only", {9600}, BaudLadder::Detail, {38400, 19200, 9600, 9600}},
        {"breath", {9600, 19200, 38400}, BaudLadder::Breath, {9600, 38400, 9600}},
        {"usage", {9600, 19200, 38400}, BaudLadder::Usage, {9600, 9600}},
    };
    for (const auto &c : cases) {
        // Logs of 4000 bytes fit in one block of 8000, so the list of rates covers a single
        // session.
        start(Model::K5, 4000, 4000);
        sim->withProfile([&](auto &p) { p.acceptedBaudRates = c.accepted; });
        // The detail ladder is tried on the breath log here: the ladder comes from the request and
        // is not derived from the kind of log.
        const quint8 kind = c.ladder == BaudLadder::Usage ? kGenericUsageLog : kGenericBreathLog;
        const qint32 size = qint32(simLog(kind).size());
        const FetchResult r = fetchLog(link, port, {kind, version(kind), size, kLogBlockBytes, c.ladder, true});
        EXPECT_EQ(r.status, FetchStatus::Complete) << c.name;
        EXPECT_EQ(r.bytes, simLog(kind)) << c.name;
        EXPECT_EQ(baudRequests(), c.asked) << c.name;
        EXPECT_EQ(sim->baudRate(), 9600) << c.name;
        sim->stop();
    }
}

TEST_F(LinkCoreTest, FiveTriesPerBlock)
{
    // In a Fault the number after the kind is how often it strikes, with -1 for no end. Three
    // blocks need three requests and a failed try adds one, so two refusals give 5 and one dropped
    // request gives 4. Five failures use up the first block's tries: 5 requests in all, and the
    // second block is not begun.
    const struct {
        const char *name;
        Fault fault;
        FetchStatus status;
        int requests; // data requests sent in all
    } cases[] = {
        {"refused twice", {FaultKind::Refuse, 2}, FetchStatus::Complete, 3 + 2},
        {"dropped once", {FaultKind::Drop, 1}, FetchStatus::Complete, 2 + 2},
        {"refused five times", {FaultKind::Refuse, 5}, FetchStatus::Failed, 5},
        // A reply that ends early brings fewer bytes than asked: that try failed too.
        {"short every time", {FaultKind::ShortReply, -1}, FetchStatus::Failed, 5},
        {"short once", {FaultKind::ShortReply, 1}, FetchStatus::Complete, 2 + 2},
    };
    for (const auto &c : cases) {
        start(Model::K4);
        sim->injectFault(qlx::kGetGenericLogData, c.fault);
        const FetchResult r =
            fetchLog(link, port, {kGenericDetailLog, version(kGenericDetailLog), 20000, kLogBlockBytes, BaudLadder::Detail, true});
        EXPECT_EQ(r.status, c.status) << c.name;
        // Counts requests that reached the simulator, including those it refused, dropped or
        // answered short.
        EXPECT_EQ(dataRequests().size(), c.requests) << c.name;
        if (c.status == FetchStatus::Complete)
            EXPECT_EQ(r.bytes, simLog(kGenericDetailLog)) << c.name;
        else
            EXPECT_TRUE(r.bytes.isEmpty()) << c.name;
        // Every session ended at 9600 and closed: the next one opens.
        EXPECT_EQ(sim->baudRate(), 9600) << c.name;
        LinkSession again(link, false);
        EXPECT_TRUE(again.open(port)) << c.name;
        again.close();
        sim->stop();
    }
}

TEST_F(LinkCoreTest, CancelStopsAfterTheExchangeUnderWay)
{
    start(Model::K4);
    int blocks = 0;
    FetchHooks hooks;
    hooks.blockStarting = [&](qint32, qint32) { ++blocks; };
    // Turns true once the second block has started and its data request has reached the device.
    // The cancel therefore falls during that block's exchange, which is still completed.
    hooks.cancelled = [&] { return blocks >= 2 && !dataRequests().isEmpty() && dataRequests().size() >= 2; };
    const FetchResult r =
        fetchLog(link, port, {kGenericDetailLog, version(kGenericDetailLog), 20000, kLogBlockBytes, BaudLadder::Detail, true},
                 hooks);
    EXPECT_EQ(r.status, FetchStatus::Cancelled);
    // The blocks already received are not handed out: a cancelled fetch returns no bytes, as a
    // failed one does.
    EXPECT_TRUE(r.bytes.isEmpty());
    EXPECT_EQ(dataRequests().size(), 2); // the third block is never asked for
    // Cancelling does not skip the end of the session, so the device is still set back to 9600 and
    // can be opened again.
    EXPECT_EQ(baudRequests().last(), 9600);
    EXPECT_EQ(sim->baudRate(), 9600);
    LinkSession again(link, false);
    EXPECT_TRUE(again.open(port));
}

TEST_F(LinkCoreTest, ReadOutOfEachFamilyInTheDevicesOrder)
{
    const MeasurePointCatalogue catalogue = MeasurePointCatalogue::filled();
    // Plain numbers are measure points and logN is a size query for kind N. The mode passed in
    // picks the pressure points: a K5 reads 17 18 41 in mode 3 but 10 39 in mode 2. K1 and K2
    // share their points, but the K1 stops before 16 and log0. K4 and K7 ask for log2 right after
    // point 86, the K3, K5 and K6 after their points.
    const struct {
        Model model;
        qint32 deviceMode;
        std::map<int, int32_t> points;
        const char *sequence;
    } cases[] = {
        {Model::K2, 0, {}, "10 13 11 15 12 14 19 20 16 log0"},
        {Model::K1, 0, {}, "10 13 11 15 12 14 19 20"},
        {Model::K3, 0, {}, "36 20 86 10 39 21 87 88 35 log2 log3"},
        {Model::K6, 1, {{36, 1}}, "36 20 86 38 8 9 15 40 21 87 88 35 log2 log3"},
        {Model::K5, 3, {}, "36 20 86 17 18 41 21 87 88 35 log2 log1 log3"},
        {Model::K5, 2, {}, "36 20 86 10 39 21 87 88 35 log2 log1 log3"},
        {Model::K4, 0, {}, "36 20 86 log2 19 21 35 87 88 10 39 147 148 log3"},
        {Model::K7, 1, {{19, 1}}, "36 20 86 log2 19 21 35 87 88 8 9 15 16 13 11 40 log3"},
        {Model::K7, 2, {}, "36 20 86 log2 19 21 35 87 88 10 39 log3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(devsim::modelName(c.model));
        start(c.model);
        for (const auto &[n, v] : c.points)
            sim->setPoint(n, v);
        ASSERT_EQ(link.init(port), 1);
        // Clears what init sent, so the sequence holds the read-out alone.
        sim->clearReceived();
        // Maps the simulator's enum to the program's by position: value 1 becomes PeloraK1, value
        // 2 the one after it. Both enums have to list the models in the same order, or a device
        // would be read with another model's plan.
        const auto model = DeviceModel(int(c.model) + int(DeviceModel::PeloraK1) - 1);
        const FamilyReadout r = readFamilyValues(link, catalogue, model, c.deviceMode);
        EXPECT_EQ(readSequence().join(' '), QString::fromLatin1(c.sequence));
        EXPECT_EQ(r.runningState, 0);
        EXPECT_EQ(r.lock, 2);
        // Patient hours are point 20 in the simulator's K2 family and point 88 in the others.
        EXPECT_EQ(r.patientHours, sim->point(devsim::familyOf(c.model) == devsim::Family::K2 ? 20 : 88));
        // The K1's sequence has no log query, so there is no size to compare.
        if (c.model != Model::K1) {
            EXPECT_EQ(r.usageSize, qint32(simLog(r.usageKind).size()));
        }
        link.close();
        sim->stop();
    }
}

// The panel asks the humidifier and the mode before the family's points and the ramp state once
// more after them; a K2's humidifier level follows its running state, a new row reads as its family.
TEST_F(LinkCoreTest, ThePanelsReadOutAroundTheFamilysPoints)
{
    const MeasurePointCatalogue catalogue = MeasurePointCatalogue::filled();
    // A K2 reads its running state, point 10, between two reads of 43, but with 43 at -1 it leaves
    // that read out. The K5 and K7 read point 19 before the family's points: with 19 at 1 a K7
    // gets the same points as mode 1 in the test above. The new row runs against a simulated K5
    // and must ask exactly what the K5 row asks.
    const struct {
        Model model;
        const ModelDescriptor &row;
        std::map<int, int32_t> points;
        const char *sequence;
    } cases[] = {
        {Model::K1, modelDescriptor(DeviceModel::PeloraK1), {}, "43 43 10 13 11 15 12 14 19 20"},
        {Model::K2, modelDescriptor(DeviceModel::PeloraK2), {}, "43 10 43 10 13 11 15 12 14 19 20 16 log0"},
        {Model::K2, modelDescriptor(DeviceModel::PeloraK2), {{43, -1}}, "43 43 10 13 11 15 12 14 19 20 16 log0"},
        {Model::K4, modelDescriptor(DeviceModel::PeloraK4), {}, "27 28 36 20 86 log2 19 21 35 87 88 10 39 147 148 log3 36"},
        {Model::K5, modelDescriptor(DeviceModel::PeloraK5), {}, "27 28 19 36 20 86 10 39 21 87 88 35 log2 log1 log3 36"},
        {Model::K5, new_model::kK5FamilyRow, {}, "27 28 19 36 20 86 10 39 21 87 88 35 log2 log1 log3 36"},
        {Model::K7, modelDescriptor(DeviceModel::PeloraK7), {{19, 1}},
         "27 28 19 36 20 86 log2 19 21 35 87 88 8 9 15 16 13 11 40 log3 36"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row.code);
        start(c.model);
        for (const auto &[n, v] : c.points)
            sim->setPoint(n, v);
        ASSERT_EQ(link.init(port), 1);
        sim->clearReceived();
        const PanelReadout p = readPanel(link, catalogue, c.row);
        EXPECT_EQ(readSequence().join(' '), QString::fromLatin1(c.sequence));
        EXPECT_EQ(p.values.runningState, 0);
        // The second read of the ramp state is the 36 at the end of the sequences. It is missing
        // for the K2 family, and there the optional must be empty, not 0.
        EXPECT_EQ(p.rampStateAgain.has_value(), !c.row.inK2Family());
        link.close();
        sim->stop();
    }
}

namespace {

// Everything a read-out brought back, one "name=value" a line, "-" for a value not read.
QStringList readoutLines(const PanelReadout &p)
{
    // Two read-outs are compared as text, so each line carries its name and an unread value shows
    // as "-", apart from a value of 0. A field added to the read-out has to be added here too, or
    // a difference in it goes unnoticed.
    QStringList lines;
    auto add = [&lines](const char *name, const std::optional<qint32> &v) {
        lines << QStringLiteral("%1=%2").arg(QLatin1String(name), v ? QString::number(*v) : QStringLiteral("-"));
    };
    const FamilyReadout &f = p.values;
    add("humidifierOnOff", p.humidifierOnOff);
    add("humidifierRunning", p.humidifierRunning);
    add("humidifierLevel", p.humidifierLevel);
    add("mode", p.mode);
    add("runningState", f.runningState);
    add("lock", f.lock);
    add("rampState", f.rampState);
    add("remainingRampTime", f.remainingRampTime);
    add("pressure", f.pressure);
    add("rampStart", f.rampStart);
    add("rampTime", f.rampTime);
    add("machineHours", f.machineHours);
    add("patientHours", f.patientHours);
    add("clock", f.clock);
    add("epapOrMaximum", f.epapOrMaximum);
    add("velviLevel", f.velviLevel);
    add("velviSetting", f.velviSetting);
    add("detailSize", f.detailSize);
    add("breathSize", f.breathSize);
    add("usageSize", f.usageSize);
    add("rampStateAgain", p.rampStateAgain);
    return lines;
}

} // namespace

// A line that delivers one read's reply once more, right before the reply to the next read:
// the control panel's read-out still holds what the device holds. The 8th read of a K5's
// read-out is its pressure (100) and the 9th its ramp start (40).
TEST_F(LinkCoreTest, ARepeatedReplyIsNeverReadAsTheNextValue)
{
    const MeasurePointCatalogue catalogue = MeasurePointCatalogue::filled();
    const ModelDescriptor &row = modelDescriptor(DeviceModel::PeloraK5);
    // The read-out as the panel runs it: identification, settings version, serial number, points.
    auto readOut = [&] {
        // Every run opens and closes the link itself, so the same simulated device can be read
        // again with another fault and its values stay the same.
        EXPECT_EQ(link.init(port), 1);
        QByteArray id;
        EXPECT_GT(link.getMeasurePointsInfo(id), 0);
        // This read counts as the first. After point 0 come 27, 28, 19, 36, 20 and 86, which makes
        // point 10 the 8th read and point 39 the 9th. Adding a read before these would shift what
        // the faults below hit.
        EXPECT_EQ(link.readPoint(0), 1);
        QString serial;
        EXPECT_EQ(link.getStringValue(0, serial), 1);
        EXPECT_EQ(serial, QString::fromStdString(sim->stringValue(0)));
        const PanelReadout p = readPanel(link, catalogue, row);
        link.close();
        return p;
    };
    start(Model::K5);
    // The read-out without faults is the reference for the faulted ones below.
    const QStringList clean = readoutLines(readOut());
    // The two injected faults have no end (-1); skipping 2 reads and then striking at every 3rd
    // hits reads 3, 6, 9 and so on. The last case repeats replies of every code, so identification
    // and serial number are covered as well.
    const struct {
        const char *name;
        std::function<void(devsim::DeviceSimulator &)> fault;
    } cases[] = {
        {"the 8th read's reply once more", [](auto &s) { s.repeatNthRead(8); }},
        {"every 3rd read's reply once more",
         [](auto &s) { s.injectFault(qlx::kGetMeasurePointValue, Fault{FaultKind::Repeat, -1, 2, 0, 3}); }},
        {"every 4th read's reply once more",
         [](auto &s) { s.injectFault(qlx::kGetMeasurePointValue, Fault{FaultKind::Repeat, -1, 3, 0, 4}); }},
        {"every 2nd reply once more", [](auto &s) { s.repeatEveryReply(2); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Faults without an end would otherwise carry on into the next case.
        sim->clearFaults();
        c.fault(*sim);
        const PanelReadout p = readOut();
        // Pressure and ramp start differ on purpose of the check: a repeated pressure reply taken
        // for the next value would put 100 where 40 belongs.
        EXPECT_EQ(p.values.pressure, 100);
        EXPECT_EQ(p.values.rampStart, 40);
        EXPECT_EQ(p.values.rampTime, sim->point(21));
        // Compares the whole read-out, since a shifted reply could show up in a later value. As
        // std::string, gtest prints it as readable text on failure.
        EXPECT_EQ(readoutLines(p).join(QLatin1Char(' ')).toStdString(), clean.join(QLatin1Char(' ')).toStdString());
        // Nothing was written on the way.
        EXPECT_TRUE(sim->receivedPackets(qlx::kSetMeasurePointValue).empty());
    }
}

TEST_F(LinkCoreTest, AReadThatFailsStaysUnread)
{
    start(Model::K3);
    ASSERT_EQ(link.init(port), 1);
    // The fourth point read (pressure) is refused.
    sim->injectFault(qlx::kGetMeasurePointValue, Fault{FaultKind::Refuse, 1, 3});
    const FamilyReadout r = readFamilyValues(link, MeasurePointCatalogue::filled(), DeviceModel::PeloraK3, 0);
    // The K3 reads 36, 20, 86 and then 10, so skipping three reads makes the refusal hit the
    // pressure. Its optional stays empty, and the two values read next still land in their own
    // fields.
    EXPECT_FALSE(r.pressure);
    EXPECT_EQ(r.rampStart, sim->point(39));
    EXPECT_EQ(r.rampTime, sim->point(21));
}

TEST_F(LinkCoreTest, K2EraseGivesTheSettingsBack)
{
    const MeasurePointCatalogue catalogue = MeasurePointCatalogue::filled();
    start(Model::K2);
    // The K2 holds pressure, ramp start and ramp time in points 12, 15 and 14. New values are
    // staged in 22, 25 and 24 and take effect when 1 is written to 26.
    sim->setPoint(12, 85);
    sim->setPoint(15, 45);
    sim->setPoint(14, 20);
    ASSERT_EQ(link.init(port), 1);
    // The settings must be read before the erase, because they are what the erase writes back
    // after the log is cleared.
    const std::optional<K2Settings> s = readK2Settings(link, catalogue);
    ASSERT_TRUE(s);
    EXPECT_EQ(eraseK2Logs(link, catalogue, *s), EraseOutcome::Erased);
    EXPECT_TRUE(simLog(kGenericUsageLogK2).isEmpty());
    // Writing 0 to point 13 is the step that empties the usage log. The staged points then hold
    // what was read, for example 85 from point 12 in point 22, and point 26 shows that the apply
    // was sent.
    EXPECT_EQ(sim->point(13), 0);
    EXPECT_EQ(sim->point(22), 85);
    EXPECT_EQ(sim->point(25), 45);
    EXPECT_EQ(sim->point(24), 20);
    EXPECT_EQ(sim->point(26), 1);
}

// A setting the K2 does not take ends the erase: no apply follows, so values staged by an
// earlier write the user was told had failed never take effect.
TEST_F(LinkCoreTest, K2EraseStopsAtTheFirstWriteNotTaken)
{
    const MeasurePointCatalogue catalogue = MeasurePointCatalogue::filled();
    start(Model::K2);
    sim->setPoint(12, 100);
    sim->setPoint(15, 40);
    sim->setPoint(14, 10);
    sim->setPoint(22, 105); // staged by a write whose apply was refused
    ASSERT_EQ(link.init(port), 1);
    // Reads 100 for the pressure, the value in effect, and not the 105 waiting in point 22.
    const std::optional<K2Settings> s = readK2Settings(link, catalogue);
    ASSERT_TRUE(s);
    // Empties the journal so that it lists the erase's own writes.
    sim->clearWrittenPoints();
    // The first write is the 0 to point 13, so the second is the pressure to point 22.
    sim->refuseNthWrite(2); // the pressure
    EXPECT_EQ(eraseK2Logs(link, catalogue, *s), EraseOutcome::SettingsNotGivenBack);
    // The journal holds writes the device took, so the refused one is absent. With no write to 26
    // the staged 105 stays without effect and point 12 keeps 100.
    EXPECT_EQ(sim->writtenPoints(), (std::vector<devsim::PointWrite>{{13, 0}}));
    EXPECT_EQ(sim->point(12), 100);
    // The log is already gone when the settings write fails, so the outcome reports the settings
    // and does not claim that the logs are still there.
    EXPECT_TRUE(simLog(kGenericUsageLogK2).isEmpty());
}

// The K2 erase with each of its exchanges refused in turn (and, with PELORA_SWEEP_DROPS set,
// dropped): the device's settings stay its own, and no apply follows a setting it did not take.
TEST_F(LinkCoreTest, K2EraseWithEachExchangeFaulted)
{
    const MeasurePointCatalogue catalogue = MeasurePointCatalogue::filled();
    // Refusals are swept in every run of the test; drops are added when the environment variable
    // is set, whatever its value.
    QList<FaultKind> passes{FaultKind::Refuse};
    if (std::getenv("PELORA_SWEEP_DROPS"))
        passes << FaultKind::Drop;
    // Names an exchange by its packet code and its number among packets of that code, because
    // faults are injected per code.
    struct Exchange {
        quint8 code;
        int nth;
    };
    // One erase as the panel runs it; the exchanges it made, in order.
    auto run = [&](std::optional<std::pair<Exchange, FaultKind>> fault) {
        // Each run gets a new simulator with the same points, so a fault in one run cannot colour
        // the next. Point 22 differs from point 12, so an apply without a new pressure write would
        // change the pressure to 105 and be seen.
        start(Model::K2);
        sim->setPoint(12, 85);
        sim->setPoint(15, 45);
        sim->setPoint(14, 20);
        sim->setPoint(22, 105); // staged by a write whose apply was refused
        EXPECT_EQ(link.init(port), 1);
        sim->clearWrittenPoints();
        sim->clearReceived();
        if (fault)
            sim->injectFault(fault->first.code, Fault{fault->second, 1, fault->first.nth - 1});
        const K2LogErase erase = eraseK2LogsAsHeld(link, catalogue);
        const EraseOutcome outcome = erase.outcome;
        // A log size read after the erase is the device's.
        if (erase.usageAfter) {
            EXPECT_EQ(*erase.usageAfter, qint32(simLog(kGenericUsageLogK2).size()));
        }
        std::vector<Exchange> exchanges;
        // Counts within each code: packets of codes A, B, A become (A, 1), (B, 1), (A, 2). The
        // fault for number n skips the n - 1 packets of its code before it and strikes once.
        std::map<quint8, int> count;
        for (const auto &p : sim->receivedPackets())
            exchanges.push_back({p.packet.code, ++count[p.packet.code]});
        link.close();
        return std::pair{outcome, exchanges};
    };
    // The run without a fault supplies the list of exchanges that the sweep below goes through.
    const auto [cleanOutcome, exchanges] = run(std::nullopt);
    ASSERT_EQ(cleanOutcome, EraseOutcome::Erased);
    int runs = 0;
    for (FaultKind pass : passes) {
        for (std::size_t i = 0; i < exchanges.size(); ++i) {
            SCOPED_TRACE("exchange " + std::to_string(i + 1) + " of code " + std::to_string(exchanges[i].code)
                         + (pass == FaultKind::Drop ? ", dropped" : ", refused"));
            // Up to the fault the run repeats the clean one, so the numbering taken there still
            // points to the same exchange. What follows may differ through retries and reads back.
            const EraseOutcome outcome = run(std::pair{exchanges[i], pass}).first;
            ++runs;
            // These points are the settings in effect and have to hold whatever the outcome was,
            // including runs where the erase gave up halfway.
            EXPECT_EQ(sim->point(12), 85);
            EXPECT_EQ(sim->point(15), 45);
            EXPECT_EQ(sim->point(14), 20);
            const std::vector<devsim::PointWrite> journal = sim->writtenPoints();
            // Finds the first apply. Runs that ended before it have none, and then there is no
            // order to check.
            const auto apply = std::find_if(journal.begin(), journal.end(), [](const devsim::PointWrite &w) { return w.point == 26; });
            // An apply follows only settings the device holds: taken, or read back as held.
            if (apply != journal.end()) {
                // Only writes ahead of the apply count, since a setting staged after it would come
                // too late. If the pressure write was lost, for example, point 22 would still hold
                // 105, so neither half of the check would be met.
                const std::vector<devsim::PointWrite> before(journal.begin(), apply);
                for (const devsim::PointWrite w : {devsim::PointWrite{13, 0}, {22, 85}, {25, 45}, {24, 20}})
                    EXPECT_TRUE(std::find(before.begin(), before.end(), w) != before.end() || sim->point(w.point) == w.value)
                        << w.point;
            }
            // Checked in one direction: Erased requires an empty log, while another outcome may go
            // with a log that was cleared or one that was not.
            if (outcome == EraseOutcome::Erased) {
                EXPECT_TRUE(simLog(kGenericUsageLogK2).isEmpty());
            }
        }
    }
    std::printf("K2 erase sweep: %d exchanges, %d faulted runs\n", int(exchanges.size()), runs);
}

// The clock write and the counter clear with each of their exchanges refused in turn (and,
// with PELORA_SWEEP_DROPS set, dropped): the device holds its value before or the one asked
// for, nothing else is written, and what is read back is the device's.
TEST_F(LinkCoreTest, ClockAndCounterWithEachExchangeFaulted)
{
    const MeasurePointCatalogue catalogue = MeasurePointCatalogue::filled();
    QList<FaultKind> passes{FaultKind::Refuse};
    if (std::getenv("PELORA_SWEEP_DROPS"))
        passes << FaultKind::Drop;
    const QDateTime picked(QDate(2026, 3, 1), QTime(10, 30, 0));
    const QDateTime now(QDate(2026, 2, 1), QTime(8, 0, 0));
    const struct {
        const char *name;
        Model model;
        ModelFamily family;
        bool clock; // else the counter
    } actions[] = {
        {"K2 clock", Model::K2, ModelFamily::K2, true},
        {"K5 clock", Model::K5, ModelFamily::K3K5K6, true},
        {"K7 counter", Model::K7, ModelFamily::K4K7, false},
    };
    for (const auto &a : actions) {
        SCOPED_TRACE(a.name);
        // The same code runs for both actions: the point is the clock or the patient hours, and
        // its number comes from the catalogue for that family.
        const qint32 point = catalogue(a.family, a.clock ? MeasurePoint::Clock : MeasurePoint::PatientHours);
        const qint32 machinePoint = catalogue(a.family, MeasurePoint::MachineHours);
        // The value the device should end with: the picked time in packed form for a clock write,
        // 0 for a cleared counter.
        const qint32 asked = a.clock ? qint32(*encodeDevicePackedDateTime(picked)) : 0;
        qint32 before = 0;
        struct Exchange {
            quint8 code;
            int nth;
        };
        // Shared by the runs and refilled by each of them, like the value before.
        std::vector<Exchange> exchanges;
        // One run; false when a check failed.
        auto run = [&](std::optional<std::pair<Exchange, FaultKind>> fault) {
            start(a.model);
            // Starts the counter at 5000, so that a clear to 0 can be told from no change.
            if (!a.clock)
                sim->setPoint(point, 5000);
            before = sim->point(point);
            EXPECT_EQ(link.init(port), 1);
            sim->clearWrittenPoints();
            sim->clearReceived();
            if (fault)
                sim->injectFault(fault->first.code, Fault{fault->second, 1, fault->first.nth - 1});
            // These stay empty when nothing was read back, and then there is nothing to compare. A
            // value that is present must be the device's.
            std::optional<qint32> shown, shownMachine;
            StepStatus status;
            if (a.clock) {
                const ClockWrite w = writeDeviceClock(link, point, picked, now);
                status = w.status;
                // The clock is read back as a date and time, so it is packed again to compare it
                // with the raw point.
                if (w.readBack)
                    shown = qint32(*encodeDevicePackedDateTime(*w.readBack));
            } else {
                const CounterClear c = clearPatientCounter(link, point, machinePoint);
                status = c.status;
                shown = c.patient;
                shownMachine = c.machine;
            }
            exchanges.clear();
            std::map<quint8, int> count;
            for (const auto &p : sim->receivedPackets())
                exchanges.push_back({p.packet.code, ++count[p.packet.code]});
            link.close();
            const qint32 after = sim->point(point);
            // A fault may leave the old value or the new one, but no third one.
            EXPECT_TRUE(after == before || after == asked) << after;
            // Covers each write the device took: a retry may repeat the same write, but another
            // point or value is an error.
            for (const devsim::PointWrite &w : sim->writtenPoints())
                EXPECT_EQ(w, (devsim::PointWrite{point, asked}));
            if (shown) {
                EXPECT_EQ(*shown, after);
            }
            if (shownMachine) {
                EXPECT_EQ(*shownMachine, sim->point(machinePoint));
            }
            // Done is a promise about the device, so the asked value must be there. Other statuses
            // are not tied to one value, since a write may be taken and its answer lost.
            if (status == StepStatus::Done) {
                EXPECT_EQ(after, asked);
            }
        };
        run(std::nullopt);
        // Copied because each run clears and refills the shared list; looping over that list
        // itself would let a faulted run change the sweep.
        const std::vector<Exchange> clean = exchanges;
        // Makes sure that the run without a fault really wrote the value, since the checks inside
        // run would also accept an unchanged device.
        EXPECT_EQ(sim->point(point), asked);
        int runs = 0;
        for (FaultKind pass : passes)
            for (std::size_t i = 0; i < clean.size(); ++i) {
                SCOPED_TRACE("exchange " + std::to_string(i + 1) + (pass == FaultKind::Drop ? ", dropped" : ", refused"));
                run(std::pair{clean[i], pass});
                ++runs;
            }
        std::printf("%s sweep: %d exchanges, %d faulted runs\n", a.name, int(clean.size()), runs);
    }
}

TEST_F(LinkCoreTest, K2EraseRefusedBeforeClearing)
{
    const MeasurePointCatalogue catalogue = MeasurePointCatalogue::filled();
    // The settings are pressure, ramp start and ramp minutes, with pressures in tenths of a cmH2O,
    // so 250 is 25 cmH2O. Each row breaks one rule: for example a ramp start of 90 lies above a
    // pressure of 80.
    const struct {
        const char *name;
        K2Settings settings;
    } cases[] = {{"pressure 0", {0, 40, 10}},
                 {"pressure 25 cmH2O", {250, 40, 10}},
                 {"ramp start above pressure", {80, 90, 10}},
                 {"ramp of 61 minutes", {80, 40, 61}},
                 {"negative ramp", {80, 40, -1}}};
    for (const auto &c : cases) {
        start(Model::K2);
        const QByteArray before = simLog(kGenericUsageLogK2);
        ASSERT_EQ(link.init(port), 1);
        // The check comes before the first write, because clearing the log cannot be undone: the
        // log must be unchanged and no write request may have been sent at all.
        EXPECT_EQ(eraseK2Logs(link, catalogue, c.settings), EraseOutcome::SettingsInvalid) << c.name;
        EXPECT_EQ(simLog(kGenericUsageLogK2), before) << c.name;
        EXPECT_TRUE(sim->receivedPackets(qlx::kSetMeasurePointValue).empty()) << c.name;
        link.close();
        sim->stop();
    }
    // A settings read that fails leaves nothing to give back.
    start(Model::K2);
    ASSERT_EQ(link.init(port), 1);
    // Skips one read and refuses the next, so one setting is known and another is not. A partly
    // read set is given back as no settings.
    sim->injectFault(qlx::kGetMeasurePointValue, Fault{FaultKind::Refuse, 1, 1});
    EXPECT_FALSE(readK2Settings(link, catalogue));
}

TEST_F(LinkCoreTest, ErasedOnlyWhenTheLogsReadEmpty)
{
    const MeasurePointCatalogue catalogue = MeasurePointCatalogue::filled();
    start(Model::K5);
    ASSERT_EQ(link.init(port), 1);
    // The K5 starts with filled logs, so the later true comes from the erase and not from a device
    // that was empty all along.
    EXPECT_FALSE(logsReadEmpty(link, DeviceModel::PeloraK5));
    EXPECT_TRUE(sendEraseCommand(link, catalogue, DeviceModel::PeloraK5));
    EXPECT_EQ(sim->point(128), 0);
    EXPECT_TRUE(logsReadEmpty(link, DeviceModel::PeloraK5));
    // A query that does not answer is no proof of an empty log.
    sim->injectFault(qlx::kGetGenericLogInfo, Fault{FaultKind::Refuse, 1, 1});
    EXPECT_FALSE(logsReadEmpty(link, DeviceModel::PeloraK5));
}

// The erase step of the K3..K7 and its wait: done only when the command was taken and the logs
// read empty after the wait, in the session of the command.
TEST_F(LinkCoreTest, TheEraseStepIsDoneOnlyWhenTheLogsReadEmpty)
{
    const MeasurePointCatalogue catalogue = MeasurePointCatalogue::filled();
    // The status command is the state right after sending, and finished the one after the wait. A
    // refused command stays refused to the end, while a refused log query turns a command that was
    // Done into Unconfirmed.
    const struct {
        const char *name;
        quint8 refusedCode; // 0: none
        int skip;
        StepStatus command, finished;
        FaultKind fault = FaultKind::Refuse;
    } cases[] = {
        {"taken and read empty", 0, 0, StepStatus::Done, StepStatus::Done},
        {"the command refused", qlx::kSetMeasurePointValue, 0, StepStatus::Refused, StepStatus::Refused},
        // A log that cannot be read says nothing of the erase: not known, not failed.
        {"a log query after the wait refused", qlx::kGetGenericLogInfo, 1, StepStatus::Done, StepStatus::Unconfirmed},
        // The command's answer lost: taken when the logs already read empty, and so done.
        {"the command's answer lost", qlx::kSetMeasurePointValue, 0, StepStatus::Done, StepStatus::Done, FaultKind::LoseReply},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(Model::K5);
        ASSERT_EQ(link.init(port), 1);
        // Code 0 marks the row without a fault, so nothing is injected for it.
        if (c.refusedCode)
            sim->injectFault(c.refusedCode, Fault{c.fault, 1, c.skip});
        const LogErase erase = startLogErase(link, catalogue, DeviceModel::PeloraK5);
        EXPECT_EQ(erase.command, c.command);
        // The link stays open between the two steps: the object from the first step is handed to
        // the second, which reads the logs in the same session.
        EXPECT_EQ(finishLogErase(link, erase), c.finished);
        link.close();
    }
}

namespace {

// The planner's steps in the window's order; row stands for the model identified when given.
PreparationStatus prepareDownload(DownloadPlanner &planner, const QString &port, const ModelDescriptor *row = nullptr)
{
    // The order matters: opening yields the identification from which the model is found, and
    // checkDevice must pass before the logs are planned. The first status other than Ready ends
    // the preparation and is returned as it is.
    if (const PreparationStatus s = planner.open(port); s != PreparationStatus::Ready)
        return s;
    const ModelDescriptor &model = row ? *row : getWhichMachine(planner.identification(), false).capabilityFlags.model();
    if (const PreparationStatus s = planner.checkDevice(model); s != PreparationStatus::Ready)
        return s;
    // No result is looked at here, so the serial number does not decide whether the download can
    // go on.
    planner.readSerialNumber();
    return planner.planLogs(model);
}

} // namespace

TEST_F(LinkCoreTest, DownloadPreparationRefusesWhatCannotBeDownloaded)
{
    using S = PreparationStatus;
    // One case takes an entry out of the table, so a copy is kept to put back after each case.
    const DeviceLinkTable bound = table;
    // The oversized logs are one byte over 56 KiB, 3 MiB and 512 KiB: 57345, 3145729 and 524289.
    // Skipping one point read hits the running state, which follows the settings version; skipping
    // one log query hits the detail size, which follows the usage size. Point 0 at 2 stops a K5
    // but not a K2.
    const struct {
        const char *name;
        Model model;
        std::function<void()> setUp;
        PreparationStatus status;
    } cases[] = {
        {"K2", Model::K2, nullptr, S::Ready},
        {"K4", Model::K4, nullptr, S::Ready},
        {"no library version", Model::K3, [this] { table.QLXGetDLLVersion = nullptr; }, S::NoLinkVersion},
        {"no such port", Model::K3, [this] { port = QStringLiteral("/dev/pelora-none"); }, S::PortNotOpened},
        {"K5 of a newer settings version", Model::K5, [this] { sim->setPoint(0, 2); }, S::DeviceTooNew},
        {"K2 of a newer settings version", Model::K2, [this] { sim->setPoint(0, 2); }, S::Ready},
        {"settings version unread", Model::K3,
         [this] { sim->injectFault(qlx::kGetMeasurePointValue, Fault{FaultKind::Refuse, 1}); }, S::SettingsVersionUnread},
        {"silent", Model::K3,
         [this] { sim->injectFault(qlx::kGetMeasurePointInfo, Fault{FaultKind::Silence, 1, 0, 1500}); }, S::NoResponse},
        {"K1", Model::K1, nullptr, S::NoMemory},
        {"unknown", Model::K3, [this] { sim->withProfile([](auto &p) { p.idText = "ZX9 1.00"; }); }, S::UnknownModel},
        {"running state unread", Model::K4,
         [this] { sim->injectFault(qlx::kGetMeasurePointValue, Fault{FaultKind::Refuse, 1, 1}); }, S::RunningStateUnread},
        {"running K2", Model::K2, [this] { sim->setPoint(10, 1); }, S::Running},
        {"running K3", Model::K3, [this] { sim->setPoint(86, 1); }, S::Running},
        {"usage size unanswered", Model::K3,
         [this] { sim->injectFault(qlx::kGetGenericLogInfo, Fault{FaultKind::Refuse, 1}); }, S::LogSizeRefused},
        {"usage log beyond its memory", Model::K2,
         [this] { sim->withProfile([](auto &p) { p.genericLogs[0].bytes.assign(57345, 0); }); }, S::LogSizeRefused},
        {"detail log beyond its memory", Model::K4,
         [this] { sim->withProfile([](auto &p) { p.genericLogs[2].bytes.assign(3145729, 0); }); }, S::LogSizeRefused},
        {"breath log beyond its memory", Model::K5,
         [this] { sim->withProfile([](auto &p) { p.genericLogs[1].bytes.assign(524289, 0); }); }, S::LogSizeRefused},
        // A detail log whose size is not known is left on the device, not refused.
        {"detail size unanswered", Model::K6,
         [this] { sim->injectFault(qlx::kGetGenericLogInfo, Fault{FaultKind::Refuse, 1, 1}); }, S::Ready},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.model);
        // Runs after start, because these functions change the simulator and the port that start
        // has just set.
        if (c.setUp)
            c.setUp();
        {
            // The inner scope ends the session before the checks below, which look at the state it
            // leaves behind on the device.
            DeviceSession session(table);
            DownloadPlanner planner(session);
            EXPECT_EQ(prepareDownload(planner, port), c.status);
        }
        // Table and port are restored before the reopening check, which needs a complete table and
        // the simulator's real port.
        table = bound;
        port = QString::fromStdString(sim->portPath());
        // Whatever ended it, the session was set back to 9600 and closed: the next one opens.
        EXPECT_EQ(sim->baudRate(), 9600);
        LinkSession again(link, false);
        EXPECT_TRUE(again.open(port));
        again.close();
        sim->stop();
    }
}

TEST_F(LinkCoreTest, DownloadPlanOfEachKindOfModel)
{
    // The sizes are asked in the order usage, detail, breath: log3, log2, log1, or log0 alone on a
    // K2. The K2 reads point 10 for its running state, the others point 86. A K2 is planned with
    // no detail or breath log even though the simulator is started with sizes for both.
    const struct {
        Model model;
        quint8 usageKind;
        qint32 usageCapacity;
        const char *reads;       // measure points and log sizes asked, in order
        QList<qint32> rates;     // rates asked up to the confirmation
        qint32 detail, breath;   // sizes planned
        int detailSeconds, breathSeconds;
    } cases[] = {
        {Model::K2, kGenericUsageLogK2, kUsageCapacityK2, "0 10 log0", {9600}, 0, 0, 0, 0},
        {Model::K3, kGenericUsageLog, kUsageCapacity, "0 86 log3 log2", {9600, 38400}, 20000, 0, 16, 0},
        // A device with a breath log is set back to 9600 and closed before its confirmation.
        {Model::K5, kGenericUsageLog, kUsageCapacity, "0 86 log3 log2 log1", {9600, 38400, 9600}, 20000, 9000, 16, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(devsim::modelName(c.model));
        start(c.model, 20000, 9000);
        {
            DeviceSession session(table);
            DownloadPlanner planner(session);
            ASSERT_EQ(prepareDownload(planner, port), PreparationStatus::Ready);
            // Checked while the session is open, since ending it may add a rate request to the
            // list.
            EXPECT_EQ(readSequence().join(' '), QString::fromLatin1(c.reads));
            EXPECT_EQ(baudRequests(), c.rates);
            const DownloadPlan &plan = planner.plan();
            EXPECT_EQ(planner.sizes(), (LogSizes{qint32(simLog(c.usageKind).size()), c.detail, c.breath}));
            EXPECT_EQ(plan.usageKind, c.usageKind);
            EXPECT_EQ(plan.usageVersion, version(c.usageKind));
            EXPECT_EQ(plan.usageCapacity, c.usageCapacity);
            // Holds the rate agreed for the transfer, not the line's present one: the K5 is back
            // at 9600 by now and its plan still says 38400. Without a detail log it stays at 9600.
            EXPECT_EQ(plan.linkBaud, c.detail ? 38400 : 9600);
            EXPECT_EQ(plan.detailInfoOk, c.detail > 0);
            EXPECT_EQ(plan.breathInfoOk, c.breath > 0);
            // The version is 0 for a log that is not part of the plan.
            EXPECT_EQ(plan.detailVersion, c.detail ? version(kGenericDetailLog) : 0);
            EXPECT_EQ(plan.breathVersion, c.breath ? version(kGenericBreathLog) : 0);
            EXPECT_EQ(plan.detailDeviceBytes, c.detail);
            EXPECT_EQ(plan.breathDeviceBytes, c.breath);
            EXPECT_EQ(plan.detailSeconds, c.detailSeconds);
            EXPECT_EQ(plan.breathSeconds, c.breathSeconds);
            // Planning leaves this false, so a plan that is ready is not yet one that was
            // confirmed.
            EXPECT_FALSE(plan.confirmed);
        }
        sim->stop();
    }
}

TEST_F(LinkCoreTest, DownloadPlanTakesTheFastestRateTheDeviceAccepts)
{
    // Rates are tried from the fastest down, and the first one accepted goes into the plan. The
    // time shown follows from it: 20000 bytes take 16 seconds at 38400 and 33 at 19200, and at
    // 9600 the display changes to minutes.
    const struct {
        std::set<int> accepted;
        qint32 baud;
        QList<qint32> asked; // after the serial number's 9600
        quint16 detailTime;
        const char *unit;
    } cases[] = {
        {{9600, 19200, 38400}, 38400, {38400}, 16, " sec"},
        {{9600, 19200}, 19200, {38400, 19200}, 33, " sec"},
        {{9600}, 9600, {38400, 19200, 9600}, 1, " min"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.baud);
        start(Model::K3, 20000);
        sim->withProfile([&](auto &p) { p.acceptedBaudRates = c.accepted; });
        {
            DeviceSession session(table);
            DownloadPlanner planner(session);
            ASSERT_EQ(prepareDownload(planner, port), PreparationStatus::Ready);
            EXPECT_EQ(planner.plan().linkBaud, c.baud);
            EXPECT_EQ(planner.plan().detailTime, (DisplayTime{c.detailTime, QString::fromLatin1(c.unit)}));
            // Stays inside the session's scope, because setting the rate back to 9600 at the end
            // would add one more request.
            EXPECT_EQ(baudRequests(), QList<qint32>{9600} + c.asked);
        }
        EXPECT_EQ(sim->baudRate(), 9600);
        sim->stop();
    }
}

TEST_F(LinkCoreTest, ANewRowOfTheK5FamilyIsPlannedAsTheK5)
{
    // The same device planned as the K5 it says it is, then as the new row.
    auto planned = [this](const ModelDescriptor *row) {
        start(Model::K5, 20000, 9000);
        std::tuple<PreparationStatus, DownloadPlan, LogSizes, QStringList, QList<qint32>> result;
        {
            DeviceSession session(table);
            DownloadPlanner planner(session);
            const PreparationStatus status = prepareDownload(planner, port, row);
            // Collected before the scope ends, so the requests of the closing session are not part
            // of the comparison.
            result = std::make_tuple(status, planner.plan(), planner.sizes(), readSequence(), baudRequests());
        }
        sim->stop();
        return result;
    };
    const auto k5 = planned(nullptr);
    ASSERT_EQ(std::get<0>(k5), PreparationStatus::Ready);
    // Makes sure that the reference plan has a breath log, so the comparison covers that part of
    // the K5's planning too.
    EXPECT_TRUE(std::get<1>(k5).breathInfoOk);
    const auto row = planned(&new_model::kK5FamilyRow);
    // Compares status, plan, sizes, reads and rates in one go. The check after it repeats the
    // reads so that a failure there prints both sequences.
    EXPECT_TRUE(row == k5);
    EXPECT_EQ(std::get<3>(row), std::get<3>(k5));
}

} // namespace device_link_core_test
