// Builder for memory-card log files in tests.
#pragma once
#include <QByteArray>
#include <QtEndian>

#include "data/core/CrdLogFile.h"

namespace crd_fixture {

// A card file: header texts, write position, then the data area.
inline QByteArray crdFile(const QByteArray &identification, const QByteArray &serial, quint32 writePosition,
                          const QByteArray &area)
{
    QByteArray file(data::kCrdHeaderBytes, '\0');
    file.replace(0, identification.size(), identification);
    file.replace(data::kCrdSerialOffset, serial.size(), serial);
    qToLittleEndian(writePosition, file.data() + data::kCrdWritePositionOffset);
    return file + area;
}

} // namespace crd_fixture
