#include "therapy/core/SettingsLink.h"

#include "device/core/ModelIdentification.h"

namespace therapy {

namespace {
// Position where the session inserts the colon into the port caption.
constexpr int kPortColonPosition = 10;
} // namespace

QString sessionPortName(const QString &portCaption)
{
    if (portCaption.startsWith(QLatin1Char('/')))
        return portCaption;
    QString port = portCaption;
    port.insert(qMin<qsizetype>(kPortColonPosition, port.size()), QLatin1Char(':'));
    return port;
}

device::DeviceModel modelOfIdentity(const DeviceIdentity &identity)
{
    const device::ModelDescriptor *code = device::matchModelCode(identity.idText);
    return code ? code->model : device::DeviceModel::Unknown;
}

QString modelCaptionOf(const DeviceIdentity &identity)
{
    // Without an answer the text is the library's version, not a model.
    if (identity.measurePointCount == 0)
        return QString();
    const device::ModelDescriptor *code = device::matchModelCode(identity.idText);
    return code ? QString::fromLatin1(code->captionPrefix) : identity.idText;
}

} // namespace therapy
