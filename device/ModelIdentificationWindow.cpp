/*
 * Hands a machine's identification text to the device functions and spreads the result over the
 * main form's state; an empty message prefix or an absent usage log minimum leaves the earlier
 * value standing.
 */
#include "shell/MainForm.h"

#include "device/core/ModelIdentification.h"

void TMainForm::GetWhichMachine(const QString &text)
{
    const device::ModelIdentification id =
        device::getWhichMachine(text, logsErasedThisRun);
    loadedDataSet.machineModelFlags = id.machineModelFlags;
    loadedDataSet.capabilityFlags = id.capabilityFlags;
    loadedDataSet.hardwareNumber = id.hardwareNumber;
    if (!id.messagePrefix.isEmpty())
        configState.messagePrefix = id.messagePrefix;
    if (id.minUsageLogBytes)
        minUsageLogBytes = *id.minUsageLogBytes;
}

QString TMainForm::getFWversion(const QString &text) const
{
    return device::getFWversion(text, machineModelFlags);
}
