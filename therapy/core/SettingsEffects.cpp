/*
 * Turns a control group into its enumerator name, as static text that the caller does not own.
 */
#include "therapy/core/SettingsEffects.h"

namespace therapy {

const char *groupName(ControlGroup group)
{
    // Same order as ControlGroup, since its value is the index.
    static const char *names[] = {
        "CpapButtons",     "RampTimeButtons",  "QmodeVelviEditor", "BilevelK6Editors",   "BilevelK7Editors",
        "TimeSetting",     "OperatingTime",    "LogsEdit",         "OnlineButton",       "RampButton",
        "HumidifierButton", "HumidifierLevel", "RefreshButton",
        "ModeGroup",       "ModeChoices",      "ChoiceCpap",       "ChoiceBilevel",      "ChoiceVelvi",
        "LockBox",
    };
    return names[int(group)];
}

} // namespace therapy
