#include "TherapyWriteOracle.h"

#include <algorithm>
#include <array>

namespace therapy::testing {

namespace {

constexpr int kNone = -1;

// The settings measure points of a family, as the settings measure-point table numbers them.
struct FamilyPoints {
    int running, startStop, lock, rampState, mode;
    int cpapRead, cpapWrite, rampStartRead, rampStartWrite, rampTimeRead, rampTimeWrite, apply;
    int ipap, epap, bilevelRampStart, inspTrigger, expTrigger, backupRate, riseTime;
    int qmodeMin, qmodeMax, qmodeRampStart;
    int velviLevel, velviSetting;
    int humidifierOnOff, humidifierLevel;
    int clock, patientHours, eraseLogs;
};

// The K1 and K2 read their pressure, ramp start and ramp time under 12, 15, 14 and write them
// under 22, 25, 24, taken only once 26 is written 1; one point holds a K2's humidifier.
constexpr FamilyPoints kK2Family{.running = 10, .startStop = 10, .lock = 11, .rampState = 13, .mode = kNone,
                                 .cpapRead = 12, .cpapWrite = 22, .rampStartRead = 15, .rampStartWrite = 25,
                                 .rampTimeRead = 14, .rampTimeWrite = 24, .apply = 26,
                                 .ipap = kNone, .epap = kNone, .bilevelRampStart = kNone, .inspTrigger = kNone,
                                 .expTrigger = kNone, .backupRate = kNone, .riseTime = kNone,
                                 .qmodeMin = kNone, .qmodeMax = kNone, .qmodeRampStart = kNone,
                                 .velviLevel = kNone, .velviSetting = kNone,
                                 .humidifierOnOff = 43, .humidifierLevel = 43,
                                 .clock = 16, .patientHours = 20, .eraseLogs = kNone};
// The K3, K5 and K6; the Q-mode points are the K5's.
constexpr FamilyPoints kK3K5K6{.running = 86, .startStop = 132, .lock = 20, .rampState = 36, .mode = 19,
                               .cpapRead = 10, .cpapWrite = 10, .rampStartRead = 39, .rampStartWrite = 39,
                               .rampTimeRead = 21, .rampTimeWrite = 21, .apply = kNone,
                               .ipap = 8, .epap = 9, .bilevelRampStart = 40, .inspTrigger = 15,
                               .expTrigger = 16, .backupRate = kNone, .riseTime = kNone,
                               .qmodeMin = 17, .qmodeMax = 18, .qmodeRampStart = 41,
                               .velviLevel = kNone, .velviSetting = kNone,
                               .humidifierOnOff = 27, .humidifierLevel = 28,
                               .clock = 35, .patientHours = 88, .eraseLogs = 128};
// The K4 and K7; the Velvi points are the K4's, the backup rate and rise time the K7's.
constexpr FamilyPoints kK4K7{.running = 86, .startStop = 132, .lock = 20, .rampState = 36, .mode = 19,
                             .cpapRead = 10, .cpapWrite = 10, .rampStartRead = 39, .rampStartWrite = 39,
                             .rampTimeRead = 21, .rampTimeWrite = 21, .apply = kNone,
                             .ipap = 8, .epap = 9, .bilevelRampStart = 40, .inspTrigger = 15,
                             .expTrigger = 16, .backupRate = 13, .riseTime = 11,
                             .qmodeMin = kNone, .qmodeMax = kNone, .qmodeRampStart = kNone,
                             .velviLevel = 147, .velviSetting = 148,
                             .humidifierOnOff = 27, .humidifierLevel = 28,
                             .clock = 35, .patientHours = 88, .eraseLogs = 128};

constexpr qint32 kUnlockedValue = 2;
constexpr qint32 kStartStop = 33;

// What each model has, as the layout of each model and mode shows it.
struct ModelFacts {
    const FamilyPoints *points;
    bool k2Family;
    bool bilevel;    // K6, K7: bi-level in mode 1
    bool qmode;      // K5: Q-mode in mode 3
    bool velvi;      // K4: the Velvi level and setting
    bool k7Settings; // K7: expiration trigger, backup rate, rise time
    bool humidifier; // a humidifier level editor (every model but the K1)
    bool card;       // Save on card (hidden on the K1 and K2)
    bool clock;      // the date and time setting (not on the K1)
    bool logs;       // the logs and their erase (not on the K1)
};

const ModelFacts &factsOf(ModelNumber model)
{
    static const std::array<ModelFacts, 7> facts{{
        {&kK2Family, true, false, false, false, false, false, false, false, false}, // K1
        {&kK2Family, true, false, false, false, false, true, false, true, true},    // K2
        {&kK3K5K6, false, false, false, false, false, true, true, true, true},      // K3
        {&kK4K7, false, false, false, true, false, true, true, true, true},         // K4
        {&kK3K5K6, false, false, true, false, false, true, true, true, true},       // K5
        {&kK3K5K6, false, true, false, false, false, true, true, true, true},       // K6
        {&kK4K7, false, true, false, false, true, true, true, true, true},          // K7
    }};
    return facts.at(std::size_t(model - 1));
}

using Values = std::map<int, qint32>;

qint32 at(const Values &values, int point)
{
    const auto it = values.find(point);
    return it == values.end() ? 0 : it->second;
}

// The actions and their outcomes need the model, the mode the window shows and its values.
struct Ctx {
    const WindowAndDevice &d;
    const ModelFacts &m;
    const FamilyPoints &pt;
    int mode; // the mode the window shows: point 19 as read on a K3..K7, 0 on a K1 or K2
    qint32 shown(int point) const { return at(d.shown, point); }
    qint32 now(int point) const { return at(d.device, point); }
    bool is(ModelNumber n) const { return d.model == n; }
    // The window lays its values out by the mode: Q-mode on the K5, bi-level on the K6 and K7.
    bool bilevelShown() const { return m.bilevel && mode == 1; }
    bool qmodeShown() const { return m.qmode && mode == 3; }
    bool deviceRuns() const { return now(pt.running) != 0; }
    bool runningAsShown() const { return deviceRuns() == d.shownRunning; }
    bool modeAsShown() const { return !(m.bilevel || m.qmode) || now(pt.mode) == mode; }
    bool locked() const { return now(pt.lock) != kUnlockedValue; }
    // The device still holds the points as the window read them.
    bool unchanged(const QList<int> &points) const
    {
        return std::all_of(points.begin(), points.end(), [&](int p) { return p == kNone || now(p) == shown(p); });
    }
};

Expected nothing(const QString &why, bool told)
{
    Expected e;
    e.offered = true;
    e.why = why;
    e.told = told;
    return e;
}

Expected notOffered(const QString &why)
{
    Expected e;
    e.why = why;
    return e;
}

// ---- the step editors ----

enum class Edit { PMin, PMax, PStart, TStart, TrigI, TrigE, BackUp, RiseTime, Humidifier };

struct Button {
    const char *name;
    Edit edit;
    bool up;
};
constexpr Button kButtons[] = {
    {"PMinUp", Edit::PMin, true},          {"PMinDown", Edit::PMin, false},         {"PMaxUp", Edit::PMax, true},
    {"PMaxDown", Edit::PMax, false},       {"PiUp", Edit::PStart, true},            {"PiDown", Edit::PStart, false},
    {"TrUp", Edit::TStart, true},          {"TrDown", Edit::TStart, false},         {"TrigIUp", Edit::TrigI, true},
    {"TrigIDown", Edit::TrigI, false},     {"TrigEUp", Edit::TrigE, true},          {"TrigEDown", Edit::TrigE, false},
    {"BackupUp", Edit::BackUp, true},      {"BackupDown", Edit::BackUp, false},     {"RiseTimeUp", Edit::RiseTime, true},
    {"RiseTimeDown", Edit::RiseTime, false}, {"humidifierUp", Edit::Humidifier, true}, {"humidifierDown", Edit::Humidifier, false},
};

// The point an edit shows, by the mode the window shows.
int pointOf(const Ctx &c, Edit edit)
{
    const FamilyPoints &pt = c.pt;
    switch (edit) {
    case Edit::PMin: return c.bilevelShown() ? pt.ipap : c.qmodeShown() ? pt.qmodeMin : pt.cpapRead;
    case Edit::PMax: return c.bilevelShown() ? pt.epap : c.qmodeShown() ? pt.qmodeMax : c.m.velvi ? pt.velviLevel : kNone;
    case Edit::PStart: return c.bilevelShown() ? pt.bilevelRampStart : c.qmodeShown() ? pt.qmodeRampStart : pt.rampStartRead;
    case Edit::TStart: return pt.rampTimeRead;
    case Edit::TrigI: return c.bilevelShown() ? pt.inspTrigger : kNone;
    case Edit::TrigE: return c.bilevelShown() && c.m.k7Settings ? pt.expTrigger : kNone;
    case Edit::BackUp: return c.bilevelShown() && c.m.k7Settings ? pt.backupRate : kNone;
    case Edit::RiseTime: return c.bilevelShown() && c.m.k7Settings ? pt.riseTime : kNone;
    case Edit::Humidifier: return c.m.humidifier ? pt.humidifierLevel : kNone;
    }
    return kNone;
}

// A button takes input: the layout of the model and mode shows it, and the lock, the ramp and
// the running state the window shows enable it.
bool enabled(const Ctx &c, const Button &b)
{
    if (pointOf(c, b.edit) == kNone)
        return false;
    const bool lockTicked = c.d.lockTicked;
    switch (b.edit) {
    case Edit::PMin:
    case Edit::PStart:
        // The pressure step buttons are enabled exactly when unlocked (a K1/K2 with no ramp running).
        return !lockTicked && (!c.m.k2Family || c.shown(c.pt.rampState) == 0);
    case Edit::TStart:
        // The ramp time buttons: a K1/K2 exactly while no ramp runs; a K3..K7 unless locked in ramp state 2 or 5.
        if (c.m.k2Family)
            return c.shown(c.pt.rampState) == 0;
        return !(lockTicked && (c.shown(c.pt.rampState) == 2 || c.shown(c.pt.rampState) == 5));
    case Edit::PMax:
        // The K4's Velvi level unless Velvi is disabled; the mode's second pressure while unlocked.
        return c.m.velvi ? c.shown(c.pt.velviSetting) != 0 : !lockTicked;
    case Edit::TrigI:
    case Edit::TrigE:
    case Edit::BackUp:
    case Edit::RiseTime: return !lockTicked; // the bi-level editors, while unlocked
    case Edit::Humidifier:
        // Disabled without a humidifier; a K2's only while it runs.
        if (c.shown(c.pt.humidifierOnOff) == -1 && !c.m.k2Family)
            return false;
        return !c.m.k2Family || c.d.shownRunning;
    }
    return false;
}

// The step of the button from the values the window shows, in the device's units; nothing when
// the editor's limits refuse it. carried: the ramp start pressure the step carries down with it.
std::optional<qint32> stepOf(const Ctx &c, const Button &b, std::optional<qint32> &carried)
{
    const qint32 p = c.shown(pointOf(c, Edit::PMin)), s = c.shown(pointOf(c, Edit::PStart));
    const qint32 q = pointOf(c, Edit::PMax) == kNone ? 0 : c.shown(pointOf(c, Edit::PMax));
    const qint32 v = c.shown(pointOf(c, b.edit));
    const bool bi = c.bilevelShown(), qm = c.qmodeShown(), k7 = c.is(7);
    auto within = [&](qint32 low, qint32 high) { return v >= low && v <= high; };
    auto step = [&](bool allowed, qint32 delta) { return allowed ? std::optional<qint32>(v + delta) : std::nullopt; };
    switch (b.edit) {
    case Edit::PMin:
        if (b.up) // Pressure <= 20; IPAP >= EPAP, <= 25 on a K7, <= 20 otherwise; the Q-mode minimum below its maximum
            return step(qm ? p < q && p >= 40 : bi ? q <= p && (k7 ? within(40, 245) : p <= 195) : within(40, 195), 5);
        if (qm) // the Q-mode minimum >= 4, not above the maximum; the first step carries no ramp start
            return step(p >= 45 && p <= q, -5);
        if (bi) // EPAP <= IPAP, IPAP >= 4 (K7); IPAP >= EPAP (K6)
            return step(q + 5 <= p && (k7 ? within(45, 250) : p <= 200), -5);
        // Pressure >= 4: the ramp start above the new pressure takes it
        if (!within(45, 200))
            return std::nullopt;
        if (s > p - 5)
            carried = p - 5;
        return p - 5;
    case Edit::PMax:
        if (c.m.velvi && !bi && !qm) // the Velvi level: 0 (Off) to 5
            return step(b.up ? q >= 0 && q < 5 : q > 0 && q <= 5, b.up ? 1 : -1);
        if (qm) // the Q-mode maximum <= 20 and never below the minimum
            return step(b.up ? q < 200 && q >= p : q > p && q <= 200, b.up ? 5 : -5);
        if (b.up) // EPAP up to IPAP; at most 20 on a K6
            return step(k7 ? q >= 40 && q <= p - 5 : within(40, 195) && q <= p - 5, 5);
        // EPAP >= 4: the ramp start above the new EPAP takes it
        if (!(k7 ? q >= 45 && q <= p : within(45, 200) && q <= p))
            return std::nullopt;
        if (s > q - 5)
            carried = q - 5;
        return q - 5;
    case Edit::PStart: {
        // Start Pressure from 4 up to EPAP in bi-level, else up to the pressure or P_.
        const qint32 bound = bi ? q : p;
        return b.up ? step(s >= 40 && bound - 5 >= s, 5) : step(s >= 45 && s <= bound, -5);
    }
    case Edit::TStart: return b.up ? step(within(5, 55), 5) : step(within(10, 60), -5); // Ramp Time 5..60 min
    case Edit::TrigI: // Insp Trig 1..9 on a K6, auto (0) to 9 on a K7
        return b.up ? step(within(k7 ? 0 : 1, 8), 1) : step(within(k7 ? 1 : 2, 9), -1);
    case Edit::TrigE: return b.up ? step(within(0, 8), 1) : step(within(1, 9), -1); // Exp Trig auto (0) to 9
    case Edit::BackUp: return b.up ? step(within(4, 29), 1) : step(within(5, 30), -1); // Backup rate 4..30
    case Edit::RiseTime: return b.up ? step(within(1, 4), 1) : step(within(2, 5), -1); // Rise time 1..5
    case Edit::Humidifier: // humidity level 1..9; Off (0) to 9 on a K2
        return b.up ? step(within(c.m.k2Family ? 0 : 1, 8), 1) : step(within(c.m.k2Family ? 1 : 2, 9), -1);
    }
    return std::nullopt;
}

// The pressures a mode keeps in order on the device, ramp start first.
QList<int> chainOf(const Ctx &c)
{
    const FamilyPoints &pt = c.pt;
    if (c.bilevelShown())
        return {pt.bilevelRampStart, pt.epap, pt.ipap};
    if (c.qmodeShown())
        return {pt.qmodeRampStart, pt.qmodeMin, pt.qmodeMax};
    return {pt.rampStartRead, pt.cpapRead};
}

// A K1 or K2 takes its three values together: the ramp stopped, the values, then the apply.
QList<ExpectedWrite> k2Write(const Ctx &c, qint32 pressure, qint32 rampStart, qint32 rampTime, const char *rule)
{
    return {{c.pt.rampState, 0, "a K1 or K2 write stops the ramp first"},
            {c.pt.cpapWrite, pressure, rule},
            {c.pt.rampStartWrite, rampStart, rule},
            {c.pt.rampTimeWrite, rampTime, rule},
            {c.pt.apply, 1, "a K1 or K2 takes the values once the apply is written last"}};
}

// A K1/K2 release writes the pressure, ramp start and ramp time whatever was pressed.
Expected k2StepWrite(const Ctx &c, Edit edit, qint32 value, std::optional<qint32> carried, bool rampTimeButton)
{
    const FamilyPoints &pt = c.pt;
    if (c.now(pt.rampState) != 0)
        return nothing(QStringLiteral("a K1 or K2 takes no settings while its ramp runs"), true);
    if (c.locked() && !rampTimeButton)
        return nothing(QStringLiteral("the device is locked: only the ramp time is taken"), true);
    if (!c.unchanged({pt.cpapRead, pt.rampStartRead, pt.rampTimeRead}))
        return nothing(QStringLiteral("a value changed on the device since the window read it"), true);
    qint32 pressure = c.shown(pt.cpapRead), rampStart = carried.value_or(c.shown(pt.rampStartRead)),
           rampTime = c.shown(pt.rampTimeRead);
    (edit == Edit::PMin ? pressure : edit == Edit::PStart ? rampStart : rampTime) = value;
    Expected e;
    e.offered = true;
    e.writes = k2Write(c, pressure, rampStart, rampTime, "the value the step shows, written on release");
    return e;
}

// A locked K3..K7 still takes the ramp time and the K4's Velvi level, unless in ramp state 2 or 5.
std::optional<Expected> lockedStep(const Ctx &c, Edit edit, int point, qint32 value)
{
    if (!c.locked())
        return std::nullopt;
    const qint32 ramp = c.now(c.pt.rampState);
    Expected e;
    e.offered = true;
    const bool velviLevel = edit == Edit::PMax && c.m.velvi;
    if (velviLevel) {
        e.writes = {{point, value, "a locked K4 still takes its Velvi level"}};
        return e;
    }
    if (ramp == 2 || ramp == 5) {
        if (c.m.velvi)
            return nothing(QStringLiteral("a locked K4 in ramp state 2 or 5 takes only its Velvi level"), false);
        return nothing(QStringLiteral("a device locked in ramp state 2 or 5 takes nothing"), true);
    }
    if (edit == Edit::TStart) {
        e.writes = {{point, value, "a locked device still takes a new ramp time"}};
        return e;
    }
    // The expiration trigger, backup rate and rise time are left silently; the lock box shows why.
    const bool silent = edit == Edit::TrigE || edit == Edit::BackUp || edit == Edit::RiseTime;
    return nothing(QStringLiteral("the device is locked: the setting is not taken"), !silent);
}

Expected stepExpected(const Ctx &c, const Button &b)
{
    if (!enabled(c, b))
        return notOffered(QStringLiteral("the button is hidden or disabled"));
    std::optional<qint32> carried;
    const std::optional<qint32> value = stepOf(c, b, carried);
    Expected refused = notOffered(QStringLiteral("the editor's limits refuse the step"));
    refused.stepAllowed = false;
    if (!value)
        return refused;
    const int point = pointOf(c, b.edit);
    if (c.is(1) && c.deviceRuns() && !c.d.shownRunning)
        return nothing(QStringLiteral("a K1 found running closes the window"), false);
    if (!c.runningAsShown())
        return nothing(QStringLiteral("the device runs or stands otherwise than the window shows"), true);
    const FamilyPoints &pt = c.pt;
    if (b.edit == Edit::Humidifier) {
        // The humidifier level is written whatever the lock and the mode.
        if (!c.unchanged({point}))
            return nothing(QStringLiteral("the level changed on the device since the window read it"), true);
        Expected e;
        e.offered = true;
        e.writes = {{point, *value, "the humidifier level the step shows, written on release"}};
        return e;
    }
    if (!c.modeAsShown())
        return nothing(QStringLiteral("the mode changed on the device: the window shows it, nothing is written"), true);
    if (c.m.k2Family)
        return k2StepWrite(c, b.edit, *value, carried, b.edit == Edit::TStart);
    if (const std::optional<Expected> locked = lockedStep(c, b.edit, point, *value))
        return *locked;
    const bool pressure = b.edit == Edit::PMin || b.edit == Edit::PMax || b.edit == Edit::PStart;
    QList<int> depends{point};
    if (pressure && !(c.m.velvi && b.edit == Edit::PMax))
        depends = chainOf(c);
    if (b.edit == Edit::BackUp || b.edit == Edit::RiseTime)
        depends << pt.expTrigger;
    if (!c.unchanged(depends))
        return nothing(QStringLiteral("a value the write depends on changed on the device since the window read it"), true);
    Expected e;
    e.offered = true;
    if (carried)
        e.writes << ExpectedWrite{pointOf(c, Edit::PStart), *carried, "the ramp start pressure never stands above its bound"};
    // The K7's expiration trigger, backup rate and rise time go together: the trigger always.
    if (b.edit == Edit::BackUp || b.edit == Edit::RiseTime)
        e.writes << ExpectedWrite{pt.expTrigger, c.shown(pt.expTrigger), "the expiration trigger is written with them"};
    e.writes << ExpectedWrite{point, *value, "the value the step shows, written on release"};
    return e;
}

// ---- the mode choices ----

// The choice the window shows selected: a K4 by its Velvi setting, the others by their mode.
QString selectedChoice(const Ctx &c)
{
    if (c.m.velvi) {
        const qint32 v = c.shown(c.pt.velviSetting);
        return v == 0 ? QStringLiteral("CPAP") : v == 1 ? QStringLiteral("bi-level") : QStringLiteral("Velvi");
    }
    return c.mode == 1 || c.mode == 3 ? QStringLiteral("bi-level") : QStringLiteral("CPAP");
}

// A running K5 switched into Q-mode enters it at its CPAP pressure with the ramp on; its own
// Q-mode values are given back once the ramp is over, point by point (restoreQmode below).
QList<ExpectedWrite> qmodeCarry(const Ctx &c, Values &carried)
{
    const FamilyPoints &pt = c.pt;
    const qint32 cpap = c.now(pt.cpapRead);
    carried = {{pt.qmodeMin, cpap}, {pt.qmodeRampStart, cpap}};
    QList<ExpectedWrite> writes{{pt.qmodeMin, cpap, "a running switch into Q-mode starts at the CPAP pressure"},
                                {pt.qmodeRampStart, cpap, "a running switch into Q-mode starts the ramp at the CPAP pressure"}};
    // The minimum never stands above the maximum: a CPAP pressure above it takes it along.
    if (cpap > c.now(pt.qmodeMax)) {
        carried[pt.qmodeMax] = cpap;
        writes << ExpectedWrite{pt.qmodeMax, cpap, "the Q-mode minimum never stands above the maximum: the maximum is carried too"};
    }
    return writes;
}

// The restore, point by point: a carried point the device still holds is given back its own
// value where the Q-mode order (ramp start <= minimum <= maximum) allows it; a point changed on
// the keys stands. Of the ways that keep the order, the one that gives back the most.
QList<ExpectedWrite> qmodeRestore(const Ctx &c, const Values &carried, bool &left)
{
    const FamilyPoints &pt = c.pt;
    Values now = carried;
    QList<ExpectedWrite> writes;
    for (const auto &[point, value] : c.d.keysDuringRamp) {
        now[point] = value;
        writes << ExpectedWrite{point, value, "a Q-mode value set on the device's keys during the ramp stands", true};
    }
    QList<int> candidates;
    for (const auto &[point, value] : carried)
        if (now.at(point) == value && c.shown(point) != value)
            candidates << point;
    left = c.d.keysDuringRamp.size() > 0;
    int bestCount = -1;
    QList<int> best;
    for (unsigned subset = 0; subset < (1u << candidates.size()); ++subset) {
        Values end = now;
        QList<int> given;
        for (int i = 0; i < candidates.size(); ++i)
            if (subset & (1u << i)) {
                end[candidates[i]] = c.shown(candidates[i]);
                given << candidates[i];
            }
        auto v = [&](int p) { return end.count(p) ? end.at(p) : c.now(p); };
        const bool ordered = v(pt.qmodeRampStart) <= v(pt.qmodeMin) && v(pt.qmodeMin) <= v(pt.qmodeMax);
        if (ordered && int(given.size()) > bestCount) {
            bestCount = int(given.size());
            best = given;
        }
    }
    left = left || best.size() < candidates.size();
    for (int point : best)
        writes << ExpectedWrite{point, c.shown(point), "the carried Q-mode value is given back once the ramp is over"};
    return writes;
}

Expected modeExpected(const Ctx &c, const QString &choice)
{
    const FamilyPoints &pt = c.pt;
    const bool velviChoice = choice == QLatin1String("Velvi");
    if (!(c.m.velvi || c.m.qmode || c.m.bilevel) || (velviChoice && !c.m.velvi))
        return notOffered(QStringLiteral("the model has no such choice"));
    if (c.d.lockTicked || selectedChoice(c) == choice)
        return notOffered(QStringLiteral("the choice is disabled or already selected"));
    if (c.locked())
        return nothing(QStringLiteral("a locked device cannot change its mode"), true);
    Expected e;
    e.offered = true;
    if (c.m.velvi) {
        // The K4 chooses its Velvi setting: 0 Disabled, 1 Ramp Only, 2 Enabled.
        if (!c.unchanged({pt.velviSetting}))
            return nothing(QStringLiteral("the Velvi setting changed on the device"), true);
        const qint32 value = choice == QLatin1String("CPAP") ? 0 : choice == QLatin1String("bi-level") ? 1 : 2;
        e.writes = {{pt.velviSetting, value, "the K4's choices write its Velvi setting"}};
        return e;
    }
    if (!c.modeAsShown())
        return nothing(QStringLiteral("the mode changed on the device: the window shows it, nothing is written"), true);
    if (choice == QLatin1String("CPAP")) {
        e.writes = {{pt.mode, 2, "CPAP is mode 2"}};
        return e;
    }
    if (c.m.bilevel) {
        e.writes = {{pt.mode, 1, "bi-level is mode 1"}};
        return e;
    }
    // The K5's second choice is Q-mode, with the running switch.
    if (!c.runningAsShown())
        return nothing(QStringLiteral("the running switch depends on the running state the window shows"), true);
    Values carried;
    if (c.deviceRuns() && c.mode != 3)
        e.writes = qmodeCarry(c, carried);
    e.writes << ExpectedWrite{pt.mode, 3, "Q-mode is mode 3"};
    if (c.mode != 3)
        e.writes << ExpectedWrite{pt.rampState, 1, "the switch into Q-mode starts the ramp"};
    if (!carried.empty()) {
        bool left = false;
        e.writes += qmodeRestore(c, carried, left);
        e.told = left;
    }
    return e;
}

// ---- on/off, lock, switches ----

Expected onOffExpected(const Ctx &c, bool stopsDuringQuestion)
{
    const FamilyPoints &pt = c.pt;
    if (!c.runningAsShown())
        return nothing(QStringLiteral("a click means the opposite of what the window shows: the device was found so"), true);
    Expected e;
    e.offered = true;
    if (!c.deviceRuns()) {
        e.writes = {{pt.startStop, c.m.k2Family ? 1 : kStartStop, "a stopped device is started"}};
        return e;
    }
    if (stopsDuringQuestion && !c.m.k2Family)
        e.writes = {{pt.running, 0, "the device stopped on its own keys while the question was open", true}};
    else
        e.writes = {{pt.startStop, c.m.k2Family ? 0 : kStartStop, "a running device is stopped once the user says OK"}};
    // Stopping therapy stops the ramp and switches the humidifier off (a K2's one point: its level).
    if (!c.m.k2Family)
        e.writes << ExpectedWrite{pt.rampState, 0, "a stopped device has its ramp stopped"};
    const bool humidifier = c.m.k2Family ? c.m.humidifier : true;
    if (humidifier && c.now(pt.humidifierOnOff) != -1)
        e.writes << ExpectedWrite{pt.humidifierOnOff, 0, "a stopped device has its humidifier switched off"};
    return e;
}

Expected lockExpected(const Ctx &c, bool locking)
{
    const FamilyPoints &pt = c.pt;
    if (c.d.lockTicked == locking)
        return notOffered(QStringLiteral("the box already shows it"));
    Expected e;
    e.offered = true;
    const qint32 lock = c.now(pt.lock);
    if (locking) {
        if (lock == kUnlockedValue)
            e.writes = {{pt.lock, 1, "locking writes 1 where the lock reads 2"}};
    } else if (c.m.k2Family) {
        e.writes = {{pt.lock, kUnlockedValue, "a K1 or K2 is unlocked with 2"}};
    } else if (lock == 1) {
        e.writes = {{pt.lock, 3, "unlocking writes 3 where the lock reads 1"}};
    } else if (lock == 0) {
        e.writes = {{pt.lock, kUnlockedValue, "unlocking writes 2 where the lock reads 0"}};
    }
    return e;
}

// The ramp and humidifier switches turn over the state just read; the buttons take input while
// the window shows the device running.
Expected switchExpected(const Ctx &c, bool ramp)
{
    const FamilyPoints &pt = c.pt;
    const int point = ramp ? pt.rampState : pt.humidifierOnOff;
    if (c.m.k2Family || !c.d.shownRunning || (!ramp && c.shown(point) == -1))
        return notOffered(QStringLiteral("the switch is hidden or disabled"));
    if (!c.unchanged({point}))
        return nothing(QStringLiteral("the state changed on the device since the window read it"), true);
    const qint32 state = c.now(point);
    Expected e;
    e.offered = true;
    if (ramp) {
        const bool canStart = state == 0 || state == 2 || state == 3 || state == 5;
        e.writes = {{point, canStart ? 1 : 0, canStart ? "a ramp in state 0, 2, 3 or 5 is started" : "a running ramp is stopped"}};
    } else {
        e.writes = {{point, state == 0 ? 1 : 0, state == 0 ? "a humidifier that is off is switched on" : "a humidifier that is on is switched off"}};
    }
    return e;
}

// ---- delivery settings ----

// The delivery settings of the model and mode, in the order the table names them.
QList<ExpectedWrite> deliveryRow(const Ctx &c)
{
    const FamilyPoints &pt = c.pt;
    if (c.m.k2Family) // CPAP 8.0 with a ramp from 4.0 over 10 min
        return k2Write(c, 80, 40, 10, "delivery settings: CPAP 8.0, ramp from 4.0 over 10 min");
    if (c.m.velvi) // CPAP 8.0, ramp from 4.0 over 10 min, Velvi level 0 with the Velvi setting Enabled
        return {{pt.rampStartWrite, 40, "delivery settings of a K4"}, {pt.cpapWrite, 80, "delivery settings of a K4"},
                {pt.velviLevel, 0, "delivery settings of a K4: Velvi level Off"}, {pt.rampTimeWrite, 10, "delivery settings of a K4"},
                {pt.velviSetting, 2, "delivery settings of a K4: Velvi Enabled"}};
    if (c.qmodeShown()) // Q-mode 4.0 to 10.0, ramp from 4.0 over 15 min
        return {{pt.qmodeRampStart, 40, "delivery settings in Q-mode"}, {pt.qmodeMin, 40, "delivery settings in Q-mode"},
                {pt.qmodeMax, 100, "delivery settings in Q-mode"}, {pt.rampTimeWrite, 15, "delivery settings in Q-mode"}};
    if (c.bilevelShown()) { // IPAP 10.0 / EPAP 6.0, ramp from 4.0 over 10 min
        QList<ExpectedWrite> w{{pt.bilevelRampStart, 40, "delivery settings in bi-level"}, {pt.ipap, 100, "delivery settings in bi-level"},
                               {pt.epap, 60, "delivery settings in bi-level"}, {pt.rampTimeWrite, 10, "delivery settings in bi-level"}};
        if (!c.m.k7Settings)
            return w << ExpectedWrite{pt.inspTrigger, 3, "delivery settings of a K6: inspiration trigger 3"};
        return w << ExpectedWrite{pt.inspTrigger, 0, "delivery settings of a K7: automatic triggers"}
                 << ExpectedWrite{pt.expTrigger, 0, "delivery settings of a K7: automatic triggers"}
                 << ExpectedWrite{pt.riseTime, 2, "delivery settings of a K7: rise time 2"}
                 << ExpectedWrite{pt.backupRate, 4, "delivery settings of a K7: backup rate 4"};
    }
    // CPAP 8.0 with a ramp from 4.0 over 10 min, 15 min on a K5
    const qint32 rampTime = c.m.qmode ? 15 : 10;
    return {{pt.rampStartWrite, 40, "delivery settings in CPAP"}, {pt.cpapWrite, 80, "delivery settings in CPAP"},
            {pt.rampTimeWrite, rampTime, "delivery settings in CPAP"}};
}

Expected deliveryExpected(const Ctx &c)
{
    if (c.d.shownRunning || c.d.lockTicked)
        return notOffered(QStringLiteral("disabled while the device is shown running or locked"));
    if (c.is(1) && c.deviceRuns())
        return nothing(QStringLiteral("a K1 found running closes the window"), false);
    if (c.deviceRuns()) // the window shows it running then, without a message
        return nothing(QStringLiteral("a running device gets no delivery settings"), false);
    if (!c.modeAsShown())
        return nothing(QStringLiteral("the delivery settings of the mode the window shows, and the device holds another"), true);
    const QList<ExpectedWrite> row = deliveryRow(c);
    QList<int> written;
    for (const ExpectedWrite &w : row)
        if (w.point != c.pt.rampState && w.point != c.pt.apply)
            written << w.point;
    Expected e;
    e.offered = true;
    if (c.locked() && (c.now(c.pt.rampState) == 2 || c.now(c.pt.rampState) == 5))
        return nothing(QStringLiteral("a device locked in ramp state 2 or 5 takes nothing"), !c.m.velvi);
    if (c.locked()) {
        // A locked device still takes the ramp time (and a K4 its Velvi level), then says it is locked.
        e.told = true;
        e.why = QStringLiteral("the device is locked");
        for (const ExpectedWrite &w : row)
            if (!c.m.k2Family && (w.point == c.pt.rampTimeWrite || w.point == c.pt.velviLevel) && c.now(w.point) != w.value)
                e.writes << w;
        return e;
    }
    // The K3..K7 are not written a value they hold already (the K1 and K2 take their three together).
    for (const ExpectedWrite &w : row)
        if (c.m.k2Family || c.now(w.point) != w.value)
            e.writes << w;
    return e;
}

// ---- maintenance and the download ----

Expected maintenanceExpected(const Ctx &c, const QString &action)
{
    const FamilyPoints &pt = c.pt;
    const bool offered = action == QLatin1String("counter") || (action == QLatin1String("clock") ? c.m.clock : c.m.logs);
    if (!offered || c.d.shownRunning)
        return notOffered(QStringLiteral("disabled while the device runs, or the model has none"));
    if (c.deviceRuns())
        return nothing(QStringLiteral("a running device is refused"), true);
    Expected e;
    e.offered = true;
    if (action == QLatin1String("clock"))
        e.writes = {{pt.clock, pickedClockValue(), "the clock takes the date and time picked"}};
    else if (action == QLatin1String("counter"))
        e.writes = {{pt.patientHours, 0, "the patient hour counter is cleared"}};
    else if (c.m.k2Family) // the K2 clears its log and gets the settings it holds back
        e.writes = k2Write(c, c.now(pt.cpapRead), c.now(pt.rampStartRead), c.now(pt.rampTimeRead),
                           "a K2's settings are written back after its log is cleared");
    else
        e.writes = {{pt.eraseLogs, 0, "the erase command of the K3 to K7"}};
    return e;
}

} // namespace

qint32 pickedClockValue()
{
    // Year - 2000, month, day, hour, minute, second, most significant first.
    const quint32 packed = (((((quint32(2026 - 2000) * 16 + 3) * 32 + 1) * 32 + 10) * 64 + 30) * 64) + 0;
    return qint32(packed);
}

namespace {

Expected actionExpected(const Ctx &c, const QString &action)
{
    for (const Button &b : kButtons)
        if (action == QLatin1String(b.name))
            return stepExpected(c, b);
    // "mode bi-level, 17 set to 120 on the keys during the ramp", "mode bi-level, restored as the window closes"
    if (action.startsWith(QLatin1String("mode ")))
        return modeExpected(c, action.mid(5).section(QLatin1Char(','), 0, 0));
    if (action.startsWith(QLatin1String("on/off")))
        return onOffExpected(c, action != QLatin1String("on/off"));
    if (action == QLatin1String("lock") || action == QLatin1String("unlock"))
        return lockExpected(c, action == QLatin1String("lock"));
    if (action.endsWith(QLatin1String("switch")))
        return switchExpected(c, action == QLatin1String("ramp switch"));
    if (action == QLatin1String("delivery settings"))
        return deliveryExpected(c);
    if (action == QLatin1String("clock") || action == QLatin1String("counter") || action == QLatin1String("erase"))
        return maintenanceExpected(c, action);
    // Save on card, the online view's samples and the download read and write nothing.
    Expected e;
    e.offered = action != QLatin1String("save on card") || (c.m.card && !c.d.shownRunning && !c.d.lockTicked);
    return e;
}

} // namespace

Expected expectedOf(const WindowAndDevice &d, const QString &action)
{
    const ModelFacts &m = factsOf(d.model);
    const FamilyPoints &pt = *m.points;
    const Ctx c{d, m, pt, pt.mode == kNone ? 0 : at(d.shown, pt.mode)};
    const Expected e = actionExpected(c, action);
    // Another device on the port gets nothing the window chose from what the first one holds,
    // and the window says so; it gives nothing as the first one's either.
    if (d.otherDevice && e.offered)
        return nothing(QStringLiteral("another device stands on the port"), !action.startsWith(QLatin1String("download")));
    return e;
}

} // namespace therapy::testing
