/*
 * Checks a computed layout for controls whose text is cut, that stick out of their group or that
 * cover one another, and searches for the smallest client size at which none of this happens. The
 * group boxes are first placed in window coordinates, then the shown controls are moved into the
 * same coordinates, and only then are they compared. The name and group tables are walked in step
 * with the places, hidden flags and text widths, so one callback sees the facts of one control
 * together. The search runs remoteFormResize on trial sizes and puts each result through the same
 * check, first for the width and then for the height. The tables are function-local statics,
 * filled on first use and only read afterwards.
 */
#include "therapy/core/RemoteLayoutFit.h"

#include <QSet>

#include <map>

#include <optional>
#include <vector>

namespace therapy {

// The returned pointers serve as identities as well as text: the clash check compares them by
// address, so names must come from this one table. The entries have to follow the declaration
// order of RemoteControls, and a member without an entry would keep a null name.
const RemoteControls<const char *> &remoteControlNames()
{
    static const RemoteControls<const char *> names{
        .CPAPSet = "CPAPSet", .pk6Mode = "pk6Mode", .CPAPMODE = "CPAPMODE", .BilevelMode = "BilevelMode",
        .VelviEnabled = "VelviEnabled", .lockbox = "lockbox", .Label5 = "Label5",
        .PMinDown = "PMinDown", .PMin = "PMin", .PMinUp = "PMinUp", .PMinLabel = "PMinLabel",
        .PiDown = "PiDown", .PStart = "PStart", .PiUp = "PiUp", .PStartLabel = "PStartLabel",
        .TrigIDown = "TrigIDown", .TrigI = "TrigI", .TrigIUp = "TrigIUp", .TrigILabel = "TrigILabel",
        .BackupDown = "BackupDown", .BackUp = "BackUp", .BackupUp = "BackupUp", .BackUpLabel = "BackUpLabel",
        .PMaxDown = "PMaxDown", .PMax = "PMax", .PMaxUp = "PMaxUp", .PMaxLabel = "PMaxLabel",
        .TrDown = "TrDown", .TStart = "TStart", .TrUp = "TrUp", .TStartLabel = "TStartLabel",
        .TrigEDown = "TrigEDown", .TrigE = "TrigE", .TrigEUp = "TrigEUp", .TrigELabel = "TrigELabel",
        .RiseTimeDown = "RiseTimeDown", .RiseTime = "RiseTime", .RiseTimeUp = "RiseTimeUp", .RiseTimeLabel = "RiseTimeLabel",
        .humidifierDown = "humidifierDown", .humidifier = "humidifier", .humidifierUp = "humidifierUp",
        .humidifierLabel = "humidifierLabel",
        .humidifierOnOffButton = "humidifierOnOffButton", .remainingRampTimeCaption = "remainingRampTimeCaption",
        .remainingRampTimeValue = "remainingRampTimeValue", .rampOnOffButton = "rampOnOffButton",
        .ONOFFbutton = "ONOFFbutton", .ResetDefault = "ResetDefault", .saveSettingsOnCard = "saveSettingsOnCard",
        .MemoryInfo = "MemoryInfo", .Label4 = "Label4", .serviceLabel = "serviceLabel", .serviceEdit = "serviceEdit",
        .detailLabel = "detailLabel", .detailEdit = "detailEdit", .breathLabel = "breathLabel", .breathEdit = "breathEdit",
        .EraseMembt = "EraseMembt",
        .HourMeter = "HourMeter", .machineLabel = "machineLabel", .machineEdit = "machineEdit",
        .patientLabel = "patientLabel", .patientEdit = "patientEdit", .ClearPatCounter = "ClearPatCounter",
        .DateTimeBox = "DateTimeBox", .DeviceDateTime = "DeviceDateTime", .Label3 = "Label3", .PCDate = "PCDate",
        .ADatePick = "ADatePick", .PCTime = "PCTime", .ATimePick = "ATimePick", .SetDateTime = "SetDateTime",
        .COM1bt = "COM1bt", .Connexionbt = "Connexionbt", .OnlineBtn = "OnlineBtn", .Closebt = "Closebt",
        .OnlinePresPlot = "OnlinePresPlot", .OnlineFlowPlot = "OnlineFlowPlot", .OnlineLeakPlot = "OnlineLeakPlot",
        .pressureLabelEdit = "pressureLabelEdit", .flowLabelEdit = "flowLabelEdit", .leakageLabelEdit = "leakageLabelEdit",
        .volumeLabelEdit = "volumeLabelEdit", .TidalVolume = "TidalVolume", .BRLabelEdit = "BRLabelEdit",
        .pressureLabelEditLabel = "pressureLabelEditLabel", .flowLabelEditLabel = "flowLabelEditLabel",
        .leakageLabelEditLabel = "leakageLabelEditLabel", .volumeLabelEditLabel = "volumeLabelEditLabel",
        .TidalVolumeLabel = "TidalVolumeLabel", .BRLabelEditLabel = "BRLabelEditLabel",
        .PlayPause = "PlayPause", .Radio10min = "Radio10min", .Radio5min = "Radio5min", .Radio2min = "Radio2min",
        .Radio1min = "Radio1min", .Radio30sec = "Radio30sec", .Radio15sec = "Radio15sec",
        .freeZoomRadioBtn = "freeZoomRadioBtn",
    };
    return names;
}

// Tells which control's top-left corner a place is measured from. The group boxes themselves,
// pk6Mode included, are in none of the lists below, since their own places are in window
// coordinates.
const RemoteControls<RemoteGroup> &remoteControlGroups()
{
    static const RemoteControls<RemoteGroup> groups = [] {
        using G = RemoteGroup;
        // Value initialisation leaves each member at the enumerator with value zero, so a control
        // that no loop below names counts as the window's. A new control inside a group box must
        // be added to its loop, or its place would not be shifted by the group's corner.
        RemoteControls<RemoteGroup> g; // the window's own controls
        for (RemoteGroup *choice : {&g.CPAPMODE, &g.BilevelMode, &g.VelviEnabled, &g.lockbox})
            *choice = G::pk6Mode;
        for (RemoteGroup *settings :
             {&g.PMinDown, &g.PMin, &g.PMinUp, &g.PMinLabel, &g.PiDown, &g.PStart, &g.PiUp, &g.PStartLabel, &g.TrigIDown,
              &g.TrigI, &g.TrigIUp, &g.TrigILabel, &g.BackupDown, &g.BackUp, &g.BackupUp, &g.BackUpLabel, &g.PMaxDown, &g.PMax,
              &g.PMaxUp, &g.PMaxLabel, &g.TrDown, &g.TStart, &g.TrUp, &g.TStartLabel, &g.TrigEDown, &g.TrigE, &g.TrigEUp,
              &g.TrigELabel, &g.RiseTimeDown, &g.RiseTime, &g.RiseTimeUp, &g.RiseTimeLabel, &g.humidifierDown, &g.humidifier,
              &g.humidifierUp, &g.humidifierLabel, &g.humidifierOnOffButton, &g.remainingRampTimeCaption,
              &g.remainingRampTimeValue, &g.rampOnOffButton, &g.ONOFFbutton, &g.ResetDefault, &g.saveSettingsOnCard})
            *settings = G::CPAPSet;
        for (RemoteGroup *logs : {&g.Label4, &g.serviceLabel, &g.serviceEdit, &g.detailLabel, &g.detailEdit, &g.breathLabel,
                                  &g.breathEdit, &g.EraseMembt})
            *logs = G::MemoryInfo;
        for (RemoteGroup *hours : {&g.machineLabel, &g.machineEdit, &g.patientLabel, &g.patientEdit, &g.ClearPatCounter})
            *hours = G::HourMeter;
        for (RemoteGroup *clock :
             {&g.DeviceDateTime, &g.Label3, &g.PCDate, &g.ADatePick, &g.PCTime, &g.ATimePick, &g.SetDateTime})
            *clock = G::DateTimeBox;
        return g;
    }();
    return groups;
}

namespace {

// The captions: left-aligned text that draws no further than its text needs.
bool isCaption(const QString &name)
{
    // A name listed here also has its rectangle trimmed to the text width in drawnControls, so
    // only left-aligned text belongs in it.
    static const QSet<QString> captions{
        "Label5",       "PMinLabel",    "PStartLabel",  "TrigILabel",     "BackUpLabel",  "PMaxLabel",
        "TStartLabel",  "TrigELabel",   "RiseTimeLabel", "humidifierLabel", "remainingRampTimeCaption",
        "remainingRampTimeValue",       "Label4",       "serviceLabel",   "detailLabel",  "breathLabel",
        "machineLabel", "patientLabel", "DeviceDateTime", "Label3",       "PCDate",       "PCTime",
        "pressureLabelEditLabel",       "flowLabelEditLabel", "leakageLabelEditLabel", "volumeLabelEditLabel",
        "TidalVolumeLabel",             "BRLabelEditLabel"};
    return captions.contains(name);
}

// How a control's text stands in it.
enum class TextKind { None, Caption, WrappingCaption, Choice, Button };

TextKind textKind(const QString &name)
{
    // Both names are also in the caption set, so this set has to be asked first; otherwise they
    // would count as one-line captions and be reported as cut whenever their text wraps.
    static const QSet<QString> wrapping{"remainingRampTimeCaption", "DeviceDateTime"};
    static const QSet<QString> choices{"CPAPMODE", "BilevelMode", "VelviEnabled", "lockbox", "Radio10min", "Radio5min",
                                       "Radio2min", "Radio1min", "Radio30sec", "Radio15sec", "freeZoomRadioBtn"};
    static const QSet<QString> buttons{"humidifierOnOffButton", "rampOnOffButton", "ONOFFbutton", "ResetDefault",
                                       "saveSettingsOnCard", "EraseMembt", "ClearPatCounter", "SetDateTime", "COM1bt",
                                       "Connexionbt", "OnlineBtn", "Closebt", "PlayPause"};
    if (wrapping.contains(name))
        return TextKind::WrappingCaption;
    if (isCaption(name))
        return TextKind::Caption;
    if (choices.contains(name))
        return TextKind::Choice;
    return buttons.contains(name) ? TextKind::Button : TextKind::None;
}

// One shown control as the check sees it: where it draws in the window and where it stands.
struct Drawn {
    // Points into the table of remoteControlNames, which lets two controls be compared by address.
    const char *name;
    QRect rect;         // in the window's client area
    RemoteGroup group;  // the group it stands in
    std::optional<RemoteGroup> own; // the group it is, for a group box
    bool cut = false;   // its text does not stand whole in it
};

// Whether the text of the control stands whole in a place of this size.
bool textCut(const QString &name, QSize place, std::optional<int> need, std::optional<int> twoLines, int lineHeight)
{
    // Without a measured width, or with an empty text, there is nothing that could be cut.
    if (!need || *need <= 0)
        return false;
    // A line height of 0 means it was not given, and then two lines are not assumed to fit.
    const bool roomForTwo = lineHeight > 0 && place.height() >= 2 * lineHeight;
    switch (textKind(name)) {
    case TextKind::None:
        return false;
    case TextKind::Caption:
    case TextKind::Choice:
        // The width needed by a choice already includes its tick box, so it is compared with the
        // whole place, with no allowance for a frame.
        return *need > place.width();
    case TextKind::WrappingCaption:
        // Wrapping helps only if both the height and the two-line width suffice. With a need of
        // 150, a two-line width of 90 and a line height of 15, a place of 100 by 30 holds the
        // text, while 100 by 29 cuts it.
        return *need > place.width() && !(roomForTwo && twoLines && *twoLines <= place.width());
    case TextKind::Button: {
        // The frame takes 4 pixels of the width and, in the test below, 2 of the height. A button
        // of 80 by 34 has room for 76; with a line height of 16, a text needing 120 on one line
        // and 70 on two still stands whole, because 34 - 2 is just 32.
        const int room = place.width() - kButtonFrame;
        return *need > room && !(place.height() - 2 >= 2 * lineHeight && lineHeight > 0 && twoLines && *twoLines <= room);
    }
    }
    return false;
}

// The mode group stands over the settings group: what is in one is in the other.
bool standsIn(const Drawn &d, RemoteGroup group)
{
    if (d.group == group)
        return true;
    // The mode box itself is listed under the window, so it is recognised by its own kind and its
    // choices by their group. This holds one way only: an editor of the settings group is not in
    // the mode group, so an editor under the mode box is still reported.
    return group == RemoteGroup::CPAPSet && (d.group == RemoteGroup::pk6Mode || d.own == RemoteGroup::pk6Mode);
}

// The group a group box is, by its name.
std::optional<RemoteGroup> groupNamed(const QString &name)
{
    // Only group boxes are found here; for other controls the empty result means that nothing can
    // stand in them.
    static const std::map<QString, RemoteGroup> kinds{{"CPAPSet", RemoteGroup::CPAPSet},
                                                       {"pk6Mode", RemoteGroup::pk6Mode},
                                                       {"MemoryInfo", RemoteGroup::MemoryInfo},
                                                       {"HourMeter", RemoteGroup::HourMeter},
                                                       {"DateTimeBox", RemoteGroup::DateTimeBox}};
    const auto it = kinds.find(name);
    return it == kinds.end() ? std::nullopt : std::optional<RemoteGroup>(it->second);
}

const char *groupName(RemoteGroup group)
{
    const RemoteControls<const char *> &n = remoteControlNames();
    switch (group) {
    case RemoteGroup::Window: return "the window";
    case RemoteGroup::CPAPSet: return n.CPAPSet;
    case RemoteGroup::pk6Mode: return n.pk6Mode;
    case RemoteGroup::MemoryInfo: return n.MemoryInfo;
    case RemoteGroup::HourMeter: return n.HourMeter;
    case RemoteGroup::DateTimeBox: return n.DateTimeBox;
    }
    return "";
}

// Where each group's controls are placed from, and whether it shows.
struct Group {
    QRect rect; // in the window's client area
    bool shown = false;
};

std::map<RemoteGroup, Group> placedGroups(const RemoteLayoutInput &in, const RemoteLayoutResult &layout)
{
    std::map<RemoteGroup, Group> groups;
    // The window has no control of its own in the tables, so it is entered by hand; its corner at
    // 0,0 leaves the places of its direct controls unchanged.
    groups[RemoteGroup::Window] = {QRect(QPoint(0, 0), in.client), true};
    forEachRemoteControl(
        [&](const char *name, const std::optional<QRect> &place, bool hiddenIn, bool hiddenOut) {
            // A group box the layout gave no place gets no entry here, and drawnControls then
            // skips the controls inside it.
            if (const std::optional<RemoteGroup> own = groupNamed(QLatin1String(name)); own && place)
                groups[*own] = {*place, !hiddenIn && !hiddenOut};
        },
        remoteControlNames(), layout.places, in.hidden, layout.hidden);
    // The mode group shows only within the settings group.
    Group &mode = groups[RemoteGroup::pk6Mode];
    // Looking the two groups up with [] also creates missing entries, empty and not shown, so the
    // settings group can later be fetched with at() even if it was not placed. A std::map keeps
    // references valid on insertion, so mode survives the second lookup.
    mode.shown = mode.shown && groups[RemoteGroup::CPAPSet].shown;
    return groups;
}

// The shown controls the layout placed, where they draw.
std::vector<Drawn> drawnControls(const RemoteLayoutInput &in, const RemoteLayoutResult &layout,
                                 const std::map<RemoteGroup, Group> &groups)
{
    std::vector<Drawn> shown;
    forEachRemoteControl(
        [&](const char *name, RemoteGroup group, const std::optional<QRect> &place, bool hiddenIn, bool hiddenOut,
            const std::optional<int> &need, const std::optional<int> &twoLines) {
            const auto parent = groups.find(group);
            // A control inside a hidden group is dropped even when its own flags say it shows, so
            // it can neither clash nor be cut.
            if (!place || hiddenIn || hiddenOut || parent == groups.end() || !parent->second.shown)
                return;
            // One shift is enough, as group boxes are placed in window coordinates: with the
            // settings group at 10,20, a control placed at 30,40 inside it draws at 40,60.
            Drawn d{name, place->translated(parent->second.rect.topLeft()), group, groupNamed(QLatin1String(name))};
            // The full place is measured here, not the rectangle trimmed below, because the text
            // may use all of it.
            d.cut = textCut(QLatin1String(name), place->size(), need, twoLines, in.lineHeight);
            // A caption claims only the width it draws. One placed 200 wide whose text needs 90
            // leaves the rest free for a neighbour, and one with an empty text shrinks to nothing
            // and is dropped by the test below.
            if (need && isCaption(QLatin1String(name)))
                d.rect.setWidth(std::min(d.rect.width(), *need));
            if (!d.rect.isEmpty())
                shown.push_back(d);
        },
        remoteControlNames(), remoteControlGroups(), layout.places, in.hidden, layout.hidden, in.textWidths, in.twoLineWidths);
    return shown;
}

} // namespace

// An empty list means the layout fits. The entries read like "PMin cut", "PMin outside CPAPSet" or
// "PMin on PStart"; one control can appear in several of them.
QStringList remoteLayoutClashes(const RemoteLayoutInput &in, const RemoteLayoutResult &layout)
{
    const std::map<RemoteGroup, Group> groups = placedGroups(in, layout);
    const std::vector<Drawn> shown = drawnControls(in, layout, groups);
    QStringList clashes;
    for (const Drawn &d : shown) {
        if (d.cut)
            clashes << QLatin1String(d.name) + QStringLiteral(" cut");
        // The mode group's room is the settings group's.
        const RemoteGroup room = d.own == RemoteGroup::pk6Mode ? RemoteGroup::CPAPSet : d.group;
        // The lookup finds its entry: a drawn control's group was found in drawnControls, and the
        // settings group was entered by placedGroups. The limit is the group box's whole
        // rectangle, with its border and caption strip.
        if (!groups.at(room).rect.contains(d.rect))
            clashes << QLatin1String(d.name) + QStringLiteral(" outside ") + QLatin1String(groupName(room));
    }
    const RemoteControls<const char *> &names = remoteControlNames();
    // Starting the inner loop at i + 1 takes each pair once and keeps a control from being
    // compared with itself.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Drawn &a = shown[i], &b = shown[j];
            // Controls that merely touch do not intersect: one at x 0 with width 10 covers 0 to 9,
            // so a neighbour at x 10 is free. A group box overlapping its own contents is expected
            // and passed over, whichever of the two comes first.
            if (!a.rect.intersects(b.rect) || (a.own && standsIn(b, *a.own)) || (b.own && standsIn(a, *b.own)))
                continue;
            // The online button stands in the place of Refresh, which takes no click while the device runs.
            if ((a.name == names.Connexionbt && b.name == names.OnlineBtn) || (a.name == names.OnlineBtn && b.name == names.Connexionbt))
                continue;
            clashes << QLatin1String(a.name) + QStringLiteral(" on ") + QLatin1String(b.name);
        }
    return clashes;
}

// Gives the layout's own bounds where no fitting size is found, so the result does not by itself
// prove that the layout fits.
QSize remoteLeastClient(const RemoteLayoutInput &base)
{
    RemoteLayoutInput in = base;
    // The frame's share is kept constant over the trials: with a window of 816 around a client of
    // 800, a trial client of 640 is laid out as a window of 656.
    const int frameWidth = base.windowWidth - base.client.width();
    auto layoutAt = [&](QSize client) {
        in.client = client;
        in.windowWidth = client.width() + frameWidth;
        return remoteFormResize(in);
    };
    // The compact flag and the lower bounds are taken from the layout at the size given, before
    // any trial changes the input.
    const RemoteLayoutResult asGiven = layoutAt(base.client);
    // A compact layout is not searched; its maximum size is the answer.
    if (asGiven.compact)
        return {asGiven.maxWidth, asGiven.maxHeight};
    const QSize bounds(asGiven.minWidth, asGiven.minHeight);
    // layoutAt changes in, and the check must see the same client size as the layout. That works
    // because in is passed by reference and the layout is computed before the check's body runs.
    auto fits = [&](QSize client) { return remoteLayoutClashes(in, layoutAt(client)).isEmpty(); };
    // The first of from..kLargest that fits, in coarse steps and then back pixel by pixel.
    constexpr int kLargest = 4000, kStep = 8;
    auto first = [](int from, const auto &fitsAt) -> std::optional<int> {
        // The limit lies one step past kLargest so that sizes up to 4000 stay within reach from a
        // start that is not a multiple of 8 away. A start of 4008 or more finds nothing.
        for (int size = from; size < kLargest + kStep; size += kStep)
            if (fitsAt(size)) {
                int least = size;
                // Walks back while the next smaller size still fits, but not below the start nor
                // beyond the previous coarse step. From 600, if sizes from 611 up fit, then 600
                // and 608 fail, 616 fits, and the walk ends at 611 because 610 fails.
                while (least - 1 >= from && least > size - kStep && fitsAt(least - 1))
                    --least;
                return least;
            }
        return std::nullopt;
    };
    // The width with room to spare in height, then the height at that width.
    constexpr int kRoomyHeight = 2000;
    // The ample height keeps a lack of height from being mistaken for a lack of width.
    const std::optional<int> width = first(bounds.width(), [&](int w) { return fits({w, kRoomyHeight}); });
    if (!width)
        return bounds;
    const std::optional<int> height = first(bounds.height(), [&](int h) { return fits({*width, h}); });
    // If no height fits, the width found is kept and only the height falls back to the layout's
    // minimum.
    return {*width, height.value_or(bounds.height())};
}

} // namespace therapy
