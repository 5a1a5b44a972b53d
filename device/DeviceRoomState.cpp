// What the device room changes of the program's own state.
#include "device/DeviceRoomState.h"

#include "device/core/ModelIdentification.h"

namespace device {

void keepSerialPort(QString &serialPort, const shell::UiServices &ui, const QString &port)
{
    shell::SettingsStore &settings = ui.settings();
    // A failed write is reported but does not stop the change: the program uses the new port
    // either way.
    ui.reportWrite(settings.setComPort(port), settings.path());
    serialPort = port;
}

void takeModel(data::LoadedDataSet &set, ConfigState &config, const QString &identification)
{
    const ModelIdentification id = getWhichMachine(identification, config.logsErasedThisRun);
    set.deviceModel = id.model;
    set.capabilityFlags = id.capabilityFlags;
    set.hardwareNumber = id.hardwareNumber;
    // An empty prefix or a missing minimum leaves the config's earlier value in force, while the
    // set's three fields above are overwritten regardless.
    if (!id.messagePrefix.isEmpty())
        config.messagePrefix = id.messagePrefix;
    if (id.minUsageLogBytes)
        config.minUsageLogBytes = *id.minUsageLogBytes;
}

void identifyModel(data::LoadedDataSet &set, ConfigState &config, const QString &identification)
{
    takeModel(set, config, identification);
    // Must follow takeModel, because it reads the model just stored in the set.
    set.firmwareVersionText = getFWversion(identification, set.deviceModel);
}

} // namespace device
