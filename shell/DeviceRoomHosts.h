#pragma once
// The device room's hosts, each built from the parts it needs of the program window.
#include "device/Download.h"
#include "therapy/RemoteC.h"
#include "device/RemoteDialogs.h"
#include "shell/DeviceRoomParts.h"

namespace shell {

// The program's objects the download works with.
DeviceDownload::Parts downloadParts(const DeviceRoomParts &parts);
// The program's objects the control panel works with; needs the parts' device link and download.
TRemote::Parts remoteParts(const DeviceRoomParts &parts);
RemoteDialogParts dialogPartsOf(const DeviceRoomParts &parts);
// Where the tool bar's names of the patient and the device are told while a card is read.
struct ToolBarNamesTold {
    std::function<void(const QString &)> patient;
    std::function<void(const QString &)> device;
};
// The memory card in `offered`, else in the card folder, imported into the parts' document
// (shell/DocumentCard.cpp).
void importCard(const DeviceRoomParts &parts, const QString &offered, const ToolBarNamesTold &told);

// The device's port taken and kept in the ini (a failed write is told).
void storeSerialPort(const DeviceRoomParts &parts, const QString &port);
// The removable drive found last becomes the card folder, kept in the ini (a failed write is told).
void findCardFolder(const DeviceRoomParts &parts);
// The model an identification text names, taken as the set's; the message prefix and the least
// usage log follow it.
void takeModel(data::LoadedDataSet &set, ConfigState &config, const QString &identification);

} // namespace shell
