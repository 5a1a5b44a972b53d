#pragma once
// The single-setting readers of the card writer, each one device read inside an open link
// session. Models a reader does not serve get its fixed value without a read.
#include <QtGlobal>

#include <functional>
#include <optional>

#include "therapy/core/SettingsPoints.h"

namespace therapy {

using PointReader = std::function<std::optional<qint32>(int point)>;

class SettingsReaders {
public:
    // The reads numbered and served as the model's row says.
    SettingsReaders(const device::ModelDescriptor &row, PointReader read) : m_row(&row), m_read(std::move(read)) {}
    SettingsReaders(DeviceModel model, PointReader read) : SettingsReaders(device::modelDescriptor(model), std::move(read)) {}

    quint8 getMode();
    float getIPAPPressure();
    float getEPAPPressure();
    float getCPAPPressure();
    float getExpTrig();
    float getInspTrig();
    float getBreathRate();
    float getRiseTime();
    float getIPAPRampStartP();
    float getCPAPRampStartP();
    float getRampTime();
    float getQModeMinPressure();
    float getQModeMaxPressure();
    float getQModeRampStartP();
    quint8 getVelviLevel();
    quint8 getVelviSetting();

    // A read failed: the values read since are not to be used.
    bool failed() const { return m_failed; }

private:
    qint32 value(int point);
    float tenths(int point);
    bool k3toK7() const;

    const device::ModelDescriptor *m_row;
    PointReader m_read;
    bool m_failed = false;
};

} // namespace therapy
