#pragma once
// CRC-16/MCRF4XX of the memory-card settings record: polynomial 0x1021 reflected (0x8408),
// initial value 0xFFFF, reflected in and out, no final XOR.
#include <QByteArray>
#include <QtGlobal>

namespace therapy {

class Crc16 {
public:
    void crc16Init() { m_register = 0xFFFF; }
    void crc16Reset() { m_register = 0xFFFF; }
    void crc16Update(const quint8 *buffer, int count) { crc16UpdateRange(buffer, 0, count); }
    void crc16UpdateRange(const quint8 *buffer, int offset, int count);
    quint16 crc16Value() const { return quint16(m_register); }

    static quint16 of(const QByteArray &bytes);

private:
    int m_register = 0xFFFF;
};

} // namespace therapy
