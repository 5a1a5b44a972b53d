#pragma once
// Limits of the waits in tests. A wait ends at the event it waits for (a reply, a dialog, a
// window shown); its limit only stops a test that would hang, so it is generous, and
// PELORA_TEST_TIME_FACTOR (a factor >= 1) stretches it further on a slow or loaded machine.
#include <QByteArray>
#include <QtGlobal>

#include <algorithm>

namespace testing_support {

inline double testTimeFactor()
{
    bool ok = false;
    const double factor = qEnvironmentVariable("PELORA_TEST_TIME_FACTOR").toDouble(&ok);
    return ok && factor >= 1.0 ? std::min(factor, 100.0) : 1.0;
}

// A limit of ms on this machine.
inline int testTimeoutMs(int ms) { return int(ms * testTimeFactor()); }

} // namespace testing_support
