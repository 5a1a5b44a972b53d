#include "data/core/CardVerdict.h"

#include <QtEndian>

#include "data/core/ComplianceDecoder.h"
#include "data/core/LogRecords.h"
#include "device/core/DevicePackedDateTime.h"
#include "device/core/ModelIdentification.h"
#include "platform/core/DateTime.h"

namespace data {

namespace {

struct LogKind {
    CardLog log;
    int recordBytes;
    bool wholeRecordsOnly; // usage words are kept whole; the decoders skip a partial record of the others
    qint64 maxFileBytes;
};

constexpr LogKind kEventKind{CardLog::Event, kCrdEventRecordBytes, true, kEventCrdMaxBytes};
constexpr LogKind kDetailKind{CardLog::Detail, kCrdDetailRecordBytes, false, kDetailCrdMaxBytes};
constexpr LogKind kBreathKind{CardLog::Breath, kCrdBreathRecordBytes, false, kBreathCrdMaxBytes};

// The session start record of the detail and breath logs: type 1, its date in bytes 1 to 6.
constexpr qint8 kSessionStartType = qint8(DetailRecordType::SessionStart);
static_assert(kSessionStartType == qint8(BreathRecordType::BreathStart));

// A log whose header the file holds whole; nothing for a file unread, empty or cut inside it.
std::optional<CrdLog> readLog(const std::optional<QByteArray> &bytes, const LogKind &kind)
{
    if (!bytes)
        return std::nullopt;
    CrdLog log = readCrdLog(*bytes, kind.recordBytes, kind.wholeRecordsOnly);
    if (!log.headerWhole)
        return std::nullopt;
    return log;
}

device::DeviceModel modelOf(const CrdLog &log)
{
    return device::getWhichMachine(log.identification, false).model;
}

// A device writes whole records up to its write position, inside the log its memory holds.
std::optional<CardFault> cutFault(const CrdLog &log, const LogKind &kind)
{
    if (qint64(log.writePosition) > kind.maxFileBytes - kCrdHeaderBytes)
        return CardFault::WritePositionOutside;
    if (qint64(log.writePosition) > log.areaBytes || log.areaBytes % kind.recordBytes != 0)
        return CardFault::DataCut;
    return std::nullopt;
}

QList<qint32> wordsOf(const QByteArray &records)
{
    QList<qint32> words(records.size() / 4);
    if (!words.isEmpty())
        qFromLittleEndian<qint32>(records.constData(), words.size(), words.data());
    return words;
}

// Leaves out the sessions of a detail or breath log that start outside the usage log's dates
// (all of them when it has none); a session runs from its start record to the next one.
// Records before the first start, and starts whose date is no date, stay. True when something
// was left out.
bool leaveOutOtherNights(QByteArray &log, int recordBytes, const UsageLogDates &dates)
{
    QByteArray kept;
    bool keeping = true;
    bool leftOut = false;
    for (qsizetype at = 0; at < log.size(); at += recordBytes) {
        const qsizetype n = std::min<qsizetype>(recordBytes, log.size() - at);
        const char *record = log.constData() + at;
        if (n == recordBytes && qint8(record[0]) == kSessionStartType) {
            const std::optional<double> start = logRecordDateTime(record);
            keeping = !start
                || (dates.count > 0 && platform::DateTime::compare(*start, dates.earliest) >= 0
                    && platform::DateTime::compare(*start, dates.latest) <= 0);
        }
        if (keeping)
            kept.append(record, n);
        else
            leftOut = true;
    }
    if (leftOut)
        log = kept;
    return leftOut;
}

const QString &logPath(const CardFiles &files, CardLog log)
{
    return log == CardLog::Event ? files.event : log == CardLog::Detail ? files.detail : files.breath;
}

class Judgement {
public:
    explicit Judgement(const CardImages &images) : m_images(images) { m_verdict.folder = images.folder; }

    CardVerdict run()
    {
        const CardFiles &files = m_images.files;
        const std::pair<const std::optional<QByteArray> &, const LogKind &> logs[] = {
            {m_images.event, kEventKind}, {m_images.detail, kDetailKind}, {m_images.breath, kBreathKind}};
        for (const auto &[bytes, kind] : logs)
            if (bytes && bytes->size() > kind.maxFileBytes)
                return refuse(kind.log, CardFault::Oversized,
                              {platform::FileFault::TooLarge, 0, bytes->size(), kind.maxFileBytes});

        const std::optional<CrdLog> event = readLog(m_images.event, kEventKind);
        const std::optional<CrdLog> detail = readLog(m_images.detail, kDetailKind);
        if (!event)
            return refuse(CardLog::Event, m_images.eventFailure ? CardFault::Unreadable : CardFault::HeaderCut,
                          m_images.eventFailure);
        m_model = modelOf(*event);
        if (m_model == device::DeviceModel::Unknown) {
            const std::optional<CrdLog> breath = readLog(m_images.breath, kBreathKind);
            const bool deviceNamed = (detail && modelOf(*detail) != device::DeviceModel::Unknown)
                || (breath && modelOf(*breath) != device::DeviceModel::Unknown);
            if (!deviceNamed) {
                m_verdict.outcome = CardOutcome::ForeignFolder;
                return m_verdict;
            }
            return refuse(CardLog::Event, CardFault::NoModel);
        }
        m_serial = event->serial;
        CardRead &card = m_verdict.card;
        card.complianceWords = wordsOf(event->records);
        const UsageLogDates dates = usageLogDates(card.complianceWords);
        if (dates.count > 0 && !(insideDeviceClock(dates.earliestYear) && insideDeviceClock(dates.latestYear))) {
            card = {};
            return refuse(CardLog::Event, CardFault::DatesOutsideClock);
        }
        m_verdict.outcome = CardOutcome::Imported;
        card.identification = event->identification;
        card.serial = event->serial;
        noteCut(*event, kEventKind, files.event);

        if (std::optional<QByteArray> records = sameDevice(detail, kDetailKind, files.detail, m_images.detailFailure)) {
            card.detailBytes = std::move(*records);
            card.identification = detail->identification;
        }
        if (device::modelDescriptor(m_model).hasBreathLog) {
            if (std::optional<QByteArray> records =
                    sameDevice(readLog(m_images.breath, kBreathKind), kBreathKind, files.breath, m_images.breathFailure))
                card.breathBytes = std::move(*records);
        }
        if (leaveOutOtherNights(card.detailBytes, kCrdDetailRecordBytes, dates))
            note(CardLog::Detail, files.detail, CardFault::OtherNights);
        if (leaveOutOtherNights(card.breathBytes, kCrdBreathRecordBytes, dates))
            note(CardLog::Breath, files.breath, CardFault::OtherNights);
        return m_verdict;
    }

private:
    const QString &pathOf(CardLog log) const { return logPath(m_images.files, log); }

    CardVerdict refuse(CardLog log, CardFault fault, const platform::FileFailure &failure = {})
    {
        m_verdict.outcome = CardOutcome::Refused;
        m_verdict.findings = {{log, pathOf(log), fault, failure}};
        return m_verdict;
    }

    void note(CardLog log, const QString &path, CardFault fault, const platform::FileFailure &failure = {})
    {
        m_verdict.findings.append({log, path, fault, failure});
    }

    void noteCut(const CrdLog &log, const LogKind &kind, const QString &path)
    {
        if (const std::optional<CardFault> fault = cutFault(log, kind))
            note(kind.log, path, *fault);
    }

    // The records of a detail or breath log written by the usage log's device; nothing, and
    // the file named, for one that could not be read, is cut inside its header or names another device.
    std::optional<QByteArray> sameDevice(const std::optional<CrdLog> &log, const LogKind &kind, const QString &path,
                                         const platform::FileFailure &failure)
    {
        if (!log) {
            note(kind.log, path, failure ? CardFault::Unreadable : CardFault::HeaderCut, failure);
            return std::nullopt;
        }
        const device::DeviceModel model = modelOf(*log);
        if (model == device::DeviceModel::Unknown || model != m_model || log->serial != m_serial) {
            note(kind.log, path, model == device::DeviceModel::Unknown ? CardFault::NoModel : CardFault::OtherDevice);
            return std::nullopt;
        }
        noteCut(*log, kind, path);
        return log->records;
    }

    const CardImages &m_images;
    CardVerdict m_verdict;
    device::DeviceModel m_model = device::DeviceModel::Unknown;
    QString m_serial;
};

// The file's bytes; nothing, and why, when it cannot be read whole.
std::optional<QByteArray> readImage(const QString &path, qint64 maxBytes, platform::FileFailure &failure)
{
    if (path.isEmpty())
        return std::nullopt;
    platform::FileBytes file = platform::readFileBytes(path, maxBytes);
    failure = file.failure;
    if (failure)
        return std::nullopt;
    return std::move(file.bytes);
}

} // namespace

bool insideDeviceClock(int year)
{
    return year >= device::kFirstEncodableYear && year <= device::kLastEncodableYear;
}

CardVerdict judgeCard(const CardImages &images)
{
    return Judgement(images).run();
}

CardVerdict readCard(const QString &folder, const CardFiles &files)
{
    CardImages images;
    images.folder = folder;
    images.files = files;
    images.event = readImage(files.event, kEventKind.maxFileBytes, images.eventFailure);
    images.detail = readImage(files.detail, kDetailKind.maxFileBytes, images.detailFailure);
    images.breath = readImage(files.breath, kBreathKind.maxFileBytes, images.breathFailure);
    // A file larger than a card's log is refused unread, and so is the card.
    const std::pair<const platform::FileFailure &, CardLog> failures[] = {
        {images.eventFailure, CardLog::Event}, {images.detailFailure, CardLog::Detail}, {images.breathFailure, CardLog::Breath}};
    for (const auto &[failure, log] : failures) {
        if (failure.fault == platform::FileFault::TooLarge) {
            CardVerdict v;
            v.folder = folder;
            v.findings = {{log, logPath(files, log), CardFault::Oversized, failure}};
            return v;
        }
    }
    return judgeCard(images);
}

} // namespace data
