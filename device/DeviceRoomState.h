#pragma once
// What the device room changes of the program's own state: the serial port kept, the model an
// identification text names taken as the loaded data's.
#include <QString>

#include "data/core/LoadedDataSet.h"
#include "shell/core/ConfigState.h"
#include "shell/core/UiServices.h"

namespace device {

// The device's port taken as the program's and kept in the ini (a failed write is told).
void keepSerialPort(QString &serialPort, const shell::UiServices &ui, const QString &port);

// The model an identification text names, taken as the set's; the config's message prefix and
// least usage log follow it.
void takeModel(data::LoadedDataSet &set, ConfigState &config, const QString &identification);
// The model an identification text (device, card or file) names becomes the loaded data's, with
// the firmware version it names.
void identifyModel(data::LoadedDataSet &set, ConfigState &config, const QString &identification);

} // namespace device
