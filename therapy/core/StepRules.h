#pragma once
// The step rules of the remote window's up/down editors: what one press or one repeat tick
// of a button does to the edits, and the limit text of a refusal.
#include <QList>
#include <QString>

#include "therapy/core/SettingsPoints.h"
#include "therapy/core/SettingsEdits.h"
#include "therapy/core/SettingsTexts.h"

namespace therapy {

enum class LimitText {
    PressureMax, PressureMin, IpapMax20, IpapMax25, IpapMinEpap, IpapEpapMax20, EpapIpapMin4, EpapMin4Unit,
    EpapMin4, QmodeMaxMax20, QmodeMaxMinQmodeMin, QmodeMinMaxQmodeMax, QmodeMinMin4, RampPressureMaxPressure,
    RampPressureMaxEpap, RampPressureMaxQmodeMin, RampPressureMin4, RampTimeMax, RampTimeMin, VelviLevelMax,
    VelviLevelMin, InspTriggerMax, InspTriggerMin, InspTriggerMin1, ExpTriggerMax, ExpTriggerMin, BackupRateMax,
    BackupRateMin, RiseTimeMax, RiseTimeMin, HumidifierLevelOff, HumidifierLevelMin, HumidifierLevelMax,
    IpapDownToEpap,
};

// The limit text as the window composes it from the translated texts.
QString limitText(LimitText id, const SettingsTexts &texts);

enum class StepPhase { First, Repeat };

struct StepOutcome {
    enum Kind {
        Stepped,      // the edit shows the new value
        Refused,      // at a limit: the limit message
        ModeMismatch, // the button has no setting in the device's mode
    } kind = Stepped;
    LimitText limit = LimitText::PressureMax;
    bool spaceAfterCaption = true;
    QString tail; // added after the limit text: " (" bound ")" unit where the rule shows the bound
    bool carried = false; // the ramp start pressure was lowered with the pressure stepped down
};

// One step of the editor of button, first step on press or repeat step on a tick. Paints
// the edit in the window colour and, when allowed, sets the new value and its text (and the
// ramp start pressure it carries down). The edits' values are the step's, never their texts.
StepOutcome stepSetting(ActiveControl button, StepPhase phase, const device::ModelDescriptor &row, int deviceMode,
                        SettingsEdits &edits, const SettingsTexts &texts);

// The limit text of a value chosen outside the range of the setting a point holds.
LimitText rangeLimitText(const device::ModelDescriptor &row, int point, qint32 value);

// Text of the limit message of a refusal: the model caption, the space the rule asks for, the
// limit text and its tail.
QString limitMessageText(const QString &modelCaption, const StepOutcome &outcome, const SettingsTexts &texts);

// The edits a button's step and the write of its release read: its own, the bound it is held
// to, the ramp start it carries down, and on a Pelora K1 or K2 the three values written together.
QList<SettingEdit> editsReadBy(ActiveControl button, const device::ModelDescriptor &row, int deviceMode);
// The edit shows a value read from the device ("--" marks one that could not be read).
inline const QString kNotReadText = QStringLiteral("--");
inline bool shownAsRead(const QString &text) { return text != kNotReadText; }

// The write that a release (or a refused repeat step) of the button runs.
enum class EditorWrite { PressureAndRamp, InspirationTrigger, ExpTriggerBackupRiseTime, Humidifier };
EditorWrite editorWriteOf(ActiveControl button);

} // namespace therapy
