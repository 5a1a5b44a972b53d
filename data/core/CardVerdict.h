#pragma once
// A memory card judged as one thing before anything of it is imported: every log file's header
// against the model table and against the device its usage log names, every log's records and
// write position against the file, the usage log's dates against the device clock, and the
// detail and breath logs' nights against the usage log's.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "data/core/CardImport.h"
#include "platform/core/FileAccess.h"

namespace data {

enum class CardLog { Event, Detail, Breath };

// What is wrong with one log file of a card.
enum class CardFault {
    Oversized,            // larger than its log can be: the card is refused unread
    Unreadable,           // the file could not be read (its failure says why): nothing of it is read
    HeaderCut,            // empty or cut inside its header: nothing of it is read
    NoModel,              // its header names no model of the model table
    OtherDevice,          // its header names another model or serial number than the usage log's
    DatesOutsideClock,    // usage events dated in years the device clock cannot hold
    DataCut,              // its data end before its write position or inside a record: what it holds is read
    WritePositionOutside, // its write position lies beyond the largest log of its kind: its whole data area is read
    OtherNights,          // sessions on dates the usage log does not reach: they are left out
};

struct CardFinding {
    CardLog log = CardLog::Event;
    QString path;
    CardFault fault = CardFault::HeaderCut;
    platform::FileFailure failure; // Oversized and Unreadable: the cause the system gave

    CardFinding() = default;
    CardFinding(CardLog log, QString path, CardFault fault, platform::FileFailure failure = {})
        : log(log), path(std::move(path)), fault(fault), failure(failure)
    {
    }
    bool operator==(const CardFinding &) const = default;
};

enum class CardOutcome {
    Imported,      // read, with its findings told
    Refused,       // its one finding says why nothing is read
    ForeignFolder, // no log header names a device of the model table
};

struct CardVerdict {
    CardOutcome outcome = CardOutcome::Refused;
    QString folder;
    QList<CardFinding> findings;
    CardRead card; // what is imported; empty unless Imported
};

// The bytes of a card's log files as read; nothing for a file that could not be read, and why.
struct CardImages {
    QString folder;
    CardFiles files;
    std::optional<QByteArray> event, detail, breath;
    platform::FileFailure eventFailure, detailFailure, breathFailure;
};

CardVerdict judgeCard(const CardImages &images);

// Reads the log files of the card in `folder` (a file larger than its log can be, or one that is
// no regular file, is refused unread) and judges them.
CardVerdict readCard(const QString &folder, const CardFiles &files);

// The years the device clock holds: usage events dated outside them were not written by it.
bool insideDeviceClock(int year);

} // namespace data
