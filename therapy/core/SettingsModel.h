#pragma once
// What the device was read to hold in this session of the window, point by point: each value
// known (read back, or taken by a write the device acknowledged) or unknown. Never the text of
// an edit: a value the user chose is a change, not something the device holds.
#include <QHash>

#include <optional>

#include "therapy/core/SettingsPoints.h"

namespace therapy {

using Known = std::optional<qint32>;

// The therapy values of a family by meaning, as the model knows them; a family without a
// setting leaves it unknown. Pressures in 0.1 cmH2O, as the device holds them.
struct TherapyValues {
    Known runningState, lock, rampState, mode;
    Known cpapPressure, cpapRampStart, rampTime;
    Known ipap, epap, bilevelRampStart, inspTrigger, expTrigger, backupRate, riseTime; // bi-level
    Known qmodeMin, qmodeMax, qmodeRampStart;                                         // Q-mode
    Known velviLevel, velviSetting, humidifierLevel;
};

class SettingsModel {
public:
    SettingsModel() = default;
    // What a device of the row's model (and that serial number) holds; its numbering and facts
    // are the row's.
    explicit SettingsModel(const device::ModelDescriptor &row, QString serial = {}) : m_row(&row), m_serial(std::move(serial)) {}
    explicit SettingsModel(DeviceModel model) : SettingsModel(device::modelDescriptor(model)) {}

    const device::ModelDescriptor &row() const { return *m_row; }
    // The serial number of the device the values were read from; empty when it gave none.
    const QString &serial() const { return m_serial; }
    void setSerial(QString serial) { m_serial = std::move(serial); }
    // The values are of a device of the table, identified.
    bool identified() const { return m_row->known(); }
    // The values were read from the device of that row and serial number.
    bool readFrom(const device::ModelDescriptor &row, const QString &serial) const;
    // The row's key.
    DeviceModel model() const { return m_row->model; }
    // Unknown models take the K1/K2 numbering.
    const SettingsPoints &points() const { return settingsPoints(*m_row); }

    Known value(int point) const;
    bool known(int point) const { return value(point).has_value(); }
    // A point the device holds the value at. A written point stands for the point it reads back as.
    // A mode other than the one held takes the values of the other modes along.
    void set(int point, qint32 value);
    void forget(int point);
    void forgetAll() { m_values.clear(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    // Takes every value other knows, when other was read from the same device.
    void take(const SettingsModel &other);

    Known mode() const { return value(points().mode); }
    Known runningState() const { return value(points().runningState); }
    TherapyValues values() const;

    // The point a written point reads back as (the K1/K2 write their pressures and ramp
    // through points of their own); the point itself otherwise.
    int readBackPoint(int point) const;

private:
    void forgetOtherModesThan(qint32 mode);

    const device::ModelDescriptor *m_row = &device::kUnknownModel;
    QString m_serial;
    QHash<int, qint32> m_values;
};

} // namespace therapy
