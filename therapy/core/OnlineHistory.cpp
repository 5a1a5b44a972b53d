#include "therapy/core/OnlineHistory.h"

namespace therapy {

OnlineHistory::OnlineHistory(int capacity) : m_capacity(capacity > 0 ? capacity : 1) {}

void OnlineHistory::append(double time, float flow, float pressure, float leak, float volume)
{
    // The arrays grow as samples come; at the capacity the newest takes the oldest one's place.
    if (m_count < m_capacity) {
        m_time.push_back(time);
        m_flow.push_back(flow);
        m_pressure.push_back(pressure);
        m_leak.push_back(leak);
        m_volume.push_back(volume);
        ++m_count;
        return;
    }
    const std::size_t at = std::size_t(m_first);
    m_first = (m_first + 1) % m_capacity;
    m_time[at] = time;
    m_flow[at] = flow;
    m_pressure[at] = pressure;
    m_leak[at] = leak;
    m_volume[at] = volume;
}

void OnlineHistory::clear()
{
    m_first = 0;
    m_count = 0;
    m_time.clear();
    m_flow.clear();
    m_pressure.clear();
    m_leak.clear();
    m_volume.clear();
}

} // namespace therapy
