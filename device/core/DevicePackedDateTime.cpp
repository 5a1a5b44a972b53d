/*
 * Packs a date and time into one 32-bit number by multiplying up field by field and unpacks it
 * with the matching shifts and masks, so the two functions must change together.
 */
#include "device/core/DevicePackedDateTime.h"

namespace device {

std::optional<quint32> encodeDevicePackedDateTime(const QDateTime &moment)
{
    if (!moment.isValid())
        return std::nullopt;
    const QDate d = moment.date();
    const QTime t = moment.time();
    if (d.year() < kFirstEncodableYear || d.year() > kLastEncodableYear)
        return std::nullopt;
    quint32 v = quint32(d.year() - kFirstEncodableYear);
    // March 2024 gives 24 * 16 + 3 = 387; a year offset of at most 63 keeps the finished value
    // within 32 bits.
    v = v * 16 + quint32(d.month());
    v = v * 32 + quint32(d.day());
    v = v * 32 + quint32(t.hour());
    v = v * 64 + quint32(t.minute());
    v = v * 64 + quint32(t.second());
    return v;
}

std::optional<QDateTime> decodeDevicePackedDateTime(quint32 packed)
{
    const int second = int(packed & 0x3F);
    const int minute = int((packed >> 6) & 0x3F);
    const int hour = int((packed >> 12) & 0x1F);
    const int day = int((packed >> 17) & 0x1F);
    const int month = int((packed >> 22) & 0xF);
    const int year = kFirstEncodableYear + int(packed >> 26);
    // A zero word has month 0 and day 0, so it ends here.
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace device
