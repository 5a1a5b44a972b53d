#pragma once
// The main window's answers to the offline settings window.
#include "therapy/OffLineRemote.h"

class TMainForm;

TOffLineForm::Host offLineFormHost(TMainForm &main);
