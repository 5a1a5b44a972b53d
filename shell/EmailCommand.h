#pragma once
// The main window's answers to the e-mail window.
#include "reports/EmailHost.h"

class TMainForm;

// Reads the window's texts, settings, colours and captions as they are when the e-mail window asks.
EmailHost emailHost(TMainForm &f);
