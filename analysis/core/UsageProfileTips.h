#pragma once
#include "TextRecords.h"
#include <QString>
#include <functional>
#include <optional>

#include "device/core/CapabilityFlags.h"
#include "device/core/DeviceModel.h"

namespace data {
struct SessionRecord;
}

namespace analysis {

// What the usage-profile tool-tips need besides the session or alert.
struct TipContext {
    std::function<QString(txt::Id)> record; // language-table text of a record
    QString settingsCaption;              // the Settings menu's caption without "&"
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    QString timeFormat = QStringLiteral("HH:mm:ss");
    QString firmwareText;                 // the device identification field
    QString firmwareUpdateNotice = QStringLiteral("Firmware update!!");
    QString alertHighPressureText;        // txt::ALERT_HIGH_PRESSURE without "&"
    QString alertHighLeakageText;         // txt::ALERT_HIGH_LEAKAGE without "&"
    device::DeviceModel model = device::DeviceModel::Unknown;
    device::CapabilityFlags capabilities;
};

// Ramp `ramp` (from 0) of a session: number, start, end when valid, minutes and pressure setting.
QString rampTipText(const data::SessionRecord &session, int ramp, const TipContext &c);
// Session number `number` (from 1): start, end, duration, mean pressure, leak, ramp time,
// settings, AHI, Velvi values on the K4 and how it was stopped.
QString sessionTipText(const data::SessionRecord &session, int number, const TipContext &c);
// An alert's time and its code text.
QString alertTipText(double time, const QString &alertText, const TipContext &c);

// The alert text of a code: "code:text" for a code with a text, else empty.
QString alertCodeText(int code, const TipContext &c);
// The record of an alert code's text; none for a code without one.
std::optional<txt::Id> alertCodeRecord(int code);

// A date from 1980 to 2107 (one that makes a file date).
bool isValidFileDate(double days);

} // namespace analysis
