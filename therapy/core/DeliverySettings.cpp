/*
 * Chooses fixed delivery values by model row and mode, then turns them into point writes in device
 * units. deliverySettingsFor decides the values, deliveryWrites converts them and sorts them into
 * pressures and others, and replacing drops what the device already holds. deliveryPointsFor
 * reuses deliveryWrites, so its list of points cannot drift from the writes.
 */
#include "therapy/core/DeliverySettings.h"

#include "device/core/ModelTable.h"

namespace therapy {

namespace {

DeliverySettings values(float main, float rampStart, float rampTime, float second)
{
    DeliverySettings d;
    d.mainPressure = main;
    d.rampStart = rampStart;
    d.rampTime = rampTime;
    d.secondPressure = second;
    return d;
}

} // namespace

std::optional<DeliverySettings> deliverySettingsFor(const device::ModelDescriptor &row, int mode)
{
    if (!row.known())
        return std::nullopt;
    const bool bilevelOrQ = mode == 1 || mode == 3;
    const bool bilevel = row.isBilevel && mode == 1;
    DeliverySettings d;
    // The order of the tests matters: the hasVelvi branch near the end takes whatever mode the
    // earlier ones left, so moving it up would take over the bi-level and mode 3 cases of such
    // rows.
    if (!row.hasVelvi && !row.hasQmode && !bilevelOrQ) {
        d = values(8.0f, 4.0f, 10, 0);
    } else if (row.hasQmode && mode == 2) {
        d = values(8.0f, 4.0f, 15, 0);
    } else if (bilevel && !row.hasBackupRate) {
        d = values(10.0f, 4.0f, 10, 6.0f);
        d.inspTrigger = 3;
    } else if (bilevel) {
        d = values(10.0f, 4.0f, 10, 6.0f);
        d.inspTrigger = 0;
        d.bilevelK7 = true;
    } else if (mode == 3) {
        d = values(4.0f, 4.0f, 15, 10.0f);
    } else if (row.hasVelvi) {
        d = values(8.0f, 4.0f, 10, 0);
        d.velviSetting = 2;
    } else {
        return std::nullopt;
    }
    return d;
}

DeliveryWrites deliveryWrites(const device::ModelDescriptor &row, int mode, bool locked)
{
    DeliveryWrites w;
    const std::optional<DeliverySettings> d = deliverySettingsFor(row, mode);
    if (!d)
        return w;
    const SettingsPoints &pt = settingsPoints(row);
    // In device units as the write routines convert them; a K4's Velvi level is not scaled.
    const qint32 main = qint32(d->mainPressure * 10.0f), rampStart = qint32(d->rampStart * 10.0f);
    const qint32 rampTime = qint32(d->rampTime);
    const qint32 second = row.hasVelvi ? qint32(d->secondPressure) : qint32(d->secondPressure * 10.0f);
    if (row.known() && row.backend().stagesSettings()) {
        if (!locked)
            w.others = {{pt.cpapPressureWrite, main}, {pt.cpapRampStartWrite, rampStart}, {pt.rampTimeWrite, rampTime}};
        return w;
    }
    const PointWrite velviLevel{pt.velviLevel, second};
    if (locked) {
        w.others = {{pt.rampTimeWrite, rampTime}};
        if (row.hasVelvi)
            w.others << velviLevel;
        return w;
    }
    // The same two values change meaning with the mode. On a row without Velvi, mode 1 writes main
    // as IPAP 100 and second as EPAP 60, while mode 3 writes them as the Q-mode minimum 40 and
    // maximum 100.
    if (mode == 1) {
        w.pressures = {{pt.bilevelRampStart, rampStart}, {pt.ipap, main}, {pt.epap, second}};
    } else if (mode == 3) {
        w.pressures = {{pt.qmodeRampStart, rampStart}, {pt.qmodeMinPressure, main}, {pt.qmodeMaxPressure, second}};
    } else {
        w.pressures = {{pt.cpapRampStartWrite, rampStart}, {pt.cpapPressureWrite, main}};
        if (row.hasVelvi)
            w.others << velviLevel;
    }
    w.others << PointWrite{pt.rampTimeWrite, rampTime};
    // Tests whether a value is present, not whether it is nonzero: the trigger 0 of a bi-level
    // model with backup rate is written too.
    if (d->inspTrigger)
        w.others << PointWrite{pt.inspTrigger, *d->inspTrigger};
    if (d->bilevelK7)
        w.others << PointWrite{pt.expTrigger, 0} << PointWrite{pt.riseTime, 2} << PointWrite{pt.backupRate, 4};
    if (d->velviSetting)
        w.others << PointWrite{pt.velviSetting, *d->velviSetting};
    return w;
}

QList<PointWrite> replacing(const QList<PointWrite> &writes, const SettingsModel &held)
{
    QList<PointWrite> changing;
    // Compares in device units: with a ramp time of 10 held, a write of 10 drops out and one of 15
    // stays, in the order given.
    for (const PointWrite &w : writes)
        if (held.value(w.point) != w.value)
            changing << w;
    return changing;
}

QList<int> deliveryPointsFor(const device::ModelDescriptor &row, int mode)
{
    // Taken with the lock off, so the list is the full one for a locked device as well.
    QList<int> points;
    for (const PointWrite &w : deliveryWrites(row, mode).all())
        points << w.point;
    return points;
}

} // namespace therapy
