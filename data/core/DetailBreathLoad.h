#pragma once
#include <QTime>
#include <QtGlobal>

#include <functional>
#include <future>

#include "data/core/BreathDecoder.h"

namespace data {

struct LoadedDataSet;

// Detail data are read on models that keep them (capability D) when the set holds some.
bool detailLogToRead(const LoadedDataSet &set);
// Breath data are read on models that keep them when the set holds some.
bool breathLogToRead(const LoadedDataSet &set);

// One log decoded and grouped into therapy days, when the model keeps it and the set holds
// some; returns the records without a valid date (for invalidDateCount). When the set holds a
// breath log, the detail log leaves the leak limit to it: decodeBreathLog is to follow.
qint32 decodeDetailLog(LoadedDataSet &set, QTime dayStart, double now);
qint32 decodeBreathLog(LoadedDataSet &set, QTime dayStart, double now);

// Both logs, the breath log decoded beside the detail log (BreathLogBeside).
qint32 decodeDetailAndBreath(LoadedDataSet &set, QTime dayStart, double now);

// The breath log's decoding on a thread of its own (readBreathLogApart), started when the model
// keeps it and the set holds some, beside the detail log's decoding on the calling thread
// (decodeDetailLog, which reads and writes nothing of it). join() then gives the set exactly
// what decodeBreathLog after decodeDetailLog gives it. The destructor waits for the thread: a
// load that ends before join() drops what it decoded.
class BreathLogBeside {
public:
    // What else runs on that thread once the log is decoded, over a set of the breath log alone:
    // its sessions grouped into days as join() groups them in the set (not yet linked to detail
    // sessions), its series and the model; never the set being decoded.
    using Then = std::function<void(const LoadedDataSet &breathLog)>;

    BreathLogBeside(LoadedDataSet &set, QTime dayStart, double now, Then then = {});
    ~BreathLogBeside();
    BreathLogBeside(const BreathLogBeside &) = delete;
    BreathLogBeside &operator=(const BreathLogBeside &) = delete;

    // After decodeDetailLog: waits for the breath log (and `then`), joins it into the set and
    // groups it into therapy days; returns the records without a valid date (0 when nothing was
    // started).
    qint32 join();

private:
    LoadedDataSet &m_set;
    QTime m_dayStart;
    double m_now = 0;
    std::future<BreathLogApart> m_apart;
};

} // namespace data
