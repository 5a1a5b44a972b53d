#pragma once
// The offline settings window without its widgets: device type, serial number, mode, the
// nine setting ranges and what they write into SETTINGS.CRD.
#include <QString>

#include <array>

#include "therapy/core/CardSettingsRecord.h"
#include "therapy/core/SettingsEdits.h"
#include "therapy/core/SettingsTexts.h"

namespace therapy {

// One setting of the window: its limits, its value and its step.
struct SettingRange {
    float min = 0;
    float max = 0;
    float value = 0;
    float step = 0;
};

enum class OfflineChoice { ChkCPAP, ChkBilevel, ChkQMode, ChkVelvi };

// What the serial number check finds in a text.
struct SerialCheck {
    QString text;      // upper-cased
    bool fault = false; // "Valid Serial Number required" is shown
    bool valid = false;
};
SerialCheck checkSerialNumber(const QString &text);
// The serial number belongs to the Velvi series (a Pelora K4 among the first device type).
bool isVelviSeries(const QString &validSerial);

inline const QString kOfflineCaption = QStringLiteral("Pelora PCSW");
inline const QString kSerialRequiredText = QStringLiteral("Valid Serial Number required");

class OfflineSettings {
public:
    static constexpr int kDeviceTypeCount = 4; // Pelora K3 (or K4), K5, K6, K7
    static QString deviceTypeName(int type);
    // Device type of a model: K3 and K4 share the first type.
    static int deviceTypeOf(DeviceModel model);

    OfflineSettings();

    // The user's actions.
    void chooseDeviceType(int type);
    // Returns whether the text shows the serial number message.
    bool setSerialText(const QString &text);
    void chooseMode(OfflineChoice choice);
    void step(SettingEdit edit, int direction);
    void resetDefaults();
    void setHumidifierActive(bool on);
    void setRampDisabled(bool on);
    void setRampActive(bool on);
    void setVelviRampOnly(bool on);

    // The state the window shows.
    int deviceType() const { return m_type; }
    const QString &serialText() const { return m_serial; }
    bool serialValid() const { return m_serialValid; }
    bool velviSeries() const { return m_velviSeries; }
    int therapyMode() const { return m_mode; }
    std::optional<OfflineChoice> checkedChoice() const { return m_choice; }
    bool choiceVisible(OfflineChoice choice) const;
    bool settingsVisible() const { return m_serialValid && m_type >= 0; }
    bool rowVisible(SettingEdit edit) const { return m_rowVisible[std::size_t(edit)]; }
    bool rowEnabled(SettingEdit edit) const;
    bool velviChoicesVisible() const { return m_velviChoicesVisible; }
    bool velviRampOnly() const { return m_velviRampOnly; }
    bool rampDisabled() const { return m_rampDisabled; }
    bool rampActive() const { return m_rampActive; }
    bool rampActiveEnabled() const { return m_rampActiveEnabled; }
    bool rampDisabledEnabled() const { return m_rampDisabledEnabled; }
    bool humidifierActive() const { return m_humidifierActive; }
    const SettingRange &range(SettingEdit edit) const { return m_ranges[std::size_t(edit)]; }
    QString editText(SettingEdit edit) const { return m_texts[std::size_t(edit)]; }
    // Labels of the two pressure rows.
    QString pMinLabel(const SettingsTexts &texts) const;
    QString pMaxLabel(const SettingsTexts &texts) const;

    // The card record the save writes; the serial number must be valid.
    CardSettingsRecord record() const;

    // Sets a range's value directly and shows it, as a step would leave it.
    void setValue(SettingEdit edit, float value);
    void updateSettings();
    void updateAllSettings();

private:
    void updateLabels();
    // Brings every value inside the limits of the current type and mode.
    void clampToLimits();
    void showAllValues();
    void showValue(SettingEdit edit);
    SettingRange &r(SettingEdit e) { return m_ranges[std::size_t(e)]; }
    float v(SettingEdit e) const { return m_ranges[std::size_t(e)].value; }
    bool cpapOrVelvi() const;
    void setRow(SettingEdit e, bool visible) { m_rowVisible[std::size_t(e)] = visible; }

    int m_type = -1;
    QString m_serial;
    bool m_serialValid = false;
    bool m_velviSeries = false;
    int m_mode = 2;
    std::optional<OfflineChoice> m_choice = OfflineChoice::ChkCPAP;
    std::array<SettingRange, kSettingEditCount> m_ranges{};
    std::array<QString, kSettingEditCount> m_texts{};
    std::array<bool, kSettingEditCount> m_rowVisible{};
    bool m_velviChoicesVisible = false;
    bool m_velviRampOnly = false;
    bool m_rampDisabled = false;
    bool m_rampActive = false;
    bool m_rampActiveEnabled = true;
    bool m_rampDisabledEnabled = true;
    bool m_rampRowsEnabled = true;
    bool m_humidifierActive = false;
};

} // namespace therapy
