/*
 * Holds byte texts in a vector and checks numbers from 1 before indexing from 0; getAt and setAt
 * go through moveTo, so even a read moves the position, while indexOf leaves it.
 */
#include "shell/core/MlbStringList.h"

#include "shell/core/MlbText.h"

void TMLBStringList::clear()
{
    m_items.clear();
    m_position = 0;
}

void TMLBStringList::append(const QByteArray &text)
{
    m_items.push_back(text);
    if (m_position == 0)
        m_position = 1;
}

bool TMLBStringList::moveTo(int n) const
{
    if (n < 1 || n > count())
        return false;
    m_position = n;
    return true;
}

QByteArray TMLBStringList::getAt(int n) const
{
    if (!moveTo(n))
        return QByteArray();
    return m_items[static_cast<size_t>(n - 1)];
}

bool TMLBStringList::setAt(int n, const QByteArray &text)
{
    if (!moveTo(n))
        return false;
    m_items[static_cast<size_t>(n - 1)] = text;
    return true;
}

int TMLBStringList::indexOf(const QByteArray &text) const
{
    // compareBytes sees only sizes and bytes, so a null item matches an empty text.
    for (size_t k = 0; k < m_items.size(); ++k)
        if (compareBytes(m_items[k], text) == 0)
            return static_cast<int>(k + 1);
    return 0;
}
