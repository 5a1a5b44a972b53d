#pragma once
// The usage log of the largest Pelora K5 memory, shared by the benchmarks.
#include <QDateTime>
#include <QList>

namespace bench {

inline constexpr int kUsageBytes = 131072;

inline quint32 timeWord(int type, const QDateTime &t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    return quint32(type) << 27 | quint32(d.year() & 1) << 26 | quint32(d.month()) << 22 | quint32(d.day()) << 17
        | quint32(h.hour()) << 12 | quint32(h.minute()) << 6 | quint32(h.second());
}

inline quint32 valueWord(int type, int value, int value2 = 0)
{
    return quint32(type) << 27 | quint32(value2 & 0x7FF) << 16 | quint32(value & 0xFFFF);
}

// One night per day: a session with a ramp and its result words, alarms now and then.
inline QList<qint32> k5Log()
{
    QList<qint32> w;
    QDateTime t(QDate(2015, 1, 1), QTime(22, 0));
    w << qint32(valueWord(21, 2015));
    while (w.size() + 12 <= kUsageBytes / 4) {
        w << qint32(timeWord(1, t.addSecs(-60))) << qint32(valueWord(20, 40, 15)) << qint32(timeWord(3, t))
          << qint32(timeWord(7, t.addSecs(5))) << qint32(timeWord(8, t.addSecs(600)))
          << qint32(timeWord(4, t.addSecs(8 * 3600 + 17))) << qint32(valueWord(19, 50, 150))
          << qint32(valueWord(27, 95, 24)) << qint32(valueWord(24, 120)) << qint32(valueWord(23, 0))
          << qint32(valueWord(29, 4));
        if (t.date().day() == 1)
            w << qint32(timeWord(14, t.addSecs(3600))) << qint32(valueWord(22, 35));
        t = t.addDays(1);
    }
    while (w.size() < kUsageBytes / 4)
        w << qint32(valueWord(30, 0));
    return w;
}

} // namespace bench
