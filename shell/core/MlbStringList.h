#pragma once
#include <QByteArray>

#include <vector>

// Asks the processor to fetch the line at p; kept as an asm statement because the compiler may drop the builtin.
inline void mlbCacheHint(const void *p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char *>(p)));
#else
    __builtin_prefetch(p);
#endif
}

// Ordered list of byte texts numbered from 1, with a remembered position.
// An item may hold no text (a null QByteArray); it reads as the empty text.
class TMLBStringList {
public:
    void clear();
    // Adds a copy of text (null for none) at the end; an empty list's position goes to it.
    void append(const QByteArray &text = QByteArray());
    // Makes item n the position item; false and no move outside 1..count.
    bool moveTo(int n) const;
    // The text of item n after moveTo; null when the move fails or the item holds none.
    QByteArray getAt(int n) const;
    // Stores a copy of text in item n after moveTo; false when the move fails.
    bool setAt(int n, const QByteArray &text);
    // The number of the first item equal to text byte for byte (none counting as empty); 0 when none is.
    int indexOf(const QByteArray &text) const;

    int count() const { return static_cast<int>(m_items.size()); }
    // 1..count, 0 exactly when the list is empty.
    int positionNumber() const { return m_position; }

    // Direct read without moving the position; n must lie in 1..count.
    const QByteArray &at(int n) const { return m_items[static_cast<size_t>(n - 1)]; }
    void reserve(int n) { m_items.reserve(static_cast<size_t>(n)); }
    // A cache hint for a walk over many rows: item n's header, or with itsText its bytes.
    void prefetchItem(int n, bool itsText) const
    {
        if (n < 1 || n > count())
            return;
        const QByteArray &item = m_items[static_cast<size_t>(n - 1)];
        if (itsText)
            mlbCacheHint(item.constData());
        else
            mlbCacheHint(&item);
    }

private:
    std::vector<QByteArray> m_items;
    mutable int m_position = 0;
};
