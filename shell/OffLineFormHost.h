#pragma once
// The offline settings window's answers, from the parts of the program window it needs.
#include "shell/DeviceRoomParts.h"
#include "therapy/OffLineRemote.h"

TOffLineForm::Host offLineFormHost(const shell::DeviceRoomParts &parts);
