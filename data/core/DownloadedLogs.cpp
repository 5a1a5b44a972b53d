/*
 * Puts fetched logs into the data set and checks a written file against them by reading it back.
 */
#include "data/core/DownloadedLogs.h"

#include "data/core/LoadedDataSet.h"
#include "data/core/TdfCodec.h"

#include <cstring>

namespace data {

void takeDownloadedLogs(LoadedDataSet &set, const QByteArray &usage, const QByteArray &detail, const QByteArray &breath)
{
    // Division drops an incomplete last word: 10 bytes give 2 words, and the copy takes 8.
    QList<qint32> words(usage.size() / 4);
    std::memcpy(words.data(), usage.constData(), size_t(words.size()) * 4);
    set.complianceWords = words;
    // This copy is what fileHoldsDownload compares, so it must stay as fetched.
    set.complianceWordsAsRead = words;
    set.eventIndexValues = QList<quint32>(words.size(), 0);
    set.detailBytes = detail;
    set.detailByteCount = qint32(detail.size());
    set.breathBytes = breath;
    set.breathByteCount = qint32(breath.size());
}

bool fileHoldsDownload(const QString &path, const LoadedDataSet &set)
{
    const TdfReadResult r = readTdfFile(path, set.capabilityFlags.hasDetailLog);
    return r.status == TdfStatus::Ok && r.complianceWords == set.complianceWordsAsRead && r.detailBytes == set.detailBytes
        && r.breathBytes == set.breathBytes;
}

} // namespace data
