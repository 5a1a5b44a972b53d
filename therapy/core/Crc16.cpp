/*
 * Computes the checksum bit by bit, low bit first, in a register that carries over from one update
 * call to the next.
 */
#include "therapy/core/Crc16.h"

namespace therapy {

void Crc16::crc16UpdateRange(const quint8 *buffer, int offset, int count)
{
    unsigned r = unsigned(m_register) & 0xFFFFu;
    for (int i = offset; i < offset + count; ++i) {
        // The byte enters at the low end, and eight right shifts then work it through the
        // register.
        r ^= buffer[i];
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1u) ? (r >> 1) ^ 0x8408u : r >> 1;
    }
    m_register = int(r);
}

quint16 Crc16::of(const QByteArray &bytes)
{
    Crc16 crc;
    crc.crc16Init();
    crc.crc16Update(reinterpret_cast<const quint8 *>(bytes.constData()), int(bytes.size()));
    const quint16 value = crc.crc16Value();
    crc.crc16Reset();
    return value;
}

} // namespace therapy
