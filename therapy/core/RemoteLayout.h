#pragma once
// Where the resize handler of the remote window puts its controls, from the client size,
// the model, the online view and the command line; and what each model and mode shows.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

#include "therapy/core/SettingsPoints.h"
#include "therapy/core/SettingsEdits.h"

namespace therapy {

// One value of each kind for every control the layout places or measures, by the control's
// object name: its size in, its rectangle out. The window holds one of these with its own
// pointers, so a control renamed or left out fails to compile.
template <typename T>
struct RemoteControls {
    // The settings group, the mode group and its choices.
    T CPAPSet{}, pk6Mode{}, CPAPMODE{}, BilevelMode{}, VelviEnabled{}, lockbox{}, Label5{};
    // The editor grid: each row's down button, edit, up button and caption.
    T PMinDown{}, PMin{}, PMinUp{}, PMinLabel{};
    T PiDown{}, PStart{}, PiUp{}, PStartLabel{};
    T TrigIDown{}, TrigI{}, TrigIUp{}, TrigILabel{};
    T BackupDown{}, BackUp{}, BackupUp{}, BackUpLabel{};
    T PMaxDown{}, PMax{}, PMaxUp{}, PMaxLabel{};
    T TrDown{}, TStart{}, TrUp{}, TStartLabel{};
    T TrigEDown{}, TrigE{}, TrigEUp{}, TrigELabel{};
    T RiseTimeDown{}, RiseTime{}, RiseTimeUp{}, RiseTimeLabel{};
    T humidifierDown{}, humidifier{}, humidifierUp{}, humidifierLabel{};
    // The third column and the buttons under the editors.
    T humidifierOnOffButton{}, remainingRampTimeCaption{}, remainingRampTimeValue{}, rampOnOffButton{};
    T ONOFFbutton{}, ResetDefault{}, saveSettingsOnCard{};
    // The logs group.
    T MemoryInfo{}, Label4{}, serviceLabel{}, serviceEdit{}, detailLabel{}, detailEdit{}, breathLabel{}, breathEdit{},
        EraseMembt{};
    // The hour counters.
    T HourMeter{}, machineLabel{}, machineEdit{}, patientLabel{}, patientEdit{}, ClearPatCounter{};
    // The date and time group.
    T DateTimeBox{}, DeviceDateTime{}, Label3{}, PCDate{}, ADatePick{}, PCTime{}, ATimePick{}, SetDateTime{};
    // The button row under the settings group.
    T COM1bt{}, Connexionbt{}, OnlineBtn{}, Closebt{};
    // The online view: plots, value boxes with their captions, the pause button and the spans.
    T OnlinePresPlot{}, OnlineFlowPlot{}, OnlineLeakPlot{};
    T pressureLabelEdit{}, flowLabelEdit{}, leakageLabelEdit{}, volumeLabelEdit{}, TidalVolume{}, BRLabelEdit{};
    T pressureLabelEditLabel{}, flowLabelEditLabel{}, leakageLabelEditLabel{}, volumeLabelEditLabel{}, TidalVolumeLabel{},
        BRLabelEditLabel{};
    T PlayPause{}, Radio10min{}, Radio5min{}, Radio2min{}, Radio1min{}, Radio30sec{}, Radio15sec{}, freeZoomRadioBtn{};

    bool operator==(const RemoteControls &) const = default;
};

// Calls f with the same control's member of each set given, for every control.
template <typename F, typename... Sets>
void forEachRemoteControl(F &&f, Sets &&...sets)
{
    f(sets.CPAPSet...); f(sets.pk6Mode...); f(sets.CPAPMODE...); f(sets.BilevelMode...); f(sets.VelviEnabled...);
    f(sets.lockbox...); f(sets.Label5...);
    f(sets.PMinDown...); f(sets.PMin...); f(sets.PMinUp...); f(sets.PMinLabel...);
    f(sets.PiDown...); f(sets.PStart...); f(sets.PiUp...); f(sets.PStartLabel...);
    f(sets.TrigIDown...); f(sets.TrigI...); f(sets.TrigIUp...); f(sets.TrigILabel...);
    f(sets.BackupDown...); f(sets.BackUp...); f(sets.BackupUp...); f(sets.BackUpLabel...);
    f(sets.PMaxDown...); f(sets.PMax...); f(sets.PMaxUp...); f(sets.PMaxLabel...);
    f(sets.TrDown...); f(sets.TStart...); f(sets.TrUp...); f(sets.TStartLabel...);
    f(sets.TrigEDown...); f(sets.TrigE...); f(sets.TrigEUp...); f(sets.TrigELabel...);
    f(sets.RiseTimeDown...); f(sets.RiseTime...); f(sets.RiseTimeUp...); f(sets.RiseTimeLabel...);
    f(sets.humidifierDown...); f(sets.humidifier...); f(sets.humidifierUp...); f(sets.humidifierLabel...);
    f(sets.humidifierOnOffButton...); f(sets.remainingRampTimeCaption...); f(sets.remainingRampTimeValue...);
    f(sets.rampOnOffButton...); f(sets.ONOFFbutton...); f(sets.ResetDefault...); f(sets.saveSettingsOnCard...);
    f(sets.MemoryInfo...); f(sets.Label4...); f(sets.serviceLabel...); f(sets.serviceEdit...); f(sets.detailLabel...);
    f(sets.detailEdit...); f(sets.breathLabel...); f(sets.breathEdit...); f(sets.EraseMembt...);
    f(sets.HourMeter...); f(sets.machineLabel...); f(sets.machineEdit...); f(sets.patientLabel...);
    f(sets.patientEdit...); f(sets.ClearPatCounter...);
    f(sets.DateTimeBox...); f(sets.DeviceDateTime...); f(sets.Label3...); f(sets.PCDate...); f(sets.ADatePick...);
    f(sets.PCTime...); f(sets.ATimePick...); f(sets.SetDateTime...);
    f(sets.COM1bt...); f(sets.Connexionbt...); f(sets.OnlineBtn...); f(sets.Closebt...);
    f(sets.OnlinePresPlot...); f(sets.OnlineFlowPlot...); f(sets.OnlineLeakPlot...);
    f(sets.pressureLabelEdit...); f(sets.flowLabelEdit...); f(sets.leakageLabelEdit...); f(sets.volumeLabelEdit...);
    f(sets.TidalVolume...); f(sets.BRLabelEdit...);
    f(sets.pressureLabelEditLabel...); f(sets.flowLabelEditLabel...); f(sets.leakageLabelEditLabel...);
    f(sets.volumeLabelEditLabel...); f(sets.TidalVolumeLabel...); f(sets.BRLabelEditLabel...);
    f(sets.PlayPause...); f(sets.Radio10min...); f(sets.Radio5min...); f(sets.Radio2min...); f(sets.Radio1min...);
    f(sets.Radio30sec...); f(sets.Radio15sec...); f(sets.freeZoomRadioBtn...);
}

struct RemoteLayoutInput {
    QSize client;          // the window's client area
    int windowWidth = 0;   // the whole window, frame included
    const device::ModelDescriptor *row = &device::kUnknownModel; // the connected model's row
    bool onlineShown = false;
    QStringList arguments; // the program's command line, program name left out
    // Each control's size in the stored layout; the layout keeps it where it sizes the control not itself.
    RemoteControls<QSize> sizes;
    int editorLeft = 10;         // left of PMinDown in the settings group
    int editWidth = 0;           // the least width of an editor row's edit: the widest value it shows whole
    int captionTextWidth = 0;    // width of remainingRampTimeCaption's text on the window canvas
    // The width each control's text needs on one line (a label's text, a button's text with its
    // glyph, a tick box or choice as a whole); an editor's in its caption. A control without
    // one keeps its stored width.
    RemoteControls<std::optional<int>> textWidths;
    int lineHeight = 0; // one line of the window's text: a button's text may take two
    // For a button or a caption whose text may wrap: the least width at which it stands whole on two lines.
    RemoteControls<std::optional<int>> twoLineWidths;
    // The controls the window does not show: they take no room and stand on nothing.
    RemoteControls<bool> hidden;

    bool operator==(const RemoteLayoutInput &) const = default;
};

struct RemoteLayoutResult {
    // Each control's place, inside group boxes relative to them; none for a control the layout leaves where it is.
    RemoteControls<std::optional<QRect>> places;
    RemoteControls<bool> hidden;
    int minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0; // 0: no bound
    std::optional<QPoint> position; // top-left from "/pos:X,Y"
    bool compact = false;
};

// The first command-line parameter is exactly "/Remote".
bool remoteOnlyMode(const QStringList &arguments);
// The place given by the last "/pos:X,Y" after the first parameter; X 0 and Y 200 when not numbers.
std::optional<QPoint> positionOption(const QStringList &arguments);

// Client area of a group box of the stored layout: its border and caption taken off.
inline constexpr int kGroupBorder = 4;
inline constexpr int kGroupCaption = 19;
// An editor's caption stands this high just above its row.
inline constexpr int kEditCaptionHeight = 17;
// Room a push button leaves around its text.
inline constexpr int kButtonTextPadding = 16;
// Room a button's text has inside its frame.
inline constexpr int kButtonFrame = 4;

RemoteLayoutResult remoteFormResize(const RemoteLayoutInput &in);

// What a model in a mode shows in its settings group.
enum class PressureLabels { Cpap, Bilevel, BilevelK7, Qmode, Velvi };
struct ModeLayoutRows {
    bool cpapChoice = false, bilevelChoice = false, velviChoice = false; // the lock box always shows
    bool pmaxRow = false, trigIRow = false, trigERow = false, backUpRow = false, riseTimeRow = false;
    PressureLabels labels = PressureLabels::Cpap;
    bool velviTexts = false; // mode group and choices captioned with the Velvi texts
    bool saveOnCard = true;
    bool memoryGroups = true; // logs and date/time groups (K1 has no memory)
};
ModeLayoutRows modeLayoutRows(const device::ModelDescriptor &row, int deviceMode);

} // namespace therapy
