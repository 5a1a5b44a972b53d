#pragma once
// The one road by which a data file (.tdf or .tef) is opened for reading, whoever opens it: the
// Open command, the recent files, the command line, the patient database and the decipher.
#include <QString>

#include "platform/core/FileAccess.h"

class QFile;

namespace data {

// The most a data file of its kind can hold: a .tef file is enciphered TDF bytes and a last block.
qint64 dataFileLimit(const QString &path);

// Opens the data file; one larger than its kind can hold is refused from its size (TooLarge)
// before a byte of it is read. Noted on the path when it fails.
platform::FileFailure openDataFile(QFile &file, const QString &path);

} // namespace data
