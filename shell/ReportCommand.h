#pragma once
// The main window's answers to the report window.
#include "reports/ReportHost.h"

class TMainForm;

// Reads the window's texts, settings, data set and colours as they are when the report window asks.
reports::ReportHost reportHost(TMainForm &f);
