/*
 * Keeps each row as its own heap object, so reordering or growing the list moves only pointers and
 * a row's address holds until that row is removed. Callers number rows from 1, and the numbers are
 * checked here before they index the vector from 0. Position 0 stands for the empty list, so
 * adding the first row or removing rows must update it.
 */
#include "shell/core/MlbList.h"

#include <utility>

void TMLBList::clear()
{
    m_rows.clear();
    m_position = 0;
}

bool TMLBList::moveTo(int n) const
{
    if (n < 1 || n > count())
        return false;
    m_position = n;
    return true;
}

TMLBStringList *TMLBList::getAt(int n) const
{
    if (!moveTo(n))
        return nullptr;
    return m_rows[static_cast<size_t>(n - 1)].get();
}

TMLBStringList &TMLBList::appendRow()
{
    m_rows.push_back(std::make_unique<TMLBStringList>());
    if (m_position == 0)
        m_position = 1;
    return *m_rows.back();
}

bool TMLBList::deleteAt(int n)
{
    if (!moveTo(n))
        return false;
    m_rows.erase(m_rows.begin() + (n - 1));
    if (m_rows.empty())
        m_position = 0;
    else
        m_position = n > 1 ? n - 1 : 1;
    return true;
}

bool TMLBList::swapItems(int a, int b)
{
    if (a < 1 || a > count() || b < 1 || b > count() || a == b)
        return false;
    std::swap(m_rows[static_cast<size_t>(a - 1)], m_rows[static_cast<size_t>(b - 1)]);
    return true;
}

void TMLBList::keepOnly(const std::vector<bool> &keep)
{
    size_t out = 0;
    // out never passes k, so a kept row lands only on a slot already read. Rows past the end of
    // keep are dropped.
    for (size_t k = 0; k < m_rows.size(); ++k)
        if (k < keep.size() && keep[k])
            m_rows[out++] = std::move(m_rows[k]);
    m_rows.resize(out);
    m_position = m_rows.empty() ? 0 : 1;
}

bool TMLBList::arrange(const std::vector<int> &order)
{
    if (order.size() != m_rows.size())
        return false;
    // The whole order is checked before a row moves, because the moves below leave null pointers
    // in m_rows. For three rows, 3,1,2 passes and 3,1,1 fails on the repeat.
    std::vector<bool> seen(order.size(), false);
    for (const int n : order) {
        if (n < 1 || n > count() || seen[static_cast<size_t>(n - 1)])
            return false;
        seen[static_cast<size_t>(n - 1)] = true;
    }
    std::vector<std::unique_ptr<TMLBStringList>> rows;
    rows.reserve(m_rows.size());
    for (const int n : order)
        rows.push_back(std::move(m_rows[static_cast<size_t>(n - 1)]));
    m_rows = std::move(rows);
    return true;
}
