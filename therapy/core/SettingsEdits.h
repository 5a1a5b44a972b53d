#pragma once
// The nine setting edits of the remote window as texts with their colour state, the value
// forms the editors read and write, and the control that is being pressed.
#include <QString>

#include <array>
#include <initializer_list>
#include <optional>

namespace therapy {

enum class SettingEdit { PMin, PMax, PStart, TStart, TrigI, TrigE, BackUp, RiseTime, humidifier };
inline constexpr int kSettingEditCount = 9;
const char *editName(SettingEdit edit);

// The up/down buttons of the editors and the delivery-settings button: the control the
// user pressed last. The window sets it on every press; keyboard focus plays no part.
enum class ActiveControl {
    None,
    PMinUp, PMinDown, PMaxUp, PMaxDown, PiUp, PiDown, TrUp, TrDown,
    TrigIUp, TrigIDown, TrigEUp, TrigEDown, BackupUp, BackupDown, RiseTimeUp, RiseTimeDown,
    humidifierUp, humidifierDown,
    ResetDefault,
};
const char *controlName(ActiveControl control);
// The edit a step button changes; PMin for controls that are no step button.
SettingEdit editOf(ActiveControl button);
bool isStepButton(ActiveControl control);
bool isUpButton(ActiveControl control);

struct EditState {
    QString text;
    bool confirmed = false; // read back from the device (money green); else the window colour
    // The value the edit shows, in the device's units (0.1 cmH2O, minutes, levels): read from
    // the device or chosen with the step buttons. Nothing where none was read: a write takes
    // this, never the text.
    std::optional<qint32> value;
};

struct SettingsEdits {
    std::array<EditState, kSettingEditCount> edits;

    EditState &operator[](SettingEdit e) { return edits[std::size_t(e)]; }
    const EditState &operator[](SettingEdit e) const { return edits[std::size_t(e)]; }
    QString text(SettingEdit e) const { return (*this)[e].text; }
    std::optional<qint32> value(SettingEdit e) const { return (*this)[e].value; }
    // The text shown alone: no value stands behind it.
    void set(SettingEdit e, const QString &text)
    {
        (*this)[e].text = text;
        (*this)[e].value.reset();
    }
    // A value and the text that shows it.
    void set(SettingEdit e, qint32 value, const QString &text)
    {
        (*this)[e].text = text;
        (*this)[e].value = value;
    }
    void paintWindow(std::initializer_list<SettingEdit> list);
    void paintConfirmed(std::initializer_list<SettingEdit> list);
};

// The edits each colour operation paints.
inline constexpr std::initializer_list<SettingEdit> kCpapSettingEdits{SettingEdit::PMin, SettingEdit::PStart,
                                                                      SettingEdit::TStart};
inline constexpr std::initializer_list<SettingEdit> kPressureAndRampEdits{SettingEdit::PMin, SettingEdit::PStart,
                                                                          SettingEdit::TStart, SettingEdit::PMax};
inline constexpr std::initializer_list<SettingEdit> kPK6SettingEdits{
    SettingEdit::PMin, SettingEdit::PStart, SettingEdit::TStart, SettingEdit::PMax, SettingEdit::TrigI};
inline constexpr std::initializer_list<SettingEdit> kPK7SettingEdits{
    SettingEdit::PMin, SettingEdit::PStart, SettingEdit::TStart, SettingEdit::PMax,
    SettingEdit::TrigI, SettingEdit::TrigE, SettingEdit::BackUp, SettingEdit::RiseTime};

// Value forms. Pressures show as the shortest decimal text with the locale's separator.
QString formatPressure(float cmH2O);
// A device value in 0.1 cmH2O as the shortest decimal text of value × 0.1.
QString formatTenths(qint32 deviceValue);
// The locale's number conversion; a text that is not a number reads as 0.
float readNumber(const QString &text);
// A decimal integer; a text that is not one reads as 0.
int readInteger(const QString &text);
// A trigger edit: exactly "auto" reads as 0.
int readTrigger(const QString &text);
inline const QString kAutoText = QStringLiteral("auto");
// "auto" for 0 where the edit shows it, else the number.
QString triggerText(int value, bool autoForZero);
// A level where 0 shows the Off text (the Velvi level, a K2 humidifier level).
QString levelText(int value, bool offForZero, const QString &offText);

} // namespace therapy
