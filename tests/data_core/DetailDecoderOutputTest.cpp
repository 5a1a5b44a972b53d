// The detail decoder's whole output (every point of every series, every session field, the
// counts it returns) over logs of every model with all the record kinds a device writes, in
// the orders that test the decoder's bookkeeping: sessions whose end is lost, starts inside a
// session, surplus seconds, pressure samples, SpO2 data, invalid dates, records between
// sessions. The fingerprints were taken from the decoder as it was before its per-record work
// was made shorter; a change of the output shows as a changed fingerprint and names the case.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "DecoderOutput.h"
#include "LogBuilder.h"
#include "RecordingFixture.h"
#include "data/core/DetailDecoder.h"
#include "data/core/LogRecords.h"

namespace detail_decoder_output_test {

using namespace log_fixture;
using decoder_output::addNumber;
using decoder_output::Numbers;
using device::DeviceModel;

namespace {

constexpr double kSecond = 1.0 / 86400.0;
const double t0 = at(2024, 3, 1, 22, 0, 0);
const double kNow = at(2026, 12, 14, 8, 30);

QByteArray randomRecord(Numbers &n, int type)
{
    return decoder_output::randomRecord(n, data::kDetailRecordBytes, type);
}

QByteArray invalidDate(Numbers &n, int type)
{
    return decoder_output::invalidDate(n, data::kDetailRecordBytes, type);
}

// A session of `seconds` FlowSamples records with pressure samples, settings changes and
// values of every range; SpO2 bytes mostly in the valid range with falls, so that the oximetry
// figures come out of real desaturations too.
void sessionRecords(DetailLog &log, Numbers &n, int seconds)
{
    int spo2 = 96;
    for (int s = 0; s < seconds; ++s) {
        QByteArray r = randomRecord(n, 3);
        spo2 = std::clamp(spo2 + n.below(5) - 2, 85, 100);
        const int oxi = n.chance(5) ? n.below(256) : spo2;
        r[14] = char(n.chance(50) ? oxi : r[14]);
        r[15] = char(n.chance(50) ? oxi : r[15]);
        log.raw(r);
        if (n.chance(8))
            log.raw(randomRecord(n, 6));
        if (n.chance(1))
            log.raw(randomRecord(n, 4));
        if (n.chance(1)) {
            const int insp = n.below(10);
            log.triggers(insp, n.below(10));
        }
    }
}

// Settings of a random mode (0 to 3) and random pressures.
void randomSettings(DetailLog &log, Numbers &n)
{
    QByteArray r = randomRecord(n, 4);
    r[1] = char(n.below(4));
    log.raw(r);
}

QByteArray randomLog(quint32 seed, int sessions)
{
    Numbers n(seed);
    DetailLog log;
    if (n.chance(30))
        log.start(t0 - 1).flow(3).end(t0 - 1 + 3 * kSecond); // before the first compliance session
    double t = t0;
    for (int i = 0; i < sessions; ++i) {
        if (n.chance(20))
            log.raw(randomRecord(n, 3)).raw(randomRecord(n, 6)); // between sessions
        if (n.chance(10))
            log.raw(randomRecord(n, 7 + n.below(100)));
        if (n.chance(20)) {
            const int insp = n.below(5);
            log.triggers(insp, n.below(5));
        }
        if (n.chance(5))
            log.raw(invalidDate(n, 1));
        else
            log.start(t, n.chance(70) ? 33 : n.below(45));
        if (n.chance(80))
            randomSettings(log, n);
        const int seconds = n.below(400);
        sessionRecords(log, n, seconds);
        const int choice = n.below(10);
        if (choice < 5) {
            int v[6];
            for (int &value : v)
                value = n.below(256);
            log.end(t + seconds * kSecond, v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (choice < 7) { // surplus seconds (or an end before the start)
            const int end = seconds - 1 - n.below(seconds + 2);
            log.end(t + end * kSecond, n.below(60), 95, 12, 40, 60, 30);
        } else if (choice < 8)
            log.raw(invalidDate(n, 2));
        // else the session's end is lost: the next start, or the log's end, closes it
        t += 0.3 + n.below(1000) * kSecond;
    }
    return log.bytes();
}

QList<data::SessionRecord> compliance(double from, int count)
{
    QList<data::SessionRecord> sessions;
    for (int i = 0; i < count; ++i)
        sessions << complianceSession(from + 0.3 * i, 3600, {{from + 0.3 * i, from + 0.3 * i + 0.001}});
    return sessions;
}

void describeSession(QByteArray &text, const data::DetailSession &s)
{
    for (double v : {s.startTime, s.endTime, double(s.ahi), double(s.odi), double(s.meanDesaturationSeconds), double(s.spo2Mean)})
        addNumber(text, v);
    for (qint32 v : {s.durationSeconds, s.sessionNumber, s.dayIndex, s.meanPressure, s.meanLeak, s.mode, s.ipapPressure,
                     s.epapPressure, s.cpapPressure, s.qmodeMaxPressure, s.qmodeMinPressure, s.rampMinutes, s.rampStartCpap,
                     s.rampStartBilevel, s.rampStartQmode, s.rampCount, s.backupRate, s.riseTime, s.inspTrigger,
                     s.expTrigger, s.velviLevel, s.velviSetting, s.spo2Min, s.meanHeartRate, s.patientBreathsPercent,
                     qint32(s.reportSelected), qint32(s.hasSpO2), qint32(s.incomplete)})
        text += QByteArray::number(v) + ' ';
    text += '\n';
}

// Everything the decoding left in the set, as text: sessions, then every series.
QByteArray described(data::LoadedDataSet &set, qint32 invalid)
{
    QByteArray text = "invalid " + QByteArray::number(invalid) + " version " + QByteArray::number(set.detailDataVersion) + '\n';
    for (const data::DetailSession &s : set.detailSessions)
        describeSession(text, s);
    decoder_output::describeSeries(text, set.graphSeries);
    return text;
}

struct Case {
    const char *name;
    DeviceModel model;
    const char *firmware;
    quint32 seed;
    int sessions;
    const char *fingerprint;
};

// What the cases hold, lest a change of the generator leave a kind of log untested.
struct Covered {
    int sessions = 0, incomplete = 0, withSpO2 = 0, invalidDates = 0, pressureSamples = 0, modes[4] = {};
};

// The output of both ways of decoding: with the leak limit, and leaving it to the breath log.
std::string fingerprint(const data::LoadedDataSet &input, Covered &covered)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const data::DetailLeakLimit leakLimit : {data::DetailLeakLimit::Decoded, data::DetailLeakLimit::LeftToBreathLog}) {
        data::LoadedDataSet set = input;
        const qint32 invalid = data::readDetailed(set, kNow, leakLimit);
        hash.addData(described(set, invalid));
        covered.invalidDates += invalid;
        covered.pressureSamples += set.graphSeries.PressLine->count() > set.graphSeries.LeakLine->count();
        for (const data::DetailSession &s : set.detailSessions) {
            ++covered.sessions;
            covered.incomplete += s.incomplete;
            covered.withSpO2 += s.hasSpO2;
            ++covered.modes[std::clamp(s.mode, 0, 3)];
        }
    }
    return hash.result().toHex().left(16).toStdString();
}

} // namespace

TEST(DetailDecoderOutput, EveryModelsLogsDecodeAsBefore)
{
    const Case cases[] = {
        {"K1", DeviceModel::PeloraK1, "", 1, 12, "aa29402dea83be2b"},
        {"K2", DeviceModel::PeloraK2, "", 2, 12, "0f397348c1c233fc"},
        {"K3", DeviceModel::PeloraK3, "", 3, 12, "524e59fd31e8d3ff"},
        {"K3 firmware 1.24", DeviceModel::PeloraK3, "1.24", 4, 12, "7e80a3ffdd2bef25"},
        {"K4", DeviceModel::PeloraK4, "", 5, 12, "ff8c7f6c781c21be"},
        {"K5", DeviceModel::PeloraK5, "", 6, 12, "9a33e8c908852a98"},
        {"K5 many sessions", DeviceModel::PeloraK5, "", 7, 40, "0f63f6ce01cc1164"},
        {"K6", DeviceModel::PeloraK6, "", 8, 12, "848257665372ee6a"},
        {"K6 firmware 1.15", DeviceModel::PeloraK6, "1.15", 9, 12, "4d689cfbed93e61c"},
        {"K7", DeviceModel::PeloraK7, "", 10, 12, "73c858654c5d23dc"},
        {"K7 many sessions", DeviceModel::PeloraK7, "", 11, 40, "7d3ad432e4d19341"},
        {"K5 one session", DeviceModel::PeloraK5, "", 12, 1, "e8f7937346e705a8"},
        {"K4 one session", DeviceModel::PeloraK4, "", 13, 1, "4727f9cc788ebf6f"},
    };
    Covered covered;
    for (const Case &c : cases) {
        data::LoadedDataSet set = dataSet(c.model, compliance(t0, c.sessions));
        set.firmwareVersionText = QLatin1String(c.firmware);
        setDetail(set, randomLog(c.seed, c.sessions));
        EXPECT_EQ(fingerprint(set, covered), c.fingerprint) << c.name;
    }
    // The recording the load's tests read.
    EXPECT_EQ(fingerprint(recording_fixture::k5Recording(), covered), "f1cfe68e77c70dcf") << "K5 recording";
    EXPECT_GT(covered.incomplete, 10);
    EXPECT_GT(covered.withSpO2, 10);
    EXPECT_GT(covered.invalidDates, 5);
    EXPECT_GT(covered.pressureSamples, 5);
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_GT(covered.modes[mode], 10) << mode;
}

} // namespace detail_decoder_output_test
