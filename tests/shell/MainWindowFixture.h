#pragma once
// A main window (and its settings window) in a temporary program folder.
#include "common/ProgramFolderFixture.h"

class MainWindowTest : public ProgramFolderTest {
protected:
    TMainForm &mainForm() { return mainFormWithSettings(); }
};
