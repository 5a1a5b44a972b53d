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
    BreathLogBeside breath(set, dayStart, now);
    const qint32 invalid = decodeDetailLog(set, dayStart, now);
    return invalid + breath.join();
}

namespace {

// The breath log alone: what readBreathLogApart decoded, grouped into days, with the breath
// series and the model of `set` (which the detail log's decoding does not write).
LoadedDataSet breathLogAlone(const LoadedDataSet &set, const BreathLogApart &apart, QTime dayStart, double now)
{
    LoadedDataSet alone;
    alone.deviceModel = set.deviceModel;
    alone.capabilityFlags = set.capabilityFlags;
    const GraphSeries &g = set.graphSeries;
    GraphSeries &own = alone.graphSeries;
    own.Pres = g.Pres;
    own.Leak = g.Leak;
    own.LeakLimitLine = g.LeakLimitLine;
    own.Brea = g.Brea;
    own.sessevt = g.sessevt;
    own.SsTiEvt = g.SsTiEvt;
    own.EventLog = g.EventLog;
    alone.breathSessions = apart.sessions;
    breathDays(alone, dayStart, now);
    return alone;
}

} // namespace

BreathLogBeside::BreathLogBeside(LoadedDataSet &set, QTime dayStart, double now, Then then)
    : m_set(set), m_dayStart(dayStart), m_now(now)
{
    if (!breathLogToRead(set))
        return;
    // On a thread of its own; where none can be made, it runs when join() asks for it.
    m_apart = std::async(std::launch::async | std::launch::deferred, [&set, dayStart, now, then = std::move(then)] {
        BreathLogApart apart = readBreathLogApart(set, now);
        if (then)
            then(breathLogAlone(set, apart, dayStart, now));
        return apart;
    });
}

BreathLogBeside::~BreathLogBeside()
{
    if (m_apart.valid())
        m_apart.wait();
}

qint32 BreathLogBeside::join()
{
    if (!m_apart.valid())
        return 0;
    const qint32 invalid = joinBreathLog(m_set, m_apart.get());
    breathDays(m_set, m_dayStart, m_now);
    return invalid;
}

} // namespace data
