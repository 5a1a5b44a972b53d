#pragma once
// File names are bytes; the program holds them as text. This Qt decodes a name that is not UTF-8
// with U+FFFD in place of each such byte, so the name no longer reaches its file, and its folder
// listings leave such names out. Here a byte that is not part of UTF-8 is kept as the lone
// surrogate U+DC80 + its value's low half (U+DC80 to U+DCFF), which no UTF-8 name decodes to:
// every name the file system holds comes back to its own bytes, and a person reads each kept byte
// as \xHH.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace platform {

// The name the bytes are, with each byte that is not UTF-8 kept.
QString fileNameFromBytes(QByteArrayView bytes);
// The bytes of a name: UTF-8, and each kept byte as itself.
QByteArray fileNameBytes(const QString &name);
// The name holds a byte that is not text: Qt's own file classes do not reach it.
bool holdsKeptBytes(const QString &name);
// The name as a person reads it: each kept byte as \xHH (a text without one stays as it is).
QString shownFileName(const QString &text);

// The entries of a folder as the file system holds them ("." and ".." left out), each name with
// its bytes kept; folders only, when asked.
QStringList folderEntries(const QString &folder, bool foldersOnly);
// What stat() says of the path, reached by its own bytes.
bool isFolder(const QString &path);
bool isRegularFile(const QString &path);
bool pathExists(const QString &path);

} // namespace platform
