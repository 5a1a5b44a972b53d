// Reads arbitrary bytes as a TDF file, decodes the compliance words it finds and checks
// that writing what was read and reading it again gives the same header and body; then
// decodes its detail and breath logs into sessions, days and session trees, and runs the
// period statistics and the Data Summary rows on them.
#include "analysis/core/DataSummary.h"
#include "analysis/core/StatsService.h"
#include "analysis/core/UsageProfileBars.h"
#include "data/core/BreathDecoder.h"
#include "data/core/ComplianceDecoder.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/DetailDecoder.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/SessionDays.h"
#include "data/core/SessionTree.h"
#include "data/core/TdfCodec.h"
#include "device/core/ModelIdentification.h"

#include <cmath>
#include "common/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

namespace {

// The work one input may cause, by its size. Two records can make a session that runs over
// tens of thousands of days; each day gives the session a part in the day walk and lines in
// the tree, and the period statistics, the usage-profile bars and the Data Summary make a row
// for every day of the period and go over the sessions for each. Beyond these bounds the steps
// are left out for that input, so that a run gets through hundreds of inputs a second and
// reaches the code behind them. A recording needs at least two records (16 bytes) for each
// part and has a session or alert on most days of its period.
constexpr qint64 kInputBytesPerDayPart = 8;
constexpr qint64 kInputBytesPerPeriodDay = 4;
constexpr qint64 kPeriodWorkPerInputByte = 16;

// The most day parts the walk can make of the sessions: one for each day a session touches.
template <typename Session>
qint64 dayPartBound(const QList<Session> &sessions)
{
    qint64 n = 0;
    for (const Session &s : sessions)
        n += std::max<qint32>(s.durationSeconds, 0) / 86400 + 2;
    return n;
}

template <typename Session, typename Day>
void checkDays(const QList<Session> &sessions, const QList<Day> &days, const QList<qint32> &carryOver)
{
    check(carryOver.size() == sessions.size());
    for (const Session &s : sessions)
        check(s.dayIndex >= 0 && s.dayIndex <= days.size() && s.durationSeconds >= 0);
    for (const Day &d : days)
        for (const data::DaySessionPart &p : d.parts)
            check(p.session >= 0 && p.session < sessions.size() && p.seconds >= 0 && p.seconds <= 86400);
}

void checkTree(const QList<data::TreeLine> &lines, qsizetype sessions, qsizetype days)
{
    check(!lines.isEmpty() && lines.first().level == 0);
    for (const data::TreeLine &l : lines) {
        check(l.level >= 0 && l.level <= 3 && l.data < qMax(sessions, days));
        check(l.firstSession < sessions && l.lastSession < sessions && l.day < days);
    }
}

// The load's period reset and statistics, the usage-profile bars and the Data Summary rows.
void checkStatistics(data::LoadedDataSet &set, double now, size_t size)
{
    const analysis::PeriodDates dates = analysis::resetPeriodDates(set, QTime(12, 0), now);
    const qint64 days = std::abs(dates.start.daysTo(dates.end)) + 1;
    if (days > qint64(size) / kInputBytesPerPeriodDay
        || days * (set.sessionCount + set.alarmCount + 1) > kPeriodWorkPerInputByte * qint64(size))
        return;
    analysis::PeriodAnalysis a;
    const analysis::PeriodOutcome o = analysis::StatsService(a, set, {}, dates.start, dates.end, now);
    const analysis::UsageProfileDays &p = a.profile;
    if (o.refused) {
        // A file whose sessions stretch the period past what a device's clock can date: the
        // statistics are refused with a message and nothing is laid out.
        check(p.profileDayCount == 0);
        return;
    }
    check(o.periodDayCount >= 1 && p.profileDayCount >= 1 && p.profileDayCount <= o.periodDayCount);
    check(p.profileDayStarts.size() == p.profileDayCount && p.profileUseSeconds.size() == p.profileDayCount);
    for (int d = 0; d < p.profileDayCount; ++d) {
        for (const analysis::DayBarLayout::Span &bar : analysis::layoutDayBar(set, p.profileDayStarts[d], 0, 200).bars)
            check(bar.left >= 0 && bar.right <= 200 && bar.left <= bar.right);
    }
    check(a.stats.texts().size() == 12);
    analysis::DataSummaryInput in;
    in.dayRecords = &a.dayRecords;
    in.period = &a.stats;
    const analysis::DataSummaryTable table = analysis::buildDataSummary(set, in);
    check(table.days.size() == set.breathDays.size() && table.header.size() == analysis::kDataSummaryColumns);
    check(table.days.isEmpty() == table.allDays.isEmpty());
    if (!set.breathDays.isEmpty()) {
        bool enable = false;
        const int last = int(set.breathDays.size()) - 1;
        check(analysis::selectedDaysRow(set, in, 0, last, enable).size() == analysis::kDataSummaryColumns);
    }
}

// The detail and breath decodings of the load follow-up on the set, with a model that keeps
// both logs (chosen from `choice`), step by step as decodeDetailAndBreath takes them: the days
// of a log whose sessions would make more parts than the input's bytes allow are left out,
// and so is its tree.
void decodeLogs(data::LoadedDataSet &set, data::ComplianceResult &&compliance, uint8_t choice, size_t size)
{
    static const char16_t *const kModels[] = {u"PK5 1.00", u"PK7 1.00", u"PK4 1.00", u"PK3 1.24"};
    const device::ModelIdentification model = device::getWhichMachine(kModels[choice & 3], false);
    set.deviceModel = model.model;
    set.capabilityFlags = model.capabilityFlags;
    set.firmwareVersionText = (choice & 4) ? QStringLiteral("1.24") : QString();
    set.detailDataVersion = (choice & 8) ? 33 : 0;
    set.takeCompliance(std::move(compliance));
    const double now = 46000.5;
    const QTime dayStart(12, 0);
    const qint64 partBudget = qint64(size) / kInputBytesPerDayPart;
    bool detailDays = false, breathDays = false;
    if (data::detailLogToRead(set)) {
        check(data::readDetailed(set, now) >= 0);
        detailDays = dayPartBound(set.detailSessions) <= partBudget;
        if (detailDays)
            data::detailedDays(set, dayStart, now);
    }
    if (data::breathLogToRead(set)) {
        check(data::readBreathLog(set, now) >= 0);
        breathDays = dayPartBound(set.breathSessions) <= partBudget;
        if (breathDays)
            data::breathDays(set, dayStart, now);
    }
    set.graphSeries.forEach([](const QString &, data::GraphLine &line) {
        for (int i = 0; i < line->count(); ++i)
            check(std::isfinite(line->x(i)) && !std::isnan(line->y(i)));
    });
    data::TreeTexts texts;
    texts.record = [](txt::Id record) { return QString::number(txt::position(record)); };
    if (detailDays) {
        checkDays(set.detailSessions, set.detailDays, set.detailCarryOver);
        const QList<data::TreeLine> lines = data::detailTreeLines(set, texts);
        checkTree(lines, set.detailSessions.size(), set.detailDays.size());
        const data::TreeSelection all = data::detailTreeSelection(set, lines, 0, int(lines.size() - 1));
        check(!all.hasSpan() || all.firstSession < set.detailSessions.size());
    }
    if (breathDays) {
        checkDays(set.breathSessions, set.breathDays, set.breathCarryOver);
        const QList<data::TreeLine> lines = data::breathTreeLines(set, texts);
        checkTree(lines, set.breathSessions.size(), set.breathDays.size());
        const int last = int(lines.size() - 1);
        check(!data::breathTreeSelection(set, lines, last, last).hasSpan() || !set.breathSessions.isEmpty());
    }
    checkStatistics(set, now, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1)
        return 0;
    const bool loadedDetailModel = bytes[0] & 1;
    const QByteArrayView file(reinterpret_cast<const char *>(bytes) + 1, qsizetype(size - 1));
    data::TdfReadResult r = data::readTdf(file, loadedDetailModel);
    check(r.complianceWords.size() <= file.size() / 4);
    check(r.detailBytes.size() <= file.size() && r.breathBytes.size() <= file.size());
    if (r.status != data::TdfStatus::Ok)
        return 0;

    // A K5 writes every block a detail-capable read can hold; a K2 none.
    const device::ModelIdentification model =
        device::getWhichMachine(r.detailModel ? u"PK5 1.00" : u"PK2 1.00", false);
    data::ComplianceSettings settings;
    settings.now = 46000.5;
    data::ComplianceResult decoded = data::decodeCompliance(
        r.complianceWords, r.complianceByteCount, model.model, model.capabilityFlags, settings);
    check(decoded.sessionCount == decoded.sessionRecords.size());
    check(decoded.alarmCount == decoded.alarmTimes.size() && decoded.alarmTimes.size() == decoded.alarmCodes.size());

    data::LoadedDataSet set;
    set.deviceModel = model.model;
    set.capabilityFlags = model.capabilityFlags;
    const data::PatientHeader header = r.header;
    const QList<qint32> words = r.complianceWords;
    const QByteArray detail = r.detailBytes;
    const QByteArray breath = r.breathBytes;
    r.moveBodyInto(set);
    const std::optional<QByteArray> written = data::encodeTdf(header, set);
    if (!written)
        return 0; // header beyond the writer's buffer
    const data::TdfReadResult again = data::readTdf(*written, loadedDetailModel);
    check(again.status == data::TdfStatus::Ok && !again.endWordMisplaced);
    check(again.header == header);
    check(again.complianceWords == words);
    check(again.detailBytes == detail && again.breathBytes == breath);

    if (r.detailModel)
        decodeLogs(set, std::move(decoded), bytes[0] >> 1, size);
    return 0;
}
