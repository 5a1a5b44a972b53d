/*
 * Keeps the state of the offline settings window consistent and turns it into the card record.
 * Choosing a device type clears the serial number, picks the type's first mode, loads defaults and
 * then derives the limits. The serial number can in turn switch the first type between CPAP and
 * Velvi. The same nine values serve each mode, so a mode change clamps them to the new limits, and
 * record() writes them only into the fields of the chosen mode. Texts are refreshed whenever a
 * value is stored.
 */
#include "therapy/core/OfflineSettings.h"
#include "platform/core/InterfaceNumbers.h"

#include <QLocale>

#include "device/core/ModelTable.h"

#include <algorithm>

namespace therapy {

using E = SettingEdit;

namespace {

constexpr float kLowestPressure = 4.0f;
constexpr float kCpapHighestPressure = 20.0f;

// Knows capitals only, so the text has to be upper-cased first.
bool isLetter(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

// The integer value of a part of the serial number; fallback when it is none.
int serialNumberPart(const QString &text, int from, int length, int fallback)
{
    bool ok = false;
    const int v = text.mid(from, length).toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

// Works on a text still being typed: fault means it already breaks a rule, valid means it is
// complete. "K12" has neither, "K54" has a fault, and an empty text has neither. The digits are
// judged only once three characters are there; the fallback 56 lies above 53, so characters that
// are no number count as a fault.
SerialCheck checkSerialNumber(const QString &text)
{
    SerialCheck c;
    c.text = text.toUpper();
    const bool letterFirst = !c.text.isEmpty() && isLetter(c.text.at(0));
    if (!c.text.isEmpty() && !letterFirst)
        c.fault = true;
    // Characters 2 and 3 number the production year, at most 53.
    int twoDigits = 56;
    if (c.text.size() > 2) {
        twoDigits = serialNumberPart(c.text, 1, 2, 56);
        if (twoDigits > 53)
            c.fault = true;
    }
    c.valid = c.text.size() == 7 && letterFirst && twoDigits < 54;
    return c;
}

bool isVelviSeries(const QString &serial)
{
    // The first letter decides alone for A to J, Y and Z. X and T also need the six digits after
    // it: X380386 belongs to the series, X380385 does not. Digits that are no number read as 0 and
    // so fail both tests.
    if (serial.isEmpty())
        return false;
    const QChar first = serial.at(0);
    const int six = serialNumberPart(serial, 1, 6, 0);
    return (first >= QLatin1Char('A') && first <= QLatin1Char('J')) || first == QLatin1Char('Y')
        || first == QLatin1Char('Z') || (first == QLatin1Char('X') && six > 380385)
        || (first == QLatin1Char('T') && six == 250316);
}

QString OfflineSettings::deviceTypeName(int type)
{
    static const char *names[] = {"Pelora K3", "Pelora K5", "Pelora K6", "Pelora K7"};
    // The range test comes first, so -1 (no type) gives an empty name instead of reading outside
    // the array.
    return type >= 0 && type < kDeviceTypeCount ? QString::fromLatin1(names[type]) : QString();
}

int OfflineSettings::deviceTypeOf(DeviceModel model)
{
    return device::modelDescriptor(model).offlineDeviceType;
}

OfflineSettings::OfflineSettings()
{
    m_rowVisible.fill(true);
    m_rampActiveEnabled = !m_rampDisabled;
}

bool OfflineSettings::cpapOrVelvi() const
{
    return m_choice == OfflineChoice::ChkCPAP || m_choice == OfflineChoice::ChkVelvi;
}

// Each choice but Velvi tests the valid serial number itself; m_velviSeries already includes that
// test and the first device type.
bool OfflineSettings::choiceVisible(OfflineChoice choice) const
{
    switch (choice) {
    case OfflineChoice::ChkCPAP: return settingsVisible();
    case OfflineChoice::ChkVelvi: return m_velviSeries;
    case OfflineChoice::ChkQMode: return m_serialValid && m_type == 1;
    case OfflineChoice::ChkBilevel: return m_serialValid && (m_type == 2 || m_type == 3);
    }
    return false;
}

bool OfflineSettings::rowEnabled(SettingEdit edit) const
{
    if (edit == E::PStart || edit == E::TStart)
        return m_rampRowsEnabled;
    if (edit == E::humidifier)
        return m_humidifierActive;
    return true;
}

// The order matters: setSerialText reads m_type, resetDefaults reads the type and the choice, and
// updateAllSettings derives limits from the values just reset. A type outside 0 to 3 is stored as
// -1 and leaves values and limits as they were.
void OfflineSettings::chooseDeviceType(int type)
{
    m_type = type >= 0 && type < kDeviceTypeCount ? type : -1;
    // A new type wants its serial number typed again.
    setSerialText(QString());
    // These row settings last only when no type is chosen; otherwise updateLabels sets them again
    // by mode.
    setRow(E::PMax, true);
    m_velviChoicesVisible = true;
    setRow(E::TrigI, m_type == 2 || m_type == 3);
    setRow(E::TrigE, m_type == 3);
    setRow(E::BackUp, m_type == 3);
    setRow(E::RiseTime, m_type == 3);
    m_choice = m_type == 1 ? OfflineChoice::ChkQMode : m_type >= 2 ? OfflineChoice::ChkBilevel : OfflineChoice::ChkCPAP;
    if (m_type < 0)
        return;
    resetDefaults();
    updateLabels();
    updateAllSettings();
}

bool OfflineSettings::setSerialText(const QString &text)
{
    const SerialCheck check = checkSerialNumber(text);
    m_serial = check.text;
    m_serialValid = check.valid;
    // Only the first type can be a Velvi, so the same serial number under another type leaves this
    // false. record() relies on that.
    m_velviSeries = m_type == 0 && m_serialValid && isVelviSeries(m_serial);
    if (m_type == 0) {
        setRow(E::PMax, m_velviSeries);
        m_velviChoicesVisible = m_velviSeries;
        if (m_velviSeries && m_choice != OfflineChoice::ChkVelvi) {
            chooseMode(OfflineChoice::ChkVelvi);
        } else if (!m_velviSeries && m_choice == OfflineChoice::ChkVelvi) {
            // Leaving the Velvi series leaves CPAP as the type's only mode, rather than no mode at all.
            chooseMode(OfflineChoice::ChkCPAP);
        }
    }
    return check.fault;
}

// The choice is stored first because the labels and the clamping both read it. Without a type the
// limits may still be all zero, and clamping would wipe the values.
void OfflineSettings::chooseMode(OfflineChoice choice)
{
    m_choice = choice;
    updateLabels();
    if (m_type >= 0)
        clampToLimits();
}

// Works from the top down: PMax first, then PMin below it, then PStart below PMin. Example: a K6
// in CPAP with PMin 15 and PMax 10 goes to bi-level; PMax stays 10, PMin drops to 10, and PStart
// may be 10 at most.
void OfflineSettings::clampToLimits()
{
    // The limits of the new mode hold for the values the old one left: none of them may reach the card.
    auto clamp = [this](E e, float lowest, float highest) {
        float &value = r(e).value;
        // std::clamp is undefined when the lower limit exceeds the upper one, so the upper is
        // raised to the lower if need be.
        value = std::clamp(value, lowest, std::max(lowest, highest));
    };
    const bool pressurePair = !cpapOrVelvi() && m_type != 0;
    clamp(E::PMax, m_type == 0 ? 0.0f : kLowestPressure, r(E::PMax).max);
    clamp(E::PMin, kLowestPressure, cpapOrVelvi() ? kCpapHighestPressure : v(E::PMax));
    if (pressurePair)
        clamp(E::PMax, v(E::PMin), r(E::PMax).max);
    clamp(E::PStart, kLowestPressure, v(E::PMin));
    for (E e : {E::TStart, E::TrigI, E::TrigE, E::BackUp, E::RiseTime, E::humidifier})
        clamp(e, r(e).min, r(e).max);
    // Only now, because the pressure limits are derived from the clamped values.
    updateSettings();
    showAllValues();
}

// Each mode change also resets the ramp switches, so a ramp setting made in the old mode is not
// carried over. Rows are only hidden, and their values stay. m_mode becomes the number that
// record() writes: 1 bi-level, 2 CPAP or Velvi, 3 Q-mode.
void OfflineSettings::updateLabels()
{
    m_rampDisabled = false;
    m_rampDisabledEnabled = true;
    m_rampActive = false;
    m_rampActiveEnabled = true;
    m_rampRowsEnabled = true;
    if (cpapOrVelvi()) {
        const bool velvi = m_choice == OfflineChoice::ChkVelvi;
        setRow(E::PMax, velvi);
        m_velviChoicesVisible = velvi;
        for (E e : {E::TrigI, E::TrigE, E::BackUp, E::RiseTime})
            setRow(e, false);
        m_mode = 2;
        return;
    }
    setRow(E::PMax, true);
    m_velviChoicesVisible = false;
    switch (m_type) {
    case 1:
        // Q-mode always starts with the ramp.
        m_rampDisabledEnabled = false;
        m_rampActive = true;
        m_rampActiveEnabled = false;
        m_mode = 3;
        break;
    case 2:
    case 3:
        setRow(E::TrigI, true);
        if (m_type == 3)
            for (E e : {E::TrigE, E::BackUp, E::RiseTime})
                setRow(e, true);
        m_mode = 1;
        break;
    default: break;
    }
}

QString OfflineSettings::pMinLabel(const SettingsTexts &t) const
{
    // The sign and the unit apart, as the control panel shows them.
    if (cpapOrVelvi())
        return QStringLiteral("P ") + t.unit;
    if (m_type == 1)
        return pMinSymbol() + QLatin1Char(' ') + t.unit;
    if (m_type >= 2)
        return t.epap + QLatin1Char(' ') + t.unit;
    return QStringLiteral("P ") + t.unit;
}

QString OfflineSettings::pMaxLabel(const SettingsTexts &t) const
{
    // In these modes the PMax row holds the Velvi level, a plain number, so its label has no
    // pressure unit.
    if (cpapOrVelvi())
        return t.velviLevel;
    if (m_type == 1)
        return pMaxSymbol() + QLatin1Char(' ') + t.unit;
    if (m_type >= 2)
        return t.ipap + QLatin1Char(' ') + t.unit;
    return t.velviLevel;
}

// Ties the pressures together so that a step cannot cross its neighbour: PStart <= PMin <= PMax.
// With PStart 4, PMin 6 and PMax 10, PMin may move from 4 to 10 and PStart up to 6. In CPAP and
// Velvi PMax is no pressure limit, so PMin goes up to 20. Run it after a pressure has changed.
void OfflineSettings::updateSettings()
{
    r(E::PMax).min = m_type == 0 ? 0.0f : v(E::PMin);
    r(E::PMin).max = cpapOrVelvi() ? kCpapHighestPressure : v(E::PMax);
    r(E::PMin).min = v(E::PStart);
    r(E::PStart).max = v(E::PMin);
}

void OfflineSettings::updateAllSettings()
{
    updateSettings();
    // Replaces the PStart bound that updateSettings has just set; the next updateSettings brings
    // it back. After resetDefaults both are 4.
    r(E::PMin).min = kLowestPressure;
    r(E::PMin).step = 0.5f;
    // For the first type PMax is the Velvi level, 0 to 5 in whole steps, not a pressure.
    if (m_type == 0) {
        r(E::PMax).max = 5;
        r(E::PMax).step = 1;
    } else {
        r(E::PMax).max = m_type == 3 ? 25.0f : 20.0f;
        r(E::PMax).step = 0.5f;
    }
    r(E::PStart).min = kLowestPressure;
    r(E::PStart).step = 0.5f;
    // The fields are min, max, value, step. The current value is passed through, so only limits
    // and step change.
    r(E::TStart) = {0, 60, v(E::TStart), 5};
    r(E::TrigI) = {m_type == 3 ? 0.0f : 1.0f, 9, v(E::TrigI), 1};
    r(E::TrigE) = {0, 9, v(E::TrigE), 1};
    r(E::BackUp) = {4, 30, v(E::BackUp), 1};
    r(E::RiseTime) = {1, 5, v(E::RiseTime), 1};
    r(E::humidifier) = {0, 9, v(E::humidifier), 1};
}

// Starts from the shown text, not from the stored value; a text that yields no number counts as
// the minimum. The start is first brought inside the limits, and a step that would leave them is
// dropped rather than cut short: with maximum 20 and step 0.5, 19.8 stays 19.8 on a step up. The
// neighbours' limits follow at the end.
void OfflineSettings::step(SettingEdit edit, int direction)
{
    SettingRange &range = r(edit);
    const std::optional<double> typed = platform::InterfaceNumbers::typed(editText(edit));
    float value = typed ? float(*typed) : range.min;
    if (value < range.min)
        value = range.min;
    if (value > range.max)
        value = range.max;
    float next = value + float(direction) * range.step;
    if (next < range.min || next > range.max)
        next = value;
    range.value = next;
    showValue(edit);
    updateSettings();
}

// Stores the value as given, without limits; the neighbours' limits stay as they are until
// updateSettings runs.
void OfflineSettings::setValue(SettingEdit edit, float value)
{
    r(edit).value = value;
    showValue(edit);
}

// Needs type and choice to be set already, and changes values, not limits. In CPAP the types with
// a pressure pair keep their PMax, which that mode does not use. Without a type nothing happens.
void OfflineSettings::resetDefaults()
{
    const bool cpap = m_choice == OfflineChoice::ChkCPAP;
    switch (m_type) {
    case 0:
        m_mode = 2;
        r(E::PMin).value = 8;
        r(E::PMax).value = 0;
        r(E::TStart).value = 10;
        break;
    case 1:
        m_mode = cpap ? 2 : 3;
        r(E::PMin).value = cpap ? 8 : 4;
        if (!cpap)
            r(E::PMax).value = 10;
        r(E::TStart).value = 15;
        break;
    case 2:
    case 3:
        m_mode = cpap ? 2 : 1;
        r(E::PMin).value = cpap ? 8 : 6;
        if (!cpap)
            r(E::PMax).value = 10;
        r(E::TStart).value = 10;
        if (m_type == 2) {
            r(E::TrigI).value = 3;
        } else {
            r(E::TrigI).value = 0;
            r(E::TrigE).value = 0;
            r(E::BackUp).value = 4;
            r(E::RiseTime).value = 2;
        }
        break;
    default: return;
    }
    r(E::PStart).value = 4;
    r(E::humidifier).value = 3;
    showAllValues();
    m_velviRampOnly = false;
}

void OfflineSettings::showValue(SettingEdit edit)
{
    const float value = v(edit);
    // For the two triggers 0 stands for automatic, so the text replaces the number.
    if ((edit == E::TrigI || edit == E::TrigE) && value == 0.0f)
        m_texts[std::size_t(edit)] = kAutoText;
    else
        m_texts[std::size_t(edit)] = formatPressure(value);
}

void OfflineSettings::showAllValues()
{
    for (int i = 0; i < kSettingEditCount; ++i)
        showValue(SettingEdit(i));
}

void OfflineSettings::setHumidifierActive(bool on) { m_humidifierActive = on; }

void OfflineSettings::setRampDisabled(bool on)
{
    // In Q-mode the switch is locked, so the call changes nothing and the ramp stays active.
    if (!m_rampDisabledEnabled)
        return;
    m_rampDisabled = on;
    m_rampActiveEnabled = !on;
    // A disabled ramp cannot be active as well; its two rows are locked along with it.
    if (on)
        m_rampActive = false;
    m_rampRowsEnabled = !on;
}

void OfflineSettings::setRampActive(bool on)
{
    if (m_rampActiveEnabled)
        m_rampActive = on;
}

void OfflineSettings::setVelviRampOnly(bool on) { m_velviRampOnly = on; }

CardSettingsRecord OfflineSettings::record() const
{
    CardSettingsRecord rec;
    const bool velvi = m_choice == OfflineChoice::ChkVelvi;
    const bool bilevel = m_choice == OfflineChoice::ChkBilevel;
    const bool qmode = m_choice == OfflineChoice::ChkQMode;
    const bool cpap = m_choice == OfflineChoice::ChkCPAP;
    const bool k7 = m_type == 3;
    // K7 and the Velvi series take variant A, K5 takes B, and K6 and the remaining first-type
    // devices take C.
    if (k7 || (m_type == 0 && m_velviSeries))
        rec.variant = CardVariant::A;
    else if (m_type == 1)
        rec.variant = CardVariant::B;
    else
        rec.variant = CardVariant::C;
    // Drops the fraction and keeps the low byte, for values that are whole numbers or fit one
    // byte.
    auto whole = [](float value) { return quint8(int(value) & 0xFF); };
    rec.serialNumber = m_serial.toLatin1();
    rec.therapyMode = quint8(m_mode);
    // PMax, PMin and PStart mean something else in each mode, so they go only into the chosen
    // mode's fields. The other modes' fields get fixed values, already in the card's encoding.
    rec.ipap = bilevel ? halfCentimetres(v(E::PMax)) : 20;
    rec.epap = bilevel ? halfCentimetres(v(E::PMin)) : (k7 || velvi) ? 12 : 10;
    rec.cpapPressure = cpap || velvi ? halfCentimetres(v(E::PMin)) : 10;
    rec.backupRate = k7 ? whole(v(E::BackUp)) : m_velviSeries ? 4 : 6;
    rec.riseTime = k7 ? whole(v(E::RiseTime)) : m_velviSeries ? 2 : 4;
    rec.inspTrigger = m_type == 2 || k7 ? whole(v(E::TrigI)) : 3;
    rec.expTrigger = k7 ? whole(v(E::TrigE)) : 5;
    if (m_velviSeries) {
        // A Velvi device run in plain CPAP writes level and setting as 0; otherwise the setting is
        // 1 for ramp only and 2 without that limit.
        rec.velviLevel = cpap ? 0 : whole(v(E::PMax));
        rec.velviSetting = cpap ? 0 : m_velviRampOnly ? 1 : 2;
    }
    rec.qmodeMinPressure = qmode ? halfCentimetres(v(E::PMin)) : 10;
    rec.qmodeMaxPressure = qmode ? halfCentimetres(v(E::PMax)) : 20;
    rec.rampDisabled = m_rampDisabled ? 2 : 0;
    rec.rampTime = whole(v(E::TStart));
    rec.cpapRampStartPressure = cpap || velvi ? halfCentimetres(v(E::PStart)) : 8;
    rec.bilevelRampStartPressure = bilevel ? halfCentimetres(v(E::PStart)) : 8;
    rec.qmodeRampStartPressure = qmode ? halfCentimetres(v(E::PStart)) : 8;
    rec.rampActive = m_rampActive ? 1 : 0;
    rec.humidifierActive = m_humidifierActive ? 1 : 0;
    rec.humidifierLevel = whole(v(E::humidifier));
    static const char *tokens[] = {"PK3", "PK5", "PK6", "PK7"};
    // The index is bounded, so a missing type (-1) takes the first token instead of reading before
    // the array.
    const char *token = m_type == 0 && m_velviSeries ? "PK4" : tokens[qBound(0, m_type, 3)];
    rec.modelText = QByteArray(token) + " x.xx";
    rec.modelTextBlankPadded = true;
    return rec;
}

} // namespace therapy
