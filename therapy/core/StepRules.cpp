/*
 * Moves a setting's edit by one step for an up or down button and words the refusal when a limit
 * stops it. stepSetting finds the button's edit and range and hands over to the rule of that
 * control, which checks the held values, then sets the new value and its text together. A refused
 * step comes back as a StepOutcome with the id of its limit, which limitMessageText turns into the
 * message through limitText and the table of compositions. No state is kept here between steps:
 * everything a rule reads or changes is in the SettingsEdits passed in. editsReadBy and
 * editorWriteOf describe the same buttons to the callers and have to change along with the rules.
 */
#include "therapy/core/StepRules.h"

#include "device/core/ModelTable.h"
#include "therapy/core/SettingLimits.h"

namespace therapy {

namespace {

// One composition: first key, literal, second key, literal.
enum class Key { None, Pressure, Unit, Ipap, Epap, RampPressure, RampTime, VelviLevel, StringOff, TriggerInsp,
                 TriggerExp, BackupRate, RiseTime, HumidifierLevel };

// Key::None gives an empty part, so a text can begin with its literal, as the Q-mode ones do with
// the barred P, or end after it.
struct Composition {
    LimitText id;
    Key first;
    const char *middle; // UTF-8
    Key second;
    const char *last;
};

// Looked up by id, so the order of the rows is free, but a LimitText without a row gives an empty
// message. The numbers are part of the literals: changing a setting's range does not change them.
// A text that ends in " (" is left open for the tail from boundTail to close.
constexpr Composition kLimitTexts[] = {
    {LimitText::PressureMax, Key::Pressure, " <= 20 ", Key::Unit, ""},
    {LimitText::PressureMin, Key::Pressure, " >=4 ", Key::Unit, ""},
    {LimitText::IpapMax20, Key::Ipap, " <= 20 ", Key::Unit, ""},
    {LimitText::IpapMax25, Key::Ipap, " <= 25 ", Key::None, ""},
    {LimitText::IpapMinEpap, Key::Ipap, " >=", Key::Epap, ""},
    {LimitText::IpapEpapMax20, Key::Ipap, " >= ", Key::Epap, " <= 20"},
    {LimitText::EpapIpapMin4, Key::Epap, " <= ", Key::Ipap, " >= 4"},
    {LimitText::EpapMin4Unit, Key::Epap, " >= 4 ", Key::Unit, ""},
    {LimitText::EpapMin4, Key::Epap, " >= 4 ", Key::None, ""},
    {LimitText::QmodeMaxMax20, Key::None, "P\u00AF <= 20 ", Key::Unit, ""},
    {LimitText::QmodeMaxMinQmodeMin, Key::None, "P\u00AF >= P_ ", Key::Unit, ""},
    {LimitText::QmodeMinMaxQmodeMax, Key::None, "P_ <= P\u00AF ", Key::Unit, ""},
    {LimitText::QmodeMinMin4, Key::None, "P_ >= 4 ", Key::Unit, ""},
    {LimitText::RampPressureMaxPressure, Key::RampPressure, " <= ", Key::Pressure, " ("},
    {LimitText::RampPressureMaxEpap, Key::RampPressure, " <=", Key::Epap, " ("},
    {LimitText::RampPressureMaxQmodeMin, Key::RampPressure, " <= P_ (", Key::None, ""},
    {LimitText::RampPressureMin4, Key::RampPressure, " >= 4 ", Key::Unit, ""},
    {LimitText::RampTimeMax, Key::RampTime, " <= 60 min", Key::None, ""},
    {LimitText::RampTimeMin, Key::RampTime, ">= 5 min", Key::None, ""},
    {LimitText::VelviLevelMax, Key::VelviLevel, " <=5 ", Key::None, ""},
    {LimitText::VelviLevelMin, Key::VelviLevel, " >= ", Key::StringOff, ""},
    {LimitText::InspTriggerMax, Key::TriggerInsp, " <= 9", Key::None, ""},
    {LimitText::InspTriggerMin, Key::TriggerInsp, " >= auto", Key::None, ""},
    {LimitText::InspTriggerMin1, Key::TriggerInsp, " >=1", Key::None, ""},
    {LimitText::ExpTriggerMax, Key::TriggerExp, " <= 9", Key::None, ""},
    {LimitText::ExpTriggerMin, Key::TriggerExp, " >= auto", Key::None, ""},
    {LimitText::BackupRateMax, Key::BackupRate, " <= 30", Key::None, ""},
    {LimitText::BackupRateMin, Key::BackupRate, " >= 4", Key::None, ""},
    {LimitText::RiseTimeMax, Key::RiseTime, " <= 5", Key::None, ""},
    {LimitText::RiseTimeMin, Key::RiseTime, " >= 1", Key::None, ""},
    {LimitText::HumidifierLevelOff, Key::HumidifierLevel, " >=off ", Key::None, ""},
    {LimitText::HumidifierLevelMin, Key::HumidifierLevel, " >=1 ", Key::None, ""},
    {LimitText::HumidifierLevelMax, Key::HumidifierLevel, " <=9 ", Key::None, ""},
    {LimitText::IpapDownToEpap, Key::Ipap, " >= ", Key::Epap, ""},
};

// There is no default case, so that a compiler that warns about unhandled enumerators can point
// out a new Key; without its own case it would give an empty text.
QString keyText(Key key, const SettingsTexts &t)
{
    switch (key) {
    case Key::Pressure: return t.pressure;
    case Key::Unit: return t.unit;
    case Key::Ipap: return t.ipap;
    case Key::Epap: return t.epap;
    case Key::RampPressure: return t.rampPressure;
    case Key::RampTime: return t.rampTime;
    case Key::VelviLevel: return t.velviLevel;
    case Key::StringOff: return t.stringOff;
    case Key::TriggerInsp: return t.triggerInsp;
    case Key::TriggerExp: return t.triggerExp;
    case Key::BackupRate: return t.backupRate;
    case Key::RiseTime: return t.riseTime;
    case Key::HumidifierLevel: return t.humidifierLevel;
    case Key::None: break;
    }
    return {};
}

// The rules compare pressures in cmH2O, single precision; the steps move the edits' values,
// held in the device's units, never read back from their texts. A value not held counts as 0,
// which no rule steps from but the levels that start at 0.
struct Values {
    // PMin, PMax and PStart as the rules compare them with each other: a held 85 becomes 8.5.
    float p, q, s;
    // The same three as held, for the checks against a LimitRange and for computing the new value.
    qint32 pv, qv, sv;
};

// Takes all three values whatever the button, so each pressure rule starts from one snapshot made
// before it sets anything.
Values pressureValues(const SettingsEdits &edits, const device::ModelDescriptor &row)
{
    Values v;
    v.pv = edits.value(SettingEdit::PMin).value_or(0);
    v.qv = edits.value(SettingEdit::PMax).value_or(0);
    v.sv = edits.value(SettingEdit::PStart).value_or(0);
    // Multiples of 5 tenths divide to exact floats (85 to 8.5), so the comparisons with 0.5 added
    // or subtracted are exact right at a bound.
    v.p = float(v.pv) / 10.0f;
    // The K4 holds its Velvi level in the maximum's row, unscaled.
    v.q = row.hasVelvi ? float(v.qv) : float(v.qv) / 10.0f;
    v.s = float(v.sv) / 10.0f;
    return v;
}

// Value and text are set in one call so that the two cannot drift apart; the value stays in
// tenths, only the text is formatted.
void setTenths(SettingsEdits &edits, SettingEdit edit, qint32 value) { edits.set(edit, value, formatTenths(value)); }

// Builds the outcome only and leaves the edits alone. The rules return it before they set a value,
// so a refused step keeps the old value and text.
StepOutcome refused(LimitText limit, bool space = true, QString tail = {})
{
    StepOutcome o;
    o.kind = StepOutcome::Refused;
    o.limit = limit;
    o.spaceAfterCaption = space;
    o.tail = std::move(tail);
    return o;
}

// The limit keeps its default, PressureMax, and means nothing here: look at kind before composing
// a limit message.
StepOutcome modeMismatch()
{
    StepOutcome o;
    o.kind = StepOutcome::ModeMismatch;
    return o;
}

// A default StepOutcome is a step taken with nothing carried along.
StepOutcome stepped() { return {}; }

// Closes the parenthesis that the limit text or the caller opened. With the bound shown as "8.0"
// and the unit "cmH2O" it gives "8.0)cmH2O". It uses the edit's text, so the message shows the
// bound just as the window does.
QString boundTail(const SettingsEdits &edits, SettingEdit bound, const SettingsTexts &t)
{
    return edits.text(bound) + QLatin1Char(')') + t.unit;
}

// The ramp start pressure follows a pressure lowered below it; the value shown is then no
// longer the device's until the release writes it.
StepOutcome carryRampStart(SettingsEdits &edits, qint32 rampStart, qint32 lowered)
{
    // The outcome is Stepped either way, so callers can return it as their own result. With the
    // pressure lowered from 80 to 75, a ramp start of 80 follows to 75 and carried is set; one of
    // 75 or 70 stays.
    StepOutcome o;
    if (rampStart > lowered) {
        setTenths(edits, SettingEdit::PStart, lowered);
        edits[SettingEdit::PStart].confirmed = false;
        o.carried = true;
    }
    return o;
}

// The range of the edit's setting; the edits that show a setting in the mode always have one.
LimitRange rangeOf(const device::ModelDescriptor &row, SettingEdit edit, int mode)
{
    // stepSetting asks for a range before it knows whether the button fits the mode, so a missing
    // one must not fail; the default range stands in until the mode is checked.
    return editRange(row, edit, mode).value_or(LimitRange{});
}

// The PMin edit is the IPAP in mode 1, the Q-mode minimum in mode 3 and the CPAP pressure
// otherwise. In mode 1 it is therefore the higher of the two pressures, with PMax as its floor,
// while in mode 3 PMax is its ceiling.
StepOutcome stepPMin(bool up, StepPhase phase, const device::ModelDescriptor &row, int mode, SettingsEdits &e,
                     const SettingsTexts &t)
{
    const Values v = pressureValues(e, row);
    const float p = v.p, q = v.q;
    const qint32 pv = v.pv;
    const LimitRange r = rangeOf(row, SettingEdit::PMin, mode);
    const bool backupRate = row.hasBackupRate;
    if (up) {
        bool ok;
        StepOutcome no;
        if (mode == 1 && backupRate) {
            // The top is tested one step early, so the new value cannot pass it: with a high of
            // 250 and a step of 5, 245 still goes to 250 and 250 is refused.
            ok = q <= p && pv >= r.low && pv <= r.high - r.step;
            no = refused(LimitText::IpapMax25);
        } else if (mode == 1) {
            ok = q <= p && pv <= r.high - r.step;
            no = refused(LimitText::IpapMax20, false);
        } else if (mode == 3) {
            // The ceiling is the Q-mode maximum, not the top of the range. With a maximum of 8.5,
            // a minimum of 8.0 goes up to 8.5; once the two are equal the step is refused.
            ok = p < q && pv >= r.low;
            no = refused(LimitText::QmodeMinMaxQmodeMax, false);
        } else {
            // Raising the CPAP pressure moves it away from the ramp start below it, so nothing has
            // to be carried.
            ok = pv >= r.low && pv <= r.high - r.step;
            no = refused(LimitText::PressureMax);
        }
        if (!ok)
            return no;
        setTenths(e, SettingEdit::PMin, pv + r.step);
        return stepped();
    }
    // Computed ahead of the checks, but set only in the branches that pass them.
    const qint32 n = pv - r.step;
    if (mode == 1 && backupRate) {
        // Stopped at the EPAP, the message names that bound alone.
        if (!(q + 0.5f <= p))
            return refused(LimitText::IpapDownToEpap);
        // Tested after the EPAP, so this message appears only when the EPAP left room and the
        // range itself stops the step.
        if (!(pv >= r.low + r.step && pv <= r.high))
            return refused(LimitText::EpapIpapMin4);
        setTenths(e, SettingEdit::PMin, n);
    } else if (mode == 1) {
        // The IPAP may come down onto the EPAP but not below it: with an EPAP of 8.0, 8.5 goes to
        // 8.0 and 8.0 is refused. This limit text has no open parenthesis, so the tail brings its
        // own.
        if (!(q + 0.5f <= p && pv <= r.high))
            return refused(LimitText::IpapMinEpap, true, QStringLiteral(" (") + boundTail(e, SettingEdit::PMax, t));
        setTenths(e, SettingEdit::PMin, n);
    } else if (mode == 3) {
        const bool ok = phase == StepPhase::First ? pv >= r.low + r.step && p <= q : pv > r.low && p <= q;
        if (!ok)
            return refused(LimitText::QmodeMinMin4);
        setTenths(e, SettingEdit::PMin, n);
        if (phase == StepPhase::Repeat)
            return carryRampStart(e, v.sv, n);
    } else {
        if (!(pv >= r.low + r.step && pv <= r.high))
            return refused(LimitText::PressureMin);
        setTenths(e, SettingEdit::PMin, n);
        // The ramp start is held to this pressure, so it has to come down with it: with both at
        // 8.0, one step leaves both at 7.5.
        return carryRampStart(e, v.sv, n);
    }
    return stepped();
}

// The PMax edit is the EPAP in mode 1, the Q-mode maximum in mode 3 and, in other modes, the Velvi
// level of a row that has one.
StepOutcome stepPMax(bool up, const device::ModelDescriptor &row, int mode, SettingsEdits &e, const SettingsTexts &t)
{
    const Values v = pressureValues(e, row);
    const float p = v.p, q = v.q;
    const qint32 qv = v.qv;
    const bool backupRate = row.hasBackupRate;
    if (mode == 1 || mode == 3) {
        // The K7's EPAP goes up to its IPAP, the K6's also no higher than its range.
        const LimitRange r = rangeOf(row, SettingEdit::PMax, mode);
        if (up) {
            // Half a unit of room is needed below the IPAP: an EPAP of 8.0 under an IPAP of 8.5
            // goes up to 8.5, and there the next step is refused.
            if (mode == 1 && backupRate && !(qv >= r.low && q <= p - 0.5f))
                return refused(LimitText::IpapMinEpap);
            if (mode == 1 && !backupRate && !(qv >= r.low && qv <= r.high - r.step && q <= p - 0.5f))
                return refused(LimitText::IpapEpapMax20);
            if (mode == 3 && !(qv < r.high && q >= p))
                return refused(LimitText::QmodeMaxMax20);
            setTenths(e, SettingEdit::PMax, qv + r.step);
            return stepped();
        }
        const qint32 n = qv - r.step;
        if (mode == 1 && backupRate && !(qv >= r.low + r.step && q <= p))
            return refused(LimitText::EpapMin4Unit);
        if (mode == 1 && !backupRate && !(qv >= r.low + r.step && qv <= r.high && q <= p))
            return refused(LimitText::EpapMin4);
        // Strictly above the minimum, so the maximum can come down onto it and no further: over a
        // minimum of 8.0, 8.5 goes to 8.0 and is then refused.
        if (mode == 3 && !(q > p && qv <= r.high))
            return refused(LimitText::QmodeMaxMinQmodeMin);
        setTenths(e, SettingEdit::PMax, n);
        // In mode 1 the ramp start is bounded by the EPAP, so lowering the EPAP can carry it down.
        // In mode 3 its bound is the Q-mode minimum, which this step does not touch.
        if (mode == 1)
            return carryRampStart(e, v.sv, n);
        return stepped();
    }
    // Outside modes 1 and 3 this edit has a meaning only on a row with a Velvi level.
    if (!row.hasVelvi)
        return modeMismatch();
    // The Pelora K4 holds its Velvi level here, 0 shown as the Off text.
    const LimitRange r = rangeOf(row, SettingEdit::PMax, mode);
    if (up) {
        if (!(qv >= r.low && qv <= r.high - r.step))
            return refused(LimitText::VelviLevelMax);
        // The level is a plain count, so setTenths must not be used: it would format the level as
        // a pressure.
        e.set(SettingEdit::PMax, qv + r.step, QString::number(qv + r.step));
        return stepped();
    }
    if (!(qv >= r.low + r.step && qv <= r.high))
        return refused(LimitText::VelviLevelMin);
    // Only a step down can arrive at 0, which is why the Off text is passed here and not on the
    // way up.
    e.set(SettingEdit::PMax, qv - r.step, levelText(qv - r.step, true, t.stringOff));
    return stepped();
}

StepOutcome stepPStart(bool up, const device::ModelDescriptor &row, int mode, SettingsEdits &e, const SettingsTexts &t)
{
    const Values v = pressureValues(e, row);
    const float s = v.s;
    // In mode 1 the ramp start may rise to the EPAP, otherwise to the CPAP pressure or the Q-mode
    // minimum, both held in PMin. editsReadBy makes the same choice for these buttons.
    const float bound = mode == 1 ? v.q : v.p;
    const LimitRange r = rangeOf(row, SettingEdit::PStart, mode);
    if (up) {
        // The ceiling is the current bound, not the top of the range: under a bound of 8.0, a ramp
        // start of 7.5 goes to 8.0 and is then refused.
        if (!(v.sv >= r.low && bound - 0.5f >= s)) {
            // The edit passed to boundTail has to be the one the bound was taken from, or the
            // message would show a value that did not stop the step.
            if (mode == 1)
                return refused(LimitText::RampPressureMaxEpap, true, boundTail(e, SettingEdit::PMax, t));
            if (mode == 3)
                return refused(LimitText::RampPressureMaxQmodeMin, true, boundTail(e, SettingEdit::PMin, t));
            return refused(LimitText::RampPressureMaxPressure, true, boundTail(e, SettingEdit::PMin, t));
        }
        setTenths(e, SettingEdit::PStart, v.sv + r.step);
        return stepped();
    }
    // With a low end of 40 and a step of 5, 45 goes down to 40 and 40 is refused.
    if (!(v.sv >= r.low + r.step && s <= bound))
        return refused(LimitText::RampPressureMin4);
    setTenths(e, SettingEdit::PStart, v.sv - r.step);
    return stepped();
}

// The ramp time is in whole minutes and has no tie to the other edits, so its own range decides
// alone. With 5 to 60 in steps of 5, 55 goes up to 60 and 60 is refused.
StepOutcome stepTStart(bool up, const LimitRange &r, SettingsEdits &e)
{
    const qint32 t = e.value(SettingEdit::TStart).value_or(0);
    if (up) {
        if (!(t >= r.low && t <= r.high - r.step))
            return refused(LimitText::RampTimeMax);
        e.set(SettingEdit::TStart, t + r.step, QString::number(t + r.step));
        return stepped();
    }
    if (!(t >= r.low + r.step && t <= r.high))
        return refused(LimitText::RampTimeMin);
    e.set(SettingEdit::TStart, t - r.step, QString::number(t - r.step));
    return stepped();
}

// An integer editor: a step up from the low end of its range to one below the top, a step
// down from one above the low end to the top.
struct IntRule {
    // Callers fill this by position: the two limits, then the auto flag, then the off flag.
    LimitText upLimit, downLimit;
    bool autoForZero = false;
    // Tested before autoForZero, so it wins if both are set.
    bool offForZero = false;
};

// Serves the triggers, the backup rate, the rise time and the humidifier level, which depend on no
// other edit; whether the mode allows them is settled by the caller.
StepOutcome stepInteger(SettingEdit edit, bool up, const LimitRange &r, const IntRule &rule, SettingsEdits &e,
                        const SettingsTexts &t)
{
    const qint32 value = e.value(edit).value_or(0);
    // With a range of 1 to 9 and a step of 1, up is taken from 1 to 8 and down from 2 to 9.
    const bool inRange = up ? value >= r.low && value <= r.high - r.step : value >= r.low + r.step && value <= r.high;
    if (!inRange)
        return refused(up ? rule.upLimit : rule.downLimit);
    const qint32 n = value + (up ? r.step : -r.step);
    if (rule.offForZero)
        e.set(edit, n, levelText(n, true, t.stringOff));
    else
        e.set(edit, n, triggerText(n, rule.autoForZero));
    return stepped();
}

} // namespace

// The literals are decoded as UTF-8 because the bar in the symbol for the maximum pressure takes
// two bytes there; read as Latin-1 it would come out as two characters.
QString limitText(LimitText id, const SettingsTexts &texts)
{
    for (const Composition &c : kLimitTexts)
        if (c.id == id)
            return keyText(c.first, texts) + QString::fromUtf8(c.middle) + keyText(c.second, texts)
                + QString::fromUtf8(c.last);
    return {};
}

StepOutcome stepSetting(ActiveControl button, StepPhase phase, const device::ModelDescriptor &row, int mode,
                        SettingsEdits &e, const SettingsTexts &t)
{
    const SettingEdit edit = editOf(button);
    // Cleared before any check, so the edit counts as unconfirmed even when the step is then
    // refused or does not fit the mode.
    e[edit].confirmed = false;
    const LimitRange range = rangeOf(row, edit, mode);
    const bool up = isUpButton(button);
    const bool backupRate = row.hasBackupRate;
    const bool bilevel = row.isBilevel;
    const bool first = phase == StepPhase::First;
    switch (button) {
    case ActiveControl::PMinUp:
    case ActiveControl::PMinDown: return stepPMin(up, phase, row, mode, e, t);
    case ActiveControl::PMaxUp:
    case ActiveControl::PMaxDown: return stepPMax(up, row, mode, e, t);
    case ActiveControl::PiUp:
    case ActiveControl::PiDown: return stepPStart(up, row, mode, e, t);
    case ActiveControl::TrUp:
    case ActiveControl::TrDown: return stepTStart(up, range, e);
    case ActiveControl::TrigIUp:
    case ActiveControl::TrigIDown:
        // The first step serves the K6 and K7 in bi-level; the repeat tells the K7 from all others.
        if (mode != 1 || (first && !bilevel))
            return modeMismatch();
        // On a row with a backup rate the inspiratory trigger goes down to 0, shown as auto; on
        // the others the limit text names 1 as the lowest value.
        if (backupRate)
            return stepInteger(edit, up, range, {LimitText::InspTriggerMax, LimitText::InspTriggerMin, true}, e, t);
        return stepInteger(edit, up, range, {LimitText::InspTriggerMax, LimitText::InspTriggerMin1}, e, t);
    case ActiveControl::TrigEUp:
    case ActiveControl::TrigEDown:
        if (mode != 1 || (first && !up && !backupRate))
            return modeMismatch();
        return stepInteger(edit, up, range, {LimitText::ExpTriggerMax, LimitText::ExpTriggerMin, true}, e, t);
    case ActiveControl::BackupUp:
    case ActiveControl::BackupDown:
        if (mode != 1)
            return modeMismatch();
        return stepInteger(edit, up, range, {LimitText::BackupRateMax, LimitText::BackupRateMin}, e, t);
    case ActiveControl::RiseTimeUp:
    case ActiveControl::RiseTimeDown:
        if (mode != 1)
            return modeMismatch();
        return stepInteger(edit, up, range, {LimitText::RiseTimeMax, LimitText::RiseTimeMin}, e, t);
    case ActiveControl::humidifierUp:
    case ActiveControl::humidifierDown: {
        // One flag picks both the lower limit text and the wording of 0, so a row whose level can
        // be switched off shows Off and has a message that names off as its end.
        const bool k2 = row.hasHumidifierLevel;
        return stepInteger(edit, up, range,
                           {LimitText::HumidifierLevelMax, k2 ? LimitText::HumidifierLevelOff : LimitText::HumidifierLevelMin,
                            false, k2},
                           e, t);
    }
    default: return modeMismatch();
    }
}

// Meant for a value already found outside its range. Whatever is not above the top gets a lower
// limit text, and so does a point without a range.
LimitText rangeLimitText(const device::ModelDescriptor &row, int point, qint32 value)
{
    const SettingsPoints &pt = settingsPoints(row);
    const std::optional<LimitRange> range = pointRange(row, point);
    const bool above = range && value > range->high;
    // The settings other than pressures, each with its own pair of texts. They are searched first,
    // which leaves only pressure points for the tests after the loop.
    const struct {
        int point;
        LimitText max, min;
    } settings[] = {
        {pt.rampTimeWrite, LimitText::RampTimeMax, LimitText::RampTimeMin},
        {pt.velviLevel, LimitText::VelviLevelMax, LimitText::VelviLevelMin},
        {pt.inspTrigger, LimitText::InspTriggerMax, row.hasBackupRate ? LimitText::InspTriggerMin : LimitText::InspTriggerMin1},
        {pt.expTrigger, LimitText::ExpTriggerMax, LimitText::ExpTriggerMin},
        {pt.backupRate, LimitText::BackupRateMax, LimitText::BackupRateMin},
        {pt.riseTime, LimitText::RiseTimeMax, LimitText::RiseTimeMin},
        {pt.humidifierLevel, LimitText::HumidifierLevelMax,
         row.hasHumidifierLevel ? LimitText::HumidifierLevelOff : LimitText::HumidifierLevelMin},
    };
    for (const auto &s : settings)
        if (point == s.point)
            return above ? s.max : s.min;
    const bool bilevel = point == pt.ipap || point == pt.epap || point == pt.bilevelRampStart;
    // Too high an EPAP or bi-level ramp start is answered with the IPAP's maximum, the top of the
    // three.
    if (bilevel && above)
        return row.hasBackupRate ? LimitText::IpapMax25 : LimitText::IpapMax20;
    if (point == pt.qmodeMaxPressure && above)
        return LimitText::QmodeMaxMax20;
    if (above)
        return LimitText::PressureMax;
    // From here on the value is not above its range, so the remaining choices are all lower
    // limits.
    if (point == pt.cpapRampStartWrite || point == pt.bilevelRampStart || point == pt.qmodeRampStart)
        return LimitText::RampPressureMin4;
    if (point == pt.epap)
        return LimitText::EpapMin4;
    // The CPAP pressure and the IPAP both end up with the general minimum.
    return point == pt.qmodeMinPressure ? LimitText::QmodeMinMin4 : LimitText::PressureMin;
}

// Call it for a refusal only. A ramp start stopped by an EPAP of 8.0 gives the caption, a space,
// the limit text up to "(", and then "8.0)" with the unit.
QString limitMessageText(const QString &modelCaption, const StepOutcome &outcome, const SettingsTexts &texts)
{
    return modelCaption + (outcome.spaceAfterCaption ? QStringLiteral(" ") : QString()) + limitText(outcome.limit, texts)
        + outcome.tail;
}

// Has to list whatever the step functions read or carry for the same button and mode; change a
// rule there and this list has to follow.
QList<SettingEdit> editsReadBy(ActiveControl button, const device::ModelDescriptor &row, int mode)
{
    using E = SettingEdit;
    // known() is asked first, so backend() is not called on an unknown row.
    const bool k2Family = row.known() && row.backend().stagesSettings();
    const bool bilevel = mode == 1, qmode = mode == 3;
    switch (button) {
    case ActiveControl::PMinUp:
    case ActiveControl::PMinDown:
    case ActiveControl::PiUp:
    case ActiveControl::PiDown:
    case ActiveControl::TrUp:
    case ActiveControl::TrDown:
        // Such a device takes pressure, ramp start and ramp time in one write, so a step of any of
        // them depends on all three, whatever the mode.
        if (k2Family)
            return {E::PMin, E::PStart, E::TStart};
        break;
    default: break;
    }
    switch (button) {
    case ActiveControl::PMinUp: return bilevel || qmode ? QList<E>{E::PMin, E::PMax} : QList<E>{E::PMin};
    // Lowering the Q-mode minimum or the CPAP pressure can carry the ramp start, so PStart is
    // listed. In mode 1 the ramp start hangs on the EPAP, and lowering the IPAP leaves it alone.
    case ActiveControl::PMinDown: return bilevel ? QList<E>{E::PMin, E::PMax} : qmode ? QList<E>{E::PMin, E::PMax, E::PStart}
                                                                                      : QList<E>{E::PMin, E::PStart};
    case ActiveControl::PMaxUp: return bilevel || qmode ? QList<E>{E::PMin, E::PMax} : QList<E>{E::PMax};
    // The mirror of the case above: here it is the EPAP of mode 1 whose lowering can carry the
    // ramp start.
    case ActiveControl::PMaxDown: return bilevel ? QList<E>{E::PMin, E::PMax, E::PStart}
                                        : qmode  ? QList<E>{E::PMin, E::PMax}
                                                 : QList<E>{E::PMax};
    case ActiveControl::PiUp:
    case ActiveControl::PiDown: return {E::PStart, bilevel ? E::PMax : E::PMin};
    case ActiveControl::TrUp:
    case ActiveControl::TrDown: return {E::TStart};
    case ActiveControl::TrigIUp:
    case ActiveControl::TrigIDown: return {E::TrigI};
    case ActiveControl::TrigEUp:
    case ActiveControl::TrigEDown: return {E::TrigE};
    case ActiveControl::BackupUp:
    // The step itself reads only BackUp. TrigE is listed for the write on release, which the
    // expiratory trigger, backup rate and rise time share; the rise time buttons list it for the
    // same reason.
    case ActiveControl::BackupDown: return {E::TrigE, E::BackUp};
    case ActiveControl::RiseTimeUp:
    case ActiveControl::RiseTimeDown: return {E::TrigE, E::RiseTime};
    case ActiveControl::humidifierUp:
    case ActiveControl::humidifierDown: return {E::humidifier};
    default: return {};
    }
}

// Maps the up and down buttons of a control to the same write. The pressure, ramp start and ramp
// time buttons have no case and reach the default, as does the Velvi level, which is stepped with
// the PMax buttons. A new button without a case would run the pressure write too.
EditorWrite editorWriteOf(ActiveControl button)
{
    switch (button) {
    case ActiveControl::TrigIUp:
    case ActiveControl::TrigIDown: return EditorWrite::InspirationTrigger;
    case ActiveControl::TrigEUp:
    case ActiveControl::TrigEDown:
    case ActiveControl::BackupUp:
    case ActiveControl::BackupDown:
    case ActiveControl::RiseTimeUp:
    case ActiveControl::RiseTimeDown: return EditorWrite::ExpTriggerBackupRiseTime;
    case ActiveControl::humidifierUp:
    case ActiveControl::humidifierDown: return EditorWrite::Humidifier;
    default: return EditorWrite::PressureAndRamp;
    }
}

} // namespace therapy
