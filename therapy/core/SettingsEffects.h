#pragma once
// What a settings operation asks of the remote window, in the order it must happen: the
// messages to show and the controls to change. The window applies them one by one.
#include <QString>
#include <QList>

#include <utility>

namespace therapy {

// The messages of the settings half. The window composes each from its texts and captions.
enum class MessageKind {
    CommunicationError,     // the port could not be opened
    LinkFailed,             // a read or write failed in an open session; text: the settings not written,
                            // second: the model caption of that session, third: the settings whose
                            // write the device may or may not have taken
    ValueNotRead,           // text: the settings shown as not read that a write would need; second: the model caption
    UnitNotConnected,       // no device answered
    NotAnPelora,            // text: the model caption
    DeviceLocked,
    ModeChanged,            // text: the mode name, second: the second text
    CannotChangeMode,
    RampActivation,         // K1/K2: the ramp runs, nothing written
    StopChanges,            // the sixth write to a running K2
    Limit,                  // text: the whole limit message text
    NoHumidifier,
    StartDeviceForOnline,
    QmodeNotRestored,       // the remote window closes and the Q-mode values could not be written back
    QmodeKept,              // text: the Q-mode values changed on the device since the switch, left as it holds them;
                            // third: those that could not be given back in order, with what the device holds
    NotPossibleSaveSettingsOnCard, // the model has no card settings record
    DeliveryQuestion,       // text: the settings the delivery settings write, a line each with what
                            // the device holds and what it is to hold; second: the model caption
    ChangedOnDevice,        // a write or click refused: text: the settings changed on the device since
                            // they were read, with what it holds now: nothing was written; second: the model caption
    CardValueOutOfRange,    // text: the setting the card's record cannot hold, with the device's value
    OtherDevice,            // another device than the window's is on the port; text: it, as messages name
                            // it; second: the window's device
    RunningChanged,         // a click refused: the device started or stopped since it was read
    DeliveryAlreadyHeld,    // the device holds the delivery settings already: nothing to write; second: the model caption
    QmodeCarried,           // a running K5 switched into Q-mode: text: the values set with it, a line each with
                            // what the device held and what it holds now; second: the model caption
};

struct RemoteMessage {
    RemoteMessage() = default;
    RemoteMessage(MessageKind k, QString t = {}, QString s = {}) : kind(k), text(std::move(t)), second(std::move(s)) {}

    MessageKind kind = MessageKind::CommunicationError;
    QString text;
    QString second;
    QString third;
    // LinkFailed: the points named not written, and those the device did not confirm.
    QList<int> notWritten, unconfirmed;
    bool operator==(const RemoteMessage &) const = default;
};

// Groups of controls the show, enable and colour operations of the window act on.
enum class ControlGroup {
    CpapButtons,          // up/down of PMin and PStart
    RampTimeButtons,      // up/down of TStart
    QmodeVelviEditor,     // up/down of PMax (Q-mode maximum, Velvi level)
    BilevelK6Editors,     // up/down of PMax and TrigI
    BilevelK7Editors,     // up/down of PMax, TrigI, TrigE, BackUp, RiseTime
    TimeSetting,          // date and time pickers and their button
    OperatingTime,        // hour counters and their button
    LogsEdit,             // log labels, edits and the erase button
    OnlineButton,         // enabled and shown, or disabled and hidden
    RampButton,
    HumidifierButton,
    HumidifierLevel,      // the humidifier level edit and its buttons
    RefreshButton,
    ModeGroup,
    ModeChoices,          // CPAPMODE, BilevelMode, VelviEnabled together
    ChoiceCpap,
    ChoiceBilevel,
    ChoiceVelvi,
    LockBox,
};
const char *groupName(ControlGroup group);

// The layout of a therapy mode: colours, labels and the rows of the mode's editors.
enum class ModeLayout {
    Cpap,      // window colour on the CPAP edits, CPAP labels, every mode editor hidden and disabled
    BilevelK6, // window colour on the K6 edits, K6 editors shown and enabled, bi-level labels
    QmodeK5,   // window colour on the Q-mode edits, Q-mode editor shown and enabled, Q-mode labels
    BilevelK7, // window colour on the K7 edits, K7 editors shown and enabled, K7 bi-level labels
};

enum class EffectKind {
    Message,          // message
    SetTitle,         // the title takes the model caption
    ShowDisconnected, // Label1 and OnOffRemote read the disconnected text
    StartClock,       // the PC clock display (Timer1)
    Enable,           // group, on
    ApplyModeLayout,  // layout
    RunningShown,     // on: OnOffRemote green (running) or grey (stopped); the device picture shown
    OnOffButtonActive,// on: ONOFFbutton money green, else the buttons' colour
    RampButtonState,  // on: the ramp can be started (Start Ramp caption), else Stop Ramp in green
    HumidifierButtonState, // on: the humidifier can be switched on, else switch-off caption in green
    StartLockOut,     // the main window's 10 s download lock-out
    CloseWindow,      // the remote window closes; the re-read timer stays stopped
    ReadOut,          // the read-out of the device half; when it fails the window closes
};

struct Effect {
    EffectKind kind = EffectKind::Message;
    ControlGroup group = ControlGroup::CpapButtons;
    bool on = false;
    ModeLayout layout = ModeLayout::Cpap;
    RemoteMessage message;
    QString text;
    bool operator==(const Effect &) const = default;
};

using Effects = QList<Effect>;

} // namespace therapy
