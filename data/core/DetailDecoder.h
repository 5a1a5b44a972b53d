#pragma once
#include <QtGlobal>

namespace data {

struct LoadedDataSet;

// Decodes the detail log of the set (detailBytes, detailByteCount) into detailSessions,
// detailDataVersion and the detail series of graphSeries. Reads the compliance sessions (start
// times, ramp counts), the model, the firmware version text and the oximetry state; `now` is
// the local date-time that stands in for dates not yet read. Returns how many session start
// and end records had no valid date (the caller adds them to invalidDateCount).
// The leak limit is left as it is when the breath log's decoding, which clears and fills it,
// follows or runs beside this one (readBreathLogApart).
enum class DetailLeakLimit { Decoded, LeftToBreathLog };
qint32 readDetailed(LoadedDataSet &set, double now, DetailLeakLimit leakLimit = DetailLeakLimit::Decoded);

} // namespace data
