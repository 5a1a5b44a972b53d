#pragma once
// The device clock and log times as one 32-bit value: year-2000, month, day, hour, minute,
// second in 6, 4, 5, 5, 6 and 6 bits, most significant first.
#include <QDateTime>
#include <optional>

namespace device {

inline constexpr int kFirstEncodableYear = 2000;
inline constexpr int kLastEncodableYear = 2063;

// Nothing for a moment outside 2000 to 2063; milliseconds are dropped.
std::optional<quint32> encodeDevicePackedDateTime(const QDateTime &moment);
// Nothing when the fields do not form a valid date and time.
std::optional<QDateTime> decodeDevicePackedDateTime(quint32 packed);

} // namespace device
