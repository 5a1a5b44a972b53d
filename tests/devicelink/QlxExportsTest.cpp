// Every export of the shared library against the simulated device of each model.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <cerrno>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include "DeviceSimulator.h"
#include "devicelink/QlxLink.h"

using namespace std::chrono;
using devsim::Family;
using devsim::Model;
using Bytes = std::vector<uint8_t>;

namespace {

// These tests expect the device to answer: each answer gets a second (half the link's own
// time-out, five times the 200 ms the fault tests give), so a busy machine does not turn a late
// answer into a failure; the time-outs themselves are QlxFaultTest's.
void giveEachAnswerASecond() { setenv("QLX_TIME_SCALE", "0.5", 1); }

// Fixture that gives a test a fresh simulated device of the parameter's model and a link opened to
// it. The exports take no handle, so the open link and settings such as fast mode and buffer size
// belong to the whole process. What a test changes there would reach the next test unless TearDown
// puts it back.
class QlxExports : public testing::TestWithParam<Model> {
protected:
    // A failed ASSERT here skips the test body, but GoogleTest still runs TearDown, so the calls
    // there must cope with a link that never opened.
    void SetUp() override
    {
        giveEachAnswerASecond();
        sim_ = std::make_unique<devsim::DeviceSimulator>(GetParam());
        ASSERT_TRUE(sim_->start());
        ASSERT_EQ(QLXInit(sim_->portPath().c_str()), 1);
    }
    void TearDown() override
    {
        // The link is closed while the device end of the port still exists, and the simulator
        // stops last. Fast mode and buffer size can be reset after the close because both exports
        // work without a link. Results are not checked, since a test may already have closed the
        // link.
        QLXClose();
        QLXFastMode(0);
        QLXSetBuffSize(0);
        QLXStopFlowLog();
        sim_->stop();
    }

    Model model() const { return GetParam(); }
    Family family() const { return devsim::familyOf(GetParam()); }
    // The lambda returns by value, so this is a copy of the profile at the moment of the call.
    // Later changes in the simulator do not show in it; a test that wants the new state has to ask
    // the simulator again.
    devsim::DeviceProfile profile() { return sim_->withProfile([](auto &p) { return p; }); }

    // Built in SetUp and not as a plain member, so that a failed start can be reported with an
    // ASSERT.
    std::unique_ptr<devsim::DeviceSimulator> sim_;
};

// GoogleTest appends the result to the test's name, so it must differ for each model and hold only
// letters, digits and underscores.
std::string modelName(const testing::TestParamInfo<Model> &info) { return devsim::modelName(info.param); }

// Reads a log in blocks and joins them. With size 20000 and block 8000 it asks for 8000, 8000 and
// 4000 bytes at offsets 0, 8000 and 16000. One refused block gives an empty result for the whole
// log, which a comparison with a log that has content then reports.
Bytes download(uint8_t kind, int32_t version, int32_t size, int32_t block)
{
    Bytes all;
    for (int32_t offset = 0; offset < size; offset += block) {
        const int32_t asked = std::min(block, size - offset);
        // The buffer has room for at least 13 bytes even when the last block asks for fewer.
        Bytes buffer(std::size_t(std::max(asked, 13)));
        // The count goes in as the bytes wanted and comes back as the bytes delivered. The offset
        // moves on by the full block either way, so a block that comes back short leaves a gap
        // that the caller's comparison finds.
        int32_t count = asked;
        if (QLXGetGenericLogData(kind, version, offset, &count, buffer.data()) != 1)
            return {};
        all.insert(all.end(), buffer.begin(), buffer.begin() + count);
    }
    return all;
}

} // namespace

TEST_P(QlxExports, IdentifiesTheDevice)
{
    const auto p = profile();
    // The buffer is zero-filled, so the text read back below ends properly as long as at most 24
    // characters are written.
    std::unique_ptr<char[]> text(new char[25]());
    EXPECT_EQ(QLXGetMeasurePointsInfo(text.get()), p.measurePointCount);
    EXPECT_EQ(std::string(text.get()), p.idText);
    // The text buffer is optional: with null the call still returns the number of points.
    EXPECT_EQ(QLXGetMeasurePointsInfo(nullptr), p.measurePointCount);

    std::unique_ptr<char[]> response(new char[31]());
    EXPECT_EQ(QLXGetModel(response.get()), 1);
    EXPECT_EQ(std::string(response.get()), p.idText);

    char name[25] = {};
    float f = 0;
    int16_t number = 0;
    EXPECT_EQ(QLXGetMeasurePointInfo(5, name, &f, &number), 1);
    EXPECT_STREQ(name, "MP5");
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_EQ(number, 5);
    // The name may be left out too, while the other two outputs are still passed.
    EXPECT_EQ(QLXGetMeasurePointInfo(5, nullptr, &f, &number), 1);
    // A number beyond the device's last point is refused with 0.
    EXPECT_EQ(QLXGetMeasurePointInfo(p.measurePointCount + 5, name, &f, &number), 0);

    int32_t mode = 0;
    EXPECT_EQ(QLXGetMode(&mode), 1);
    EXPECT_EQ(mode, model() == Model::K5 ? 3 : 2);
}

TEST_P(QlxExports, ReadsAndWritesMeasurePoints)
{
    const auto p = profile();
    int32_t v = -1;
    EXPECT_EQ(QLXGetMeasurePointValue(p.runningPoint(), &v), 1);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(QLXGetMeasurePointValue(p.lockPoint(), &v), 1);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(QLXGetMeasurePointValue(p.clockPoint(), &v), 1);
    EXPECT_EQ(uint32_t(v), devsim::packDeviceDateTime(2024, 3, 15, 10, 30, 0));
    // The value is set directly in the device, so this checks the reading side alone, without
    // relying on the write export.
    sim_->setPoint(12, -2); // a 2-byte answer on the K2 family is sign-extended
    EXPECT_EQ(QLXGetMeasurePointValue(12, &v), 1);
    EXPECT_EQ(v, -2);
    // Point numbers start at 0, so the count itself is the first number past the end.
    EXPECT_EQ(QLXGetMeasurePointValue(p.measurePointCount, &v), 0);

    EXPECT_EQ(QLXSetMeasurePointValue(14, 25), 1);
    EXPECT_EQ(sim_->point(14), 25);

    // -300 does not fit in one byte: cut to 8 bits it would come back as -44, so a value that
    // loses its upper byte on the way is noticed.
    int32_t value = -300;
    // Success has a different return value per family: 2 for the K2 family, 3 for K4K7 and 1 for
    // the rest. A caller must therefore test for not 0 and not for 1.
    const int expected = family() == Family::K2 ? 2 : family() == Family::K4K7 ? 3 : 1;
    EXPECT_EQ(QLXUpdateMeasurePointValue(15, &value), expected);
    EXPECT_EQ(value, -300);
    EXPECT_EQ(sim_->point(15), -300);

    // The points are deliberately not in rising order and have mixed sizes, so values assigned to
    // the wrong slot show up. Point 14 still holds the 25 written above.
    const int32_t points[] = {p.lockPoint(), p.runningPoint(), 14};
    const int32_t sizes[] = {2, 4, 1};
    // The slots start at 9, which is none of the expected values, so a slot the call leaves alone
    // fails the checks.
    int32_t values[3] = {9, 9, 9};
    int32_t read = -1;
    EXPECT_EQ(QLXGetMultipleMeasurePointValues(3, points, sizes, values, &read), 1);
    EXPECT_EQ(read, 3);
    EXPECT_EQ(values[0], 2);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 25);
    // Sizes run from 1 to 4 bytes; a single 5 in the list makes the whole call fail.
    const int32_t badSizes[] = {2, 5, 1};
    EXPECT_EQ(QLXGetMultipleMeasurePointValues(3, points, badSizes, values, &read), 0);
}

TEST_P(QlxExports, ReadsAndWritesStrings)
{
    const auto p = profile();
    // Room for 30 characters and the closing zero, the length to which the long string below is
    // cut.
    std::unique_ptr<char[]> text(new char[31]());
    EXPECT_EQ(QLXGetStringValue(0, text.get()), 1);
    EXPECT_EQ(std::string(text.get()), p.strings.at(0));
    EXPECT_EQ(QLXGetStringValue(2, text.get()), 1); // 41-byte reply: continued, then cut
    EXPECT_EQ(std::string(text.get()), p.strings.at(2).substr(0, 30));
    EXPECT_EQ(QLXGetStringValue(9, text.get()), 0); // empty reply

    EXPECT_EQ(QLXGetStringListInfo(), 3);
    EXPECT_EQ(QLXGetStringList(1, text.get()), 1);
    EXPECT_STREQ(text.get(), "Bilevel");

    EXPECT_EQ(QLXSetStringValue(5, "SN-XYZ"), 1);
    EXPECT_EQ(sim_->stringValue(5), "SN-XYZ");
    const std::string forty(40, 'q');
    EXPECT_EQ(QLXSetStringValue(6, forty.c_str()), 1);
    // Only 29 of the 40 characters arrive, because the request holds 30 bytes and the first of
    // them is the string's number.
    EXPECT_EQ(sim_->stringValue(6), forty.substr(0, 29));

    int32_t calibration = 0;
    std::unique_ptr<char[]> calText(new char[27]());
    EXPECT_EQ(QLXGetCalibrationInfo(&calibration, calText.get()), 1);
    // The export reports the calibration value with its sign turned against the one the profile
    // holds.
    EXPECT_EQ(calibration, -p.calibrationValue);
    EXPECT_EQ(std::string(calText.get()), p.calibrationText);
    // The text is cut to 26 characters, which with the closing zero is also the size of the read
    // buffer above.
    EXPECT_EQ(QLXWriteCalibration(std::string(40, 'c').c_str()), 1);
    EXPECT_EQ(sim_->withProfile([](auto &prof) { return prof.calibrationText; }), std::string(26, 'c'));
}

TEST_P(QlxExports, ReadsPressureAndFlow)
{
    int32_t pressure = 0, flow = 0;
    double value = 0;
    EXPECT_EQ(QLXGetPressAndFlow(&pressure, &flow, &value, 0), 1);
    EXPECT_EQ(pressure, 100);
    EXPECT_EQ(flow, -25);
    EXPECT_DOUBLE_EQ(value, -4.5);
    // The last argument selects what is measured: 7 gives a different set of three values from 0.
    EXPECT_EQ(QLXGetPressAndFlow(&pressure, &flow, &value, 7), 1);
    EXPECT_EQ(pressure, 123);
    EXPECT_EQ(flow, -40);
    EXPECT_DOUBLE_EQ(value, 3.75);
    // Each output is optional, and a call that wants none of them still succeeds.
    EXPECT_EQ(QLXGetPressAndFlow(nullptr, nullptr, nullptr, 0), 1);

    int32_t calValue = 0;
    float factor = 0;
    EXPECT_EQ(QLXGetPressCalLog(3, &calValue, &factor), 1);
    EXPECT_EQ(calValue, 103);
    EXPECT_FLOAT_EQ(factor, 1.5f);
}

TEST_P(QlxExports, DownloadsEveryLogTheModelKeeps)
{
    const auto p = profile();
    // The loop covers the kinds a model lacks as well as those it keeps. The former must be
    // refused with 0 and not be reported as logs of size 0.
    for (uint8_t kind : {0, 1, 2, 3}) {
        SCOPED_TRACE(int(kind));
        int32_t version = -1, size = -1;
        const auto it = p.genericLogs.find(kind);
        if (it == p.genericLogs.end()) {
            EXPECT_EQ(QLXGetGenericLogInfo(kind, &version, &size), 0);
            continue;
        }
        // ASSERT, because the version and size from this call steer the download below.
        ASSERT_EQ(QLXGetGenericLogInfo(kind, &version, &size), 1);
        EXPECT_EQ(version, it->second.version);
        ASSERT_EQ(size, int32_t(it->second.bytes.size()));
        EXPECT_EQ(download(kind, version, size, 8000), it->second.bytes);
    }
    // a block past the end is empty, a wrong version is refused
    Bytes buffer(100);
    int32_t count = 100;
    // The K1 has no log to take as an example, so the map may be empty here and begin() must not
    // be dereferenced.
    if (!p.genericLogs.empty()) {
        const auto &[kind, log] = *p.genericLogs.begin();
        // An offset equal to the size succeeds with a count of 0, so a caller can tell the end of
        // the log from a refusal.
        EXPECT_EQ(QLXGetGenericLogData(kind, log.version, int32_t(log.bytes.size()), &count, buffer.data()), 1);
        EXPECT_EQ(count, 0);
        // The call before set the count to 0, so it has to be filled in again before it serves as
        // input.
        count = 100;
        EXPECT_EQ(QLXGetGenericLogData(kind, log.version + 1, 0, &count, buffer.data()), 0);
    }
    // This returns 1 on each model, the K1 without logs included, and also with no link open, so
    // the result says nothing about logs having been erased.
    EXPECT_EQ(QLXClearGenericLog(), 1);
}

TEST_P(QlxExports, RecordLogsAndTheirErasure)
{
    const auto p = profile();
    int32_t a = -1, b = -1, recordSize = -1;
    // On the K1 both the query and the erasure are refused, and the rest of the test has nothing
    // to work on.
    if (model() == Model::K1) {
        EXPECT_EQ(QLXGetLogInfo(&a, &b, &recordSize), 0);
        EXPECT_EQ(QLXClearLogInfo(), 0);
        return;
    }
    // The records these exports read are the same bytes as one of the generic logs: kind 0 on the
    // K2 and kind 3 on the later models.
    const uint8_t usageKind = model() == Model::K2 ? 0 : 3;
    const Bytes usage = p.genericLogs.at(usageKind).bytes;
    ASSERT_EQ(QLXGetLogInfo(&a, &b, &recordSize), 1);
    EXPECT_EQ(recordSize, 4);
    // The first output counts records and not bytes: the log's length divided by the record size
    // of 4.
    EXPECT_EQ(a, int32_t(usage.size() / 4));
    std::vector<uint16_t> words(10 * 4 / 2);
    // The start is given in records: record 2 of 4 bytes begins at byte 8, and 10 records take 40
    // bytes, or 20 words.
    EXPECT_EQ(QLXGetLogedData(2, 10, words.data()), 1);
    EXPECT_EQ(std::memcmp(words.data(), usage.data() + 8, 40), 0);
    uint16_t maxValue = 0;
    QLXGetStatusbarPosition(&maxValue);
    // The total counts the packets of the transfer, with up to 31 data bytes in each: 40 bytes go
    // as 31 and 9, which makes 2.
    EXPECT_EQ(maxValue, 40 / 31 + 1);

    // The K5 alone is checked for this second record log. Its records have 8 bytes, so 5 of them
    // are 40 bytes or 20 words, and its contents are generic log 1.
    if (model() == Model::K5) {
        const Bytes breath = p.genericLogs.at(1).bytes;
        ASSERT_EQ(QLXGetBLogInfo(&a, &b, &recordSize), 1);
        EXPECT_EQ(recordSize, 8);
        std::vector<uint16_t> records(5 * 8 / 2);
        EXPECT_EQ(QLXGetBLogedData(0, 5, records.data()), 1);
        EXPECT_EQ(std::memcmp(records.data(), breath.data(), 40), 0);
        EXPECT_EQ(QLXClearBLogInfo(), 1);
        EXPECT_TRUE(sim_->genericLog(1).empty());
    }
    EXPECT_EQ(QLXClearLogInfo(), 1);
    EXPECT_TRUE(sim_->genericLog(usageKind).empty());
    // An erased log can still be queried: the call succeeds and reports 0 records.
    ASSERT_EQ(QLXGetLogInfo(&a, &b, &recordSize), 1);
    EXPECT_EQ(a, 0);
}

// The models whose family erases its logs through the erase measure point (the K1 and K2 family has none).
class QlxExportsErasing : public QlxExports {};

// Writing 0 to point 128 erases the logs. The size starts at -1, so the 0 checked at the end must
// come from the device's answer.
TEST_P(QlxExportsErasing, ErasesLogsThroughTheEraseMeasurePoint)
{
    EXPECT_EQ(QLXSetMeasurePointValue(128, 0), 1);
    int32_t version = 0, size = -1;
    ASSERT_EQ(QLXGetGenericLogInfo(2, &version, &size), 1);
    EXPECT_EQ(size, 0);
}

TEST_P(QlxExports, CollectsFlowLogSamples)
{
    uint32_t length = 99;
    uint8_t buffer[31];
    // With nothing queued the call returns 0 and also clears the length, here from 99, so old
    // lengths are not mistaken for a sample.
    EXPECT_EQ(QLXGetFlowLog(&length, buffer), 0);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(QLXStartFlowLog(), 1);
    sim_->sendFlowSamples(5);
    int got = 0;
    // Samples arrive in the background, so the loop polls, with up to 200 tries and 2 ms after
    // each miss. The first byte of a sample is its running number, which lets the loop check order
    // and loss together.
    for (int i = 0; i < 200 && got < 5; ++i) {
        if (QLXGetFlowLog(&length, buffer) == 1) {
            EXPECT_EQ(length, 10u);
            EXPECT_EQ(buffer[0], got);
            ++got;
        } else {
            std::this_thread::sleep_for(milliseconds(2));
        }
    }
    EXPECT_EQ(got, 5);
    // With the link closed nothing is taken from the queue; the samples wait for the next session.
    sim_->sendFlowSamples(1);
    for (int i = 0; i < 200 && sim_->bytesSent() == 0; ++i)
        std::this_thread::sleep_for(milliseconds(2));
    // The sixth sample needs time to reach the library's queue before the link closes; closing
    // earlier would leave nothing for the next session to find.
    std::this_thread::sleep_for(milliseconds(30));
    ASSERT_EQ(QLXClose(), 1);
    EXPECT_EQ(QLXGetFlowLog(&length, buffer), 0);
    EXPECT_EQ(length, 0u);
    // Stopping needs the open link, so it is refused here and succeeds only after the link has
    // been opened again.
    EXPECT_EQ(QLXStopFlowLog(), 0);
    ASSERT_EQ(QLXInit(sim_->portPath().c_str()), 1);
    // The queue outlives the session: the sample received before the close is handed out after the
    // new open.
    EXPECT_EQ(QLXGetFlowLog(&length, buffer), 1);
    EXPECT_EQ(QLXStopFlowLog(), 1);
}

TEST_P(QlxExports, ChangesTheBaudRate)
{
    EXPECT_EQ(QLXChangeBauderate(38400), 1);
    EXPECT_EQ(sim_->baudRate(), 38400);
    int32_t v = 0;
    // An answered request shows that both ends now run at the new speed, which the return value of
    // the change alone would not prove.
    EXPECT_EQ(QLXGetMeasurePointValue(0, &v), 1);
    EXPECT_EQ(QLXChangeBauderate(9600), 1);
    EXPECT_EQ(sim_->baudRate(), 9600);
    // The device now refuses 38400. The change must fail with 0, and the changes that follow show
    // that the refusal left both ends at a common speed.
    sim_->withProfile([](auto &p) { p.acceptedBaudRates.erase(38400); return 0; });
    EXPECT_EQ(QLXChangeBauderate(38400), 0);
    EXPECT_EQ(QLXChangeBauderate(19200), 1);
    EXPECT_EQ(QLXChangeBauderate(9600), 1);
    EXPECT_EQ(QLXSetBaudrate(19200), 1);
    // A rate that is not supported is refused, and the link accepts a valid one straight
    // afterwards.
    EXPECT_EQ(QLXSetBaudrate(12345), 0);
    EXPECT_EQ(QLXSetBaudrate(9600), 1);
}

// The models that keep logs (the K1 keeps none).
class QlxExportsWithLogs : public QlxExports {};

TEST_P(QlxExportsWithLogs, WindowedTransfersGiveTheSameBytes)
{
    const auto p = profile();
    ASSERT_FALSE(p.genericLogs.empty());
    // The names refer into the local copy of the profile, so they stay valid while the simulator
    // goes on working.
    const auto &[kind, log] = *p.genericLogs.begin();
    EXPECT_EQ(QLXFastMode(20), 1);
    // At most 8000 bytes are compared, so the download helper needs a single block and the
    // windowed transfer runs inside one call.
    const int32_t size = std::min<int32_t>(8000, int32_t(log.bytes.size()));
    EXPECT_EQ(download(kind, log.version, size, 8000), Bytes(log.bytes.begin(), log.bytes.begin() + size));
    const Bytes request(100, 0x3C);
    EXPECT_EQ(QLXdbWriteRam(request.data(), 0x300, 100), 1);
    Bytes back(100);
    EXPECT_EQ(QLXdbReadRam(back.data(), 0x300, 100), 1);
    EXPECT_EQ(back, request);
    // Fast mode holds for later calls and sessions until it is set back to 0.
    EXPECT_EQ(QLXFastMode(0), 1);
}

TEST_P(QlxExports, ProgramsFlashAndBootInBlocks)
{
    Bytes image(100);
    // The pattern starts at 0x7F and 0x82 and wraps to 0 at index 43, so it covers values with and
    // without the top bit, and a lost or shifted piece changes the image.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 3 + 0x7F);
    EXPECT_EQ(QLXBurnFlash(image.data(), 0x4000, 100), 0); // not in programming mode: refused
    EXPECT_EQ(QLXEnableProg(), 1);
    // Drops the packets of the refused attempt, so that the count below covers the second attempt
    // alone.
    sim_->clearReceived();
    // Splits the 100 bytes into blocks of 64 and 36, each with its own header and CRC packet.
    EXPECT_EQ(QLXSetBuffSize(64), 1);
    EXPECT_EQ(QLXBurnFlash(image.data(), 0x4000, 100), 1);
    EXPECT_EQ(sim_->flash(0x4000, 100), image);
    uint16_t total = 0;
    // The 64-byte block takes a header, pieces of 31, 31 and 2 bytes and a CRC, which is 5
    // packets. The 36-byte block takes a header, pieces of 31 and 5 and a CRC, which is 4.
    // Position and total are both 9 once the transfer is complete.
    EXPECT_EQ(QLXGetStatusbarPosition(&total), 9);
    EXPECT_EQ(total, 9);
    EXPECT_EQ(sim_->receivedPackets(qlx::kBurnFlash).size(), 2u * (1 + 1 + 1) + 2u + 1u); // 64 bytes: 3 pieces, 36: 2

    EXPECT_EQ(QLXSetBuffSize(0), 1);
    // The boot export takes no address; its image lands at the start of flash.
    EXPECT_EQ(QLXBurnBoot(image.data(), 40), 1);
    EXPECT_EQ(sim_->flash(0, 40), Bytes(image.begin(), image.begin() + 40));
    EXPECT_EQ(QLXBurnBoot(nullptr, 0), 1); // one empty block with CRC 0
    // Header, one empty piece and CRC: even an empty block takes 3 packets.
    EXPECT_EQ(QLXGetStatusbarPosition(&total), 3);

    int32_t buffSize = 0;
    EXPECT_EQ(QLXGetBuffSize(&buffSize), 1);
    // The size comes from the device and is not what QLXSetBuffSize stored, which was 0 a few
    // lines above.
    EXPECT_EQ(buffSize, 256);
    EXPECT_EQ(QLXSetFlashType(2), 1);
    EXPECT_EQ(QLXdbJump(0x1000), 1);
    EXPECT_EQ(QLXdbReset(), 1);
}

TEST_P(QlxExports, ReadsAndWritesRam)
{
    Bytes data(1000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(0xFF - i);
    EXPECT_EQ(QLXdbWriteRam(data.data(), 0x100, 1000), 1);
    EXPECT_EQ(sim_->ram(0x100, 1000), data);
    uint16_t total = 0;
    QLXGetStatusbarPosition(&total);
    // For RAM only the data packets count: 1000 bytes at 31 each need 33. The header and the CRC
    // packet are left out, unlike with flash.
    EXPECT_EQ(total, 33);

    Bytes back(1000);
    EXPECT_EQ(QLXdbReadRam(back.data(), 0x100, 1000), 1);
    EXPECT_EQ(back, data);

    Bytes big(10000);
    // Position and total are still kept with the status bar disabled, as the values checked below
    // show.
    EXPECT_EQ(QLXDisableStatusbar(1), 1);
    EXPECT_EQ(QLXdbReadRam(big.data(), 0x2000, 10000), 1);
    EXPECT_EQ(big, sim_->ram(0x2000, 10000));
    EXPECT_EQ(QLXGetStatusbarPosition(&total), 324); // the CRC request counts after the transfer ended
    EXPECT_EQ(total, 323);
    EXPECT_EQ(QLXDisableStatusbar(0), 1);

    // 62 bytes are exactly two full packets. The call fails because the rest is missing, yet what
    // did arrive stays in the caller's buffer, and the byte after it keeps its 0xEE.
    Bytes tail(100, 0xEE); // the device has only 62 bytes left there: a read shorter than asked
    EXPECT_EQ(QLXdbReadRam(tail.data(), 65536 - 62, 100), 0);
    EXPECT_EQ(Bytes(tail.begin(), tail.begin() + 62), sim_->ram(65536 - 62, 62));
    EXPECT_EQ(tail[62], 0xEE);
}

TEST_P(QlxExports, BootWaitAndOneCallAtATime)
{
    sim_->setBootAnnounceAfter(3);
    EXPECT_EQ(QLXBootWait(), 1);

    int32_t mode = 0;
    EXPECT_EQ(QLXGetMode(&mode), 1); // answered: the device has every start byte of the first wait
    std::atomic<int> result{-1};
    // Taken before the thread starts, so a higher count can only come from the second wait.
    // Without this the calls below could run before the wait has begun and be answered normally.
    const uint64_t before = sim_->bytesReceived();
    std::thread waiter([&] { result = QLXBootWait(); });
    // The second wait runs once its start bytes reach the device.
    for (const auto giveUp = steady_clock::now() + seconds(10); sim_->bytesReceived() == before && steady_clock::now() < giveUp;)
        std::this_thread::sleep_for(milliseconds(1));
    // A call made during another one is not queued behind it but returns 0 at once. Closing is
    // refused in the same way, so the link cannot vanish under the running wait.
    EXPECT_EQ(QLXGetMode(&mode), 0); // another call is running
    EXPECT_EQ(QLXClose(), 0);
    // The abort is the exception that gets through while the wait runs; without it the join below
    // would have to wait for the wait to end by itself.
    EXPECT_EQ(QLXAbortBootWait(), 1);
    waiter.join();
    // An aborted wait also returns 1, and the next call shows that the link is free again.
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(QLXGetMode(&mode), 1);
}

TEST_P(QlxExports, ReopensPerSession)
{
    for (int i = 0; i < 3; ++i) {
        // A second open is refused and leaves the first one working, so the close after it still
        // succeeds.
        EXPECT_EQ(QLXInit(sim_->portPath().c_str()), 0); // already open
        EXPECT_EQ(QLXClose(), 1);
        // A port name with a colon at its end is accepted as the same port.
        EXPECT_EQ(QLXInit((sim_->portPath() + ":").c_str()), 1);
        int32_t v = 0;
        EXPECT_EQ(QLXGetMeasurePointValue(0, &v), 1);
    }
}

// GoogleTest binds a TEST_P to the fixture class it names, so the derived fixtures below run only
// their own tests and do not repeat these for their models.
INSTANTIATE_TEST_SUITE_P(Models, QlxExports,
                         testing::Values(Model::K1, Model::K2, Model::K3, Model::K4, Model::K5, Model::K6, Model::K7),
                         modelName);
INSTANTIATE_TEST_SUITE_P(Models, QlxExportsErasing,
                         testing::Values(Model::K3, Model::K4, Model::K5, Model::K6, Model::K7), modelName);
INSTANTIATE_TEST_SUITE_P(Models, QlxExportsWithLogs,
                         testing::Values(Model::K2, Model::K3, Model::K4, Model::K5, Model::K6, Model::K7), modelName);

// Relies on no link being open, which the other tests ensure by closing theirs. The first group of
// exports changes only settings inside the library and so succeeds; the exports in the table must
// return 0 and not wait for a device.
TEST(QlxWithoutLink, OnlyTheLinkFreeExportsWork)
{
    giveEachAnswerASecond();
    // The 12 characters of the version text and the closing zero fill this exactly.
    char version[13];
    EXPECT_EQ(QLXGetDLLVersion(version), 1);
    EXPECT_STREQ(version, "QLX Dll 0.37");
    EXPECT_EQ(QLXClose(), 0);
    EXPECT_EQ(QLXClearGenericLog(), 1);
    EXPECT_EQ(QLXSetBuffSize(0), 1);
    EXPECT_EQ(QLXFastMode(0), 1);
    EXPECT_EQ(QLXClearBuffer(), 1);
    EXPECT_EQ(QLXDisableStatusbar(0), 1);
    // These need the link as every other export does.
    EXPECT_EQ(QLXStartFlowLog(), 0);
    EXPECT_EQ(QLXStopFlowLog(), 0);
    EXPECT_EQ(QLXAbortBootWait(), 0);

    // Shared by the calls in the table as places to write to. Their contents are not checked, so
    // calls may overwrite each other's values; an entry that needs a certain input sets it itself.
    int32_t i32 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    float f = 0;
    double d = 0;
    char text[64];
    uint8_t bytes[64] = {};
    uint16_t words[32];
    const std::vector<std::pair<const char *, std::function<int()>>> calls = {
        {"QLXBootWait", [&] { return QLXBootWait(); }},
        {"QLXBurnBoot", [&] { return QLXBurnBoot(bytes, 10); }},
        {"QLXBurnFlash", [&] { return QLXBurnFlash(bytes, 0, 10); }},
        {"QLXChangeBauderate", [&] { return QLXChangeBauderate(9600); }},
        {"QLXClearBLogInfo", [&] { return QLXClearBLogInfo(); }},
        {"QLXClearLogInfo", [&] { return QLXClearLogInfo(); }},
        {"QLXEnableProg", [&] { return QLXEnableProg(); }},
        {"QLXGetBLogInfo", [&] { return QLXGetBLogInfo(&i32, &i32, &i32); }},
        {"QLXGetBLogedData", [&] { return QLXGetBLogedData(0, 1, words); }},
        {"QLXGetBuffSize", [&] { return QLXGetBuffSize(&i32); }},
        {"QLXGetCalibrationInfo", [&] { return QLXGetCalibrationInfo(&i32, text); }},
        {"QLXGetFlowLog", [&] { return QLXGetFlowLog(&u32, bytes); }},
        {"QLXGetGenericLogData", [&] { i32 = 10; return QLXGetGenericLogData(2, 0, 0, &i32, bytes); }},
        {"QLXGetGenericLogInfo", [&] { return QLXGetGenericLogInfo(2, &i32, &i32); }},
        {"QLXGetLogInfo", [&] { return QLXGetLogInfo(&i32, &i32, &i32); }},
        {"QLXGetLogedData", [&] { return QLXGetLogedData(0, 1, words); }},
        {"QLXGetMeasurePointInfo", [&] { return QLXGetMeasurePointInfo(1, text, &f, &i16); }},
        {"QLXGetMeasurePointValue", [&] { return QLXGetMeasurePointValue(1, &i32); }},
        {"QLXGetMeasurePointsInfo", [&] { return QLXGetMeasurePointsInfo(text); }},
        {"QLXGetMode", [&] { return QLXGetMode(&i32); }},
        {"QLXGetModel", [&] { return QLXGetModel(text); }},
        {"QLXGetMultipleMeasurePointValues", [&] { int32_t n = 1, s = 2; return QLXGetMultipleMeasurePointValues(1, &n, &s, &i32, &i32); }},
        {"QLXGetPressAndFlow", [&] { return QLXGetPressAndFlow(&i32, &i32, &d, 0); }},
        {"QLXGetPressCalLog", [&] { return QLXGetPressCalLog(0, &i32, &f); }},
        {"QLXGetStringList", [&] { return QLXGetStringList(0, text); }},
        {"QLXGetStringListInfo", [&] { return QLXGetStringListInfo(); }},
        {"QLXGetStringValue", [&] { return QLXGetStringValue(0, text); }},
        {"QLXSetBaudrate", [&] { return QLXSetBaudrate(9600); }},
        {"QLXSetFlashType", [&] { return QLXSetFlashType(1); }},
        {"QLXSetMeasurePointValue", [&] { return QLXSetMeasurePointValue(1, 1); }},
        {"QLXSetStringValue", [&] { return QLXSetStringValue(1, "x"); }},
        {"QLXUpdateMeasurePointValue", [&] { return QLXUpdateMeasurePointValue(1, &i32); }},
        {"QLXWriteCalibration", [&] { return QLXWriteCalibration("x"); }},
        {"QLXdbJump", [&] { return QLXdbJump(0); }},
        {"QLXdbReadRam", [&] { return QLXdbReadRam(bytes, 0, 10); }},
        {"QLXdbReset", [&] { return QLXdbReset(); }},
        {"QLXdbWriteRam", [&] { return QLXdbWriteRam(bytes, 0, 10); }},
    };
    // The name in each pair goes into the failure message, as the line number would be the same
    // for each export.
    for (const auto &[name, call] : calls)
        EXPECT_EQ(call(), 0) << name;
    // The position can be read without a link, and the output for the total may be null.
    EXPECT_EQ(QLXGetStatusbarPosition(&u16), QLXGetStatusbarPosition(nullptr));
}

TEST(QlxWithoutLink, InitRefusesPortsItCannotUse)
{
    giveEachAnswerASecond();
    EXPECT_EQ(QLXInit(nullptr), 0);
    EXPECT_EQ(QLXInit(""), 0);
    EXPECT_EQ(QLXInit("/dev/null"), 0);
    EXPECT_EQ(QLXInit("ttyS0"), 0);
    devsim::DeviceSimulator sim(Model::K3);
    ASSERT_TRUE(sim.start());
    // A flock lock belongs to the open file description, not to the process. This separate open
    // therefore competes with the library's own just as another program's would. O_NOCTTY keeps
    // the port from becoming the test's controlling terminal.
    const int other = ::open(sim.portPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0); // another program holds the port
    EXPECT_EQ(QLXInit(sim.portPath().c_str()), 0);
    ::close(other);
    // Closing the only descriptor released the lock, so the same port that was just refused now
    // opens.
    EXPECT_EQ(QLXInit(sim.portPath().c_str()), 1);
    EXPECT_EQ(QLXClose(), 1);
}

// A port that does not open says why, as C calls say it: errno holds the system's cause when
// QLXInit returns 0, so the program's message can name it.
TEST(QlxWithoutLink, InitLeavesTheSystemsCauseOfAFailedOpen)
{
    giveEachAnswerASecond();
    // mkdtemp writes the generated name over the X characters, so this must be an array that can
    // be changed.
    char folder[] = "/tmp/qlx-open-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string missing = std::string(folder) + "/ttyUSB9";
    const std::string forbidden = std::string(folder) + "/forbidden";
    const std::string plainFile = std::string(folder) + "/plain";
    for (const std::string &file : {forbidden, plainFile}) {
        const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // The mode is taken away only after the file was created, since the open above had to succeed
    // first.
    ASSERT_EQ(::chmod(forbidden.c_str(), 0), 0);
    devsim::DeviceSimulator sim(Model::K3);
    ASSERT_TRUE(sim.start());
    const int other = ::open(sim.portPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    // Held until the table has run, so the port counts as taken for longer than the library is
    // willing to wait and the open ends with EBUSY.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    const struct {
        const char *name;
        std::string port;
        bool asOrdinaryUser; // root opens what its mode forbids: the open is made as nobody
        int cause;
    } cases[] = {
        {"no such port", missing, false, ENOENT},
        {"no read or write permission", forbidden, true, EACCES},
        {"a file that is no terminal", plainFile, false, ENOTTY},
        {"a device that is no terminal", "/dev/null", false, ENOTTY},
        {"a folder", folder, false, EISDIR},
        {"held by another program", sim.portPath(), false, EBUSY},
        {"a name that is no port", "ttyS0", false, ENODEV},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The file system identity is the calling thread's, which makes the open.
        if (c.asOrdinaryUser && geteuid() == 0) {
            // On Linux, moving the file system user away from 0 also takes from the thread the
            // rights that let root ignore file modes. The effective user stays 0, which is why the
            // same condition holds again after the call and the identity can be put back.
            setfsgid(65534);
            setfsuid(65534);
        }
        // Cleared first, so that a value left by an earlier call cannot pass for the cause.
        errno = 0;
        const int opened = QLXInit(c.port.c_str());
        // Saved at once, because the identity calls and the checks below may change errno
        // themselves.
        const int cause = errno;
        if (c.asOrdinaryUser && geteuid() == 0) {
            setfsuid(0);
            setfsgid(0);
        }
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(cause, c.cause) << std::strerror(cause);
    }
    ::close(other);
    // An open link is not opened again, and says so.
    ASSERT_EQ(QLXInit(sim.portPath().c_str()), 1);
    // Here the refusal comes from the library's own open link and not from a foreign lock, but it
    // reports the same cause.
    errno = 0;
    EXPECT_EQ(QLXInit(sim.portPath().c_str()), 0);
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(QLXClose(), 1);
    // The files must go before the folder, because rmdir removes only an empty one.
    for (const std::string &file : {forbidden, plainFile})
        ::unlink(file.c_str());
    ::rmdir(folder);
}

// Another program's port list takes the port's lock for a moment to see whether it is free; an
// open that meets that moment (a download opens the port once per block) waits it out.
TEST(QlxWithoutLink, InitWaitsOutAnotherProgramsBriefLookAtThePort)
{
    giveEachAnswerASecond();
    devsim::DeviceSimulator sim(Model::K3);
    ASSERT_TRUE(sim.start());
    const int other = ::open(sim.portPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    // The look ends a little after the open began, so the open meets the lock taken.
    std::thread look([&] {
        // Long enough for the open to meet the lock, and short enough for it to be waited out. A
        // lock that stays held, as in the tests above, must still end in a refusal.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        flock(other, LOCK_UN);
    });
    const int opened = QLXInit(sim.portPath().c_str());
    // The thread uses the descriptor, so it has to finish before the descriptor is closed. The
    // result is checked only afterwards, so the thread is joined whatever the open returned.
    look.join();
    ::close(other);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(QLXClose(), 1);
}

TEST(QlxLibrary, ExportsTheFortyNineFunctionsAndNothingElse)
{
    // Lists the dynamic symbols that the library itself defines; those it only imports are left
    // out. The quotes keep a path with spaces in one piece.
    const std::string command = std::string("nm -D --defined-only '") + QLXLINK_FILE + "'";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        char type[8], name[400];
        // Each line holds address, type and name; the address is skipped. The widths 7 and 399
        // leave room for the closing zero in both arrays.
        if (std::sscanf(line, "%*s %7s %399s", type, name) == 2)
            names.insert(name);
    }
    // pclose returns the command's exit status, so a missing tool or library fails here and not as
    // a puzzling count of 0.
    ASSERT_EQ(pclose(pipe), 0);
    // Names that do not begin with QLX. C++ names carry their namespace inside the mangled symbol,
    // so searching for it anywhere in the name finds leaked internals.
    std::set<std::string> foreign;
    for (const std::string &n : names)
        if (n.rfind("QLX", 0) != 0)
            foreign.insert(n);
    EXPECT_EQ(names.size() - foreign.size(), 49u);
    // the sanitizer build adds its runtime hooks; nothing of ours may leak out
    for (const std::string &n : foreign)
        EXPECT_TRUE(n.find("qlx") == std::string::npos && n.find("devsim") == std::string::npos) << n;
}

namespace {

// Fixture for checking the exact bytes that reach the device. One model is enough to fix the
// expected packets, so it uses the K4 throughout.
class QlxRequests : public testing::Test {
protected:
    void SetUp() override
    {
        giveEachAnswerASecond();
        ASSERT_TRUE(sim_.start());
        ASSERT_EQ(QLXInit(sim_.portPath().c_str()), 1);
        // Packets received while the link was being opened must not appear in the lists the tests
        // compare.
        sim_.clearReceived();
    }
    void TearDown() override
    {
        // The simulator is a member and is destroyed after TearDown, so the link is closed while
        // its device still exists.
        QLXClose();
        QLXSetBuffSize(0);
    }

    // Data of the request packets with the code, in order.
    std::vector<Bytes> sent(uint8_t code)
    {
        // Copies the data out of the simulator's packets. The list covers all packets with the
        // code since the last clearReceived, so a test that repeats a request has to clear in
        // between or look at a later element.
        std::vector<Bytes> out;
        for (const auto &p : sim_.receivedPackets(code))
            out.emplace_back(p.packet.data, p.packet.data + p.packet.length);
        return out;
    }

    devsim::DeviceSimulator sim_{Model::K4};
};

} // namespace

TEST_F(QlxRequests, MeasurePointRequestsCarryTheNumberPlusOne)
{
    int32_t v = 0;
    EXPECT_EQ(QLXGetMeasurePointValue(9, &v), 1);
    // Numbers go low byte first in two bytes: point 9 becomes 10, sent as 0A 00. The write below
    // sends point 4 as 05 00, followed by the value in four bytes.
    EXPECT_EQ(sent(qlx::kGetMeasurePointValue), std::vector<Bytes>{Bytes({0x0A, 0x00})});
    EXPECT_EQ(QLXSetMeasurePointValue(4, -1), 1);
    EXPECT_EQ(sent(qlx::kSetMeasurePointValue), std::vector<Bytes>{Bytes({0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF})});
    EXPECT_EQ(QLXGetMeasurePointsInfo(nullptr), 149);
    EXPECT_EQ(sent(qlx::kGetMeasurePointInfo), std::vector<Bytes>{Bytes({0x00, 0x00})});
}

TEST_F(QlxRequests, MultipleValuesRequestWordsAndDecoding)
{
    sim_.setPoint(5, 0x1234);
    sim_.setPoint(140, -7);
    const int32_t points[] = {5, 140};
    const int32_t sizes[] = {2, 4};
    int32_t values[2] = {}, read = 0;
    EXPECT_EQ(QLXGetMultipleMeasurePointValues(2, points, sizes, values, &read), 1);
    // Each point is one 16-bit word, low byte first, with the number in the lower 14 bits and the
    // size in the top two. Here the number goes as it is, without adding one. Point 5 with size 2
    // gives 0x8005; size 4 does not fit two bits and is sent as 0, so point 140 gives 0x008C.
    EXPECT_EQ(sent(qlx::kGetMultipleMeasurePointValues), std::vector<Bytes>{Bytes({0x05, 0x80, 0x8C, 0x00})});
    EXPECT_EQ(read, 2);
    EXPECT_EQ(values[0], 0x1234);
    EXPECT_EQ(values[1], -7);

    sim_.injectFault(qlx::kGetMultipleMeasurePointValues, {devsim::FaultKind::ShortReply});
    // A short reply is still a success: the caller must look at the read count to know how many
    // values are valid.
    EXPECT_EQ(QLXGetMultipleMeasurePointValues(2, points, sizes, values, &read), 1);
    EXPECT_EQ(read, 1); // the 4-byte value no longer fits

    // One-byte values are taken as signed and two-byte values as unsigned, so 65535 does not turn
    // into -1. 70196 is 0x11234 and needs its third byte.
    sim_.setPoint(1, -1);
    sim_.setPoint(2, 65535);
    sim_.setPoint(3, 70196);
    const int32_t small[] = {1, 2, 3};
    const int32_t smallSizes[] = {1, 2, 3};
    int32_t decoded[3] = {};
    EXPECT_EQ(QLXGetMultipleMeasurePointValues(3, small, smallSizes, decoded, &read), 1);
    EXPECT_EQ(decoded[0], -1);
    EXPECT_EQ(decoded[1], 65535);
    EXPECT_EQ(decoded[2], 70196);

    sim_.clearReceived();
    // Sixteen one-byte values would make a short reply, so it is the number of points that is
    // refused: sixteen words need 32 bytes, one more than a packet's data holds.
    const std::vector<int32_t> sixteen(16, 1), ones(16, 1);
    // 16382 would still fit in 14 bits, but is already outside the accepted range.
    const int32_t tooHigh[] = {16382}, two[] = {2}, zero[] = {0}, five[] = {5};
    const int32_t bigSizes[] = {4, 4, 4, 4, 4, 4, 4, 3};
    const int32_t eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
    int32_t out[16];
    EXPECT_EQ(QLXGetMultipleMeasurePointValues(16, sixteen.data(), ones.data(), out, &read), 0);
    EXPECT_EQ(QLXGetMultipleMeasurePointValues(1, tooHigh, two, out, &read), 0);
    EXPECT_EQ(QLXGetMultipleMeasurePointValues(1, points, zero, out, &read), 0);
    EXPECT_EQ(QLXGetMultipleMeasurePointValues(1, points, five, out, &read), 0);
    EXPECT_EQ(QLXGetMultipleMeasurePointValues(8, eight, bigSizes, out, &read), 0); // 31 bytes of values
    // The limits are checked before anything is sent, so none of the five refused calls reached
    // the device.
    EXPECT_TRUE(sent(qlx::kGetMultipleMeasurePointValues).empty());
    // Zero points is a valid request: the arrays may be null, an empty packet goes out, and the
    // read count is 0.
    EXPECT_EQ(QLXGetMultipleMeasurePointValues(0, nullptr, nullptr, nullptr, &read), 1);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(sent(qlx::kGetMultipleMeasurePointValues), std::vector<Bytes>{Bytes{}});
}

TEST_F(QlxRequests, TextRequestsAreCutToTheirLimits)
{
    const std::string t28(28, 'a'), t40(40, 'b');
    EXPECT_EQ(QLXSetStringValue(3, t28.c_str()), 1);
    EXPECT_EQ(QLXSetStringValue(0x103, t40.c_str()), 1);
    const auto strings = sent(qlx::kSetStringValue);
    ASSERT_EQ(strings.size(), 2u);
    // Number, 28 characters and closing zero just fill the 30 bytes.
    EXPECT_EQ(strings[0].size(), 30u);
    EXPECT_EQ(strings[0].front(), 3);
    EXPECT_EQ(strings[0].back(), 0);
    // The longer text keeps 29 characters and loses its closing zero. Of the number 0x103 only the
    // low byte 3 is sent.
    Bytes cut(30, 'b');
    cut[0] = 0x03;
    EXPECT_EQ(strings[1], cut);

    EXPECT_EQ(QLXWriteCalibration(t40.c_str()), 1);
    EXPECT_EQ(QLXWriteCalibration(nullptr), 1);
    const auto calibrations = sent(qlx::kWriteCalibration);
    ASSERT_EQ(calibrations.size(), 2u);
    // Unlike the string request, this one keeps its closing zero when cut: 26 characters and the
    // zero. A null text is sent as an empty one, a single zero byte.
    EXPECT_EQ(calibrations[0].size(), 27u);
    EXPECT_EQ(calibrations[0].back(), 0);
    EXPECT_EQ(calibrations[1], Bytes{0});
}

TEST_F(QlxRequests, LogRequestsAndTheDefaultRecordSize)
{
    std::vector<uint8_t> buffer(8000);
    int32_t count = 8000;
    EXPECT_EQ(QLXGetGenericLogData(2, 3, 8000, &count, buffer.data()), 1);
    // The kind takes one byte; version, offset and count follow in four bytes each, low byte
    // first. 8000 is 0x1F40 and so appears as 40 1F 00 00.
    EXPECT_EQ(sent(qlx::kGetGenericLogData).front(),
              Bytes({0x02, 0x03, 0x00, 0x00, 0x00, 0x40, 0x1F, 0x00, 0x00, 0x40, 0x1F, 0x00, 0x00}));

    sim_.injectFault(qlx::kGetLogInfo, {devsim::FaultKind::ShortReply});
    int32_t a, b, size = 77;
    EXPECT_EQ(QLXGetLogInfo(&a, &b, &size), 0); // resets the record size: the next read uses 16
    // The caller's buffer must fit the record size in force: 100 records of 16 bytes are 1600
    // bytes, or 800 words.
    std::vector<uint16_t> records(100 * 16 / 2);
    EXPECT_EQ(QLXGetLogedData(0, 100, records.data()), 1);
    // Start and count take two bytes each. The record size is not part of the request; the library
    // applies it on its own side to know how many bytes to expect.
    EXPECT_EQ(sent(qlx::kGetLogedData).front(), Bytes({0x00, 0x00, 0x64, 0x00}));
    uint16_t total = 0;
    QLXGetStatusbarPosition(&total);
    // 1600 bytes at 31 per packet fill 51 packets and part of one more.
    EXPECT_EQ(total, 52);
    EXPECT_EQ(QLXGetLogedData(0, 1, nullptr), 0);

    EXPECT_EQ(QLXClearLogInfo(), 1);
    // The erase request carries these four fixed bytes as its data.
    EXPECT_EQ(sent(qlx::kClearLogInfo).front(), Bytes({0xC3, 0xA5, 0x5A, 0x3C}));
}

TEST_F(QlxRequests, OneBlockProgrammingOnTheWire)
{
    Bytes image(100);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i);
    ASSERT_EQ(QLXEnableProg(), 1);
    EXPECT_EQ(sent(qlx::kEnableProg).front(), Bytes(qlx::kProgrammingGuardText, qlx::kProgrammingGuardText + 30));
    EXPECT_EQ(QLXSetBuffSize(0), 1);
    EXPECT_EQ(QLXBurnFlash(image.data(), 0x4000, 100), 1);
    const auto pieces = sent(qlx::kBurnFlash);
    // One header, data pieces of 31, 31, 31 and 7 bytes, and the CRC.
    ASSERT_EQ(pieces.size(), 6u);
    // Address and length, four bytes each with the low byte first: 0x4000 and 100.
    EXPECT_EQ(pieces[0], Bytes({0x00, 0x40, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00}));
    EXPECT_EQ(pieces[1].size(), 31u);
    EXPECT_EQ(pieces[4].size(), 7u);
    // The CRC covers the image bytes alone, without the header, and is sent low byte first.
    const uint16_t crc = qlx::crc16Kermit(image.data(), image.size());
    EXPECT_EQ(pieces[5], Bytes({uint8_t(crc), uint8_t(crc >> 8)}));
    uint16_t total = 0;
    EXPECT_EQ(QLXGetStatusbarPosition(&total), 6);
    EXPECT_EQ(total, 6);

    sim_.clearReceived();
    EXPECT_EQ(QLXBurnFlash(nullptr, 0x4000, 0), 1);
    // With length 0 the sequence stays complete: a header with length 0, an empty piece and a CRC
    // of 0. A negative length is refused instead.
    EXPECT_EQ(sent(qlx::kBurnFlash), std::vector<Bytes>({Bytes({0x00, 0x40, 0, 0, 0, 0, 0, 0}), Bytes{}, Bytes({0, 0})}));
    EXPECT_EQ(QLXBurnFlash(image.data(), 0, -1), 0);

    sim_.clearReceived();
    const Bytes ram(1000, 0x80);
    EXPECT_EQ(QLXdbWriteRam(ram.data(), 0x10, 1000), 1);
    // Header, data and CRC: 1000 bytes are 32 full pieces of 31 and a last one of 8.
    EXPECT_EQ(sent(qlx::kDbWriteRam).size(), 1u + 33u + 1u);
}
