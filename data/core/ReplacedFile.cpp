#include "data/core/ReplacedFile.h"

#include "data/core/ComplianceEventType.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/TdfCodec.h"

namespace data {

int countUsageSessions(const QList<qint32> &complianceWords)
{
    using T = ComplianceEventType;
    int sessions = 0;
    bool started = false, open = false;
    for (const qint32 word : complianceWords) {
        const auto type = T(quint32(word) >> 27);
        if (!started) {
            started = type == T::NEWYEAR_INFO;
            continue;
        }
        if (type == T::SESSTART && !open) {
            open = true;
            ++sessions;
        } else if (type == T::SESSSTOP || type == T::STOP || type == T::FIRM_UP) {
            open = false;
        }
    }
    return sessions;
}

ReplaceLosses replaceLosses(const QString &path, const LoadedDataSet &set)
{
    ReplaceLosses losses;
    const TdfReadResult existing = readTdfFile(path, false);
    if (existing.status != TdfStatus::Ok)
        return losses;
    losses.readable = true;
    losses.detail = existing.detailByteCount > 0 && set.detailByteCount <= 0;
    losses.breath = existing.breathByteCount > 0 && set.breathByteCount <= 0;
    losses.existingSessions = countUsageSessions(existing.complianceWords);
    losses.newSessions = countUsageSessions(set.complianceWordsAsRead);
    return losses;
}

} // namespace data
