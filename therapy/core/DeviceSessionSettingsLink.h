#pragma once
// The settings link of the program: the four calls and the identification made through the
// program's device session, so every settings exchange takes the one path to the device.
#include "device/core/DeviceSession.h"
#include "therapy/core/SettingsLink.h"

namespace therapy {

class DeviceSessionSettingsLink : public SettingsLink {
public:
    explicit DeviceSessionSettingsLink(device::DeviceSession &session) : m_session(session) {}
    bool open(const QString &port) override { return m_session.open(port); }
    bool close() override;
    bool read(int point, qint32 &value) override;
    bool write(int point, qint32 value) override { return m_session.writePoint(point, value); }
    // The session's identification: the library's version text, then the device's
    // measure-point information, and the model's row the session found.
    DeviceIdentity identify() override;
    std::optional<DeviceIdentity> deviceRefused() const override;

private:
    device::DeviceSession &m_session;
};

} // namespace therapy
