#pragma once
// What the report window and the report's writer are given.
#include <QString>

#include "reports/ReportParts.h"
#include "shell/PageSet.h"

// What the program gives the report window and the report's writer, read from the page set and
// the parts as they are now.
reports::ReportProgram reportProgram(const shell::ReportParts &parts);
