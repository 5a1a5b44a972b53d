#pragma once
// The messages of a download that did not get to its transfer, composed for the themed message
// box: text, caption, icon and size. The window shows them.
#include "TextRecords.h"
#include "device/core/DownloadPlanner.h"

#include <QString>
#include <functional>
#include <optional>

namespace device {

struct DownloadMessage {
    QString text;
    QString caption;
    int icon = 0; // 0 warning, 1 error, 2 information
    int widthChars = 0;
    int extraHeight = 0;
    bool operator==(const DownloadMessage &) const = default;
};

// What the messages read from the main window.
struct DownloadMessageContext {
    QString programCaption;
    QString messagePrefix;  // "PeloraK5:", or "Pelora:" before a model is known
    QString portName;
    QString identification; // as the firmware field shows it
};

// A record of the language table in the interface language.
using RecordText = std::function<QString(txt::Id)>;

// Why the preparation ended; nothing for Ready.
std::optional<DownloadMessage> refusalMessage(PreparationStatus status, const DownloadMessageContext &c, const RecordText &T);

// A call that failed within an open session: check the cables and try again.
DownloadMessage communicationErrorMessage(const RecordText &T);

} // namespace device
