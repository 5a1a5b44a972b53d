#pragma once
// Texts of the report pages that need no window: the notes lines and number forms.
#include <QString>
#include <QStringList>

#include <functional>

#include "shell/core/Message.h"

namespace reports {

// The notes as the summary page prints them: a line ends before a line feed or at the end of
// the text, or after the character that makes it wider than maxWidth; at most maxLines lines.
// Each line keeps its line-break characters.
QStringList notesLines(const QString &text, float maxWidth, const std::function<float(const QString &)> &measure,
                       int maxLines);

// A path no wider than `width`: whole, or cut in its middle with "…" between the start and the
// end it keeps (the file's name whole while it fits), cut between letters.
QString middleElidedPath(const QString &path, float width, const std::function<float(const QString &)> &measure);

// The shortest decimal form of a number ("10", "10.5").
QString floatText(double value);

// A path as lines of at most `width` characters for a message, broken after its separators
// ('/' or '\\'), and inside a name only where the name alone is longer than a line.
QStringList pathLines(const QString &path, int width);

// A PDF written where no viewer could show it: `writtenText` (its "%s" stands for the path)
// after the prefix, the path on lines of its own; the box as wide as the longest line and tall
// enough for every line.
shell::Message pdfWrittenMessage(const QString &messagePrefix, QString writtenText, const QString &nativePath,
                                 const QString &caption);

} // namespace reports
