#include "data/core/DetailBreathLoad.h"

#include "data/core/BreathDecoder.h"
#include "data/core/DetailDecoder.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/SessionDays.h"

namespace data {

bool detailLogToRead(const LoadedDataSet &set)
{
    return set.capabilityFlags.hasDetailLog && set.detailByteCount > 0;
}

bool breathLogToRead(const LoadedDataSet &set)
{
    return set.model().hasBreathLog && set.breathByteCount > 0;
}

qint32 decodeDetailAndBreath(LoadedDataSet &set, QTime dayStart, double now)
{
    qint32 invalid = 0;
    if (detailLogToRead(set)) {
        invalid += readDetailed(set, now);
        detailedDays(set, dayStart, now);
    }
    if (breathLogToRead(set)) {
        invalid += readBreathLog(set, now);
        breathDays(set, dayStart, now);
    }
    return invalid;
}

} // namespace data
