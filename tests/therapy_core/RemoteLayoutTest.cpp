// The remote window's resize handler as a function of model, mode, online view and command
// line, and what each model and mode shows.
#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <map>
#include <ostream>
#include <sstream>

#include "TherapyTestSupport.h"
#include "therapy/core/RemoteLayout.h"
#include "therapy/core/RemoteLayoutFit.h"
#include "device/core/ModelTable.h"


// Checks the remote window's layout as a pure calculation: a RemoteLayoutInput goes into
// remoteFormResize, and the places, hidden flags and size bounds that come out are compared with
// expectations. Small helpers translate between hashes keyed by control name and the
// RemoteControls structs, walking kNames and the struct in step through forEachRemoteControl. The
// tests build on them in three ways: hand-written numbers for chosen models, a replay of recorded
// cases, and sweeps that demand only that controls fit and do not overlap. The QRect printer stays
// in the global namespace with QRect, because GoogleTest finds PrintTo by argument-dependent
// lookup and uses it in failure messages.
inline void PrintTo(const QRect &r, std::ostream *os) { *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height(); }

using namespace therapy;
using M = DeviceModel;

namespace {

// Each control's object name, as the stored layout and the recorded placements name it.
const RemoteControls<const char *> &kNames = remoteControlNames();

// Sizes of the stored layout by name; a control not named is 75 by 25.
RemoteControls<QSize> sizesByName(const QHash<QString, QSize> &sizes)
{
    RemoteControls<QSize> out;
    // The name from kNames picks the size for the member at the same position. A name in the hash
    // that matches no control is silently ignored, so a misspelt entry shows up only as a control
    // left at 75 by 25.
    forEachRemoteControl([&](const char *name, QSize &size) { size = sizes.value(QLatin1String(name), QSize(75, 25)); }, kNames,
                         out);
    return out;
}

// Leaves a control that is not in the hash without a value, which differs from a width of 0: the
// tests below pass 0 for the texts of hidden controls and no value for texts that were not
// measured.
RemoteControls<std::optional<int>> textWidthsByName(const QHash<QString, int> &widths)
{
    RemoteControls<std::optional<int>> out;
    forEachRemoteControl(
        [&](const char *name, std::optional<int> &width) {
            // Searching with constFind keeps a stored 0 apart from a missing entry; value() would
            // return 0 for both.
            if (const auto it = widths.constFind(QLatin1String(name)); it != widths.constEnd())
                width = *it;
        },
        kNames, out);
    return out;
}

// The places of a layout by name, and the names it hides.
QHash<QString, QRect> placesByName(const RemoteLayoutResult &r)
{
    // Controls without a place are left out, so a later value(name) gives a null rectangle of 0 by
    // 0. Comparing that with a real expected place fails, but intersects() on it is false, so an
    // overlap check alone would not notice the gap.
    QHash<QString, QRect> out;
    forEachRemoteControl(
        [&](const char *name, const std::optional<QRect> &place) {
            if (place)
                out.insert(QLatin1String(name), *place);
        },
        kNames, r.places);
    return out;
}

// Turns the flags into a set, so tests can ask for single names or compare the whole set
// regardless of order.
QSet<QString> hiddenByName(const RemoteLayoutResult &r)
{
    QSet<QString> out;
    forEachRemoteControl(
        [&](const char *name, bool hidden) {
            if (hidden)
                out.insert(QLatin1String(name));
        },
        kNames, r.hidden);
    return out;
}

// These are input sizes, not expected results, and the layout may override them: PMin is not
// listed and so enters as 75 by 25, yet the K3 case below expects it 30 wide.
QHash<QString, QSize> storedSizes()
{
    return {{"PMinDown", {25, 25}},           {"CPAPMODE", {60, 17}},        {"BilevelMode", {70, 17}},
            {"VelviEnabled", {70, 17}},       {"lockbox", {70, 17}},         {"ONOFFbutton", {120, 25}},
            {"humidifierOnOffButton", {120, 25}}, {"rampOnOffButton", {120, 25}}, {"remainingRampTimeCaption", {110, 13}},
            {"remainingRampTimeValue", {50, 13}}, {"ResetDefault", {140, 25}},   {"saveSettingsOnCard", {140, 25}},
            {"COM1bt", {74, 25}},             {"Connexionbt", {74, 25}},     {"OnlineBtn", {74, 25}},
            {"Closebt", {74, 25}},            {"Radio15sec", {50, 17}},      {"flowLabelEdit", {60, 21}},
            {"pressureLabelEdit", {60, 21}},  {"leakageLabelEdit", {60, 21}}, {"volumeLabelEdit", {60, 21}},
            {"TidalVolume", {60, 21}},        {"BRLabelEdit", {60, 21}},     {"HourMeter", {200, 150}}};
}

// What the window hides of a model in a mode, in the compact or full panel, with or without the online view.
RemoteControls<bool> hiddenFor(M model, int mode, bool compact, bool online)
{
    const device::ModelDescriptor &d = device::modelDescriptor(model);
    const ModeLayoutRows rows = modeLayoutRows(device::modelDescriptor(model), mode);
    RemoteControls<bool> h;
    // Flags are only ever switched on here. A control named in several calls is hidden as soon as
    // one of them says so, and a later call with false does not show it again, so the order of the
    // calls does not matter.
    auto hide = [](std::initializer_list<bool *> controls, bool hidden) {
        for (bool *c : controls)
            *c = *c || hidden;
    };
    hide({&h.PMaxDown, &h.PMax, &h.PMaxUp, &h.PMaxLabel}, !rows.pmaxRow);
    hide({&h.TrigIDown, &h.TrigI, &h.TrigIUp, &h.TrigILabel}, !rows.trigIRow);
    hide({&h.TrigEDown, &h.TrigE, &h.TrigEUp, &h.TrigELabel}, !rows.trigERow);
    hide({&h.BackupDown, &h.BackUp, &h.BackupUp, &h.BackUpLabel}, !rows.backUpRow);
    hide({&h.RiseTimeDown, &h.RiseTime, &h.RiseTimeUp, &h.RiseTimeLabel}, !rows.riseTimeRow);
    hide({&h.CPAPMODE}, !rows.cpapChoice);
    hide({&h.BilevelMode}, !rows.bilevelChoice);
    hide({&h.VelviEnabled}, !rows.velviChoice);
    hide({&h.saveSettingsOnCard}, !rows.saveOnCard);
    hide({&h.rampOnOffButton, &h.humidifierOnOffButton}, d.inK2Family());
    // K1 is named by itself so that it loses the humidifier setting whatever its row says about a
    // family.
    hide({&h.humidifierDown, &h.humidifier, &h.humidifierUp, &h.humidifierLabel}, !d.family || model == M::PeloraK1);
    hide({&h.detailLabel, &h.detailEdit}, !d.hasDetailLog);
    hide({&h.breathLabel, &h.breathEdit}, !d.hasBreathLog);
    hide({&h.Label5}, true);
    // OnlineBtn stands in this list and in the compact one below, so it shows only with the online
    // view in the full panel.
    hide({&h.OnlineBtn, &h.OnlinePresPlot, &h.OnlineFlowPlot, &h.OnlineLeakPlot, &h.pressureLabelEdit, &h.flowLabelEdit,
          &h.leakageLabelEdit, &h.pressureLabelEditLabel, &h.flowLabelEditLabel, &h.leakageLabelEditLabel, &h.PlayPause,
          &h.Radio10min, &h.Radio5min, &h.Radio2min, &h.Radio1min, &h.Radio30sec, &h.Radio15sec, &h.freeZoomRadioBtn},
         !online);
    // These three values and their captions need both the online view and a model that has tidal
    // volume, which is why they are not part of the online list above.
    hide({&h.volumeLabelEdit, &h.TidalVolume, &h.BRLabelEdit, &h.volumeLabelEditLabel, &h.TidalVolumeLabel, &h.BRLabelEditLabel},
         !online || !d.hasTidalVolume);
    // The compact panel drops the memory, hour and date groups and the bottom buttons.
    // saveSettingsOnCard was already judged by the mode's rows, so the full panel still hides it
    // where the rows have no saving on card.
    hide({&h.MemoryInfo, &h.HourMeter, &h.DateTimeBox, &h.COM1bt, &h.OnlineBtn, &h.Closebt, &h.Connexionbt, &h.ResetDefault,
          &h.saveSettingsOnCard},
         compact);
    return h;
}

// The mode a model reports by default: CPAP where it has modes.
int defaultMode(M model)
{
    // Mode 2 leaves the PMax row out on K5, K6 and K7 but keeps it on K4, as the table in the
    // ModeLayoutRows test shows.
    return device::modelDescriptor(model).hasModeChoice() ? 2 : 0;
}

// Runs the layout for a model in its default mode with the stored sizes. No text widths or line
// height are set, so these cases exercise the layout without measured texts; the tests for long
// texts and languages fill those in themselves.
RemoteLayoutResult layout(M model, QSize client, bool online, QStringList arguments = {})
{
    RemoteLayoutInput in;
    // Must come before the arguments are moved into the input below, since remoteOnlyMode reads
    // them to decide whether the panel is compact.
    in.hidden = hiddenFor(model, defaultMode(model), remoteOnlyMode(arguments), online);
    in.client = client;
    // The window is wider than its client area by the frame, taken as 16 here: a client of 1000
    // gives a window of 1016. Some expected places depend on the window width, so changing this
    // number moves them.
    in.windowWidth = client.width() + 16;
    in.row = &device::modelDescriptor(model);
    in.onlineShown = online;
    in.arguments = std::move(arguments);
    in.sizes = sizesByName(storedSizes());
    in.captionTextWidth = 100;
    return remoteFormResize(in);
}

// One expected place; controls inside a group have coordinates relative to that group, not to the
// window.
struct Placement {
    const char *control;
    QRect rect;
};

// One hand-written case. The two lists need not be complete: a control named in neither is simply
// not checked, whereas the recorded cases further down compare every control.
struct LayoutCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits or underscores, as GoogleTest requires.
    const char *name;
    M model;
    QSize client;
    bool online;
    QStringList arguments;
    std::vector<Placement> placements;
    std::vector<const char *> hidden;
    // Expected bounds of the window's size. The full panels expect 0 for both maxima, while the
    // compact ones expect 315 as both least and greatest width, which fixes the width and leaves
    // only the height to vary, from 340 to 465.
    int minWidth, maxWidth, minHeight, maxHeight;
};

class FormResize : public ::testing::TestWithParam<LayoutCase> {};

// Looks up each listed control by name, so a control the layout gave no place compares as a null
// rectangle and fails with its name in the message.
TEST_P(FormResize, PlacesTheControlsOfTheModelAndView)
{
    const LayoutCase &c = GetParam();
    const RemoteLayoutResult r = layout(c.model, c.client, c.online, c.arguments);
    const QHash<QString, QRect> places = placesByName(r);
    const QSet<QString> hidden = hiddenByName(r);
    for (const Placement &p : c.placements)
        EXPECT_EQ(places.value(QLatin1String(p.control)), p.rect) << p.control;
    for (const char *h : c.hidden)
        EXPECT_TRUE(hidden.contains(QLatin1String(h))) << h;
    EXPECT_EQ(r.minWidth, c.minWidth);
    EXPECT_EQ(r.maxWidth, c.maxWidth);
    EXPECT_EQ(r.minHeight, c.minHeight);
    EXPECT_EQ(r.maxHeight, c.maxHeight);
}

// The numbers hang together. In K3Normal the groups join edge to edge: 5 + 500 = 505, 505 + 250 =
// 755, and 755 + 240 = 995 leaves 5 of 1000. The bottom buttons, 74 wide, are centred at one,
// three and five sixths of the window's 1016: 508 - 37 = 471. K6 keeps a slot for the third choice
// it does not offer, so its lock box starts at 65 + 70 + 70 = 205. The K7 plots stack by 127: 480,
// 607, 734.
INSTANTIATE_TEST_SUITE_P(
    Models, FormResize,
    ::testing::Values(
        LayoutCase{"K3Normal", M::PeloraK3, {1000, 700}, false, {},
                   {{"CPAPSet", {5, 30, 500, 560}},
                    {"pk6Mode", {10, 50, 490, 52}},
                    {"lockbox", {5, 18, 70, 17}},
                    {"PMinDown", {10, 102, 25, 25}},
                    {"PMin", {35, 102, 30, 25}},
                    {"PMinUp", {65, 102, 25, 25}},
                    {"PStart", {35, 147, 30, 25}},
                    {"PMax", {145, 102, 30, 25}},
                    {"humidifierDown", {230, 102, 25, 25}},
                    {"ResetDefault", {10, 506, 140, 25}},
                    {"saveSettingsOnCard", {10, 476, 140, 25}},
                    {"MemoryInfo", {505, 30, 250, 336}},
                    {"DateTimeBox", {755, 30, 240, 560}},
                    {"COM1bt", {132, 600, 74, 25}},
                    {"Connexionbt", {471, 600, 74, 25}},
                    {"Closebt", {809, 600, 74, 25}}},
                   {},
                   750, 0, 340, 0},
        LayoutCase{"K6LockBoxAfterTheChoices", M::PeloraK6, {1000, 700}, false, {},
                   {{"CPAPMODE", {5, 18, 60, 17}}, {"BilevelMode", {65, 18, 70, 17}}, {"lockbox", {205, 18, 70, 17}}},
                   {},
                   750, 0, 340, 0},
        LayoutCase{"K2Compact", M::PeloraK2, {315, 465}, false, {"/Remote", "/pos:150"},
                   {{"CPAPSet", {5, 30, 300, 400}},
                    {"lockbox", {5, 18, 70, 17}},
                    {"ONOFFbutton", {5, 346, 281, 25}},
                    {"humidifierDown", {5, 316, 25, 25}},
                    {"humidifierOnOffButton", {5, 316, 281, 25}},
                    {"rampOnOffButton", {5, 286, 281, 25}},
                    {"remainingRampTimeCaption", {5, 268, 110, 13}},
                    {"remainingRampTimeValue", {110, 268, 50, 13}}},
                   {"Label5"},
                   315, 315, 340, 465},
        LayoutCase{"K7Compact", M::PeloraK7, {315, 465}, false, {"/Remote"},
                   {{"ONOFFbutton", {5, 346, 281, 25}}, {"humidifierOnOffButton", {5, 316, 281, 25}}},
                   {"Label5", "humidifier", "humidifierDown", "humidifierUp"},
                   315, 315, 340, 465},
        LayoutCase{"K7Online", M::PeloraK7, {1000, 900}, true, {},
                   {{"CPAPSet", {5, 30, 500, 405}},
                    {"OnlinePresPlot", {2, 480, 900, 127}},
                    {"OnlineFlowPlot", {2, 607, 900, 127}},
                    {"OnlineLeakPlot", {2, 734, 900, 127}},
                    {"pressureLabelEdit", {910, 556, 60, 21}},
                    {"flowLabelEdit", {910, 703, 60, 21}},
                    // Stacked boxes 19 apart: the caption of each stands between it and the one above.
                    {"leakageLabelEdit", {910, 663, 60, 21}},
                    {"leakageLabelEditLabel", {910, 645, 88, 17}},
                    {"BRLabelEdit", {910, 623, 60, 21}},
                    {"volumeLabelEdit", {910, 825, 60, 21}},
                    {"TidalVolume", {910, 785, 60, 21}},
                    {"PlayPause", {910, 480, 75, 25}},
                    {"Radio10min", {41, 871, 75, 25}},
                    {"Radio15sec", {681, 871, 50, 17}}},
                   {},
                   750, 0, 650, 0},
        LayoutCase{"K6Online", M::PeloraK6, {1000, 900}, true, {},
                   {{"pressureLabelEdit", {910, 576, 60, 21}}, {"leakageLabelEdit", {910, 830, 60, 21}}},
                   {},
                   750, 0, 650, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A single number is the vertical place, with 0 across, so "/pos:150" gives (0, 150). Text that is
// no number gives (0, 200), and of several options the last one counts. Without "/Remote" the
// option has no effect.
TEST(CommandLine, PositionOptionOfTheCompactWindow)
{
    const struct {
        QStringList arguments;
        std::optional<QPoint> place;
    } cases[] = {
        {{"/Remote", "/pos:150"}, QPoint(0, 150)},
        {{"/Remote", "/pos:abc,xyz"}, QPoint(0, 200)},
        {{"/Remote", "/POS:10,20"}, QPoint(10, 20)},
        {{"/Remote", "/pos:1,2", "/port:COM2", "/pos:3,4"}, QPoint(3, 4)},
        {{"/pos:1,2"}, std::nullopt},
        {{"/Remote", "/caption:x"}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(positionOption(c.arguments), c.place) << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(remoteOnlyMode({"/Remote"}));
    // Case matters for "/Remote" but not for "/pos:", which the table above also accepts in
    // capitals. A lower-case "/remote" therefore opens the full panel, as the last check confirms
    // through the layout itself.
    EXPECT_FALSE(remoteOnlyMode({"/remote"}));
    EXPECT_FALSE(remoteOnlyMode({}));
    EXPECT_FALSE(layout(M::PeloraK3, {315, 465}, false, {"/remote"}).compact);
}

// Checks the rows apart from any geometry. A model appears twice where its mode changes the rows:
// K5 has no PMax row in mode 2 but shows it in mode 3, with other pressure labels.
TEST(ModeLayoutRows, EachModelAndModeShowsItsRows)
{
    const struct {
        M model;
        int mode;
        bool cpap, bilevel, velvi, pmax, trigI, trigE, saveOnCard;
        PressureLabels labels;
    } cases[] = {
        {M::PeloraK1, 0, false, false, false, false, false, false, false, PressureLabels::Cpap},
        {M::PeloraK2, 0, false, false, false, false, false, false, false, PressureLabels::Cpap},
        {M::PeloraK3, 2, false, false, false, false, false, false, true, PressureLabels::Cpap},
        {M::PeloraK4, 2, true, true, true, true, false, false, true, PressureLabels::Velvi},
        {M::PeloraK5, 2, true, true, false, false, false, false, true, PressureLabels::Cpap},
        {M::PeloraK5, 3, true, true, false, true, false, false, true, PressureLabels::Qmode},
        {M::PeloraK6, 2, true, true, false, false, false, false, true, PressureLabels::Cpap},
        {M::PeloraK6, 1, true, true, false, true, true, false, true, PressureLabels::Bilevel},
        {M::PeloraK7, 2, true, true, false, false, false, false, true, PressureLabels::Cpap},
        {M::PeloraK7, 1, true, true, false, true, true, true, true, PressureLabels::BilevelK7},
    };
    for (const auto &c : cases) {
        const ModeLayoutRows r = modeLayoutRows(device::modelDescriptor(c.model), c.mode);
        // All entries share one loop, so this text is what tells a failure's model and mode.
        const auto label = ::testing::Message() << "model " << int(c.model) << " mode " << c.mode;
        EXPECT_EQ(r.cpapChoice, c.cpap) << label;
        EXPECT_EQ(r.bilevelChoice, c.bilevel) << label;
        EXPECT_EQ(r.velviChoice, c.velvi) << label;
        EXPECT_EQ(r.pmaxRow, c.pmax) << label;
        EXPECT_EQ(r.trigIRow, c.trigI) << label;
        // The table's trigE column stands for three rows at once: a true there requires the TrigE,
        // BackUp and RiseTime rows together, as on K7 in mode 1.
        EXPECT_EQ(r.trigERow && r.backUpRow && r.riseTimeRow, c.trigE) << label;
        EXPECT_EQ(r.saveOnCard, c.saveOnCard) << label;
        EXPECT_EQ(r.labels, c.labels) << label;
    }
    EXPECT_FALSE(modeLayoutRows(device::modelDescriptor(M::PeloraK1), 0).memoryGroups);
}

} // namespace

// Tries widths from 750, the least width of the full panel, up to 1200, because the date group
// takes what the other groups leave and its pickers must follow it.
TEST(RemoteLayout, TheDateAndTimeGroupAndItsPickersStayInside)
{
    for (M model : {M::PeloraK2, M::PeloraK5, M::PeloraK7})
        for (int width : {750, 875, 1000, 1200}) {
            SCOPED_TRACE(width);
            const QHash<QString, QRect> places = placesByName(layout(model, {width, 700}, false));
            const QRect group = places.value("DateTimeBox");
            // Adds left and width instead of calling right(), which for a QRect is one less than
            // the edge: a group at 755 with width 240 ends at 995, but right() gives 994.
            EXPECT_LE(group.left() + group.width(), width);
            // Children are placed relative to their group, so their limit is the group's own width
            // less its border, not the window's width.
            const int inner = group.width() - kGroupBorder;
            for (const char *name : {"ADatePick", "ATimePick", "DeviceDateTime", "Label3"}) {
                const QRect c = places.value(QLatin1String(name));
                EXPECT_LE(c.left() + c.width(), inner) << name;
                // Also catches a control without a place: its null rectangle would pass the check
                // for the right edge, but its width of 0 is below 80.
                EXPECT_GE(c.width(), 80) << name;
            }
            // Beside their captions or under them, never over them.
            for (auto [caption, picker] : {std::pair{"PCDate", "ADatePick"}, std::pair{"PCTime", "ATimePick"}})
                EXPECT_FALSE(places.value(caption).intersects(places.value(picker))) << picker;
            EXPECT_FALSE(places.value("ADatePick").intersects(places.value("PCTime")));
        }
}

TEST(RemoteLayout, LongTextsStayWholeInsideTheirGroups)
{
    // Texts as long as the longest translations need, for a window of 880 pixels.
    const QHash<QString, int> texts{
        {"CPAPMODE", 110},        {"BilevelMode", 114},    {"VelviEnabled", 104},     {"lockbox", 98},
        {"serviceLabel", 90},     {"detailLabel", 123},    {"breathLabel", 132},      {"Label4", 129},
        {"machineLabel", 60},     {"patientLabel", 60},    {"DeviceDateTime", 189},   {"Label3", 130},
        {"PCDate", 110},          {"PCTime", 102},         {"EraseMembt", 123},       {"ClearPatCounter", 233},
        {"SetDateTime", 60},      {"humidifierOnOffButton", 209}, {"rampOnOffButton", 120},
        {"PMinLabel", 75},        {"PStartLabel", 75},     {"TrigILabel", 80},        {"BackUpLabel", 139},
        {"PMaxLabel", 80},        {"TStartLabel", 60},     {"TrigELabel", 80},        {"RiseTimeLabel", 118},
        {"humidifierLabel", 90}};
    // Lists which controls share a group. Only controls of the same group are compared with each
    // other, since their coordinates have a common origin; a control added to a group's layout is
    // checked here only once it is named in this table.
    const QHash<QString, QStringList> groups{
        {"pk6Mode", {"CPAPMODE", "BilevelMode", "VelviEnabled", "lockbox"}},
        {"MemoryInfo", {"Label4", "serviceLabel", "serviceEdit", "detailLabel", "detailEdit", "breathLabel", "breathEdit", "EraseMembt"}},
        {"HourMeter", {"machineLabel", "machineEdit", "patientLabel", "patientEdit", "ClearPatCounter"}},
        {"DateTimeBox", {"DeviceDateTime", "Label3", "PCDate", "ADatePick", "PCTime", "ATimePick", "SetDateTime"}},
        {"CPAPSet", {"PMinLabel", "PStartLabel", "TrigILabel", "BackUpLabel", "PMaxLabel", "TStartLabel", "TrigELabel",
                     "RiseTimeLabel", "humidifierLabel", "humidifierOnOffButton", "rampOnOffButton", "BackupUp", "RiseTimeUp"}}};
    for (M model : {M::PeloraK4, M::PeloraK5, M::PeloraK7}) {
        SCOPED_TRACE(int(model));
        RemoteLayoutInput in;
        in.client = {864, 440};
        in.windowWidth = 880;
        in.row = &device::modelDescriptor(model);
        in.sizes = sizesByName(storedSizes());
        in.textWidths = textWidthsByName(texts);
        // The check at the end of the loop asks for two lines of 15, so a button must be at least
        // 30 high; both numbers have to change together.
        in.lineHeight = 15;
        const QHash<QString, QRect> places = placesByName(remoteFormResize(in));
        for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
            // The group's area in its children's coordinates, hence the origin at 0, 0.
            // QRect::contains is false for a null rectangle, so a listed control that got no place
            // fails as well.
            const QRect inner(0, 0, places.value(g.key()).width() - kGroupBorder, places.value(g.key()).height());
            for (const QString &name : g.value()) {
                // Only the K4 shows its third choice; the others' lock box may take its place.
                if (name == "VelviEnabled" && model != M::PeloraK4)
                    continue;
                const QRect c = places.value(name);
                EXPECT_TRUE(inner.contains(c)) << name.toStdString() << " outside " << g.key().toStdString();
                // Captions and choices must be at least as wide as their text. Buttons are
                // excepted because they may wrap: ClearPatCounter needs 233 pixels in one line and
                // may be narrower if it grows in height, which is checked below.
                if (texts.contains(name) && !name.endsWith("Button") && name != "ClearPatCounter" && name != "EraseMembt") {
                    EXPECT_GE(c.width(), texts.value(name)) << name.toStdString();
                }
                // Taking only names that sort after the current one compares each pair once and
                // keeps a control from being compared with itself.
                for (const QString &other : g.value())
                    if (name < other && (other != "VelviEnabled" || model == M::PeloraK4)) {
                        EXPECT_FALSE(c.intersects(places.value(other))) << name.toStdString() << " on " << other.toStdString();
                    }
            }
        }
        // Buttons whose text is longer than they can be wide take two lines.
        for (const char *name : {"ClearPatCounter", "humidifierOnOffButton"})
            EXPECT_GE(places.value(name).height(), 2 * 15) << name;
    }
}

namespace {

// Every member of the control set is named and visited once, so none can be left out of the layout's input or output.
TEST(RemoteControls, EveryControlIsVisitedOnceAndNamed)
{
    // With char as the member type the struct has no padding, so its size in bytes equals its
    // number of members and each byte is one control.
    RemoteControls<char> visits;
    int count = 0;
    forEachRemoteControl(
        [&](char &visited) {
            ++visited;
            ++count;
        },
        visits);
    // A member added to the struct but forgotten in forEachRemoteControl makes the count fall
    // short of the size.
    EXPECT_EQ(size_t(count), sizeof(visits));
    const char *bytes = reinterpret_cast<const char *>(&visits);
    // The count alone would still match if one member were visited twice and another not at all;
    // looking at each byte tells which member it was.
    for (size_t i = 0; i < sizeof(visits); ++i)
        EXPECT_EQ(bytes[i], 1) << "member " << i;
    QSet<QString> names;
    forEachRemoteControl(
        [&](const char *name) {
            // A failed ASSERT returns from the lambda only, so a null name is reported and kept
            // out of the set while the walk goes on to the next control.
            ASSERT_NE(name, nullptr);
            EXPECT_FALSE(names.contains(QLatin1String(name))) << name;
            names.insert(QLatin1String(name));
        },
        kNames);
}

// The included file supplies the initialiser, which becomes part of the program, so the tests need
// no data file at run time. Both readers below split this text into lines.
const char kRecorded[] =
#include "RemoteLayoutRecorded.inc"
    ;

// One recorded case: its input and the layout recorded for it.
struct RecordedCase {
    std::string name;
    // Holds a pointer to the model's row in the device table, not a copy of the row.
    RemoteLayoutInput in;
    std::vector<std::optional<QRect>> places; // in the order of the recorded control names
    QSet<QString> hidden;
    int minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    bool compact = false;
    // Stays empty unless the recorded case carries a position, and is compared as such: a position
    // given where none was recorded is a failure.
    std::optional<QPoint> position;
};

struct Recorded {
    // Gives the meaning of each case's places: entry i of a case belongs to name i here.
    QStringList controls;
    std::vector<RecordedCase> cases;
};

// The window hides the row of each caption it gives no width: the caption, its edit and buttons.
RemoteControls<bool> rowsOfZeroedCaptions(const QStringList &zeroed)
{
    RemoteControls<bool> h;
    // The pointers lead into h, so they are used up before h is returned. A zeroed caption without
    // an entry here hides nothing.
    const std::pair<const char *, std::vector<bool *>> rows[] = {
        {"PMaxLabel", {&h.PMaxDown, &h.PMax, &h.PMaxUp, &h.PMaxLabel}},
        {"TrigILabel", {&h.TrigIDown, &h.TrigI, &h.TrigIUp, &h.TrigILabel}},
        {"TrigELabel", {&h.TrigEDown, &h.TrigE, &h.TrigEUp, &h.TrigELabel}},
        {"BackUpLabel", {&h.BackupDown, &h.BackUp, &h.BackupUp, &h.BackUpLabel}},
        {"RiseTimeLabel", {&h.RiseTimeDown, &h.RiseTime, &h.RiseTimeUp, &h.RiseTimeLabel}},
        {"pressureLabelEditLabel", {&h.pressureLabelEdit, &h.pressureLabelEditLabel}},
        {"flowLabelEditLabel", {&h.flowLabelEdit, &h.flowLabelEditLabel}},
        {"leakageLabelEditLabel", {&h.leakageLabelEdit, &h.leakageLabelEditLabel}},
        {"volumeLabelEditLabel", {&h.volumeLabelEdit, &h.volumeLabelEditLabel}},
        {"TidalVolumeLabel", {&h.TidalVolume, &h.TidalVolumeLabel}},
        {"BRLabelEditLabel", {&h.BRLabelEdit, &h.BRLabelEditLabel}}};
    for (const auto &[caption, controls] : rows)
        if (zeroed.contains(QLatin1String(caption)))
            for (bool *c : controls)
                *c = true;
    return h;
}

// Reads "1000,700" as 1000 by 700. Text without exactly two parts gives Qt's default size, which
// is invalid (-1 by -1) and not 0 by 0.
QSize sizeOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

// Reads the recording in one pass. A line's first word tells its kind: the control names, a named
// block of sizes or widths closed by "end", or a case, which takes up three more lines for places,
// hidden names and bounds. Blocks must come before the cases that name them, because a case looks
// its sets up at once and an unknown name yields an empty set.
Recorded readRecorded()
{
    Recorded out;
    std::map<QString, QHash<QString, QSize>> sizeSets;
    std::map<QString, QHash<QString, int>> widthSets;
    // Dropping empty lines matters to the cases below, which take the next three entries as their
    // data without looking at what kind of line they are.
    const QStringList lines = QString::fromLatin1(kRecorded).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList words = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString kind = words.value(0);
        if (kind == QLatin1String("controls")) {
            out.controls = words.mid(1);
        } else if (kind == QLatin1String("sizes") || kind == QLatin1String("widths")) {
            // Shares the outer index and stops on "end", which the outer loop's own step then
            // passes over. A block without "end" runs to the end of the text.
            for (++i; i < lines.size() && lines[i] != QLatin1String("end"); ++i) {
                const QStringList entry = lines[i].split(QLatin1Char(' '));
                if (kind == QLatin1String("sizes"))
                    sizeSets[words.value(1)].insert(entry.value(0), QSize(entry.value(1).toInt(), entry.value(2).toInt()));
                else
                    widthSets[words.value(1)].insert(entry.value(0), entry.value(1).toInt());
            }
        } else if (kind == QLatin1String("case")) {
            RecordedCase c;
            c.name = words.value(1).toStdString();
            QHash<QString, QString> field;
            // Splits at the first equals sign only, so a value may contain further ones:
            // "client=1000,700" gives the key client and the value "1000,700".
            for (const QString &w : words.mid(2))
                field.insert(w.section(QLatin1Char('='), 0, 0), w.section(QLatin1Char('='), 1));
            c.in.sizes = sizesByName(sizeSets[field.value("sizes")]);
            // A dash stands for a case without measured texts; its text widths and hidden flags
            // then stay as the input type sets them.
            if (field.value("widths") != QLatin1String("-")) {
                // A copy, because the case zeroes some widths and other cases use the same set.
                QHash<QString, int> widths = widthSets[field.value("widths")];
                for (const QString &zero : field.value("zero").split(QLatin1Char(',')))
                    if (widths.contains(zero))
                        widths[zero] = 0;
                // The zeroed captions serve twice: their widths become 0 above, and the same list
                // hides the edits and buttons that go with them.
                c.in.hidden = rowsOfZeroedCaptions(field.value("zero").split(QLatin1Char(',')));
                c.in.textWidths = textWidthsByName(widths);
            }
            c.in.row = &device::modelDescriptor(DeviceModel(field.value("model").toInt()));
            c.in.client = sizeOf(field.value("client"));
            c.in.windowWidth = field.value("window").toInt();
            c.in.onlineShown = field.value("online") == QLatin1String("1");
            // Arguments are joined by a bar since a space would already have split the line:
            // "/Remote|/pos:10,20" gives two arguments, with the comma left intact.
            if (field.value("args") != QLatin1String("-"))
                c.in.arguments = field.value("args").split(QLatin1Char('|'));
            c.in.captionTextWidth = field.value("caption").toInt();
            c.in.lineHeight = field.value("line").toInt();
            // Not part of the recording: every case is laid out with this value, so changing it
            // would put the results at odds with the recorded places.
            c.in.editorLeft = 10;
            // value() gives an empty string past the last line, so a recording cut short leads to
            // missing places, which the test's size check reports, and not to a read out of range.
            const QStringList places = lines.value(++i).split(QLatin1Char(' '));
            // The line's first word is its label and is skipped. An entry of four numbers is a
            // rectangle; anything else means that the layout gave this control no place.
            for (const QString &p : places.mid(1)) {
                const QStringList v = p.split(QLatin1Char(','));
                c.places.push_back(v.size() == 4 ? std::optional<QRect>(QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()))
                                                 : std::nullopt);
            }
            for (const QString &h : lines.value(++i).split(QLatin1Char(' ')).mid(1))
                if (h != QLatin1String("-"))
                    c.hidden.insert(h);
            const QStringList bounds = lines.value(++i).split(QLatin1Char(' '));
            c.minWidth = bounds.value(1).toInt();
            c.maxWidth = bounds.value(2).toInt();
            c.minHeight = bounds.value(3).toInt();
            c.maxHeight = bounds.value(4).toInt();
            c.compact = bounds.value(5) == QLatin1String("1");
            // The label, four bounds and the compact flag make six parts; a recorded position adds
            // two, so its numbers are parts 6 and 7.
            if (bounds.size() == 8)
                c.position = QPoint(bounds[6].toInt(), bounds[7].toInt());
            out.cases.push_back(std::move(c));
        }
    }
    return out;
}

// Every model in each of its modes, the compact and the full panels with and without the online
// view, with the stored sizes and text widths of each interface language: the same places, hidden
// controls and bounds as recorded.
TEST(RemoteLayout, PlacesEveryControlAsRecorded)
{
    const Recorded recorded = readRecorded();
    // Without this a recording that yields no cases would pass, since the loop below would check
    // nothing.
    ASSERT_FALSE(recorded.cases.empty());
    // The recording names every control the layout knows, and nothing else.
    QSet<QString> known;
    forEachRemoteControl([&](const char *name) { known.insert(QLatin1String(name)); }, kNames);
    EXPECT_EQ(QSet<QString>(recorded.controls.cbegin(), recorded.controls.cend()), known);
    for (const RecordedCase &c : recorded.cases) {
        SCOPED_TRACE(c.name);
        // Stops the test here because the loop below indexes the places by control number.
        ASSERT_EQ(c.places.size(), size_t(recorded.controls.size()));
        const RemoteLayoutResult r = remoteFormResize(c.in);
        // Keeps controls without a place as empty values, unlike placesByName, so having no place
        // is compared with the recording like any other result.
        QHash<QString, std::optional<QRect>> places;
        forEachRemoteControl([&](const char *name, const std::optional<QRect> &place) { places.insert(QLatin1String(name), place); },
                             kNames, r.places);
        for (qsizetype i = 0; i < recorded.controls.size(); ++i)
            EXPECT_EQ(places.value(recorded.controls[i]), c.places[size_t(i)]) << recorded.controls[i].toStdString();
        // Compares whole sets, so a control hidden without being recorded as hidden fails too.
        EXPECT_EQ(hiddenByName(r), c.hidden);
        EXPECT_EQ(r.minWidth, c.minWidth);
        EXPECT_EQ(r.maxWidth, c.maxWidth);
        EXPECT_EQ(r.minHeight, c.minHeight);
        EXPECT_EQ(r.maxHeight, c.maxHeight);
        EXPECT_EQ(r.compact, c.compact);
        EXPECT_EQ(r.position, c.position);
    }
}

} // namespace

namespace {

// The stored sizes and text widths of each interface language, as the recording holds them.
std::map<QString, std::pair<QHash<QString, QSize>, QHash<QString, int>>> recordedLanguages()
{
    std::map<QString, std::pair<QHash<QString, QSize>, QHash<QString, int>>> out;
    const QStringList lines = QString::fromLatin1(kRecorded).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList words = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString kind = words.value(0);
        if (kind != QLatin1String("sizes") && kind != QLatin1String("widths"))
            continue;
        // Sizes and widths come in separate blocks with the same name; the first one met creates
        // the entry and the other fills its second half, in either order.
        auto &language = out[words.value(1)];
        for (++i; i < lines.size() && lines[i] != QLatin1String("end"); ++i) {
            const QStringList entry = lines[i].split(QLatin1Char(' '));
            if (kind == QLatin1String("sizes"))
                language.first.insert(entry.value(0), QSize(entry.value(1).toInt(), entry.value(2).toInt()));
            else
                language.second.insert(entry.value(0), entry.value(1).toInt());
        }
    }
    return out;
}

} // namespace

// Every model in each of its modes, compact and full, with and without the online view, in every
// language: at the least size the layout reports and at any larger one, every shown control
// stands whole in its group and on no other.
TEST(RemoteLayout, AtTheLeastSizeAndAboveNoControlStandsOnAnother)
{
    // The modes are chosen so that the optional rows both appear and disappear: K7 has neither
    // PMax nor trigger rows in mode 2 but all of them in mode 1.
    const struct {
        M model;
        int mode;
    } looks[] = {{M::PeloraK1, 0}, {M::PeloraK2, 0}, {M::PeloraK3, 0}, {M::PeloraK4, 2}, {M::PeloraK5, 2}, {M::PeloraK5, 3},
                 {M::PeloraK6, 2}, {M::PeloraK6, 1}, {M::PeloraK7, 2}, {M::PeloraK7, 1}};
    for (const auto &[language, measures] : recordedLanguages()) {
        // A name that has only one kind of block is not a full set of measures and is passed over.
        if (measures.first.isEmpty() || measures.second.isEmpty())
            continue;
        for (const auto &look : looks)
            for (const char *view : {"compact", "full", "online"}) {
                // One side must be a std::string, because comparing two plain character pointers
                // would compare addresses and not text.
                const bool compact = view == std::string("compact"), online = view == std::string("online");
                if (online && !device::modelDescriptor(look.model).hasDetailLog)
                    continue;
                SCOPED_TRACE(language.toStdString() + " K" + std::to_string(int(look.model)) + " mode " + std::to_string(look.mode)
                             + " " + view);
                RemoteLayoutInput in;
                in.client = compact ? QSize(315, 465) : QSize(1008, 701);
                in.windowWidth = in.client.width() + 10;
                in.row = &device::modelDescriptor(look.model);
                in.onlineShown = online;
                if (compact)
                    in.arguments = QStringList{"/Remote"};
                in.sizes = sizesByName(measures.first);
                in.hidden = hiddenFor(look.model, look.mode, compact, online);
                QHash<QString, int> widths = measures.second;
                // Gives hidden controls a text width of 0, the same form in which the recorded
                // cases mark the captions of hidden rows. Only names already in the hash are
                // touched, so unmeasured controls stay without a value.
                forEachRemoteControl(
                    [&](const char *name, bool hidden) {
                        if (hidden && widths.contains(QLatin1String(name)))
                            widths[QLatin1String(name)] = 0;
                    },
                    kNames, in.hidden);
                in.textWidths = textWidthsByName(widths);
                // The window measures the remaining ramp time's caption as it measures the others.
                in.captionTextWidth = 140;
                // The caption's width reaches the layout in two fields, which must agree; the text
                // widths are therefore built again after this entry is added.
                widths["remainingRampTimeCaption"] = in.captionTextWidth;
                in.textWidths = textWidthsByName(widths);
                in.lineHeight = 15;
                // Asked with the starting client size and the full input, because the least size
                // depends on the language's texts, the model and the view.
                const QSize least = remoteLeastClient(in);
                // Tries the least size itself, then 37 wider, then 53 taller, then the larger of
                // it and 1008 by 701 in each direction: a least size of 900 by 750 would give 1008
                // by 750. Growing one side at a time shows an overlap that growth in both might
                // hide.
                for (const QSize client : {least, least + QSize(37, 0), least + QSize(0, 53), least.expandedTo({1008, 701})}) {
                    if (compact && client != least)
                        continue;
                    in.client = client;
                    // Changes along with the client, since the layout takes both widths and a
                    // stale one would describe a window that cannot exist.
                    in.windowWidth = client.width() + 10;
                    // The clash check gets the same input as the layout and returns its findings
                    // as text, so comparing with an empty list prints each clash when the test
                    // fails.
                    EXPECT_EQ(remoteLayoutClashes(in, remoteFormResize(in)), QStringList())
                        << client.width() << "x" << client.height();
                }
            }
    }
}
