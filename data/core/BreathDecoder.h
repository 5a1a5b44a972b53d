#pragma once
#include <QtGlobal>

namespace data {

struct LoadedDataSet;

// Decodes a K5's breath log of the set (breathBytes, breathByteCount) into breathSessions,
// linked to the compliance session and the detail session of the same start, and fills the
// breath series of graphSeries (PMinLine and PMaxLine are appended to, the others replaced).
// The breath days are emptied; `now` stands in for dates not yet read. Returns how many start
// and end records had no valid date (the caller adds them to invalidDateCount).
qint32 readBreathLog(LoadedDataSet &set, double now);

// The breath index of a breath count: the count capped at 600, divided by 6 (0 to 100).
inline int breathIndex(quint16 breathCount) { return (breathCount >= 600 ? 600 : breathCount) / 6; }

} // namespace data
