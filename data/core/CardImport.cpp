#include "data/core/CardImport.h"

#include <QDir>
#include <QFileInfo>

#include "data/core/LoadedDataSet.h"
#include "platform/core/FileName.h"

#include <algorithm>

namespace data {

bool CardFiles::present() const
{
    return !event.isEmpty() && !detail.isEmpty() && !breath.isEmpty() && !settings.isEmpty();
}

CardFiles findCardFiles(const QString &folder)
{
    CardFiles files;
    if (folder.isEmpty() || !platform::isFolder(folder))
        return files;
    // Every entry of the name, whatever it is: one that is no regular file is refused by its read,
    // which says so. Listed by the names' own bytes: a stick's folder whose name is no text is a folder too.
    QStringList entries = platform::folderEntries(folder, false);
    // In the order a listing by name gives them, so that one of two names alike but for case is always the one taken.
    std::sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    auto find = [&](const char *name) {
        for (const QString &entry : entries)
            if (entry.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return base + entry;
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
