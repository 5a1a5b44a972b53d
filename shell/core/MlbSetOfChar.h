#pragma once
#include <bitset>

// One flag per byte value 0..255, indexed by the byte's unsigned value.
class TMlbSetOfChar {
public:
    void clear() { m_flags.reset(); }
    void add(unsigned char byte) { m_flags.set(byte); }
    void addRange(unsigned char from, unsigned char to)
    {
        for (unsigned v = from; v <= to; ++v)
            m_flags.set(v);
    }
    bool contains(unsigned char byte) const { return m_flags.test(byte); }

private:
    std::bitset<256> m_flags;
};
