#pragma once

namespace data {

// Outcome of reading or writing a TDF file; the comment names the message the window shows.
enum class TdfStatus {
    Ok,                // read: file read (R5 may still be flagged); write: W2
    CannotOpen,        // R1
    BadMagic,          // R2, also a header length below 4 words or beyond the file
    OlderVersion,      // R3: version 0, 1 or 2
    UnknownVersion,    // R4
    DetailLengthBad,   // R6
    BreathLengthBad,   // R7
    NoEndOfData,       // R8
    CountPastEnd,      // R8's place: the event-index count is negative or goes past the end of the file
    WriteFailed,       // W1: not created, not fully written, not committed, or header too long
};

// "R1".."R8", "W1", "W2" for a status of a read (write = false) or a write.
const char *tdfMessageId(TdfStatus status, bool write);

} // namespace data
