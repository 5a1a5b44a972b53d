// What the log decoders' output tests share: a generator of numbers that is the same on every
// platform, and the series of a set as text to fingerprint.
#pragma once
#include <QByteArray>
#include <cstring>

#include "data/core/LoadedDataSet.h"

namespace decoder_output {

// Its numbers are drawn one statement at a time, never two in one call's arguments, whose order
// the compilers differ in.
class Numbers {
public:
    explicit Numbers(quint32 seed) : m_state(seed * 2654435761u + 1) {}
    int below(int n)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 8) % quint32(n));
    }
    bool chance(int percent) { return below(100) < percent; }

private:
    quint32 m_state;
};

// A record of `size` bytes: the type, then bytes of any value.
inline QByteArray randomRecord(Numbers &n, int size, int type)
{
    QByteArray r(size, '\0');
    r[0] = char(type);
    for (int i = 1; i < r.size(); ++i)
        r[i] = char(n.below(256));
    return r;
}

// The same record with a month that does not exist.
inline QByteArray invalidDate(Numbers &n, int size, int type)
{
    QByteArray r = randomRecord(n, size, type);
    r[2] = char(13 + n.below(3));
    return r;
}

// A double's bits: every value exactly.
inline void addNumber(QByteArray &text, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    text += QByteArray::number(bits, 16) + ' ';
}

// Every series point by point (points still to be made made whole), its room and whether it is drawn.
inline void describeSeries(QByteArray &text, data::GraphSeries &series)
{
    series.forEach([&](const QString &name, data::GraphLine &line) {
        // One by one: the count makes points that are still to be made, which changes the others.
        const bool deferred = line->isDeferred();
        const int capacity = line->capacity();
        text += name.toLatin1() + ' ' + QByteArray::number(line.active) + ' ' + QByteArray::number(deferred) + ' '
            + QByteArray::number(capacity) + ' ' + QByteArray::number(line->count()) + '\n';
        for (int i = 0; i < line->count(); ++i) {
            addNumber(text, line->x(i));
            addNumber(text, line->y(i));
        }
        text += '\n';
    });
}

} // namespace decoder_output
