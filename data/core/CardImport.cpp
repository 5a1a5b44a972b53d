#include "data/core/CardImport.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include "data/core/LoadedDataSet.h"
#include "device/core/ModelIdentification.h"

namespace data {

bool CardFiles::present() const
{
    return !event.isEmpty() && !detail.isEmpty() && !breath.isEmpty() && !settings.isEmpty();
}

CardFiles findCardFiles(const QString &folder)
{
    CardFiles files;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return files;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    auto find = [&](const char *name) {
        for (const QFileInfo &entry : entries)
            if (entry.fileName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return entry.filePath();
        return QString();
    };
    files.event = find("EVENT.CRD");
    files.detail = find("DETAIL.CRD");
    files.breath = find("BREATH.CRD");
    files.settings = find("SETTINGS.CRD");
    return files;
}

QString oversizedCardFile(const CardFiles &files)
{
    const struct {
        const QString &path;
        qint64 maxBytes;
    } logs[] = {{files.event, kEventCrdMaxBytes}, {files.detail, kDetailCrdMaxBytes}, {files.breath, kBreathCrdMaxBytes}};
    for (const auto &log : logs)
        if (!log.path.isEmpty() && QFileInfo(log.path).size() > log.maxBytes)
            return log.path;
    return QString();
}

QString oversizedCardFileText(const QString &messagePrefix, const QString &path, const QString &nonValidInfo)
{
    return messagePrefix + QLatin1Char(' ') + path + QLatin1Char('\n') + nonValidInfo;
}

QString cutUsageCardFile(const CardFiles &files)
{
    if (files.event.isEmpty())
        return QString();
    const QFileInfo event(files.event);
    return event.exists() && event.size() < kCrdHeaderBytes ? files.event : QString();
}

QString cutCardFileText(const QString &messagePrefix, const QString &path, const QString &cutText, const QString &nextLine)
{
    QString text = cutText;
    text.replace(QStringLiteral("%s"), path);
    return messagePrefix + QLatin1Char(' ') + text + QLatin1Char('\n') + nextLine;
}

CardRead readCardFiles(const CardFiles &files)
{
    CardRead card;
    const CrdLog detail = readCrdLogFile(files.detail, kCrdDetailRecordBytes, false, kDetailCrdMaxBytes);
    card.detailBytes = detail.records;
    const CrdLog event = readCrdLogFile(files.event, kCrdEventRecordBytes, true, kEventCrdMaxBytes);
    const qsizetype words = event.records.size() / 4;
    card.complianceWords.resize(words);
    if (words > 0)
        qFromLittleEndian<qint32>(event.records.constData(), words, card.complianceWords.data());

    // Every log file of a card starts with the same device header: an empty or cut one does not
    // make the card a stranger's.
    auto takeHeader = [&card](const CrdLog &log) {
        if (card.identification.isEmpty() && !log.identification.isEmpty())
            card.identification = log.identification;
        if (card.serial.isEmpty() && !log.serial.isEmpty())
            card.serial = log.serial;
    };
    takeHeader(detail);
    takeHeader(event);
    if (card.identification.isEmpty() || card.serial.isEmpty())
        takeHeader(readCrdLogFile(files.breath, kCrdBreathRecordBytes, false, kBreathCrdMaxBytes));
    auto noteCut = [&card](const QString &path, const CrdLog &log) {
        if (!path.isEmpty() && log.opened && !log.headerWhole)
            card.cutFiles << path;
    };
    noteCut(files.detail, detail);
    noteCut(files.event, event);

    if (device::getWhichMachine(card.identification, false).capabilityFlags.model().hasBreathLog) {
        const CrdLog breath = readCrdLogFile(files.breath, kCrdBreathRecordBytes, false, kBreathCrdMaxBytes);
        card.breathBytes = breath.records;
        noteCut(files.breath, breath);
    }
    return card;
}

void moveCardIntoDataSet(CardRead &&card, LoadedDataSet &set, bool withIndexValues)
{
    set.loadComplianceWords(std::move(card.complianceWords), withIndexValues);
    set.detailBytes = std::move(card.detailBytes);
    set.detailByteCount = qint32(set.detailBytes.size());
    set.breathBytes = std::move(card.breathBytes);
    set.breathByteCount = qint32(set.breathBytes.size());
}

int cardImportSecondsEstimate(qint64 detailBytes, qint64 breathBytes)
{
    if (detailBytes > 0 && breathBytes > 0)
        return int((detailBytes + breathBytes) * 50 / 3670016);
    if (detailBytes > 0)
        return int(detailBytes * 40 / 3145728);
    return int(breathBytes * 35 / 524288);
}

} // namespace data
