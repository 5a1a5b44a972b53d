#include "therapy/core/SettingsLink.h"

#include <cstring>

#include "device/core/ModelIdentification.h"

namespace therapy {

namespace {
// Position where the session inserts the colon into the port caption.
constexpr int kPortColonPosition = 10;
// Identification text buffer of the library: 24 characters and a NUL.
constexpr int kIdTextBytes = 25;
} // namespace

bool QlxFunctionLink::open(const QString &port)
{
    if (!m_f.init)
        return false;
    const QByteArray bytes = port.toLocal8Bit();
    return m_f.init(bytes.constData()) == 1;
}

bool QlxFunctionLink::close() { return m_f.close && m_f.close() == 1; }

bool QlxFunctionLink::read(int point, qint32 &value)
{
    if (!m_f.getMeasurePointValue)
        return false;
    qint32 v = value;
    if (m_f.getMeasurePointValue(point, &v) != 1)
        return false;
    value = v;
    return true;
}

bool QlxFunctionLink::write(int point, qint32 value)
{
    return m_f.setMeasurePointValue && m_f.setMeasurePointValue(point, value) == 1;
}

DeviceIdentity QlxFunctionLink::identify()
{
    if (!m_f.getMeasurePointsInfo)
        return {};
    char text[kIdTextBytes + 7] = {};
    const qint16 count = m_f.getMeasurePointsInfo(text);
    text[sizeof text - 1] = '\0';
    return identityFromText(QString::fromLatin1(text, qsizetype(strnlen(text, kIdTextBytes))), count > 0 ? count : 0);
}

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
