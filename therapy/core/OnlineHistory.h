#pragma once
// Every sample of the online view since it was entered, oldest first, up to six hours: the
// oldest samples make room for new ones beyond that.
#include <QtGlobal>

#include <vector>

namespace therapy {

// Six hours of samples at ten a second.
inline constexpr int kOnlineHistoryCapacity = 6 * 3600 * 10;

class OnlineHistory {
public:
    explicit OnlineHistory(int capacity = kOnlineHistoryCapacity);

    void append(double time, float flow, float pressure, float leak, float volume);
    void clear();

    int count() const { return m_count; }
    int capacity() const { return m_capacity; }
    // Sample i, 0 the oldest kept.
    double time(int i) const { return m_time[slot(i)]; }
    float flow(int i) const { return m_flow[slot(i)]; }
    float pressure(int i) const { return m_pressure[slot(i)]; }
    float leak(int i) const { return m_leak[slot(i)]; }
    float volume(int i) const { return m_volume[slot(i)]; }

private:
    std::size_t slot(int i) const { return std::size_t((m_first + i) % m_capacity); }

    int m_capacity;
    int m_first = 0;
    int m_count = 0;
    std::vector<double> m_time;
    std::vector<float> m_flow, m_pressure, m_leak, m_volume;
};

} // namespace therapy
