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
    return text.mid(first, qMin<qsizetype>(to - from + 1, text.size() - first));
}

// The K2 hardware number: the two digits after the version's point; 0 when they are not digits.
int hardwareNumberOf(QStringView text, int codeLength)
{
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

const ModelCode *matchModelCode(QStringView text)
{
    for (const ModelCode &entry : kModelCodeTable) {
        const QLatin1StringView code(entry.code, qsizetype(std::strlen(entry.code)));
        if (text.size() >= code.size() && text.left(code.size()) == code)
            return &entry;
    }
    return nullptr;
}

ModelIdentification getWhichMachine(QStringView text, bool k2LogErased)
{
    ModelIdentification id;
    if (const ModelCode *entry = matchModelCode(text)) {
        id.model = entry->model;
        id.codeLength = int(std::strlen(entry->code));
        id.messagePrefix = QString::fromLatin1(entry->captionPrefix);
        switch (entry->model) {
        case DeviceModel::PeloraK2:
            id.hardwareNumber = hardwareNumberOf(text, id.codeLength);
            if (k2LogErased)
                id.minUsageLogBytes = kMinUsageLogBytesErasedK2;
            break;
        case DeviceModel::PeloraK1:
        case DeviceModel::Unknown:
            break;
        default:
            id.minUsageLogBytes = kMinUsageLogBytesAfterIdentification;
            break;
        }
    }
    id.machineModelFlags = MachineModelFlags::forModel(id.model);
    id.capabilityFlags = CapabilityFlags::derive(id.machineModelFlags, id.hardwareNumber);
    return id;
}

QString getFWversion(QStringView text, const MachineModelFlags &flags)
{
    if (!flags.isPeloraK6 && !flags.isPeloraK3)
        return {};
    // The flagged model's own code length places the version characters.
    const DeviceModel model = flags.isPeloraK6 ? DeviceModel::PeloraK6 : DeviceModel::PeloraK3;
    int codeLength = 0;
    for (const ModelCode &entry : kModelCodeTable)
        if (entry.model == model)
            codeLength = int(std::strlen(entry.code));
    return positions(text, codeLength + 2, codeLength + 5).toString();
}

QString captionPrefixOf(DeviceModel model)
{
    for (const ModelCode &entry : kModelCodeTable)
        if (entry.model == model)
            return QString::fromLatin1(entry.captionPrefix);
    return QStringLiteral("Pelora:");
}

} // namespace device
