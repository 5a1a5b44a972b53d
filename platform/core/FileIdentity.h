#pragma once
#include <QString>

namespace platform {

// What makes two paths one file: the file's own path when it exists (links, "..", "." resolved),
// else the clean absolute path; letter case counts.
QString fileIdentity(const QString &path);

} // namespace platform
