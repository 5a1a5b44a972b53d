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

namespace {

DeviceIdentity identityOf(const device::DeviceIdentification &id)
{
    DeviceIdentity identity;
    identity.idText = id.text;
    identity.measurePointCount = id.pointCount;
    identity.row = id.row;
    identity.serial = id.serial;
    return identity;
}

} // namespace

DeviceIdentity DeviceSessionSettingsLink::identify()
{
    return identityOf(m_session.identify());
}

std::optional<DeviceIdentity> DeviceSessionSettingsLink::deviceRefused() const
{
    // Once a session's device answered, only its identification again after a question finds
    // another one or none; the session then reads and writes nothing.
    const device::DeviceIdentification &id = m_session.identification();
    if (id.otherDevice || !id.answered())
        return identityOf(id);
    return std::nullopt;
}

} // namespace therapy
