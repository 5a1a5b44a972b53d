/*
 * Turns a device identification text into a model, its capabilities and its display names.
 * getWhichMachine matches the code that begins the text and counts on from its length to find the
 * K2's hardware number. getFWversion counts the same way, but from a model the caller already
 * knows. Nothing is kept between calls.
 */
#include "device/core/ModelIdentification.h"

#include <cstring>

namespace device {

namespace {

// Code units 1-based positions from..to of text that exist.
QStringView positions(QStringView text, int from, int to)
{
    const qsizetype first = from - 1;
    if (first >= text.size())
        return {};
    // Clipped at the end of the text: positions 7 to 8 of a text of 7 characters give just the
    // last one.
    return text.mid(first, qMin<qsizetype>(to - from + 1, text.size() - first));
}

// The K2 hardware number: the two digits after the version's point; 0 when they are not digits.
int hardwareNumberOf(QStringView text, int codeLength)
{
    // With the code PK2 these are positions 7 and 8: "PK2 1.50" gives 50, and "PK2 1.5" gives 5.
    const QStringView digits = positions(text, codeLength + 4, codeLength + 5);
    if (digits.isEmpty())
        return 0;
    int value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

ModelIdentification getWhichMachine(QStringView text, bool k2LogErased)
{
    ModelIdentification id;
    if (const ModelDescriptor *row = matchModelCode(text)) {
        id.model = row->model;
        id.codeLength = int(std::strlen(row->code));
        id.messagePrefix = QString::fromLatin1(row->captionPrefix);
        if (row->usageValues == UsageValues::ByHardwareNumber) {
            id.hardwareNumber = hardwareNumberOf(text, id.codeLength);
            // A K2 whose log was not erased leaves the limit absent, so the earlier one stays in
            // force.
            if (k2LogErased)
                id.minUsageLogBytes = kMinUsageLogBytesErasedK2;
        } else if (row->hasDetailLog) {
            id.minUsageLogBytes = kMinUsageLogBytesAfterIdentification;
        }
    }
    // Derived last because it takes the hardware number; an unmatched text gets the flags of
    // kUnknownModel.
    id.capabilityFlags = CapabilityFlags::derive(modelDescriptor(id.model), id.hardwareNumber);
    return id;
}

QString getFWversion(QStringView text, DeviceModel model)
{
    const ModelDescriptor &row = modelDescriptor(model);
    if (!row.versionInIdentification)
        return {};
    // The model's own code length places the version characters.
    const int codeLength = int(std::strlen(row.code));
    return positions(text, codeLength + 2, codeLength + 5).toString();
}

QString captionPrefixOf(DeviceModel model)
{
    return QString::fromLatin1(modelDescriptor(model).captionPrefix);
}

bool sameDevice(const ModelDescriptor &a, const QString &serialA, const ModelDescriptor &b, const QString &serialB)
{
    // Two unknown models with equal serial numbers, even empty ones, count as one device.
    return a.model == b.model && qstrcmp(a.code, b.code) == 0 && serialA == serialB;
}

QString deviceName(const ModelDescriptor &row, const QString &serial)
{
    QString name = QString::fromLatin1(row.captionPrefix);
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return serial.isEmpty() ? name : name + QLatin1Char(' ') + serial;
}

} // namespace device
