#include "therapy/core/SettingsLink.h"

#include "device/core/ModelIdentification.h"

namespace therapy {

namespace {
// Position where the session inserts the colon into the port caption.
constexpr int kPortColonPosition = 10;
} // namespace

DeviceIdentity identityFromText(const QString &idText, int measurePointCount)
{
    DeviceIdentity identity;
    identity.idText = idText;
    identity.measurePointCount = measurePointCount;
    // Without an answer the text is the library's version, not a model.
    if (measurePointCount > 0)
        if (const device::ModelDescriptor *row = device::matchModelCode(idText))
            identity.row = row;
    return identity;
}

QString DeviceIdentity::name() const
{
    return model().known() ? device::deviceName(model(), serial) : idText;
}

QString sessionPortName(const QString &portCaption)
{
    if (portCaption.startsWith(QLatin1Char('/')))
        return portCaption;
    QString port = portCaption;
    port.insert(qMin<qsizetype>(kPortColonPosition, port.size()), QLatin1Char(':'));
    return port;
}

QString modelCaptionOf(const DeviceIdentity &identity)
{
    // Without an answer the text is the library's version, not a model.
    if (identity.measurePointCount == 0)
        return QString();
    return identity.model().known() ? QString::fromLatin1(identity.model().captionPrefix) : identity.idText;
}

} // namespace therapy
