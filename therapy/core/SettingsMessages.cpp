#include "therapy/core/SettingsMessages.h"

#include "device/core/ModelTable.h"

namespace therapy {

namespace {

int longer(const QString &a, const QString &b) { return int(qMax(a.size(), b.size())); }

// A message of the settings group naming the settings of m.text in the composition, after the
// model caption of the session that found them.
MessageBoxSpec settingsNotice(const RemoteMessage &m, const MessageContext &c, const QString &composition,
                              platform::MessageIcon icon)
{
    MessageBoxSpec s;
    s.text = (m.second.isEmpty() ? c.modelCaption : m.second) + QLatin1Char(' ') + QString(composition).replace(QStringLiteral("%s"), m.text);
    s.caption = c.settingsCaption;
    s.icon = icon;
    s.widthChars = longer(s.text, s.caption);
    s.extraHeight = 40;
    return s;
}

// A box of several lines, each a value named: as wide as the longest of them.
void widenToLines(MessageBoxSpec &s)
{
    for (const QString &line : s.text.split(QLatin1Char('\n')))
        s.widthChars = qMax(s.widthChars, int(line.size()));
}

} // namespace

std::optional<MessageBoxSpec> settingsMessageBox(const RemoteMessage &m, const MessageContext &c,
                                                 const SettingsTexts &t)
{
    MessageBoxSpec s;
    switch (m.kind) {
    case MessageKind::Limit:
        s.text = m.text;
        s.caption = c.settingsCaption;
        s.icon = platform::MessageIcon::Information;
        s.widthChars = longer(s.text, s.caption);
        s.extraHeight = 40;
        return s;
    case MessageKind::RampActivation:
        s.text = c.modelCaption + QLatin1Char(' ') + t.rampActivation;
        s.caption = c.windowTitle + QStringLiteral(" - RAMP");
        s.icon = platform::MessageIcon::Warning;
        s.widthChars = longer(c.modelCaption + t.rampActivation, s.caption);
        s.extraHeight = 50;
        return s;
    case MessageKind::StopChanges:
        s.text = t.stopChanges;
        s.caption = c.settingsCaption;
        s.icon = platform::MessageIcon::Warning;
        s.widthChars = int(s.text.size());
        s.extraHeight = 40;
        return s;
    case MessageKind::CannotChangeMode:
        s.text = c.modelCaption + QLatin1Char(' ') + c.lockBoxCaption + QStringLiteral(". ") + t.cannotChangeMode;
        s.caption = c.lockBoxCaption;
        s.icon = platform::MessageIcon::Warning;
        s.widthChars = int(s.text.size()) - 1;
        s.extraHeight = 50;
        return s;
    case MessageKind::NoHumidifier:
        s.text = c.modelCaption + QLatin1Char(' ') + t.noHumidifier;
        s.caption = c.settingsCaption;
        s.icon = platform::MessageIcon::Information;
        s.widthChars = longer(s.text, s.caption);
        s.extraHeight = 40;
        return s;
    case MessageKind::ValueNotRead: return settingsNotice(m, c, t.valueNotRead, platform::MessageIcon::Warning);
    case MessageKind::LinkFailed:
        // The port was open: what failed is the exchange, and what it leaves unwritten.
        // The caption of the session that failed: a later session may have found no device.
        s.text = (m.second.isEmpty() ? c.modelCaption : m.second) + QLatin1Char(' ') + t.communicationError
            + QLatin1Char('.');
        // One setting reads "Pressure was not written"; several, or the settings as a whole, a list.
        if (!m.text.isEmpty()) {
            const bool one = !m.text.contains(QLatin1Char(',')) && m.text != t.settingsMenu;
            s.text += QLatin1Char(' ') + QString(one ? t.valueNotWritten : t.notWrittenList).replace(QStringLiteral("%s"), m.text);
        }
        // A write whose answer was lost and could not be read back: neither written nor not.
        if (!m.third.isEmpty())
            s.text += QLatin1Char(' ') + QString(t.valueUnconfirmed).replace(QStringLiteral("%s"), m.third);
        s.caption = c.windowTitle + QStringLiteral(" - COM");
        s.icon = platform::MessageIcon::Error;
        s.widthChars = longer(s.text, s.caption);
        s.extraHeight = 50;
        return s;
    case MessageKind::QmodeKept: {
        // The values kept as changed on the device, then those the rules did not let back.
        s = settingsNotice(m, c, t.qmodeKept, platform::MessageIcon::Information);
        const QString kept = QString(t.qmodeKept).replace(QStringLiteral("%s"), m.text);
        const QString notBack = QString(t.qmodeNotGivenBack).replace(QStringLiteral("%s"), m.third);
        const QString caption = m.second.isEmpty() ? c.modelCaption : m.second;
        s.text = caption + QLatin1Char(' ')
            + (m.text.isEmpty() ? notBack : m.third.isEmpty() ? kept : kept + QLatin1Char(' ') + notBack);
        s.widthChars = longer(s.text, s.caption);
        return s;
    }
    case MessageKind::ChangedOnDevice: return settingsNotice(m, c, t.changedOnDevice, platform::MessageIcon::Warning);
    case MessageKind::CardValueOutOfRange:
        return settingsNotice(m, c, t.cardValueOutOfRange, platform::MessageIcon::Warning);
    case MessageKind::DeliveryQuestion:
        // Asked before a patient's settings are replaced: Enter answers No.
        s = settingsNotice(m, c, t.deliveryQuestion, platform::MessageIcon::Question);
        s.caption = t.deliverySettings;
        s.buttons = platform::MessageButtons::YesNo;
        s.defaultButton = platform::DefaultButton::Second;
        s.widthChars = int(s.caption.size());
        widenToLines(s);
        return s;
    case MessageKind::RunningChanged: return settingsNotice(m, c, t.runningChanged, platform::MessageIcon::Warning);
    case MessageKind::QmodeCarried:
        s = settingsNotice(m, c, t.qmodeCarried, platform::MessageIcon::Information);
        widenToLines(s);
        return s;
    case MessageKind::DeliveryAlreadyHeld:
        return settingsNotice(m, c, t.deliveryAlreadyHeld, platform::MessageIcon::Information);
    case MessageKind::StartDeviceForOnline:
        s.text = t.startDeviceForOnline;
        s.caption = c.windowTitle;
        s.icon = platform::MessageIcon::Warning;
        s.widthChars = longer(s.text, s.caption);
        s.extraHeight = 30;
        return s;
    default: return std::nullopt;
    }
}

QString settingName(SettingEdit edit, const device::ModelDescriptor &row, int mode, const SettingsTexts &t)
{
    switch (edit) {
    case SettingEdit::PMin: return mode == 1 ? t.ipap : mode == 3 ? pMinSymbol() : t.pressure;
    case SettingEdit::PMax:
        if (mode == 1)
            return t.epap;
        return mode == 3 || !row.hasVelvi ? pMaxSymbol() : t.velviLevel;
    case SettingEdit::PStart: return t.rampPressure;
    case SettingEdit::TStart: return t.rampTime;
    case SettingEdit::TrigI: return t.triggerInsp;
    case SettingEdit::TrigE: return t.triggerExp;
    case SettingEdit::BackUp: return t.backupRate;
    case SettingEdit::RiseTime: return t.riseTime;
    case SettingEdit::humidifier: return t.humidifierLevel;
    }
    return {};
}

RemoteMessage stepRefusalMessage(const StepOutcome &outcome, const QString &modelCaption, const SettingsTexts &texts)
{
    if (outcome.kind == StepOutcome::ModeMismatch)
        return {MessageKind::ModeChanged, texts.cpap, texts.refresh + QLatin1Char('.')};
    return {MessageKind::Limit, limitMessageText(modelCaption, outcome, texts), QString()};
}

} // namespace therapy
