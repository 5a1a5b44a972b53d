/*
 * Turns setting values into the texts of the edits and back, and maps each step button to the edit
 * it changes. The formatters build a text with a point as decimal separator and pass it last
 * through one shared helper for the interface's separator. The readers answer 0 for a text they
 * cannot parse, so their result alone does not tell a real 0 from a bad text. Device writes take
 * the stored value of an edit instead.
 */
#include "therapy/core/SettingsEdits.h"
#include "platform/core/InterfaceNumbers.h"

#include <QLocale>

#include <charconv>

namespace therapy {

const char *editName(SettingEdit edit)
{
    // Indexed by the enum's number without a bounds check, so the order must match SettingEdit
    // entry for entry.
    static const char *names[] = {"PMin", "PMax", "PStart", "TStart", "TrigI", "TrigE", "BackUp", "RiseTime", "humidifier"};
    return names[int(edit)];
}

const char *controlName(ActiveControl control)
{
    // Same rule as in editName: a control inserted in ActiveControl needs its name at the same
    // position here.
    static const char *names[] = {"None", "PMinUp", "PMinDown", "PMaxUp", "PMaxDown", "PiUp", "PiDown", "TrUp",
                                  "TrDown", "TrigIUp", "TrigIDown", "TrigEUp", "TrigEDown", "BackupUp", "BackupDown",
                                  "RiseTimeUp", "RiseTimeDown", "humidifierUp", "humidifierDown", "ResetDefault"};
    return names[int(control)];
}

SettingEdit editOf(ActiveControl button)
{
    switch (button) {
    case ActiveControl::PMaxUp:
    case ActiveControl::PMaxDown: return SettingEdit::PMax;
    case ActiveControl::PiUp:
    case ActiveControl::PiDown: return SettingEdit::PStart;
    case ActiveControl::TrUp:
    case ActiveControl::TrDown: return SettingEdit::TStart;
    case ActiveControl::TrigIUp:
    case ActiveControl::TrigIDown: return SettingEdit::TrigI;
    case ActiveControl::TrigEUp:
    case ActiveControl::TrigEDown: return SettingEdit::TrigE;
    case ActiveControl::BackupUp:
    case ActiveControl::BackupDown: return SettingEdit::BackUp;
    case ActiveControl::RiseTimeUp:
    case ActiveControl::RiseTimeDown: return SettingEdit::RiseTime;
    case ActiveControl::humidifierUp:
    case ActiveControl::humidifierDown: return SettingEdit::humidifier;
    // PMinUp and PMinDown land here together with None and ResetDefault, so a PMin result does not
    // prove that a step button was pressed; isStepButton tells them apart.
    default: return SettingEdit::PMin;
    }
}

bool isStepButton(ActiveControl control)
{
    return control != ActiveControl::None && control != ActiveControl::ResetDefault;
}

bool isUpButton(ActiveControl control)
{
    switch (control) {
    case ActiveControl::PMinUp:
    case ActiveControl::PMaxUp:
    case ActiveControl::PiUp:
    case ActiveControl::TrUp:
    case ActiveControl::TrigIUp:
    case ActiveControl::TrigEUp:
    case ActiveControl::BackupUp:
    case ActiveControl::RiseTimeUp:
    case ActiveControl::humidifierUp: return true;
    default: return false;
    }
}

void SettingsEdits::paintWindow(std::initializer_list<SettingEdit> list)
{
    // Only the colour flag changes; text and value stay, and edits outside the list keep their
    // colour.
    for (SettingEdit e : list)
        (*this)[e].confirmed = false;
}

void SettingsEdits::paintConfirmed(std::initializer_list<SettingEdit> list)
{
    for (SettingEdit e : list)
        (*this)[e].confirmed = true;
}

namespace {

QString withLocaleSeparator(QString text)
{
    return platform::InterfaceNumbers::shown(std::move(text));
}

} // namespace

QString formatPressure(float cmH2O)
{
    // The shortest text that reads back as the same single-precision value: 9.2, not 9.19999981.
    char buffer[64];
    // Fixed format keeps exponents out of the text. No terminating zero is written, so the length
    // comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, cmH2O, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(double(cmH2O));
    return withLocaleSeparator(QString::fromLatin1(buffer, result.ptr - buffer));
}

QString formatTenths(qint32 deviceValue)
{
    // Widened first, because negating the smallest qint32 would overflow in 32 bits.
    const qint64 v = deviceValue;
    const qint64 magnitude = v < 0 ? -v : v;
    QString text = QString::number(magnitude / 10);
    // 92 gives "9.2", while 90 stays "9" with no fraction.
    if (magnitude % 10)
        text += QLatin1Char('.') + QString::number(magnitude % 10);
    // The sign is added last because the whole part can be 0: -5 becomes "0.5", then "-0.5".
    if (v < 0)
        text.prepend(QLatin1Char('-'));
    return withLocaleSeparator(text);
}

float readNumber(const QString &text)
{
    const std::optional<double> v = platform::InterfaceNumbers::typed(text);
    return v ? float(*v) : 0.0f;
}

int readInteger(const QString &text)
{
    bool ok = false;
    // A fraction such as "5.5" or a number beyond int fails as a whole and gives 0; it is not cut
    // to 5.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

int readTrigger(const QString &text)
{
    return text == kAutoText ? 0 : readInteger(text);
}

QString triggerText(int value, bool autoForZero)
{
    return autoForZero && value == 0 ? kAutoText : QString::number(value);
}

QString levelText(int value, bool offForZero, const QString &offText)
{
    return offForZero && value == 0 ? offText : QString::number(value);
}

} // namespace therapy
