#pragma once
#include <QString>

#include "platform/core/FileAccess.h"

// What opening a data file from the patient database may do with a path.
struct DataFileToOpen {
    enum Status {
        Ok,
        Missing,     // no regular file at the path (deleted, a folder, a device)
        NotDataFile, // not named .tdf or .tef: never handed to a program
        Unreadable,  // the file exists but cannot be read, or is too large for its kind (unread)
    };
    Status status = Missing;
    platform::FileFailure failure; // Unreadable: why
    // The version word (bytes 2 and 3, big-endian); -1 for a file shorter than four bytes.
    int version = -1;

    // Files of this version and later open in a new instance of the program itself.
    static constexpr int kOwnProgramVersion = 3;

    // Version 3 and later, and files too short to carry a version: the program itself reports
    // what it finds there; older files go to the program the desktop associates with them.
    bool opensInProgram() const { return version < 0 || version >= kOwnProgramVersion; }

    static DataFileToOpen check(const QString &path);
    static bool hasDataFileExtension(const QString &path);
};
