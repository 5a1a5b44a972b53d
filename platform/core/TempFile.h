#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// A new empty file "~XXXXXX.TMP" in the system temporary folder, created 0600 and kept
// until the program deletes it; its path is appended to the list and returned
// (empty when no file could be made).
QString NewTempFile(QStringList &list);

// A save that was killed at its rename leaves its temporary file "<name>.XXXXXX" beside
// `path`. Removes those of at least kStaleSaveSeconds of age (a younger one may be another
// instance's save under way); six letters and digits of both cases, not one capitalised word,
// as the save's own random names are. Returns how many were removed.
inline constexpr int kStaleSaveSeconds = 600;
int removeStaleSaveTemporaries(const QString &path);

} // namespace platform

using platform::NewTempFile;
