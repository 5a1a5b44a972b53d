// What the device room changes of the program's own state.
#include "device/DeviceRoomState.h"

#include "device/core/ModelIdentification.h"

namespace device {

void keepSerialPort(QString &serialPort, const shell::UiServices &ui, const QString &port)
{
    shell::SettingsStore &settings = ui.settings();
    ui.reportWrite(settings.setComPort(port), settings.path());
    serialPort = port;
}

void takeModel(data::LoadedDataSet &set, ConfigState &config, int &minUsageLogBytes, bool logsErasedThisRun,
               const QString &identification)
{
    const ModelIdentification id = getWhichMachine(identification, logsErasedThisRun);
    set.deviceModel = id.model;
    set.capabilityFlags = id.capabilityFlags;
    set.hardwareNumber = id.hardwareNumber;
    if (!id.messagePrefix.isEmpty())
        config.messagePrefix = id.messagePrefix;
    if (id.minUsageLogBytes)
        minUsageLogBytes = *id.minUsageLogBytes;
}

void identifyModel(data::LoadedDataSet &set, ConfigState &config, int &minUsageLogBytes, bool logsErasedThisRun,
                   const QString &identification)
{
    takeModel(set, config, minUsageLogBytes, logsErasedThisRun, identification);
    set.firmwareVersionText = getFWversion(identification, set.deviceModel);
}

} // namespace device
