#pragma once
#include <QTime>
#include <QtGlobal>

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
    BreathLogBeside(LoadedDataSet &set, double now);
    ~BreathLogBeside();
    BreathLogBeside(const BreathLogBeside &) = delete;
    BreathLogBeside &operator=(const BreathLogBeside &) = delete;

    // After decodeDetailLog: waits for the breath log, joins it into the set and groups it into
    // therapy days; returns the records without a valid date (0 when nothing was started).
    qint32 join(QTime dayStart, double now);

private:
    LoadedDataSet &m_set;
    std::future<BreathLogApart> m_apart;
};

} // namespace data
