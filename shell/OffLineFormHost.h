#pragma once
// The offline settings window's parts, from the parts of the program window it needs.
#include "shell/DeviceRoomParts.h"
#include "therapy/OffLineRemote.h"

TOffLineForm::Parts offLineFormParts(const shell::DeviceRoomParts &parts);
