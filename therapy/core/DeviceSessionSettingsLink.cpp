#include "therapy/core/DeviceSessionSettingsLink.h"

namespace therapy {

bool DeviceSessionSettingsLink::close()
{
    return m_session.close();
}

bool DeviceSessionSettingsLink::read(int point, qint32 &value)
{
    const std::optional<qint32> read = m_session.readPoint(qint32(point));
    if (read)
        value = *read;
    return read.has_value();
}

DeviceIdentity DeviceSessionSettingsLink::identify()
{
    const device::DeviceIdentification &id = m_session.identify();
    DeviceIdentity identity;
    identity.idText = id.text;
    identity.measurePointCount = id.pointCount;
    identity.row = id.row;
    identity.serial = id.serial;
    return identity;
}

} // namespace therapy
