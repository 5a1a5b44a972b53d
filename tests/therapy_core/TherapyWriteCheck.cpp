/*
 * Compares what the window shows and what the device holds after a test, and reports each
 * deviation as a readable line, so an empty list means success. One check maps the confirmed edits
 * to their device points and compares the values; another tests the points themselves against the
 * order and range rules of the model. A third helper lists the box texts a run of effects would
 * show.
 */
#include "TherapyWriteCheck.h"

#include "TherapyTestSupport.h"
#include "therapy/core/SettingsMessages.h"

namespace therapy::testing {

namespace {

// The point an edit shows in the model and mode, and whether it is in tenths.
struct Shown {
    // Stays kNoPoint where the model and mode have nothing to show in the edit.
    int point = kNoPoint;
    bool tenths = false;
};

Shown pointShown(DeviceModel model, int mode, SettingEdit edit)
{
    const SettingsPoints &pt = settingsPoints(model);
    // The Q-mode points are taken from this family whatever the model is, so mode 3 does not use
    // the model's own table.
    const SettingsPoints &q = settingsPoints(ModelFamily::K3K5K6);
    switch (edit) {
    // CPAP is what remains after modes 1 and 3, so modes 0 and 2 share the same points.
    case SettingEdit::PMin: return {mode == 1 ? pt.ipap : mode == 3 ? q.qmodeMinPressure : pt.cpapPressureRead, true};
    case SettingEdit::PMax:
        if (model == DeviceModel::PeloraK4)
            return {pt.velviLevel, false};
        return {mode == 1 ? pt.epap : mode == 3 ? q.qmodeMaxPressure : kNoPoint, true};
    case SettingEdit::PStart:
        return {mode == 1 ? pt.bilevelRampStart : mode == 3 ? q.qmodeRampStart : pt.cpapRampStartRead, true};
    case SettingEdit::TStart: return {pt.rampTimeRead, false};
    case SettingEdit::TrigI: return {mode == 1 ? pt.inspTrigger : kNoPoint, false};
    case SettingEdit::TrigE: return {mode == 1 ? pt.expTrigger : kNoPoint, false};
    case SettingEdit::BackUp: return {mode == 1 ? pt.backupRate : kNoPoint, false};
    case SettingEdit::RiseTime: return {mode == 1 ? pt.riseTime : kNoPoint, false};
    case SettingEdit::humidifier: return {pt.humidifierLevel, false};
    }
    return {};
}

} // namespace

QStringList shownUnlikeDevice(DeviceModel model, int mode, const SettingsEdits &edits,
                              const std::function<qint32(int)> &devicePoint)
{
    QStringList wrong;
    for (int i = 0; i < kSettingEditCount; ++i) {
        const SettingEdit edit = SettingEdit(i);
        const EditState &state = edits[edit];
        // An edit that was changed but not confirmed may differ from the device, so it is left
        // out.
        if (!state.confirmed)
            continue;
        const Shown shown = pointShown(model, mode, edit);
        // A confirmed value without a point is an error in itself, for example a trigger in CPAP.
        if (shown.point == kNoPoint) {
            wrong << QStringLiteral("%1 shows %2 as read, no point of mode %3").arg(editName(edit), state.text).arg(mode);
            continue;
        }
        const qint32 device = devicePoint(shown.point);
        // Brings the text to the device's units: "8.7" becomes 87 in tenths. Triggers have a
        // reader of their own because they can show "auto".
        const qint32 value = shown.tenths ? qRound(readNumber(state.text) * 10.0f)
            : edit == SettingEdit::TrigI || edit == SettingEdit::TrigE ? readTrigger(state.text)
                                                                        : readInteger(state.text);
        // The text has to pass as a read value as well; a matching number alone is not enough.
        if (!shownAsRead(state.text) || value != device)
            wrong << QStringLiteral("%1 shows %2 as read, point %3 holds %4")
                         .arg(editName(edit), state.text)
                         .arg(shown.point)
                         .arg(device);
    }
    return wrong;
}

// Messages that yield no box are skipped, so the list can be shorter than the one from messages().
QStringList messageBoxTexts(const Effects &effects, const QString &modelCaption)
{
    QStringList texts;
    const MessageContext context{modelCaption, QStringLiteral("Remote - ") + modelCaption, QStringLiteral("Settings"),
                                 QStringLiteral("Lock")};
    for (const Effect &e : effects)
        if (e.kind == EffectKind::Message)
            if (const auto box = settingsMessageBox(e.message, context, englishTexts()))
                texts << box->text;
    return texts;
}

QStringList brokenRules(DeviceModel model, const std::map<int, qint32> &points)
{
    QStringList broken;
    // A missing point counts as 0: a missing lower value passes against any high value that is not
    // negative, but a missing upper value is reported once the lower one is above 0.
    auto at = [&](int p) { return points.count(p) ? points.at(p) : 0; };
    auto notAbove = [&](int low, int high, const char *rule) {
        if (at(low) > at(high))
            broken << QStringLiteral("%1: %2 (%3) > %4 (%5)").arg(QLatin1String(rule)).arg(low).arg(at(low)).arg(high).arg(at(high));
    };
    const SettingsPoints &pt = settingsPoints(model);
    if (device::modelFamilyOf(model) == ModelFamily::K2) {
        // The K2 is held to this rule alone; the return skips the range check at the end too.
        notAbove(pt.cpapRampStartRead, pt.cpapPressureRead, "ramp start <= pressure");
        return broken;
    }
    notAbove(pt.cpapRampStartRead, pt.cpapPressureRead, "ramp start <= pressure");
    if (model == DeviceModel::PeloraK6 || model == DeviceModel::PeloraK7) {
        notAbove(pt.bilevelRampStart, pt.epap, "ramp start <= EPAP");
        notAbove(pt.epap, pt.ipap, "EPAP <= IPAP");
    }
    if (model == DeviceModel::PeloraK5) {
        const SettingsPoints &q = settingsPoints(ModelFamily::K3K5K6);
        notAbove(q.qmodeRampStart, q.qmodeMinPressure, "ramp start <= Q-mode minimum");
        notAbove(q.qmodeMinPressure, q.qmodeMaxPressure, "Q-mode minimum <= maximum");
    }
    // CPAP 4 to 20 cmH2O; IPAP and EPAP up to 25 on the K7, up to 20 on the K6.
    const qint32 bilevelHigh = model == DeviceModel::PeloraK7 ? 250 : 200;
    const struct {
        int point;
        qint32 high;
    } ranges[] = {{pt.cpapPressureRead, 200}, {pt.ipap, bilevelHigh}, {pt.epap, bilevelHigh}};
    // Here a missing point is skipped, while one that holds 0 is reported as below 40. An EPAP of
    // 205 is reported on the K6 but accepted on the K7.
    for (const auto &r : ranges)
        if (r.point != kNoPoint && points.count(r.point) && (at(r.point) < 40 || at(r.point) > r.high))
            broken << QStringLiteral("pressure %1 holds %2").arg(r.point).arg(at(r.point));
    return broken;
}

} // namespace therapy::testing
