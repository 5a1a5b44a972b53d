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

namespace {

// A log read, then grouped into therapy days; the records without a valid date.
template <typename Read, typename Days>
qint32 decodeLog(LoadedDataSet &set, bool toRead, Read read, Days days, QTime dayStart, double now)
{
    if (!toRead)
        return 0;
    const qint32 invalid = read(set, now);
    days(set, dayStart, now);
    return invalid;
}

} // namespace

qint32 decodeDetailLog(LoadedDataSet &set, QTime dayStart, double now)
{
    // The breath log's decoding, which runs next when there is one, makes the leak limit anew.
    const DetailLeakLimit leakLimit = breathLogToRead(set) ? DetailLeakLimit::LeftToBreathLog : DetailLeakLimit::Decoded;
    const auto read = [leakLimit](LoadedDataSet &s, double at) { return readDetailed(s, at, leakLimit); };
    return decodeLog(set, detailLogToRead(set), read, detailedDays, dayStart, now);
}

qint32 decodeBreathLog(LoadedDataSet &set, QTime dayStart, double now)
{
    return decodeLog(set, breathLogToRead(set), readBreathLog, breathDays, dayStart, now);
}

qint32 decodeDetailAndBreath(LoadedDataSet &set, QTime dayStart, double now)
{
    BreathLogBeside breath(set, now);
    const qint32 invalid = decodeDetailLog(set, dayStart, now);
    return invalid + breath.join(dayStart, now);
}

BreathLogBeside::BreathLogBeside(LoadedDataSet &set, double now) : m_set(set)
{
    // On a thread of its own; where none can be made, it runs when join() asks for it.
    if (breathLogToRead(set))
        m_apart = std::async(std::launch::async | std::launch::deferred, [&set, now] { return readBreathLogApart(set, now); });
}

BreathLogBeside::~BreathLogBeside()
{
    if (m_apart.valid())
        m_apart.wait();
}

qint32 BreathLogBeside::join(QTime dayStart, double now)
{
    if (!m_apart.valid())
        return 0;
    const qint32 invalid = joinBreathLog(m_set, m_apart.get());
    breathDays(m_set, dayStart, now);
    return invalid;
}

} // namespace data
