#pragma once
// The device as the settings half sees it: the four link calls and the identification that
// every settings session makes. The window binds it to the loaded device-link library
// (DeviceLinkSettingsLink); tests bind it to a fake or to the library linked in directly.
#include <QString>
#include <QtGlobal>

#include <optional>

#include "device/core/ModelTable.h"

namespace therapy {

// What identifying the device on the open link found.
struct DeviceIdentity {
    QString idText;            // the raw identification text
    int measurePointCount = 0; // 0: no device answered
    // The model's row of the table; kUnknownModel for a device the program does not know, or none.
    const device::ModelDescriptor *row = &device::kUnknownModel;
    // The serial number the device gave; empty when it gave none.
    QString serial;

    const device::ModelDescriptor &model() const { return *row; }
    // "PeloraK6 A12346", or the text as given for a device the program does not know.
    QString name() const;
};

// The identification of a device that answered with text and count (0: none answered), its
// row found by the model code the text begins with.
DeviceIdentity identityFromText(const QString &idText, int measurePointCount);

class SettingsLink {
public:
    virtual ~SettingsLink() = default;
    virtual bool open(const QString &port) = 0;
    virtual bool close() = 0;
    // On failure value keeps what it held.
    virtual bool read(int point, qint32 &value) = 0;
    virtual bool write(int point, qint32 value) = 0;
    virtual DeviceIdentity identify() = 0;
    // The device the link gave nothing to since the session identified its device: identified
    // again after the user was asked something, another one or none answered. Nothing while
    // the link talks to the device it identified.
    virtual std::optional<DeviceIdentity> deviceRefused() const = 0;
};

// The port text of a session from the port button's caption: ":" inserted at character 10,
// which appends it to shorter captions. A device path is passed as it is, since a colon
// inside it would name another file.
QString sessionPortName(const QString &portCaption);

// "PeloraK5:" for a recognised model, the raw text for an unknown device.
QString modelCaptionOf(const DeviceIdentity &identity);

} // namespace therapy
