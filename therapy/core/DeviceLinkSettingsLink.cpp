/*
 * Builds the device identity from two link calls that share one buffer.
 */
#include "therapy/core/DeviceLinkSettingsLink.h"

namespace therapy {

DeviceIdentity DeviceLinkSettingsLink::identify()
{
    QByteArray buffer;
    m_link.getDllVersion(buffer);
    const qint16 count = m_link.getMeasurePointsInfo(buffer);
    DeviceIdentity identity;
    identity.idText = QString::fromLatin1(buffer);
    // A zero or negative count becomes 0 points.
    identity.measurePointCount = count > 0 ? count : 0;
    return identity;
}

} // namespace therapy
