#pragma once
// The messages of a download that did not get to its transfer, composed for the themed message
// box: text, caption, icon and size (OK messages). The window shows them.
#include "TextRecords.h"
#include "device/core/DownloadPlanner.h"
#include "platform/core/Message.h"

#include <QString>
#include <functional>
#include <optional>

namespace device {

// An OK message of the themed box.
using DownloadMessage = platform::Message;

// What the messages read from the main window.
struct DownloadMessageContext {
    QString programCaption;
    QString messagePrefix;  // "PeloraK5:", or "Pelora:" before a model is known
    QString portName;
    QString identification; // as the firmware field shows it
    QString commandCaption; // the download command's, as its menu shows it
    QString foundDevice;    // the device on the port as messages name it ("PeloraK3 A12343")
    QString workDevice;     // the device the download began with
    QString portFailure;    // why the port could not be opened (portFailureText)
};

// A record of the language table in the interface language.
using RecordText = std::function<QString(txt::Id)>;

// Why a port could not be opened, from the system's cause (an errno): the table's words for a
// port that is missing, forbidden to the user, held by another program or no serial port, the
// system's own for any other; empty for none.
QString portFailureText(int error, const RecordText &T, int languageId);
// "<head>: <port>", the cause on a line of its own below.
QString portOpenFailedText(const QString &head, const QString &port, const QString &cause);
// The width in characters of that message's box: its longest line, the port's path whole on its
// line, or its caption.
int portOpenFailedWidth(const QString &text, const QString &caption);

// Why the preparation ended; nothing for Ready.
std::optional<DownloadMessage> refusalMessage(PreparationStatus status, const DownloadMessageContext &c, const RecordText &T);

// A call that failed within an open session: check the cables and try again.
DownloadMessage communicationErrorMessage(const RecordText &T);

// A device newer than the program: the program wants an upgrade.
DownloadMessage deviceTooNewMessage(const RecordText &T);

// A session of a work found another device on port than the one the work began with (work):
// nothing of it was read, written or kept.
DownloadMessage otherDeviceMessage(const QString &port, const QString &found, const QString &work, const QString &caption,
                                   const RecordText &T);

// A device whose usage log holds nothing: "<model caption>Memory Empty" under the given caption.
DownloadMessage logsEmptyMessage(const QString &modelCaption, const QString &caption, const RecordText &T);

} // namespace device
