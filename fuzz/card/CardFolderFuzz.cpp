// Reads arbitrary bytes as a whole memory card: the input is split at each "#CRD#" into
// EVENT.CRD, DETAIL.CRD, BREATH.CRD and SETTINGS.CRD, written into a folder and judged as the
// card import judges it. A card that is imported must name a device of the model table, take
// its logs from that device alone and date its nights inside the device clock; the decoded
// usage, detail and breath sessions must show the same nights; every finding names its file.
#include "data/core/BreathDecoder.h"
#include "data/core/CardMessages.h"
#include "data/core/CardVerdict.h"
#include "data/core/ComplianceDecoder.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/DetailDecoder.h"
#include "data/core/LoadedDataSet.h"
#include "device/core/ModelIdentification.h"
#include "platform/core/DateTime.h"

#include "common/FuzzCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

constexpr double kNow = 46000.5; // 8 December 2025, noon
const QByteArray kSeparator = QByteArrayLiteral("#CRD#");
const char *const kNames[] = {"EVENT.CRD", "DETAIL.CRD", "BREATH.CRD", "SETTINGS.CRD"};

// The four files' bytes; nothing for a file the input does not reach.
std::array<std::optional<QByteArray>, 4> split(QByteArrayView input)
{
    std::array<std::optional<QByteArray>, 4> parts;
    qsizetype from = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const qsizetype at = i + 1 < parts.size() ? input.indexOf(kSeparator, from) : -1;
        parts[i] = input.sliced(from, (at < 0 ? input.size() : at) - from).toByteArray();
        if (at < 0)
            break;
        from = at + kSeparator.size();
    }
    return parts;
}

const QDir &cardFolder()
{
    static QTemporaryDir dir;
    static const QDir folder(dir.path());
    return folder;
}

bool inside(double moment, const data::UsageLogDates &dates)
{
    return dates.count > 0 && platform::DateTime::compare(moment, dates.earliest) >= 0
        && platform::DateTime::compare(moment, dates.latest) <= 0;
}

bool insideClock(double moment)
{
    return data::insideDeviceClock(platform::DateTime::toDate(moment).year());
}

void checkMessages(const data::CardVerdict &v, const data::LoadedDataSet &set)
{
    data::CardMessageTexts texts;
    texts.text = [](txt::Id) { return QStringLiteral("%s"); };
    if (v.outcome != data::CardOutcome::Imported) {
        const QString text = data::cardRefusalMessage(v, texts).text;
        check(v.outcome == data::CardOutcome::ForeignFolder ? text.contains(v.folder) : text.contains(v.findings.first().path));
        return;
    }
    const QString text = data::cardFindingsMessage(v.findings, set, texts).text;
    check(text.isEmpty() == v.findings.isEmpty());
    for (const data::CardFinding &f : v.findings)
        check(text.contains(f.path));
}

// The verdict keeps to what it says: one finding for a refusal and nothing read, a device of
// the table and usage dates inside its clock for an import, and every finding on its own file.
void checkVerdict(const data::CardVerdict &v, const data::CardImages &images)
{
    const data::CardRead &card = v.card;
    if (v.outcome != data::CardOutcome::Imported) {
        check(v.findings.size() == (v.outcome == data::CardOutcome::Refused ? 1 : 0));
        check(card.complianceWords.isEmpty() && card.detailBytes.isEmpty() && card.breathBytes.isEmpty());
        return;
    }
    const device::ModelIdentification id = device::getWhichMachine(card.identification, false);
    check(id.model != device::DeviceModel::Unknown);
    const data::CrdLog event = data::readCrdLog(*images.event, data::kCrdEventRecordBytes, true);
    check(card.serial == event.serial && id.model == device::getWhichMachine(event.identification, false).model);
    const data::UsageLogDates dates = data::usageLogDates(card.complianceWords);
    check(dates.count == 0 || (data::insideDeviceClock(dates.earliestYear) && data::insideDeviceClock(dates.latestYear)));
    check(card.breathBytes.isEmpty() || device::modelDescriptor(id.model).hasBreathLog);
    check(card.complianceWords.size() * 4 <= images.event->size());
    check(!images.detail || card.detailBytes.size() <= images.detail->size());
    check(!images.breath || card.breathBytes.size() <= images.breath->size());
    for (const data::CardFinding &f : v.findings) {
        const QString &path = f.log == data::CardLog::Event ? images.files.event
            : f.log == data::CardLog::Detail                ? images.files.detail
                                                            : images.files.breath;
        check(f.path == path);
    }
}

// The load's decodings of an imported card: the usage sessions lie inside the device clock,
// and the detail and breath sessions on the usage log's dates (a start without a valid date
// takes the time before it, at first the decoding's now).
void checkLoad(data::CardVerdict &&v)
{
    const device::ModelIdentification id = device::getWhichMachine(v.card.identification, false);
    const data::UsageLogDates dates = data::usageLogDates(v.card.complianceWords);
    data::LoadedDataSet set;
    set.deviceModel = id.model;
    set.capabilityFlags = id.capabilityFlags;
    set.firmwareVersionText = device::getFWversion(v.card.identification, set.deviceModel);
    data::moveCardIntoDataSet(std::move(v.card), set, true);
    data::ComplianceSettings settings;
    settings.now = kNow;
    data::ComplianceResult decoded =
        data::decodeCompliance(set.complianceWords, set.complianceByteCount, set.deviceModel, set.capabilityFlags, settings);
    for (const data::SessionRecord &s : decoded.sessionRecords)
        check(insideClock(s.startTime));
    for (double t : decoded.alarmTimes)
        check(insideClock(t));
    set.takeCompliance(std::move(decoded));
    if (data::detailLogToRead(set)) {
        check(data::readDetailed(set, kNow) >= 0);
        for (const data::DetailSession &s : set.detailSessions)
            check(inside(s.startTime, dates) || platform::DateTime::equal(s.startTime, kNow));
    }
    if (data::breathLogToRead(set)) {
        check(data::readBreathLog(set, kNow) >= 0);
        for (const data::BreathSession &s : set.breathSessions)
            check(inside(s.startTime, dates) || platform::DateTime::equal(s.startTime, kNow));
    }
    checkMessages(v, set);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const auto parts = split(QByteArrayView(reinterpret_cast<const char *>(bytes), qsizetype(size)));
    const QDir &folder = cardFolder();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        QFile file(folder.filePath(QLatin1String(kNames[i])));
        if (!parts[i]) {
            file.remove();
            continue;
        }
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(*parts[i]) == parts[i]->size());
    }
    data::CardImages images;
    images.folder = folder.path();
    images.files = data::findCardFiles(folder.path());
    images.event = parts[0];
    images.detail = parts[1];
    images.breath = parts[2];
    // A folder without its four files is no card: the bytes alone are judged all the same.
    check(images.files.present() == parts[3].has_value());
    if (!images.files.present()) {
        images.files = {folder.filePath(QLatin1String(kNames[0])), folder.filePath(QLatin1String(kNames[1])),
                        folder.filePath(QLatin1String(kNames[2])), QString()};
        const data::CardVerdict v = data::judgeCard(images);
        checkVerdict(v, images);
        return 0;
    }
    // The card read from its folder is the card judged from its bytes.
    data::CardVerdict v = data::readCard(folder.path(), images.files);
    const data::CardVerdict fromBytes = data::judgeCard(images);
    check(v.outcome == fromBytes.outcome && v.findings == fromBytes.findings);
    check(v.card.complianceWords == fromBytes.card.complianceWords && v.card.detailBytes == fromBytes.card.detailBytes
          && v.card.breathBytes == fromBytes.card.breathBytes && v.card.identification == fromBytes.card.identification);
    checkVerdict(v, images);
    if (v.outcome == data::CardOutcome::Imported)
        checkLoad(std::move(v));
    else
        checkMessages(v, data::LoadedDataSet{});
    return 0;
}
