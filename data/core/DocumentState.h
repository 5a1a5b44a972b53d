#pragma once
#include <QString>
#include <QtGlobal>

namespace data {

// The state of the open document; every member starts empty. Only the document's own operations
// change it (data/core/Document.h); everyone else reads it.
struct DocumentState {
    QString currentFile;               // TDF file the data came from or were saved to
    QString deviceDataFile;            // temporary TDF file after a download or card import
    QString decipheredFile;            // "~" copy of an opened TEF file: removed with the document
    bool modifiedFlag = false;         // patient fields edited since the last load or save
    bool savedFlag = false;            // the last Save or Save As wrote the file
    bool unsavedDeviceDataFlag = false;
    bool downloadedFromDevice = false; // deviceDataFile holds a download (or one left by an earlier run), not a card's data
    bool deviceKeepsLogs = false;      // the device the download came from still holds its logs: no erase started on it since
    qint32 invalidDateCount = 0;       // dates of the last decoding that made no valid date-time
    bool operator==(const DocumentState &) const = default;
};

} // namespace data
