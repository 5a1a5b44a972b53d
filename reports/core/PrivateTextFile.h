#pragma once
// Text files of the e-mail window that hold patient names: lines in UTF-8, written whole or
// not at all, readable by their owner only.
#include <QString>
#include <QStringList>

namespace reports {

// The lines of a file (CR LF or LF ends); empty when the file is missing or unreadable. A
// file that is not UTF-8 (written by the older system or another program) is read in legacyCodePage.
QStringList readTextLines(const QString &path, int legacyCodePage);
// Replaces the file with the lines in UTF-8, each ended by CR LF, mode 0600; false leaves the old
// file, and so does a file larger than readTextLines reads.
bool writePrivateTextLines(const QString &path, const QStringList &lines);

} // namespace reports
