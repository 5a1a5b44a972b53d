#pragma once
// Where the resize handler of the remote window puts its controls, from the client size,
// the model, the online view and the command line; and what each model and mode shows.
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

#include "therapy/core/ModelFamily.h"
#include "therapy/core/SettingsEdits.h"

namespace therapy {

struct RemoteLayoutInput {
    QSize client;          // the window's client area
    int windowWidth = 0;   // the whole window, frame included
    DeviceModel model = DeviceModel::Unknown;
    bool onlineShown = false;
    QStringList arguments; // the program's command line, program name left out
    // Sizes of the stored layout for everything the handler does not size itself, by name.
    QHash<QString, QSize> stored;
    int editorLeft = 10;         // left of PMinDown in the settings group
    int captionTextWidth = 0;    // width of remainingRampTimeCaption's text on the window canvas
    // The width each control's text needs on one line (a label's text, a button's text with its
    // glyph, a tick box or choice as a whole), by name; an editor's caption under the name of
    // its edit + "Label". A control without an entry keeps its stored width.
    QHash<QString, int> textWidths;
    int lineHeight = 0; // one line of the window's text: a button's text may take two
};

struct RemoteLayoutResult {
    QHash<QString, QRect> geometry; // by control name; inside group boxes relative to them
    QSet<QString> hidden;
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
ModeLayoutRows modeLayoutRows(DeviceModel model, int deviceMode);

} // namespace therapy
