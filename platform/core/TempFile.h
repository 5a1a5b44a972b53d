#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// A new empty file "~XXXXXX.TMP" in the system temporary folder, created 0600 and kept
// until the program deletes it; its path is appended to the list and returned
// (empty when no file could be made).
QString NewTempFile(QStringList &list);

} // namespace platform

using platform::NewTempFile;
