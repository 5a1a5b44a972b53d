/*
 * Keeps the values known of one device in a hash keyed by read-back point. Lookups, stores and
 * removals by point pass through readBackPoint, so a value stored under a write point is found
 * under its read point. When a store or a merge changes a known mode, the values belonging to the
 * other modes are dropped, and values() then shows them as unknown.
 */
#include "therapy/core/SettingsModel.h"

#include "device/core/ModelIdentification.h"

namespace therapy {

Known SettingsModel::value(int point) const
{
    const auto it = m_values.constFind(readBackPoint(point));
    return it == m_values.constEnd() ? Known{} : Known{*it};
}

void SettingsModel::set(int point, qint32 value)
{
    if (point == kNoPoint)
        return;
    // The held mode must be looked up before the store below overwrites it. Going from 1 to 3
    // drops the bi-level and CPAP values; a first mode, or the same one again, drops nothing.
    if (const Known held = mode(); point == points().mode && held && *held != value)
        forgetOtherModesThan(value);
    m_values[readBackPoint(point)] = value;
}

void SettingsModel::forgetOtherModesThan(qint32 mode)
{
    // A device found in another mode than its values were read in runs none of them: they are
    // not what it delivers, and stand as read no more.
    const SettingsPoints &pt = points();
    const QList<int> bilevel{pt.ipap, pt.epap, pt.bilevelRampStart, pt.inspTrigger, pt.expTrigger, pt.backupRate, pt.riseTime};
    const QList<int> qmode{pt.qmodeMinPressure, pt.qmodeMaxPressure, pt.qmodeRampStart};
    const QList<int> cpap{pt.cpapPressureRead, pt.cpapRampStartRead};
    // A mode other than 1 and 3 keeps the CPAP values. Ramp time, Velvi and humidifier points are
    // in none of the lists.
    const QList<int> &kept = mode == 1 ? bilevel : mode == 3 ? qmode : cpap;
    for (const QList<int> *modeValues : {&bilevel, &qmode, &cpap})
        for (int p : *modeValues)
            if (!kept.contains(p))
                m_values.remove(p);
}

void SettingsModel::forget(int point) { m_values.remove(readBackPoint(point)); }

bool SettingsModel::readFrom(const device::ModelDescriptor &row, const QString &serial) const
{
    return device::sameDevice(*m_row, m_serial, row, serial);
}

void SettingsModel::take(const SettingsModel &other)
{
    if (!readFrom(other.row(), other.serial())) return; // guard: nothing kept of another device
    const Known held = mode(), taken = other.mode();
    for (auto it = other.m_values.constBegin(); it != other.m_values.constEnd(); ++it)
        m_values[it.key()] = it.value();
    // Runs after the merge, so that values other brought for the modes not taken go too.
    if (held && taken && *held != *taken)
        forgetOtherModesThan(*taken);
}

int SettingsModel::readBackPoint(int point) const
{
    const SettingsPoints &pt = points();
    // Tested first, so that a write point equal to kNoPoint cannot map it to a real read point.
    if (point == kNoPoint)
        return kNoPoint;
    if (point == pt.cpapPressureWrite)
        return pt.cpapPressureRead;
    if (point == pt.cpapRampStartWrite)
        return pt.cpapRampStartRead;
    if (point == pt.rampTimeWrite)
        return pt.rampTimeRead;
    return point;
}

TherapyValues SettingsModel::values() const
{
    const SettingsPoints &pt = points();
    TherapyValues v;
    v.runningState = value(pt.runningState);
    v.lock = value(pt.lock);
    v.rampState = value(pt.rampState);
    v.mode = value(pt.mode);
    v.cpapPressure = value(pt.cpapPressureRead);
    v.cpapRampStart = value(pt.cpapRampStartRead);
    v.rampTime = value(pt.rampTimeRead);
    v.ipap = value(pt.ipap);
    v.epap = value(pt.epap);
    v.bilevelRampStart = value(pt.bilevelRampStart);
    v.inspTrigger = value(pt.inspTrigger);
    v.expTrigger = value(pt.expTrigger);
    v.backupRate = value(pt.backupRate);
    v.riseTime = value(pt.riseTime);
    v.qmodeMin = value(pt.qmodeMinPressure);
    v.qmodeMax = value(pt.qmodeMaxPressure);
    v.qmodeRampStart = value(pt.qmodeRampStart);
    v.velviLevel = value(pt.velviLevel);
    v.velviSetting = value(pt.velviSetting);
    v.humidifierLevel = value(pt.humidifierLevel);
    return v;
}

} // namespace therapy
