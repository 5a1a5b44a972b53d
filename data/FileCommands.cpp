#include "shell/MainForm.h"

bool TMainForm::Clear_Prev_Action()
{
    // Nothing can be unsaved until a data set has been loaded.
    return !DocumentState.unsavedDeviceDataFlag;
}
