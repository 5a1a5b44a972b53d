#pragma once
#include <memory>
#include <vector>

#include "shell/core/MlbStringList.h"

// Ordered list of rows (each a TMLBStringList of cells) numbered from 1, with a remembered position.
class TMLBList {
public:
    void clear();
    bool moveTo(int n) const;
    // The row n after moveTo; nullptr when the move fails.
    TMLBStringList *getAt(int n) const;
    // Appends an empty row and returns it; an empty list's position goes to it.
    TMLBStringList &appendRow();
    // Removes row n; the position goes to the previous row (to the new first row when row 1 went).
    bool deleteAt(int n);
    // Exchanges rows a and b; the position number stays; false unless both exist and differ.
    bool swapItems(int a, int b);
    bool isEmpty() const { return m_position == 0; }

    int count() const { return static_cast<int>(m_rows.size()); }
    int positionNumber() const { return m_position; }

    // Direct access without moving the position; n must lie in 1..count.
    TMLBStringList &at(int n) const { return *m_rows[static_cast<size_t>(n - 1)]; }
    void reserve(int n) { m_rows.reserve(static_cast<size_t>(n)); }
    // A cache hint for a walk over many rows; no effect on the list.
    void prefetchRow(int n) const
    {
        if (n >= 1 && n <= count())
            mlbCacheHint(m_rows[static_cast<size_t>(n - 1)].get());
    }
    // Keeps the rows whose flag is set, in order; the position goes to row 1 (0 when none is left).
    void keepOnly(const std::vector<bool> &keep);
    // Puts the rows in the order given: order[k] is the number of the row that comes k + 1-th, every
    // row once; false, changing nothing, when order is no such list. The position number stays.
    bool arrange(const std::vector<int> &order);

private:
    std::vector<std::unique_ptr<TMLBStringList>> m_rows;
    mutable int m_position = 0;
};
