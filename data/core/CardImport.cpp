#include "data/core/CardImport.h"

#include <QDir>
#include <QFileInfo>

#include "data/core/LoadedDataSet.h"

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
    // Every entry of the name, whatever it is: one that is no regular file is refused by its read, which says so.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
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
