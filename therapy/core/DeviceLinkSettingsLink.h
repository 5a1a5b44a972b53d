#pragma once
// The settings link of the program: the four link calls and the identification made through
// the device sessions' DeviceLink, so every call takes the one path into the library.
#include "device/core/DeviceLink.h"
#include "therapy/core/SettingsLink.h"

namespace therapy {

class DeviceLinkSettingsLink : public SettingsLink {
public:
    explicit DeviceLinkSettingsLink(device::DeviceLink &link) : m_link(link) {}
    bool open(const QString &port) override { return m_link.init(port) == 1; }
    bool close() override { return m_link.close() == 1; }
    bool read(int point, qint32 &value) override { return m_link.getMeasurePointValue(point, value) == 1; }
    bool write(int point, qint32 value) override { return m_link.setMeasurePointValue(point, value) == 1; }
    // The library's version text, then the device's measure-point information, as the
    // identification of the remote window asks for them.
    DeviceIdentity identify() override;

private:
    device::DeviceLink &m_link;
};

} // namespace therapy
