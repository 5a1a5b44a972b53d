/*
 * Counts nested holds and signals the end of the last one: with two nested, the inner end takes
 * the count from 2 to 1 silently.
 */
#include "shell/ExclusiveWork.h"

#include <algorithm>

namespace shell {

ExclusiveWork::Hold::Hold(ExclusiveWork &work) : m_work(work)
{
    ++m_work.m_holds;
}

ExclusiveWork::Hold::~Hold()
{
    if (--m_work.m_holds == 0)
        Q_EMIT m_work.released();
}

bool ExclusiveWork::running() const
{
    return held() || std::any_of(m_busyChecks.begin(), m_busyChecks.end(), [](const auto &busy) { return busy(); });
}

void ExclusiveWork::addBusyCheck(std::function<bool()> busy)
{
    m_busyChecks.push_back(std::move(busy));
}

} // namespace shell
