/*
 * Decides from the values of a read-out what the panel may show and offer.
 * settingsModelFromReadout files each value under its measure point, and pointShownBy maps an edit
 * and the shown mode back to such a point. editHeld joins that point with the mode check;
 * heldValue, editConfirmed and unheldEditsOf build on it, and unheldControls gathers the controls
 * to disable. Where values depend on the mode, one read in one mode does not count as held while
 * the window shows another.
 */
#include "therapy/core/PanelModel.h"

#include "device/core/ModelTable.h"
#include "therapy/core/SettingsController.h"
#include "therapy/core/StepRules.h"

#include <algorithm>

namespace therapy {

namespace {

constexpr int kBilevel = 1, kQmode = 3;

// The mode whose values stand in the window: its values are read with it and shown in its rows.
bool valuesFollowMode(const device::ModelDescriptor &row) { return !row.hasVelvi && (row.isBilevel || row.hasQmode); }

} // namespace

SettingsModel settingsModelFromReadout(const device::ModelDescriptor &row, const device::PanelReadout &p)
{
    SettingsModel m(row);
    if (!row.family)
        return m;
    const SettingsPoints &pt = m.points();
    const device::FamilyReadout &r = p.values;
    // In the order of the reads: a later read of a point replaces the earlier one.
    const auto put = [&m](int point, const std::optional<qint32> &value) {
        if (point == kNoPoint)
            return;
        // An empty value erases the point too: when the second read of a point fails, the value of
        // the first does not survive.
        if (value)
            m.set(point, *value);
        else
            m.forget(point);
    };
    put(pt.humidifierOnOff, p.humidifierOnOff);
    put(pt.humidifierLevel, p.humidifierLevel);
    put(pt.mode, p.mode);
    put(pt.runningState, r.runningState);
    put(pt.rampState, r.rampState);
    put(pt.lock, r.lock);
    put(pt.remainingRampTime, r.remainingRampTime);
    const device::FamilyBackend &family = row.backend();
    if (family.readsModeWithValues())
        put(pt.mode, r.modePoint);
    // The read-out names pressures by role, not by point, so the mode they were read in must pick
    // the points they are filed under.
    const int mode = family.modeOfValues(row, p.mode, r.modePoint);
    const device::PressurePoints pressures = family.pressurePointsRead(row, mode);
    put(pressures.pressure, r.pressure);
    put(pressures.rampStart, r.rampStart);
    put(pressures.second, row.hasVelvi ? r.velviLevel : r.epapOrMaximum);
    put(pt.rampTimeRead, r.rampTime);
    if (row.hasVelvi)
        put(pt.velviSetting, r.velviSetting);
    // Pressures filed at the IPAP point mark a bi-level read. In other modes these four are left
    // alone, since putting an empty value would forget the point.
    if (pressures.pressure == pt.ipap) {
        put(pt.inspTrigger, r.inspTrigger);
        put(pt.expTrigger, r.expTrigger);
        put(pt.backupRate, r.backupRate);
        put(pt.riseTime, r.riseTime);
    }
    // Only for these families, as an empty second value would erase the ramp state filed above.
    if (family.hasSwitchesAndOnlineView())
        put(pt.rampState, p.rampStateAgain);
    return m;
}

int pointShownBy(SettingEdit edit, const device::ModelDescriptor &row, int shownMode)
{
    const SettingsPoints &pt = settingsPoints(row);
    // The model must have the mode as well: mode 3 on a row without Q-mode falls through to the
    // CPAP points.
    const bool bilevel = shownMode == kBilevel && row.isBilevel;
    const bool qmode = shownMode == kQmode && row.hasQmode;
    switch (edit) {
    case SettingEdit::PMin: return bilevel ? pt.ipap : qmode ? pt.qmodeMinPressure : pt.cpapPressureRead;
    case SettingEdit::PMax:
        return bilevel ? pt.epap : qmode ? pt.qmodeMaxPressure : row.hasVelvi ? pt.velviLevel : kNoPoint;
    case SettingEdit::PStart: return bilevel ? pt.bilevelRampStart : qmode ? pt.qmodeRampStart : pt.cpapRampStartRead;
    case SettingEdit::TStart: return pt.rampTimeRead;
    case SettingEdit::TrigI: return bilevel ? pt.inspTrigger : kNoPoint;
    case SettingEdit::TrigE: return bilevel && row.hasBackupRate ? pt.expTrigger : kNoPoint;
    case SettingEdit::BackUp: return bilevel && row.hasBackupRate ? pt.backupRate : kNoPoint;
    case SettingEdit::RiseTime: return bilevel && row.hasBackupRate ? pt.riseTime : kNoPoint;
    case SettingEdit::humidifier: return pt.humidifierLevel;
    }
    return kNoPoint;
}

bool modeHeldAsShown(const SettingsModel &model, int shownMode)
{
    if (!valuesFollowMode(model.row()))
        return true;
    const Known mode = model.mode();
    return mode && *mode == shownMode;
}

bool editHeld(SettingEdit edit, const SettingsModel &model, int shownMode)
{
    const int point = pointShownBy(edit, model.row(), shownMode);
    if (point == kNoPoint || !model.known(point))
        return false;
    // The ramp time and the humidifier level are one value whatever the mode.
    const bool byMode = edit != SettingEdit::TStart && edit != SettingEdit::humidifier;
    return !byMode || modeHeldAsShown(model, shownMode);
}

std::optional<qint32> heldValue(SettingEdit edit, const SettingsModel &model, int shownMode)
{
    if (!editHeld(edit, model, shownMode))
        return std::nullopt;
    return model.value(pointShownBy(edit, model.row(), shownMode));
}

bool editConfirmed(SettingEdit edit, const SettingsModel &model, int shownMode, std::optional<qint32> shownValue)
{
    const std::optional<qint32> held = heldValue(edit, model, shownMode);
    // Without the first test, an edit showing nothing would count as confirmed when nothing is
    // held, because two empty optionals compare equal.
    return held && shownValue == held;
}

QList<SettingEdit> unheldEditsOf(ActiveControl button, const SettingsModel &model, int shownMode)
{
    QList<SettingEdit> unheld;
    // editHeld is also false for an edit that has no point in this mode. Such an edit is left out,
    // or it would keep the button disabled however complete the read-out is.
    for (SettingEdit edit : editsReadBy(button, model.row(), shownMode))
        if (!editHeld(edit, model, shownMode) && pointShownBy(edit, model.row(), shownMode) != kNoPoint)
            unheld << edit;
    return unheld;
}

bool writeNeedsMode(ActiveControl button, const device::ModelDescriptor &row)
{
    return valuesFollowMode(row) && editorWriteOf(button) != EditorWrite::Humidifier;
}

UnheldControls unheldControls(const SettingsModel &model, int shownMode)
{
    UnheldControls c;
    const device::ModelDescriptor &row = model.row();
    const bool modeHeld = modeHeldAsShown(model, shownMode);
    // Walks the enumerators by number, so the step buttons must stay contiguous between these two.
    for (int b = int(ActiveControl::PMinUp); b <= int(ActiveControl::humidifierDown); ++b) {
        const ActiveControl button = ActiveControl(b);
        if (!unheldEditsOf(button, model, shownMode).isEmpty() || (!modeHeld && writeNeedsMode(button, row)))
            c.stepButtons << button;
    }
    const SettingsPoints &pt = model.points();
    // With Velvi, modeHeld is true even when the mode is unknown, so the choices depend on the
    // Velvi setting instead.
    c.modeChoices = row.hasVelvi ? !model.known(pt.velviSetting) : !modeHeld;
    c.lockBox = !model.known(pt.lock);
    c.onOff = !model.known(pt.runningState);
    const Known running = model.runningState(), lock = model.value(pt.lock);
    // An unknown state blocks like a wrong one: only running state 0 together with a lock read as
    // kUnlocked leaves this false.
    c.saveOnCard = !row.known() || !running || *running != 0 || !lock || *lock != kUnlocked;
    c.deliverySettings = c.saveOnCard || !modeHeld;
    const QList<int> delivered = deliveryPointsFor(row, shownMode);
    // any_of is false for an empty list, so a mode without delivery points needs its own test to
    // stay disabled.
    c.deliverySettings = c.deliverySettings || delivered.isEmpty()
        || std::any_of(delivered.begin(), delivered.end(), [&](int point) { return !model.known(point); });
    return c;
}

} // namespace therapy
