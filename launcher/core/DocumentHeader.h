#pragma once
#include <QString>
#include <QtGlobal>

// A path whose last four characters are ".tdf" or ".tef" in any case.
bool isDocumentPath(const QString &argument);
// A ".tef" path: the file is enciphered as a whole, its version word with it.
bool isEncipheredDocumentPath(const QString &path);

// The first four bytes of a data file: the magic word (not examined) and the version word.
struct DocumentHeader {
    enum class Status { Read, NotFound, Unreadable };
    Status status = Status::Unreadable;
    quint16 version = 0; // bytes 2 and 3, big-endian

    // A file shorter than four bytes has no version word and counts as unreadable.
    static DocumentHeader read(const QString &path);
};
