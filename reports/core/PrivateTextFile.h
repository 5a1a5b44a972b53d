#pragma once
// Text files of the e-mail window that hold patient names: lines in the interface's code
// page, written whole or not at all, readable by their owner only.
#include <QString>
#include <QStringList>

namespace reports {

// The lines of a file (CR LF or LF ends); empty when the file is missing or unreadable.
QStringList readTextLines(const QString &path, int codePage);
// Replaces the file with the lines, each ended by CR LF, mode 0600; false leaves the old file.
bool writePrivateTextLines(const QString &path, const QStringList &lines, int codePage);

} // namespace reports
