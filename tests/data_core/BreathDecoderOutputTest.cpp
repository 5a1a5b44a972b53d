// The breath decoder's whole output (every point of every series it writes, every session
// field, the counts it returns) over logs with all the record kinds a device writes: sessions
// linked to compliance sessions with ramps and not, settings changes in every mode, sessions
// whose end lies beyond their last sample (padded), before it (trimmed) or is lost, invalid
// dates, records between sessions. The fingerprints were taken from the decoder as it was before
// its samples were decoded a run at a time; a change of the output names the case.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "DecoderOutput.h"
#include "LogBuilder.h"
#include "RecordingFixture.h"
#include "data/core/BreathDecoder.h"
#include "data/core/LogRecords.h"

namespace breath_decoder_output_test {

using namespace log_fixture;
using decoder_output::addNumber;
using decoder_output::Numbers;

namespace {

constexpr double kSecond = 1.0 / 86400.0;
constexpr int kSampleSeconds = 30;
const double t0 = at(2024, 3, 1, 22, 0, 0);
const double kNow = at(2026, 12, 14, 8, 30);

QByteArray randomRecord(Numbers &n, int type)
{
    return decoder_output::randomRecord(n, data::kBreathRecordBytes, type);
}

// Compliance sessions every 0.3 days from t0, each with a ramp over its first 20 minutes.
QList<data::SessionRecord> compliance(int count)
{
    QList<data::SessionRecord> sessions;
    for (int i = 0; i < count; ++i) {
        const double start = t0 + 0.3 * i;
        sessions << complianceSession(start, 3600, {{start + 60 * kSecond, start + 1200 * kSecond}});
    }
    return sessions;
}

void sessionRecords(BreathLog &log, Numbers &n, int samples)
{
    for (int s = 0; s < samples; ++s) {
        log.raw(randomRecord(n, 4));
        if (n.chance(2)) {
            QByteArray settings = randomRecord(n, 5);
            settings[1] = char(n.below(4)); // a mode, 0 to 3
            log.raw(settings);
        }
        if (n.chance(1))
            log.raw(randomRecord(n, 6));
    }
}

QByteArray randomLog(quint32 seed, int sessions)
{
    Numbers n(seed);
    BreathLog log;
    if (n.chance(30))
        log.raw(randomRecord(n, 6)); // a Q-mode ramp before any session
    for (int i = 0; i < sessions; ++i) {
        // Most sessions start with their compliance session; some a minute later (no link).
        const double t = t0 + 0.3 * i + (n.chance(80) ? 0 : 60 * kSecond);
        if (n.chance(15))
            log.raw(randomRecord(n, 4)).raw(randomRecord(n, 5)); // between sessions
        if (n.chance(5))
            log.raw(decoder_output::invalidDate(n, data::kBreathRecordBytes, 1));
        else
            log.start(t);
        if (n.chance(80)) {
            const int mode = n.below(4);
            const int cpap = n.below(256);
            const int qmax = n.below(256);
            log.settings(mode, cpap, qmax, n.below(256));
        }
        const int samples = n.below(120);
        sessionRecords(log, n, samples);
        const int choice = n.below(10);
        if (choice < 4) {
            log.end(t + samples * kSampleSeconds * kSecond, n.below(256));
        } else if (choice < 6) { // beyond the last sample: padded
            const int beyond = n.below(40 * kSampleSeconds);
            log.end(t + (samples * kSampleSeconds + beyond) * kSecond, n.below(60));
        } else if (choice < 8) { // before it: trimmed (or before the start)
            const int before = n.below(samples * kSampleSeconds + 60);
            log.end(t + (samples * kSampleSeconds - before) * kSecond, n.below(60));
        } else if (choice < 9) {
            log.raw(decoder_output::invalidDate(n, data::kBreathRecordBytes, 2));
        }
        // else the session's end is lost: the next start, or the log's end, closes it
    }
    return log.bytes();
}

void describeSession(QByteArray &text, const data::BreathSession &s)
{
    for (double v : {s.startTime, s.endTime, double(s.ahi)})
        addNumber(text, v);
    for (qint32 v : {s.durationSeconds, s.sessionNumber, s.dayIndex, s.cpapPressure, s.qmodeMaxPressure, s.qmodeMinPressure,
                     s.rampStartCpap, s.rampMinutes, s.rampStartQmode, s.mode, s.rampCount, s.rampTotalSeconds,
                     s.therapySessionNumber, qint32(s.hasDetailData), qint32(s.reportSelected), qint32(s.incomplete)})
        text += QByteArray::number(v) + ' ';
    text += '\n';
}

// What covers the kinds of logs the cases claim.
struct Covered {
    int sessions = 0, incomplete = 0, linked = 0, rampPoints = 0, invalidDates = 0, modes[4] = {};
};

std::string fingerprint(const data::LoadedDataSet &input, Covered &covered)
{
    data::LoadedDataSet set = input;
    const qint32 invalid = data::readBreathLog(set, kNow);
    QByteArray text = "invalid " + QByteArray::number(invalid) + '\n';
    for (const data::BreathSession &s : set.breathSessions) {
        describeSession(text, s);
        ++covered.sessions;
        covered.incomplete += s.incomplete;
        covered.linked += s.therapySessionNumber > 0;
        ++covered.modes[std::clamp(s.mode, 0, 3)];
    }
    covered.invalidDates += invalid;
    covered.rampPoints += set.graphSeries.SsTiEvt->count();
    decoder_output::describeSeries(text, set.graphSeries);
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(16).toStdString();
}

} // namespace

TEST(BreathDecoderOutput, LogsDecodeAsBefore)
{
    struct Case {
        const char *name;
        quint32 seed;
        int sessions;
        const char *fingerprint;
    } const cases[] = {
        {"a dozen sessions", 1, 12, "af8a41f710cfc657"},
        {"a dozen others", 2, 12, "89f03262d77f3ae4"},
        {"forty sessions", 3, 40, "eb8896ad4efb8f25"},
        {"forty others", 4, 40, "cad7d461f83dceaa"},
        {"one session", 5, 1, "127d3088cbc6cc78"},
        {"one other", 6, 1, "92f35e2c3dad8a7d"},
    };
    Covered covered;
    for (const Case &c : cases) {
        data::LoadedDataSet set = dataSet(device::DeviceModel::PeloraK5, compliance(c.sessions));
        setBreath(set, randomLog(c.seed, c.sessions));
        EXPECT_EQ(fingerprint(set, covered), c.fingerprint) << c.name;
    }
    // The recording the load's tests read.
    EXPECT_EQ(fingerprint(recording_fixture::k5Recording(), covered), "9ee853da377293a7") << "K5 recording";
    EXPECT_GT(covered.incomplete, 5);
    EXPECT_GT(covered.linked, 20);
    EXPECT_GT(covered.rampPoints, 100);
    EXPECT_GT(covered.invalidDates, 3);
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_GT(covered.modes[mode], 5) << mode;
}

} // namespace breath_decoder_output_test
