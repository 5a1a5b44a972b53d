#pragma once
// A table file as a spreadsheet saves it: cells separated by one character (a comma, a tab), a
// cell in double quotes holding separators, line ends and doubled quotes. Read only to show what
// a table file saved so still holds; the program never writes this form.
#include <QByteArray>
#include <QList>

// The lines of bytes, each as its cells; CRs before a line end and NUL bytes are left out, and a
// last line without its line end counts. The cells keep the flat table's escapes, which a
// spreadsheet takes as text: "\n" gives a line break and a backslash the byte after it.
QList<QList<QByteArray>> readSeparatedLines(const QByteArray &bytes, char separator);
