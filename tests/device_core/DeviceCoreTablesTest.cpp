// The fixed tables and formulas of the device sessions: measure-point numbers, the packed
// device clock, download estimates, block plans, file names and fill percentages, and what a
// download shows and fetches for the logs chosen.
#include <gtest/gtest.h>

#include "device/core/DevicePackedDateTime.h"
#include "device/core/DownloadPlanner.h"
#include "device/core/LogDownload.h"
#include "device/core/MeasurePointCatalogue.h"

namespace device_core_tables_test {

using namespace device;

// Looks each meaning up in all three family tables, so a number moved in one family shows up
// beside the values of the other two. Several meanings may share a number: K2 has 10 for both
// RunningState and StartStop, and 43 for both humidifier points.
TEST(MeasurePointCatalogue, NumbersByMeaningAndFamily)
{
    // One filled catalogue serves all rows; the lookups go through a const object, so the order of
    // the rows does not matter.
    const MeasurePointCatalogue c = MeasurePointCatalogue::filled();
    using P = MeasurePoint;
    const struct {
        P meaning;
        int k2, k3k5k6, k4k7; // -1: the family has no such point
    } rows[] = {
        {P::SettingsVersion, 0, 0, 0},    {P::RunningState, 10, 86, 86},   {P::StartStop, 10, 132, 132},
        {P::KeypadLock, 11, 20, 20},      {P::Mode, -1, 19, 19},           {P::CpapPressure, 12, 10, 10},
        {P::CpapPressureWrite, 22, 10, 10}, {P::Ipap, -1, 8, 8},           {P::Epap, -1, 9, 9},
        {P::QmodeMinimum, -1, 17, -1},    {P::QmodeMaximum, -1, 18, -1},   {P::QmodeRampStart, -1, 41, -1},
        {P::RampTime, 14, 21, 21},        {P::RampTimeWrite, 24, 21, 21},  {P::RampStart, 15, 39, 39},
        {P::RampStartWrite, 25, 39, 39},  {P::IpapRampStart, -1, 40, 40},  {P::ApplySettings, 26, -1, -1},
        {P::RampState, 13, 36, 36},       {P::RemainingRampTime, -1, 38, 38}, {P::InspTrigger, -1, 15, 15},
        {P::ExpTrigger, -1, 16, 16},      {P::BackupRate, -1, -1, 13},     {P::RiseTime, -1, -1, 11},
        {P::VelviLevel, -1, -1, 147},     {P::VelviSetting, -1, -1, 148},  {P::HumidifierOnOff, 43, 27, 27},
        {P::HumidifierLevel, 43, 28, 28}, {P::Clock, 16, 35, 35},          {P::MachineHours, 19, 87, 87},
        {P::PatientHours, 20, 88, 88},    {P::EraseLogs, -1, 128, 128},    {P::OnlineSample, -1, 7, 7},
        {P::OnlineLeak, -1, 6, 6},        {P::TidalVolume, -1, -1, 23},    {P::BreathRate, -1, -1, 83},
    };
    // A lookup gives an empty optional where the family lacks the point. value_or(-1) folds that
    // into the -1 of the table, so one comparison covers both a wrong number and a point that
    // should not exist.
    for (const auto &r : rows) {
        // The trace shows the meaning as its plain enum number, which is what identifies the
        // failing row in the test output.
        SCOPED_TRACE(int(r.meaning));
        EXPECT_EQ(c.number(ModelFamily::K2, r.meaning).value_or(-1), r.k2);
        EXPECT_EQ(c.number(ModelFamily::K3K5K6, r.meaning).value_or(-1), r.k3k5k6);
        EXPECT_EQ(c.number(ModelFamily::K4K7, r.meaning).value_or(-1), r.k4k7);
    }
}

// Checks the raw arrays by slot, where the test above goes by meaning. The slots picked lie at the
// edges of runs and gaps, so an entry inserted or dropped before one of them shifts the value
// found there.
TEST(MeasurePointCatalogue, TablesAsTheGenerationsNumberThem)
{
    const MeasurePointCatalogue c = MeasurePointCatalogue::filled();
    // K2: slots are the numbers up to 43, then 48 and 49.
    EXPECT_EQ(c.measurePointIdsK2[43], 43);
    // Slot and number part here: slot 44 holds 48, so a slot index must not be used as a
    // measure-point number.
    EXPECT_EQ(c.measurePointIdsK2[44], 48);
    EXPECT_EQ(c.measurePointIdsK2[45], 49);
    // K3/K5/K6: EPAP (9) before IPAP (8), gaps after 28 and 41, the last seven out of order.
    EXPECT_EQ(c.measurePointIdsK3K5K6[7], 9);
    EXPECT_EQ(c.measurePointIdsK3K5K6[8], 8);
    EXPECT_EQ(c.measurePointIdsK3K5K6[27], 28);
    EXPECT_EQ(c.measurePointIdsK3K5K6[28], 34);
    EXPECT_EQ(c.measurePointIdsK3K5K6[35], 52);
    // Slots 35 and 61 lie 26 apart, and so do their numbers 52 and 78, which fits a run without
    // gaps between them.
    EXPECT_EQ(c.measurePointIdsK3K5K6[61], 78);
    EXPECT_EQ(c.measurePointIdsK3K5K6[68], 132);
    // K4/K7: 37 is skipped.
    EXPECT_EQ(c.measurePointIdsK4K7[36], 36);
    EXPECT_EQ(c.measurePointIdsK4K7[37], 38);
    // From slot 37 on the number is one ahead of the slot, and 76 in slot 75 shows that the shift
    // of one still holds there.
    EXPECT_EQ(c.measurePointIdsK4K7[75], 76);
    EXPECT_EQ(c.measurePointIdsK4K7[84], 148);
    // K1 has no column of its own; it shares the K2 numbers. An unknown model gives no family at
    // all instead of falling back to one.
    EXPECT_EQ(modelFamilyOf(DeviceModel::PeloraK1), ModelFamily::K2);
    EXPECT_EQ(modelFamilyOf(DeviceModel::PeloraK6), ModelFamily::K3K5K6);
    EXPECT_EQ(modelFamilyOf(DeviceModel::PeloraK4), ModelFamily::K4K7);
    EXPECT_FALSE(modelFamilyOf(DeviceModel::Unknown));
}

TEST(DevicePackedDateTime, EncodesAndDecodesTheDeviceClock)
{
    // The fields from the top are years since 2000, month (4 bits), day (5), hour (5), minute (6)
    // and second (6). The second row builds the same layout by multiplying: 16, 32, 32, 64 and 64
    // are the widths of the fields being appended, which gives 1625204608 for 2024-03-15 10:30:00.
    const struct {
        QDateTime moment;
        quint32 packed;
    } cases[] = {
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)), (1u << 22) | (1u << 17)},
        {QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)), ((((((24u * 16 + 3) * 32 + 15) * 32 + 10) * 64 + 30) * 64) + 0)},
        // The last encodable moment: year field 63, month 12, day 31, 23:59:59.
        {QDateTime(QDate(2063, 12, 31), QTime(23, 59, 59)), (63u << 26) | (12u << 22) | (31u << 17) | (23u << 12) | (59u << 6) | 59u},
    };
    for (const auto &c : cases) {
        // Both directions are checked against the same table, so an error made alike in encoding
        // and decoding cannot cancel out as it could in a mere round trip.
        EXPECT_EQ(encodeDevicePackedDateTime(c.moment), c.packed) << c.moment.toString().toStdString();
        EXPECT_EQ(decodeDevicePackedDateTime(c.packed), c.moment);
    }
    // Milliseconds are dropped.
    EXPECT_EQ(encodeDevicePackedDateTime(QDateTime(QDate(2010, 5, 6), QTime(7, 8, 9, 999))),
              encodeDevicePackedDateTime(QDateTime(QDate(2010, 5, 6), QTime(7, 8, 9))));
}

TEST(DevicePackedDateTime, RefusesWhatIsNoDateOrOutOfRange)
{
    // The year is stored as an offset from 2000 in six bits: 1999 would be negative and 2064 would
    // need 64, one more than the field holds. These are the nearest seconds outside the range on
    // either side.
    EXPECT_FALSE(encodeDevicePackedDateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))));
    EXPECT_FALSE(encodeDevicePackedDateTime(QDateTime(QDate(2064, 1, 1), QTime(0, 0))));
    // Packs without any check, so that impossible dates can be built. The bad values used below
    // still fit their fields (13 in four bits, 24 in five, 60 in six), so none spills into its
    // neighbour and the decoder sees exactly the field meant.
    auto pack = [](quint32 y, quint32 mo, quint32 d, quint32 h, quint32 mi, quint32 s) {
        return (y << 26) | (mo << 22) | (d << 17) | (h << 12) | (mi << 6) | s;
    };
    // In order: month 0 and 13, day 0, 30 February, 29 February of the common year 2011, hour 24,
    // minute 60 and second 60. The day has to be checked against the month and year, not just
    // against 31.
    for (quint32 bad : {pack(10, 0, 1, 0, 0, 0), pack(10, 13, 1, 0, 0, 0), pack(10, 2, 0, 0, 0, 0), pack(10, 2, 30, 0, 0, 0),
                        pack(11, 2, 29, 0, 0, 0), pack(10, 1, 1, 24, 0, 0), pack(10, 1, 1, 0, 60, 0), pack(10, 1, 1, 0, 0, 60)})
        EXPECT_FALSE(decodeDevicePackedDateTime(bad)) << std::hex << bad;
    EXPECT_TRUE(decodeDevicePackedDateTime(pack(12, 2, 29, 0, 0, 0))); // 2012 is a leap year
}

TEST(DownloadEstimates, SecondsAndTheirDisplay)
{
    // Seconds are shown up to 59, minutes from 60 on. Minutes go to the nearest whole one with an
    // exact half going down: 90 s is 1.5 and shows 1, 150 s is 2.5 and shows 2, while 91 s already
    // shows 2.
    const struct {
        int seconds;
        quint16 value;
        const char *unit;
    } display[] = {{0, 0, " sec"}, {59, 59, " sec"}, {60, 1, " min"}, {89, 1, " min"}, {90, 1, " min"},
                   {91, 2, " min"}, {150, 2, " min"}, {2741, 46, " min"}, {10605, 177, " min"}};
    for (const auto &d : display) {
        const DisplayTime t = displayTime(d.seconds);
        EXPECT_EQ(t.value, d.value) << d.seconds;
        EXPECT_EQ(t.unit, QString::fromLatin1(d.unit)) << d.seconds;
    }
    // The three values fit 400 bytes a second with the fraction dropped: 23999 / 400 is 59.99 and
    // gives 59, one byte more gives 60. That byte also moves the display from seconds to minutes.
    EXPECT_EQ(usageEstimateSeconds(23999), 59);
    EXPECT_EQ(usageEstimateSeconds(24000), 60);
    EXPECT_EQ(usageEstimateSeconds(36000), 90);
    // The estimate does not scale exactly with the baud rate: a quarter of the speed gives 10605
    // s, not 4 * 2741 = 10964. Neither expected value can be worked out from the other.
    EXPECT_EQ(detailEstimateSeconds(kDetailCapacity, 38400), 2741);
    EXPECT_EQ(detailEstimateSeconds(kDetailCapacity, 9600), 10605);
    // At 19200 baud the divisor is a quarter of the rate, 4800, and the integer division drops the
    // fraction: 4194304 / 4800 gives 873.
    EXPECT_EQ(breathEstimateSeconds(kBreathCapacity, 19200), 524288 * 8 / 4800);
}

// While the bytes come, the time left is what the rest takes at the rate they came: a line slower
// than the plan's makes it longer, a faster one shorter.
TEST(DownloadEstimates, TheTimeLeftFollowsTheBytesReceived)
{
    // The time left is (total - done) * elapsed / done, rounded up to whole seconds. At the plan's
    // rate that is 14400 * 4000 / 4800 = 12000 ms, so 12; with 200 bytes left it is about 101 ms,
    // so 1. With nothing received the division has no meaning, and under one second measured there
    // is no estimate either.
    const struct {
        const char *what;
        qint64 total, done, elapsedMs;
        std::optional<int> seconds;
    } cases[] = {
        {"nothing received yet", 19200, 0, 5000, std::nullopt},
        {"less than a second measured", 19200, 1200, 999, std::nullopt},
        // Planned at 16 s; after 185 s only a tenth has come: the rest takes nine times that.
        {"a slow line", 19200, 1920, 185000, 1665},
        {"the plan's rate", 19200, 4800, 4000, 12},
        {"a faster line", 19200, 9600, 2000, 2},
        {"a part of a second left, rounded up", 19200, 19000, 9600, 1},
        {"all received", 19200, 19200, 16000, 0},
        {"more than announced", 19200, 20000, 16000, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The optionals are compared whole, so "no estimate yet" and "0 seconds left" stay
        // different results.
        EXPECT_EQ(remainingSeconds(c.total, c.done, c.elapsedMs), c.seconds);
    }
    // 1665 s is 27.75 minutes, which the display rounds to 28.
    EXPECT_EQ(displayTime(*remainingSeconds(19200, 1920, 185000)), (DisplayTime{28, QStringLiteral(" min")}));
}

TEST(DownloadEstimates, LogSizesWithinTheModelsMemory)
{
    // Both ends of the range count as acceptable: an empty log and one that fills the memory
    // exactly. One byte more, or a negative size, is refused.
    for (qint32 capacity : {kUsageCapacityK2, kUsageCapacity, kDetailCapacity, kBreathCapacity}) {
        EXPECT_TRUE(logSizeAcceptable(0, capacity));
        EXPECT_TRUE(logSizeAcceptable(capacity, capacity));
        EXPECT_FALSE(logSizeAcceptable(capacity + 1, capacity));
        EXPECT_FALSE(logSizeAcceptable(-1, capacity));
    }
}

TEST(DownloadBlocks, WholeBlocksThenTheRest)
{
    using B = BlockRequest;
    // Each expected pair is an offset and a length; the lengths add up to the size. An exact
    // multiple such as 8000 gets no empty block at the end, 8001 gets a last block of one byte,
    // and an empty log gives no requests.
    const struct {
        qint32 size, block;
        QList<BlockRequest> expected;
    } cases[] = {
        {70000, 32000, {B{0, 32000}, B{32000, 32000}, B{64000, 6000}}},
        {20000, 8000, {B{0, 8000}, B{8000, 8000}, B{16000, 4000}}},
        {8000, 8000, {B{0, 8000}}},
        {8001, 8000, {B{0, 8000}, B{8000, 1}}},
        {12, 32000, {B{0, 12}}},
        {0, 8000, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(blockRequests(c.size, c.block), c.expected) << c.size;
}

TEST(DownloadFileName, SerialAndWallClockSeconds)
{
    // The number in the name counts the wall-clock reading as if it were UTC: 2010-03-01 12:00:00
    // gives 1267444800 whatever time zone the test runs in. Converting from local time first would
    // make the expected names depend on the machine.
    const QDateTime at(QDate(2010, 3, 1), QTime(12, 0, 0));
    // Dots and slashes each turn into one underscore, so "../x" becomes "___x" with its length
    // kept. An empty serial still gives a usable name, "~_" followed by the seconds.
    const struct {
        const char *serial;
        const char *name;
    } cases[] = {
        {"A12345", "~A12345_1267444800.TDF"},
        {"", "~_1267444800.TDF"},
        // A serial is device text: it cannot leave the folder or cut the name short.
        {"../x", "~___x_1267444800.TDF"},
        {"A1.2", "~A1_2_1267444800.TDF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(downloadFileName(QStringLiteral("/p"), QString::fromLatin1(c.serial), at),
                  QStringLiteral("/p/") + QString::fromLatin1(c.name));
    // Rounded to the nearest second.
    EXPECT_EQ(downloadFileName(QStringLiteral("/p"), QStringLiteral("S"), at.addMSecs(500)),
              QStringLiteral("/p/~S_1267444801.TDF"));
}

TEST(FillPercent, TwoSignificantDigitsOneDecimal)
{
    // The value is first rounded to two significant digits and then printed with one decimal. So
    // 45.678 becomes 46 and prints "46.0", not "45.7", and 0.04567 becomes 0.046 and prints "0.0".
    const struct {
        double percent;
        const char *text;
    } cases[] = {{45.678, "46.0"}, {5.4321, "5.4"}, {50.0, "50.0"}, {0.0, "0.0"}, {0.04567, "0.0"},
                 {99.96, "100.0"}, {100.0, "100.0"}, {9.96, "10.0"}};
    for (const auto &c : cases)
        EXPECT_EQ(fillPercentText(c.percent), QString::fromLatin1(c.text)) << c.percent;
}

namespace {

// A plan as the preparation leaves it for a device at 38400 baud.
DownloadPlan plannedAt38400()
{
    // The three times differ from each other, so a test can tell which of them a progress box took
    // over. The fill percentages are not set here; the erase test sets them itself.
    DownloadPlan p;
    p.usageKind = kGenericUsageLog;
    p.usageVersion = 7;
    p.detailVersion = 8;
    p.breathVersion = 9;
    p.detailInfoOk = p.breathInfoOk = true;
    // The link rate matters when detail and breath logs are fetched together, as their joint time
    // is worked out from it and not from the prepared times.
    p.linkBaud = kFastestBaudRate;
    p.usageTime = {2, QStringLiteral(" sec")};
    p.detailTime = {1, QStringLiteral(" min")};
    p.breathTime = {25, QStringLiteral(" sec")};
    p.usageCapacity = kUsageCapacity;
    return p;
}

const ModelDescriptor &row(DeviceModel m) { return modelDescriptor(m); }

} // namespace

TEST(DownloadDecisions, TheProgressBoxFollowsTheLogsChosen)
{
    const DownloadPlan plan = plannedAt38400();
    const QSize usageBox(300, 100), logBox(300, 130);
    // With a detail or breath log chosen, the box depends on one of these exceeding 8000 bytes,
    // and a usage log of 5000 bytes no longer brings one up by itself. In the short joint case
    // each log takes 9000 * 8 / 9600 = 7.5 s; each loses its fraction before the sum, hence 14 and
    // not 15.
    const struct {
        const char *what;
        DeviceModel model;
        LogSizes chosen;
        std::optional<ProgressBox> box;
    } cases[] = {
        {"a K2 usage log of 2,000 bytes", DeviceModel::PeloraK2, {2000, 0, 0}, std::nullopt},
        {"a K2 usage log of 2,001 bytes", DeviceModel::PeloraK2, {2001, 0, 0}, ProgressBox{usageBox, false, plan.usageTime}},
        {"the usage log only", DeviceModel::PeloraK3, {5000, 0, 0}, ProgressBox{usageBox, false, plan.usageTime}},
        {"a detail log of one block", DeviceModel::PeloraK3, {5000, 8000, 0}, std::nullopt},
        {"a detail log of 8,001 bytes", DeviceModel::PeloraK3, {5000, 8001, 0}, ProgressBox{logBox, true, plan.detailTime}},
        {"a breath log of one block beside", DeviceModel::PeloraK5, {5000, 9000, 8000}, ProgressBox{logBox, true, plan.detailTime}},
        // Both at the link's rate, 80 s and 40 s; below a minute the unit has no blank.
        {"detail and breath logs", DeviceModel::PeloraK5, {5000, 96000, 48000}, ProgressBox{logBox, true, {2, " min"}}},
        {"detail and breath logs, short", DeviceModel::PeloraK5, {5000, 9000, 9000}, ProgressBox{logBox, true, {14, "sec"}}},
        {"the breath log only", DeviceModel::PeloraK5, {5000, 0, 9000}, ProgressBox{logBox, true, plan.breathTime}},
        {"a small breath log only", DeviceModel::PeloraK5, {1000, 0, 8000}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ProgressBox> box = progressBox(plan, row(c.model), c.chosen);
        // Has to be an ASSERT: the lines below read c.box whenever box is set, which needs both to
        // be present. A mismatch ends the whole test, so later rows are then not run.
        ASSERT_EQ(box.has_value(), c.box.has_value());
        if (box) {
            EXPECT_EQ(box->size, c.box->size);
            EXPECT_EQ(box->cancel, c.box->cancel);
            // Number and unit are compared as one joined text, so a blank in the unit counts:
            // "14sec" and "14 sec" differ.
            EXPECT_EQ(QString::number(box->time.value) + box->time.unit, QString::number(c.box->time.value) + c.box->time.unit);
        }
    }
}

TEST(DownloadDecisions, TheLogsFetchedAreTheChosenOnesOfAKnownSize)
{
    DownloadPlan plan = plannedAt38400();
    // Copied from the complete plan, so these variants differ from it just in the fields changed
    // below.
    DownloadPlan unknownSizes = plan;
    unknownSizes.detailInfoOk = unknownSizes.breathInfoOk = false;
    DownloadPlan k2 = plan;
    k2.usageKind = kGenericUsageLogK2;
    const LogRequest detail{kGenericDetailLog, 8, 8000, kLogBlockBytes, BaudLadder::Detail, true};
    const LogRequest largeDetail{kGenericDetailLog, 8, 8001, kLogBlockBytes, BaudLadder::Detail, true};
    const LogRequest breath{kGenericBreathLog, 9, 6000, kLogBlockBytes, BaudLadder::Breath, true};
    // The last number of each expectation is the sum of the sizes actually fetched: 20000 + 8000 +
    // 6000 = 34000 for every log, but 20000 when the detail and breath sizes are unknown, although
    // both were chosen. The rows hold references to the plans, so the plans must outlive the
    // table.
    const struct {
        const char *what;
        DeviceModel model;
        const DownloadPlan &plan;
        LogSizes chosen;
        TransferRequests expected;
    } cases[] = {
        {"a K2", DeviceModel::PeloraK2, k2, {20000, 0, 0},
         {{kGenericUsageLogK2, 7, 20000, kUsageBlockBytes, BaudLadder::Usage, false}, std::nullopt, std::nullopt, 20000}},
        {"a detail log of one block", DeviceModel::PeloraK3, plan, {20000, 8000, 0},
         {{kGenericUsageLog, 7, 20000, kUsageBlockBytes, BaudLadder::Usage, false}, detail, std::nullopt, 28000}},
        // A detail log of more than one block fetches the usage log in blocks of its size too.
        {"a detail log of two blocks", DeviceModel::PeloraK3, plan, {20000, 8001, 0},
         {{kGenericUsageLog, 7, 20000, kLogBlockBytes, BaudLadder::Usage, false}, largeDetail, std::nullopt, 28001}},
        {"the detail log not chosen", DeviceModel::PeloraK3, plan, {20000, 0, 0},
         {{kGenericUsageLog, 7, 20000, kUsageBlockBytes, BaudLadder::Usage, false}, std::nullopt, std::nullopt, 20000}},
        {"every log", DeviceModel::PeloraK5, plan, {20000, 8000, 6000},
         {{kGenericUsageLog, 7, 20000, kUsageBlockBytes, BaudLadder::Usage, false}, detail, breath, 34000}},
        // A log whose size query failed is not fetched though it was offered.
        {"logs of unknown size", DeviceModel::PeloraK5, unknownSizes, {20000, 8000, 6000},
         {{kGenericUsageLog, 7, 20000, kUsageBlockBytes, BaudLadder::Usage, false}, std::nullopt, std::nullopt, 20000}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(transferRequests(c.plan, row(c.model), c.chosen), c.expected) << c.what;
}

TEST(DownloadDecisions, TheEraseOfferNamesEveryLogTheEraseClears)
{
    DownloadPlan k2 = plannedAt38400();
    // Replaces the capacity set by plannedAt38400, since the usage percentage is worked out
    // against the plan's capacity.
    k2.usageCapacity = kUsageCapacityK2;
    DownloadPlan plan = plannedAt38400();
    // The casts to float keep the division from being an integer one, which would give 0 for a
    // partly filled log. For the breath log 6000 of 524288 bytes is 1.14 percent, shown as "1.1".
    plan.detailFillPercent = 20000.0f / float(kDetailCapacity) * 100.0f;
    plan.breathFillPercent = 6000.0f / float(kBreathCapacity) * 100.0f;
    // The usage fill is worked out from the bytes given here, the other two come from the plan. K3
    // and K5 share one plan, so the missing breath entry for K3 comes from the model and not from
    // the plan.
    const struct {
        DeviceModel model;
        const DownloadPlan &plan;
        qint32 usageBytes;
        EraseFill fill;
    } cases[] = {
        {DeviceModel::PeloraK2, k2, 28672, {"50.0", std::nullopt, std::nullopt}},
        // The detail log rounded up to a whole percent, the others to two significant digits.
        {DeviceModel::PeloraK3, plan, 1136, {"0.9", "1", std::nullopt}},
        {DeviceModel::PeloraK5, plan, 1136, {"0.9", "1", "1.1"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(eraseFill(c.plan, row(c.model), c.usageBytes), c.fill) << row(c.model).code;
}

} // namespace device_core_tables_test
