/*
 * Turns the outcome of preparing a download into the message for the user. refusalMessage picks
 * text, caption, icon and size by status, with the wording looked up through T and the names and
 * causes taken from the context. For a port that did not open, the text is built in steps: head,
 * port name and cause are joined, and the longest line then sets the width. No state is kept here
 * between calls.
 */
#include "device/core/DownloadMessages.h"
#include "TextRecords.h"

#include "device/core/DeviceLinkBinding.h"
#include "device/core/SerialPortList.h"
#include "platform/core/LanguageLocale.h"

#include <algorithm>
#include <cerrno>

namespace device {

namespace {

using platform::MessageIcon;

// Width as long as the longer of text and caption.
DownloadMessage fitted(const QString &text, const QString &caption, MessageIcon icon, int extraHeight)
{
    // With four arguments notice takes the extra height last; the five-argument form used
    // elsewhere takes a width before it.
    return platform::notice(text, caption, icon, extraHeight);
}

// A long text is given half its length: the box wraps it.
DownloadMessage wrapped(const QString &text, const QString &caption, MessageIcon icon)
{
    return platform::notice(text, caption, icon, int(text.size() / 2), 40);
}

} // namespace

QString portFailureText(int error, const RecordText &T, int languageId)
{
    switch (error) {
    // An empty cause makes portOpenFailedText leave out its second line.
    case 0: return QString();
    case ENOENT:
    case ENODEV:
    case ENXIO: return T(txt::portMissing);
    case EACCES:
    case EPERM: return T(txt::portPermission);
    case EBUSY: return T(txt::portBusy);
    case ENOTTY: return T(txt::portNotSerial);
    default: break;
    }
    // Any other errno is told in the system's own words, put in place of "%s", or added after a
    // space when the translated text has no such place.
    QString text = T(txt::fileSystemError);
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    const QString system = platform::LanguageLocale::systemErrorText(error, languageId);
    return at < 0 ? text + QLatin1Char(' ') + system : text.replace(at, 2, system);
}

QString portOpenFailedText(const QString &head, const QString &port, const QString &cause)
{
    const QString text = head + QStringLiteral(": ") + portShownName(port);
    return cause.isEmpty() ? text : text + QLatin1Char('\n') + cause;
}

int portOpenFailedWidth(const QString &text, const QString &caption)
{
    // Starting from the caption keeps a short text from giving a box narrower than its title: a
    // caption of 12 characters over lines of 30 and 45 gives 45.
    int width = int(caption.size());
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = std::max(width, int(line.size()));
    return width;
}

DownloadMessage communicationErrorMessage(const RecordText &T)
{
    return wrapped(T(txt::commErrorMsg), T(txt::commError), MessageIcon::Error);
}

DownloadMessage deviceTooNewMessage(const RecordText &T)
{
    return wrapped(T(txt::fwUpgradeMsg), QStringLiteral("PC SW Information"), MessageIcon::Warning);
}

DownloadMessage logsEmptyMessage(const QString &modelCaption, const QString &caption, const RecordText &T)
{
    // The memory word follows modelCaption directly, so a space between them has to come from one
    // of the two texts.
    return fitted(modelCaption + T(txt::memory) + QLatin1Char(' ') + T(txt::empty), caption, MessageIcon::Warning, 40);
}

DownloadMessage otherDeviceMessage(const QString &port, const QString &found, const QString &work, const QString &caption,
                                   const RecordText &T)
{
    QString text = T(txt::otherDeviceOnPort);
    qsizetype from = 0;
    // Each place takes its part; a part that holds "%s" itself stays as it is.
    for (const QString &part : {portShownName(port), found, work}) {
        // The places are filled in the order port, found device, work device, so a translation
        // must name them in that order.
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        // A text with fewer places than parts drops the parts left over.
        if (at < 0)
            break;
        text.replace(at, 2, part);
        // The search goes on behind the inserted part: a place at 5 filled with 4 characters
        // continues at 9.
        from = at + part.size();
    }
    // The width is half the filled text, so long device names widen the box too.
    return platform::notice(text, caption, MessageIcon::Warning, int(text.size() / 2), 50);
}

std::optional<DownloadMessage> refusalMessage(PreparationStatus status, const DownloadMessageContext &c, const RecordText &T)
{
    using S = PreparationStatus;
    const QString linkFile = QString::fromLatin1(kDeviceLinkFileName);
    const QString dllCaption = c.programCaption + QStringLiteral(": DLL");
    const QString modelCaption = c.programCaption + QStringLiteral(": ") + c.messagePrefix;
    switch (status) {
    case S::Ready:
        return std::nullopt;
    case S::NoLinkVersion:
        return fitted(linkFile + QLatin1Char(':') + T(txt::function_not_found), dllCaption, MessageIcon::Error, 30);
    case S::PortNotOpened: {
        const QString caption = c.programCaption + QStringLiteral(": COM");
        // Every line fits: a long port path is not broken.
        const QString text = portOpenFailedText(T(txt::failed_open_com), c.portName, c.portFailure);
        return platform::notice(text, caption, MessageIcon::Error, portOpenFailedWidth(text, caption), 30);
    }
    // Either value left unread gives the same general communication error.
    case S::SettingsVersionUnread:
    case S::RunningStateUnread:
        return communicationErrorMessage(T);
    case S::DeviceTooNew:
        return deviceTooNewMessage(T);
    case S::NoResponse:
        // No model is known yet: the caption names the command, the text the port it tried.
        return fitted(c.messagePrefix + QLatin1Char(' ') + T(txt::RemoteNoResponse) + QLatin1Char(' ') + portShownName(c.portName),
                      c.programCaption + QStringLiteral(": ") + c.commandCaption, MessageIcon::Warning, 30);
    case S::NoMemory:
        return fitted(c.messagePrefix + QLatin1Char(' ') + T(txt::NoMem), c.programCaption, MessageIcon::Warning, 30);
    // The text the device identified itself with is quoted, so the user can see what answered.
    case S::UnknownModel:
        return fitted(c.messagePrefix + QStringLiteral(" QLXGetModel: ") + c.identification + QStringLiteral(". ") + T(txt::not_Zento7n),
                      c.programCaption, MessageIcon::Warning, 30);
    case S::Running:
        return fitted(T(txt::impossible_end_download) + QLatin1Char('.') + c.messagePrefix + QLatin1Char(' ') + T(txt::on)
                          + QStringLiteral(".\n"),
                      modelCaption, MessageIcon::Warning, 30);
    case S::OtherDevice:
        return otherDeviceMessage(c.portName, c.foundDevice, c.workDevice, c.programCaption + QStringLiteral(": ") + c.commandCaption, T);
    case S::LogSizeRefused:
        return fitted(c.messagePrefix + QLatin1Char(' ') + T(txt::function_not_found) + QLatin1Char(' ') + linkFile
                          + QStringLiteral(":/getGenericLogInfo"),
                      dllCaption, MessageIcon::Error, 40);
    }
    // Reached only by a value without a case. The switch has no default, so compilers that warn
    // about unhandled enumerators can report a new status; without its case it would return
    // nothing, just as Ready does.
    return std::nullopt;
}

} // namespace device
