/*
 * Sends the erase command and judges from the log sizes whether the device is empty afterwards.
 * The command goes to the measure point the catalogue holds for the model's family, and logsEmpty
 * compares each log the model has with the limit from erasedLogBytes. The text helpers word the
 * question and the failure.
 */
#include "device/core/LogErase.h"
#include "TextRecords.h"

#include "device/core/FamilyReadout.h"
#include "device/core/LogDownload.h"
#include "device/core/ModelIdentification.h"
#include "device/core/ModelTable.h"
#include "platform/core/Message.h"

namespace device {

bool sendEraseCommand(DeviceLink &link, const MeasurePointCatalogue &catalogue, DeviceModel model)
{
    const std::optional<ModelFamily> f = modelFamilyOf(model);
    // The K2 family has no such point in the catalogue, so for it the result is false and nothing
    // is written.
    const std::optional<qint32> point = f ? catalogue.number(*f, MeasurePoint::EraseLogs) : std::nullopt;
    return point && link.setMeasurePointValue(*point, 0) == 1;
}

qint32 erasedLogBytes(DeviceModel model)
{
    return modelDescriptor(model).hasK2UsageLog() ? kMinUsageLogBytesErasedK2 : kMinUsageLogBytesAfterIdentification;
}

std::optional<bool> logsEmpty(DeviceLink &link, DeviceModel model)
{
    const ModelDescriptor &d = modelDescriptor(model);
    QList<quint8> kinds{d.usageLogKind};
    if (!d.hasK2UsageLog()) {
        kinds.append(kGenericDetailLog);
        if (d.hasBreathLog)
            kinds.append(kGenericBreathLog);
    }
    const qint32 limit = erasedLogBytes(model);
    bool empty = true;
    // A log over the limit does not end the loop: a later query that fails still turns the answer
    // into "not known".
    for (quint8 kind : kinds) {
        const std::optional<qint32> size = readLogSize(link, kind);
        if (!size)
            return std::nullopt;
        empty = empty && *size <= limit;
    }
    return empty;
}

// Not known counts as not empty here, so a lost answer cannot pass for a successful erase.
bool logsReadEmpty(DeviceLink &link, DeviceModel model) { return logsEmpty(link, model).value_or(false); }

QString eraseTickText(const QList<std::pair<QString, QString>> &logs)
{
    QStringList parts;
    for (const auto &[name, fill] : logs)
        parts << name + QStringLiteral(": ") + fill.trimmed();
    return parts.join(QStringLiteral(" + "));
}

QString eraseFailedText(const std::function<QString(txt::Id)> &T, const QString &prefix)
{
    return prefix + QLatin1Char(' ') + T(txt::memory) + QStringLiteral(": ") + platform::colonJoined(T(txt::NotPossibleTo), T(txt::clearLogs));
}

} // namespace device
