#pragma once
#include <QString>

namespace platform {

// What makes two paths one file: the file's own path when it exists (links, "..", "." resolved);
// for a file that does not exist, its name in its folder's own path, or the clean absolute path
// when the folder does not exist either. Letter case counts.
QString fileIdentity(const QString &path);

} // namespace platform
