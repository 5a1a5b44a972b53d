/*
 * Reads single settings through m_read and converts them to the types the readers return. Many
 * readers first ask the row whether the model has the setting and otherwise return a constant
 * without a read. The first failed read latches m_failed, after which value() returns 0 without
 * calling m_read, so a caller can run a series of readers and check failed() once at the end.
 */
#include "therapy/core/SettingsReaders.h"

#include "device/core/ModelTable.h"

namespace therapy {

qint32 SettingsReaders::value(int point)
{
    if (m_failed)
        return 0;
    const std::optional<qint32> v = m_read(point);
    if (!v) {
        // Not cleared again in this class, so a new series needs a new object.
        m_failed = true;
        return 0;
    }
    return *v;
}

// The factor is applied in double precision and the result kept in single precision.
float SettingsReaders::tenths(int point) { return float(double(value(point)) * 0.1); }

bool SettingsReaders::k3toK7() const
{
    return m_row->known() && m_row->backend().hasSwitchesAndOnlineView();
}

quint8 SettingsReaders::getMode()
{
    // Only the low byte is kept: 258 would come out as 2, the value other models get without a
    // read.
    return k3toK7() ? quint8(value(settingsPoints(*m_row).mode) & 0xFF) : quint8(2);
}

float SettingsReaders::getIPAPPressure()
{
    const bool served = (*m_row).isBilevel;
    return served ? tenths(settingsPoints(*m_row).ipap) : 10.0f;
}

float SettingsReaders::getEPAPPressure()
{
    const bool served = (*m_row).isBilevel;
    return served ? tenths(settingsPoints(*m_row).epap) : 5.0f;
}

float SettingsReaders::getCPAPPressure()
{
    return k3toK7() ? tenths(settingsPoints(*m_row).cpapPressureRead) : 5.0f;
}

float SettingsReaders::getExpTrig()
{
    const bool served = (*m_row).isBilevel;
    // Triggers are taken as whole device values, not tenths: 3 stays 3.0, whereas a pressure of
    // 125 becomes 12.5.
    return served ? float(value(settingsPoints(*m_row).expTrigger)) : 5.0f;
}

float SettingsReaders::getInspTrig()
{
    const bool served = (*m_row).isBilevel;
    return served ? float(value(settingsPoints(*m_row).inspTrigger)) : 3.0f;
}

// No model check here or in the Q-mode readers: the point is asked for whatever the row.
float SettingsReaders::getBreathRate() { return float(value(settingsPoints(*m_row).backupRate)); }
float SettingsReaders::getRiseTime() { return float(value(settingsPoints(*m_row).riseTime)); }

float SettingsReaders::getIPAPRampStartP()
{
    const bool served = (*m_row).isBilevel;
    return served ? tenths(settingsPoints(*m_row).bilevelRampStart) : 4.0f;
}

float SettingsReaders::getCPAPRampStartP()
{
    return k3toK7() ? tenths(settingsPoints(*m_row).cpapRampStartRead) : 4.0f;
}

float SettingsReaders::getRampTime()
{
    return k3toK7() ? float(value(settingsPoints(*m_row).rampTimeRead)) : 10.0f;
}

float SettingsReaders::getQModeMinPressure() { return tenths(settingsPoints(*m_row).qmodeMinPressure); }
float SettingsReaders::getQModeMaxPressure() { return tenths(settingsPoints(*m_row).qmodeMaxPressure); }
float SettingsReaders::getQModeRampStartP() { return tenths(settingsPoints(*m_row).qmodeRampStart); }

quint8 SettingsReaders::getVelviLevel()
{
    return (*m_row).hasVelvi ? quint8(value(settingsPoints(*m_row).velviLevel) & 0xFF) : quint8(0);
}

quint8 SettingsReaders::getVelviSetting()
{
    return (*m_row).hasVelvi ? quint8(value(settingsPoints(*m_row).velviSetting) & 0xFF) : quint8(0);
}

} // namespace therapy
