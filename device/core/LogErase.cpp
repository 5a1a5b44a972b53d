#include "device/core/LogErase.h"
#include "TextRecords.h"

#include "device/core/FamilyReadout.h"
#include "device/core/LogDownload.h"
#include "device/core/ModelIdentification.h"
#include "device/core/ModelTable.h"
#include "device/core/PointWrites.h"
#include "platform/core/Message.h"

namespace device {

namespace {

constexpr qint32 kLowestPressure = 40;
constexpr qint32 kHighestPressure = 200;
constexpr qint32 kLongestRamp = 60;
constexpr qint32 kApply = 1;

} // namespace

bool k2SettingsValid(const K2Settings &s)
{
    return s.pressure >= kLowestPressure && s.pressure <= kHighestPressure && s.rampStart >= kLowestPressure
        && s.rampStart <= s.pressure && s.rampTime >= 0 && s.rampTime <= kLongestRamp;
}

std::optional<K2Settings> readK2Settings(DeviceLink &link, const MeasurePointCatalogue &catalogue)
{
    const auto pressure = link.readPoint(catalogue(ModelFamily::K2, MeasurePoint::CpapPressure));
    const auto rampStart = pressure ? link.readPoint(catalogue(ModelFamily::K2, MeasurePoint::RampStart)) : std::nullopt;
    const auto rampTime = rampStart ? link.readPoint(catalogue(ModelFamily::K2, MeasurePoint::RampTime)) : std::nullopt;
    if (!rampTime)
        return std::nullopt;
    return K2Settings{*pressure, *rampStart, *rampTime};
}

EraseOutcome eraseK2Logs(DeviceLink &link, const MeasurePointCatalogue &catalogue, const K2Settings &settings)
{
    if (!k2SettingsValid(settings))
        return EraseOutcome::SettingsInvalid;
    const ModelFamily f = ModelFamily::K2;
    // A clear whose answer was lost is taken when the usage log already reads empty; nothing
    // when the log cannot be read either.
    const std::optional<bool> taken =
        link.clearLogInfo() == 1 ? std::optional<bool>(true) : logsEmpty(link, DeviceModel::PeloraK2);
    const EraseOutcome notTaken = taken ? EraseOutcome::CommandFailed : EraseOutcome::Unconfirmed;
    const qint32 apply = catalogue(f, MeasurePoint::ApplySettings);
    const QList<PointWrite> writes = {
        {catalogue(f, MeasurePoint::RampState), 0},
        {catalogue(f, MeasurePoint::CpapPressureWrite), settings.pressure},
        {catalogue(f, MeasurePoint::RampStartWrite), settings.rampStart},
        {catalogue(f, MeasurePoint::RampTimeWrite), settings.rampTime},
        {apply, kApply},
    };
    // The settings go back even when the clear was refused: they are the device's own. An
    // apply after a refused write would take values staged earlier, never confirmed.
    PointWriter writer;
    writer.write = [&link](int point, qint32 value) { return link.setMeasurePointValue(point, value) == 1; };
    writer.readBack = [&link](int point) { return link.readPoint(point); };
    // A write whose answer was lost is read back: staged values as staged, the apply by every
    // value it makes effective.
    writer.confirmation = [&](const PointWrite &w) -> QList<PointWrite> {
        if (w.point != apply)
            return {w};
        return {{catalogue(f, MeasurePoint::CpapPressure), settings.pressure},
                {catalogue(f, MeasurePoint::RampStart), settings.rampStart},
                {catalogue(f, MeasurePoint::RampTime), settings.rampTime}};
    };
    if (runPointWrites(writes, writer).status != WriteRun::Written)
        return taken.value_or(false) ? EraseOutcome::SettingsNotGivenBack : notTaken;
    if (!taken.value_or(false))
        return notTaken;
    const std::optional<bool> empty = logsEmpty(link, DeviceModel::PeloraK2);
    return !empty ? EraseOutcome::Unconfirmed : *empty ? EraseOutcome::Erased : EraseOutcome::NotVerified;
}

bool sendEraseCommand(DeviceLink &link, const MeasurePointCatalogue &catalogue, DeviceModel model)
{
    const std::optional<ModelFamily> f = modelFamilyOf(model);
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
    for (quint8 kind : kinds) {
        const std::optional<qint32> size = readLogSize(link, kind);
        if (!size)
            return std::nullopt;
        empty = empty && *size <= limit;
    }
    return empty;
}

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
