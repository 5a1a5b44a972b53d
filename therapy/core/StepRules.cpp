#include "therapy/core/StepRules.h"

#include "device/core/ModelTable.h"

namespace therapy {

namespace {

// One composition: first key, literal, second key, literal.
enum class Key { None, Pressure, Unit, Ipap, Epap, RampPressure, RampTime, VelviLevel, StringOff, TriggerInsp,
                 TriggerExp, BackupRate, RiseTime, HumidifierLevel };

struct Composition {
    LimitText id;
    Key first;
    const char *middle; // UTF-8
    Key second;
    const char *last;
};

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
};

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
    float p, q, s;
    qint32 pv, qv, sv;
};

constexpr qint32 kHalf = 5; // 0.5 cmH2O in device units

Values pressureValues(const SettingsEdits &edits, const device::ModelDescriptor &row)
{
    Values v;
    v.pv = edits.value(SettingEdit::PMin).value_or(0);
    v.qv = edits.value(SettingEdit::PMax).value_or(0);
    v.sv = edits.value(SettingEdit::PStart).value_or(0);
    v.p = float(v.pv) / 10.0f;
    // The K4 holds its Velvi level in the maximum's row, unscaled.
    v.q = row.hasVelvi ? float(v.qv) : float(v.qv) / 10.0f;
    v.s = float(v.sv) / 10.0f;
    return v;
}

void setTenths(SettingsEdits &edits, SettingEdit edit, qint32 value) { edits.set(edit, value, formatTenths(value)); }

StepOutcome refused(LimitText limit, bool space = true, QString tail = {})
{
    StepOutcome o;
    o.kind = StepOutcome::Refused;
    o.limit = limit;
    o.spaceAfterCaption = space;
    o.tail = std::move(tail);
    return o;
}

StepOutcome modeMismatch()
{
    StepOutcome o;
    o.kind = StepOutcome::ModeMismatch;
    return o;
}

StepOutcome stepped() { return {}; }

QString boundTail(const SettingsEdits &edits, SettingEdit bound, const SettingsTexts &t)
{
    return edits.text(bound) + QLatin1Char(')') + t.unit;
}

// The ramp start pressure follows a pressure lowered below it; the value shown is then no
// longer the device's until the release writes it.
StepOutcome carryRampStart(SettingsEdits &edits, qint32 rampStart, qint32 lowered)
{
    StepOutcome o;
    if (rampStart > lowered) {
        setTenths(edits, SettingEdit::PStart, lowered);
        edits[SettingEdit::PStart].confirmed = false;
        o.carried = true;
    }
    return o;
}

StepOutcome stepPMin(bool up, StepPhase phase, const device::ModelDescriptor &row, int mode, SettingsEdits &e,
                     const SettingsTexts &t)
{
    const Values v = pressureValues(e, row);
    const float p = v.p, q = v.q;
    const bool backupRate = row.hasBackupRate;
    if (up) {
        bool ok;
        StepOutcome no;
        if (mode == 1 && backupRate) {
            ok = q <= p && p >= 4.0f && p <= 24.5f;
            no = refused(LimitText::IpapMax25);
        } else if (mode == 1) {
            ok = q <= p && p <= 19.5f;
            no = refused(LimitText::IpapMax20, false);
        } else if (mode == 3) {
            ok = p < q && p >= 4.0f;
            no = refused(LimitText::QmodeMinMaxQmodeMax, false);
        } else {
            ok = p >= 4.0f && p <= 19.5f;
            no = refused(LimitText::PressureMax);
        }
        if (!ok)
            return no;
        setTenths(e, SettingEdit::PMin, v.pv + kHalf);
        return stepped();
    }
    const qint32 n = v.pv - kHalf;
    if (mode == 1 && backupRate) {
        if (!(q + 0.5f <= p && p >= 4.5f && p <= 25.0f))
            return refused(LimitText::EpapIpapMin4);
        setTenths(e, SettingEdit::PMin, n);
    } else if (mode == 1) {
        if (!(q + 0.5f <= p && p <= 20.0f))
            return refused(LimitText::IpapMinEpap, true, QStringLiteral(" (") + boundTail(e, SettingEdit::PMax, t));
        setTenths(e, SettingEdit::PMin, n);
    } else if (mode == 3) {
        const bool ok = phase == StepPhase::First ? p >= 4.5f && p <= q : p > 4.0f && p <= q;
        if (!ok)
            return refused(LimitText::QmodeMinMin4);
        setTenths(e, SettingEdit::PMin, n);
        if (phase == StepPhase::Repeat)
            return carryRampStart(e, v.sv, n);
    } else {
        if (!(p >= 4.5f && p <= 20.0f))
            return refused(LimitText::PressureMin);
        setTenths(e, SettingEdit::PMin, n);
        return carryRampStart(e, v.sv, n);
    }
    return stepped();
}

StepOutcome stepPMax(bool up, const device::ModelDescriptor &row, int mode, SettingsEdits &e, const SettingsTexts &t)
{
    const Values v = pressureValues(e, row);
    const float p = v.p, q = v.q;
    const bool backupRate = row.hasBackupRate;
    if (mode == 1 || mode == 3) {
        if (up) {
            if (mode == 1 && backupRate && !(q >= 4.0f && q <= p - 0.5f))
                return refused(LimitText::IpapMinEpap);
            if (mode == 1 && !backupRate && !(q >= 4.0f && q <= 19.5f && q <= p - 0.5f))
                return refused(LimitText::IpapEpapMax20);
            if (mode == 3 && !(q < 20.0f && q >= p))
                return refused(LimitText::QmodeMaxMax20);
            setTenths(e, SettingEdit::PMax, v.qv + kHalf);
            return stepped();
        }
        const qint32 n = v.qv - kHalf;
        if (mode == 1 && backupRate && !(q >= 4.5f && q <= p))
            return refused(LimitText::EpapMin4Unit);
        if (mode == 1 && !backupRate && !(q >= 4.5f && q <= 20.0f && q <= p))
            return refused(LimitText::EpapMin4);
        if (mode == 3 && !(q > p && q <= 20.0f))
            return refused(LimitText::QmodeMaxMinQmodeMin);
        setTenths(e, SettingEdit::PMax, n);
        if (mode == 1)
            return carryRampStart(e, v.sv, n);
        return stepped();
    }
    if (!row.hasVelvi)
        return modeMismatch();
    // The Pelora K4 holds its Velvi level here, 0 shown as the Off text.
    const qint32 level = v.qv;
    if (up) {
        if (!(q >= 0.0f && q < 5.0f))
            return refused(LimitText::VelviLevelMax);
        e.set(SettingEdit::PMax, level + 1, QString::number(level + 1));
        return stepped();
    }
    if (!(q > 0.0f && q <= 5.0f))
        return refused(LimitText::VelviLevelMin);
    e.set(SettingEdit::PMax, level - 1, levelText(level - 1, true, t.stringOff));
    return stepped();
}

StepOutcome stepPStart(bool up, const device::ModelDescriptor &row, int mode, SettingsEdits &e, const SettingsTexts &t)
{
    const Values v = pressureValues(e, row);
    const float s = v.s;
    const float r = mode == 1 ? v.q : v.p;
    if (up) {
        if (!(s >= 4.0f && r - 0.5f >= s)) {
            if (mode == 1)
                return refused(LimitText::RampPressureMaxEpap, true, boundTail(e, SettingEdit::PMax, t));
            if (mode == 3)
                return refused(LimitText::RampPressureMaxQmodeMin, true, boundTail(e, SettingEdit::PMin, t));
            return refused(LimitText::RampPressureMaxPressure, true, boundTail(e, SettingEdit::PMin, t));
        }
        setTenths(e, SettingEdit::PStart, v.sv + kHalf);
        return stepped();
    }
    if (!(s >= 4.5f && s <= r))
        return refused(LimitText::RampPressureMin4);
    setTenths(e, SettingEdit::PStart, v.sv - kHalf);
    return stepped();
}

StepOutcome stepTStart(bool up, SettingsEdits &e)
{
    const qint32 t = e.value(SettingEdit::TStart).value_or(0);
    if (up) {
        if (!(t >= 5 && t <= 55))
            return refused(LimitText::RampTimeMax);
        e.set(SettingEdit::TStart, t + 5, QString::number(t + 5));
        return stepped();
    }
    if (!(t >= 10 && t <= 60))
        return refused(LimitText::RampTimeMin);
    e.set(SettingEdit::TStart, t - 5, QString::number(t - 5));
    return stepped();
}

// An integer editor: step within [low, high] of the value before the step.
struct IntRule {
    int low, high, delta;
    LimitText limit;
    bool autoForZero = false;
    bool offForZero = false;
};

StepOutcome stepInteger(SettingEdit edit, const IntRule &rule, SettingsEdits &e, const SettingsTexts &t)
{
    const qint32 value = e.value(edit).value_or(0);
    if (value < rule.low || value > rule.high)
        return refused(rule.limit);
    const qint32 n = value + rule.delta;
    if (rule.offForZero)
        e.set(edit, n, levelText(n, true, t.stringOff));
    else
        e.set(edit, n, triggerText(n, rule.autoForZero));
    return stepped();
}

} // namespace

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
    e[edit].confirmed = false;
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
    case ActiveControl::TrDown: return stepTStart(up, e);
    case ActiveControl::TrigIUp:
    case ActiveControl::TrigIDown: {
        // The first step serves the K6 and K7 in bi-level; the repeat tells the K7 from all others.
        if (mode != 1 || (first && !bilevel))
            return modeMismatch();
        if (backupRate)
            return up ? stepInteger(edit, {0, 8, 1, LimitText::InspTriggerMax, true}, e, t)
                      : stepInteger(edit, {1, 9, -1, LimitText::InspTriggerMin, true}, e, t);
        return up ? stepInteger(edit, {1, 8, 1, LimitText::InspTriggerMax}, e, t)
                  : stepInteger(edit, {2, 9, -1, LimitText::InspTriggerMin1}, e, t);
    }
    case ActiveControl::TrigEUp:
    case ActiveControl::TrigEDown:
        if (mode != 1 || (first && !up && !backupRate))
            return modeMismatch();
        return up ? stepInteger(edit, {0, 8, 1, LimitText::ExpTriggerMax, true}, e, t)
                  : stepInteger(edit, {1, 9, -1, LimitText::ExpTriggerMin, true}, e, t);
    case ActiveControl::BackupUp:
    case ActiveControl::BackupDown:
        if (mode != 1)
            return modeMismatch();
        return up ? stepInteger(edit, {4, 29, 1, LimitText::BackupRateMax}, e, t)
                  : stepInteger(edit, {5, 30, -1, LimitText::BackupRateMin}, e, t);
    case ActiveControl::RiseTimeUp:
    case ActiveControl::RiseTimeDown:
        if (mode != 1)
            return modeMismatch();
        return up ? stepInteger(edit, {1, 4, 1, LimitText::RiseTimeMax}, e, t)
                  : stepInteger(edit, {2, 5, -1, LimitText::RiseTimeMin}, e, t);
    case ActiveControl::humidifierUp:
    case ActiveControl::humidifierDown: {
        const bool k2 = row.hasHumidifierLevel;
        if (up)
            return stepInteger(edit, {k2 ? 0 : 1, 8, 1, LimitText::HumidifierLevelMax, false, k2}, e, t);
        return k2 ? stepInteger(edit, {1, 9, -1, LimitText::HumidifierLevelOff, false, true}, e, t)
                  : stepInteger(edit, {2, 9, -1, LimitText::HumidifierLevelMin}, e, t);
    }
    default: return modeMismatch();
    }
}

QString limitMessageText(const QString &modelCaption, const StepOutcome &outcome, const SettingsTexts &texts)
{
    return modelCaption + (outcome.spaceAfterCaption ? QStringLiteral(" ") : QString()) + limitText(outcome.limit, texts)
        + outcome.tail;
}

QList<SettingEdit> editsReadBy(ActiveControl button, DeviceModel model, int mode)
{
    using E = SettingEdit;
    const bool k2Family = device::modelDescriptor(model).inK2Family();
    const bool bilevel = mode == 1, qmode = mode == 3;
    switch (button) {
    case ActiveControl::PMinUp:
    case ActiveControl::PMinDown:
    case ActiveControl::PiUp:
    case ActiveControl::PiDown:
    case ActiveControl::TrUp:
    case ActiveControl::TrDown:
        if (k2Family)
            return {E::PMin, E::PStart, E::TStart};
        break;
    default: break;
    }
    switch (button) {
    case ActiveControl::PMinUp: return bilevel || qmode ? QList<E>{E::PMin, E::PMax} : QList<E>{E::PMin};
    case ActiveControl::PMinDown: return bilevel ? QList<E>{E::PMin, E::PMax} : qmode ? QList<E>{E::PMin, E::PMax, E::PStart}
                                                                                      : QList<E>{E::PMin, E::PStart};
    case ActiveControl::PMaxUp: return bilevel || qmode ? QList<E>{E::PMin, E::PMax} : QList<E>{E::PMax};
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
    case ActiveControl::BackupDown: return {E::TrigE, E::BackUp};
    case ActiveControl::RiseTimeUp:
    case ActiveControl::RiseTimeDown: return {E::TrigE, E::RiseTime};
    case ActiveControl::humidifierUp:
    case ActiveControl::humidifierDown: return {E::humidifier};
    default: return {};
    }
}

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
