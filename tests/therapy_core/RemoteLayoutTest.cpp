// The remote window's resize handler as a function of model, mode, online view and command
// line, and what each model and mode shows.
#include <gtest/gtest.h>

#include "TherapyTestSupport.h"
#include "therapy/core/RemoteLayout.h"

using namespace therapy;
using M = DeviceModel;

namespace {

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

RemoteLayoutResult layout(M model, QSize client, bool online, QStringList arguments = {})
{
    RemoteLayoutInput in;
    in.client = client;
    in.windowWidth = client.width() + 16;
    in.model = model;
    in.onlineShown = online;
    in.arguments = std::move(arguments);
    in.stored = storedSizes();
    in.captionTextWidth = 100;
    return remoteFormResize(in);
}

struct Placement {
    const char *control;
    QRect rect;
};

struct LayoutCase {
    const char *name;
    M model;
    QSize client;
    bool online;
    QStringList arguments;
    std::vector<Placement> placements;
    std::vector<const char *> hidden;
    int minWidth, maxWidth, minHeight, maxHeight;
};

class FormResize : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FormResize, PlacesTheControlsOfTheModelAndView)
{
    const LayoutCase &c = GetParam();
    const RemoteLayoutResult r = layout(c.model, c.client, c.online, c.arguments);
    for (const Placement &p : c.placements)
        EXPECT_EQ(r.geometry.value(QLatin1String(p.control)), p.rect) << p.control;
    for (const char *h : c.hidden)
        EXPECT_TRUE(r.hidden.contains(QLatin1String(h))) << h;
    EXPECT_EQ(r.minWidth, c.minWidth);
    EXPECT_EQ(r.maxWidth, c.maxWidth);
    EXPECT_EQ(r.minHeight, c.minHeight);
    EXPECT_EQ(r.maxHeight, c.maxHeight);
}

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
                    {"lockbox", {300, 18, 70, 17}},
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
                    {"leakageLabelEdit", {910, 667, 60, 21}},
                    {"BRLabelEdit", {910, 631, 60, 21}},
                    {"volumeLabelEdit", {910, 825, 60, 21}},
                    {"TidalVolume", {910, 789, 60, 21}},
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
    EXPECT_FALSE(remoteOnlyMode({"/remote"}));
    EXPECT_FALSE(remoteOnlyMode({}));
    EXPECT_FALSE(layout(M::PeloraK3, {315, 465}, false, {"/remote"}).compact);
}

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
        const ModeLayoutRows r = modeLayoutRows(c.model, c.mode);
        const auto label = ::testing::Message() << "model " << int(c.model) << " mode " << c.mode;
        EXPECT_EQ(r.cpapChoice, c.cpap) << label;
        EXPECT_EQ(r.bilevelChoice, c.bilevel) << label;
        EXPECT_EQ(r.velviChoice, c.velvi) << label;
        EXPECT_EQ(r.pmaxRow, c.pmax) << label;
        EXPECT_EQ(r.trigIRow, c.trigI) << label;
        EXPECT_EQ(r.trigERow && r.backUpRow && r.riseTimeRow, c.trigE) << label;
        EXPECT_EQ(r.saveOnCard, c.saveOnCard) << label;
        EXPECT_EQ(r.labels, c.labels) << label;
    }
    EXPECT_FALSE(modeLayoutRows(M::PeloraK1, 0).memoryGroups);
}

} // namespace

TEST(RemoteLayout, TheDateAndTimeGroupAndItsPickersStayInside)
{
    for (M model : {M::PeloraK2, M::PeloraK5, M::PeloraK7})
        for (int width : {750, 875, 1000, 1200}) {
            SCOPED_TRACE(width);
            const RemoteLayoutResult r = layout(model, {width, 700}, false);
            const QRect group = r.geometry.value("DateTimeBox");
            EXPECT_LE(group.left() + group.width(), width);
            const int inner = group.width() - kGroupBorder;
            for (const char *name : {"ADatePick", "ATimePick", "DeviceDateTime", "Label3"}) {
                const QRect c = r.geometry.value(QLatin1String(name));
                EXPECT_LE(c.left() + c.width(), inner) << name;
                EXPECT_GE(c.width(), 80) << name;
            }
            // Beside their captions or under them, never over them.
            for (auto [caption, picker] : {std::pair{"PCDate", "ADatePick"}, std::pair{"PCTime", "ATimePick"}})
                EXPECT_FALSE(r.geometry.value(caption).intersects(r.geometry.value(picker))) << picker;
            EXPECT_FALSE(r.geometry.value("ADatePick").intersects(r.geometry.value("PCTime")));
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
        in.model = model;
        in.stored = storedSizes();
        in.textWidths = texts;
        in.lineHeight = 15;
        const RemoteLayoutResult r = remoteFormResize(in);
        for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
            const QRect inner(0, 0, r.geometry.value(g.key()).width() - kGroupBorder, r.geometry.value(g.key()).height());
            for (const QString &name : g.value()) {
                // Only the K4 shows its third choice; the others' lock box may take its place.
                if (name == "VelviEnabled" && model != M::PeloraK4)
                    continue;
                const QRect c = r.geometry.value(name);
                EXPECT_TRUE(inner.contains(c)) << name.toStdString() << " outside " << g.key().toStdString();
                if (texts.contains(name) && !name.endsWith("Button") && name != "ClearPatCounter" && name != "EraseMembt") {
                    EXPECT_GE(c.width(), texts.value(name)) << name.toStdString();
                }
                for (const QString &other : g.value())
                    if (name < other && (other != "VelviEnabled" || model == M::PeloraK4)) {
                        EXPECT_FALSE(c.intersects(r.geometry.value(other))) << name.toStdString() << " on " << other.toStdString();
                    }
            }
        }
        // Buttons whose text is longer than they can be wide take two lines.
        for (const char *name : {"ClearPatCounter", "humidifierOnOffButton"})
            EXPECT_GE(r.geometry.value(name).height(), 2 * 15) << name;
    }
}
